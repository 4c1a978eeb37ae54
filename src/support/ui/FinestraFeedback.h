#pragma once
// The ticket history window: this installation's support tickets, newest
// first and the open ones in bold; the request and the messages of the
// selected ticket; the buttons that open the new-request and reply windows.
//
// Every remote step runs on a worker thread with its own connection; the
// window shows a busy cursor meanwhile and stays responsive. A step whose
// outcome comes after a newer step of the same kind has started is ignored.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class BarraSezione;
class LavoratoreSupporto;

class FinestraFeedback : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Larghezza = 600;
    static constexpr int Altezza = 505;

    static FinestraFeedback* istanza();
    static FinestraFeedback* aperta();
    FinestraFeedback();

    QWidget* Canvas1 = nullptr;
    QTreeWidget* ListaRichieste = nullptr;
    QTextEdit* RichiestaIniziale = nullptr;
    QTreeWidget* Listarisposte = nullptr;
    QTextEdit* TestoRisposta = nullptr;
    QPushButton* BottoneNuovaRichiesta = nullptr;
    QPushButton* BottoneNuovaRisposta = nullptr;
    BarraSezione* Rectangle1 = nullptr;
    BarraSezione* Rectangle2 = nullptr;
    BarraSezione* Rectangle3 = nullptr;
    BarraSezione* Rectangle4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

    QString Seriale; // the installation key
    QString IdTicketSelezionato;
    QString IdRispostaSelezionats;

    void ListaRichieste_Change();
    void Listarisposte_Change();
    void BottoneNuovaRichiesta_Action();
    void BottoneNuovaRisposta_Action();

    // Loads the ticket list.
    void ImpostazioneIniziale();
    // Reads the selected ticket's request and messages.
    void LetturaTicket();
    // Marks the selected message read when it is an answer of the maker.
    void AggiornaLettoTicket();
    // Takes the installation key and loads the tickets; selects the newest
    // and its last message. When the server cannot be reached the window
    // says so and closes.
    void Apertura(bool, const QString&);
    void SelezioneIniziale();

    // Remote steps under way.
    bool occupata() const;

signals:
    // The last remote step under way has ended and its outcome is shown.
    void inattiva();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void caricaTicket(bool apertura);
    void larghezzeColonne();
    LavoratoreSupporto* m_lavoratore = nullptr;
    int m_generazioneElenco = 0;
    int m_generazioneLettura = 0;
    bool m_selezionaUltima = false;
};
