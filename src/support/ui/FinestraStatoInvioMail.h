#pragma once
// The sending-status window: a small floating window, without title-bar
// buttons, placed against the main window's bottom-left corner, that shows
// how far the sending of the notification mail has got, a warning line after
// an error and, after a minute or an error, "Annulla invio".
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class FinestraStatoInvioMail : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Larghezza = 422;
    static constexpr int Altezza = 102;

    // The open window, or a new one, shown at once.
    static FinestraStatoInvioMail* istanza();
    static FinestraStatoInvioMail* aperta();
    FinestraStatoInvioMail();

    QLabel* TestoErrore = nullptr;
    QProgressBar* BarraProgresso = nullptr;
    QPushButton* BottoneAnnullaInvio = nullptr;
    QTimer* Timer1 = nullptr;

    // While one of these lives (a box of the sending is open) the status
    // window does not stay on top, so that the box is above it.
    class SottoIlRiquadro
    {
    public:
        SottoIlRiquadro();
        ~SottoIlRiquadro();
        SottoIlRiquadro(const SottoIlRiquadro&) = delete;
        SottoIlRiquadro& operator=(const SottoIlRiquadro&) = delete;

    private:
        QPointer<FinestraStatoInvioMail> m_finestra;
    };
    // The parent of the sending's boxes: the main window, never this one
    // (which may close while the box is open).
    static QWidget* padreRiquadri();
    // The main window, against which the window is placed and which owns the
    // sending's boxes: the main window gives itself when it is built (this
    // area does not reach up to the navigation).
    static void impostaFinestraPrincipale(QWidget* principale);

    // Places the window against the main window (once, when it is built),
    // inside the screen's available area.
    void Event_Open();
    void Timer1_Action();
    // The sending is no longer waited for; the window closes.
    void BottoneAnnullaInvio_Action();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void sopra(bool si);
    bool m_collocata = false;
    int m_riquadri = 0; // boxes of the sending open
};
