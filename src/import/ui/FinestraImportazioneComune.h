#pragma once
// What the two import windows share: the grid of the lines read, reading a
// file into it, emptying it, the instructions, the store with its progress
// bar and "Annulla", and the placement across the whole screen. Reading a
// file and storing the rows run on a worker thread; meanwhile the window
// shows the progress and "Annulla", and during the store the windows that
// touch the data are disabled.
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/ui/FinestraChiusura.h"
#include "import/Importazione.h"

class LavoroInSfondo;
class ModelloImportazione;
class QProgressBar;
class QPushButton;
class QTableView;
class TabellaImportazione;

class FinestraImportazioneComune : public FinestraChiusura
{
    Q_OBJECT
public:
    ~FinestraImportazioneComune() override;

    void PushButton2_Action(); // "Azzera tabella"
    void PushButton6_Action(); // "Apri file"
    void PushButton3_Action(); // "Istruzioni"
    void BottoneAnnulla_Action(); // stops the reading or the store under way
    // Headings, then the window at the left edge of the screen and as wide
    // as it.
    void Event_Open();

    // The grid's rows, cell by cell (for tests).
    QList<QStringList> righe() const;
    ModelloImportazione* modello() const { return m_modello; }
    bool inArchiviazione() const { return m_stato == Stato::Archiviazione; }
    bool inLettura() const { return m_stato == Stato::Lettura; }
    // Reads a file into the grid, as "Apri file" does after its dialog.
    void leggi(const QString& percorso);

    // How often, at most, the grid's selection and the bar follow the work.
    static constexpr int IntervalloAggiornamento = 50;

protected:
    struct Controlli {
        QPushButton* importa = nullptr;   // PushButton1
        QTableView* lista = nullptr;      // ListaInseriti
        QPushButton* azzera = nullptr;    // PushButton2
        QPushButton* apri = nullptr;      // PushButton6
        QProgressBar* barra = nullptr;    // BarraDiProgresso
        QPushButton* istruzioni = nullptr; // PushButton3
        QPushButton* annulla = nullptr;   // BottoneAnnulla
        int xAzzera = 0;                  // where "Azzera tabella" is designed
    };
    // Stores the rows on the connection given, from the worker thread.
    using Importa = std::function<Importazione::Esito(const Importazione::SorgenteRighe&,
                                                      const Importazione::Avanzamento&, QSqlDatabase)>;

    FinestraImportazioneComune();
    // Puts the designed content in the window and connects the shared
    // buttons; `intestazioni` are the grid's headings.
    void prepara(QWidget* contenuto, const Controlli& c, const QStringList& intestazioni);
    // Stores the grid's rows through `importa` on a worker thread: one
    // transaction, progress every ten rows, "Annulla" rolls everything back.
    void archivia(Importa importa);

    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    enum class Stato { Fermo, Lettura, Archiviazione };
    struct Risultato;

    void colloca();
    void abilita(bool si);
    void dimensionaColonne(int da);
    void aggiorna();
    // Ends the work of kind `stato` when it is the one under way and its
    // thread has finished: its result, or nothing.
    std::shared_ptr<Risultato> concludi(Stato stato);
    void fineLettura();
    void fineArchiviazione(bool conMessaggi);
    void annullaEAttendi();

    QWidget* m_contenuto = nullptr;
    Controlli m_c;
    QStringList m_intestazioni;
    ModelloImportazione* m_modello = nullptr;
    Stato m_stato = Stato::Fermo;
    LavoroInSfondo* m_lavoro = nullptr;
    std::shared_ptr<Risultato> m_risultato;
    QTimer m_timer;
    int m_ultimaSelezionata = -1;
    int m_massimoBarra = 100; // the bar's maximum before a reading
};
