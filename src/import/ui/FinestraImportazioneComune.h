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

#include "app/LavoroInSfondo.h"
#include "app/ui/FinestraChiusura.h"
#include "import/Importazione.h"
#include "import/LettoreImportazione.h"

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
    // Stops the reading or the store under way and returns at once: the
    // work is told to stop and its late result dropped. A store that had
    // already committed is told as stored.
    void BottoneAnnulla_Action();
    // Headings, then the window at the left edge of the screen and as wide
    // as it.
    void Event_Open();

    // The line the quit question adds while this window stores.
    static QString avvisoUscita();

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
    // The commit goes through the Decisione given.
    using Importa = std::function<Importazione::Esito(const Importazione::SorgenteRighe&,
                                                      const Importazione::Avanzamento&, QSqlDatabase,
                                                      Importazione::Decisione*)>;

    FinestraImportazioneComune();
    // Puts the designed content in the window and connects the shared
    // buttons; `intestazioni` are the grid's headings, `limiti` the bounds of
    // its file's lines.
    void prepara(QWidget* contenuto, const Controlli& c, const QStringList& intestazioni,
                 const LettoreImportazione::Limiti& limiti);
    // Stores the grid's rows through `importa` on a worker thread: one
    // transaction, progress every ten rows, "Annulla" rolls everything back.
    void archivia(Importa importa);

    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    enum class Stato { Fermo, Lettura, Archiviazione };
    struct Risultato;
    // How a store ended, as the window tells it.
    struct Conclusione {
        Importazione::Esito esito;
        QString errore;    // the database's text
        QString messaggio; // a failure told in full
    };

    void colloca();
    void abilita(bool si);
    void dimensionaColonne(int da);
    void aggiorna();
    // Ends the work under way when it is the one of `r` (a late result of
    // a work already dropped is ignored): true when it was.
    bool concludi(const std::shared_ptr<Risultato>& r);
    void fineLettura(const std::shared_ptr<Risultato>& r);
    void fineArchiviazione(const std::shared_ptr<Risultato>& r, const Conclusione& c, bool conMessaggi);
    // How the work ended, told once no question or dialog of the program is
    // open (over this window while it stays).
    void avvisa(const QString& testo);
    // What ferma() tells: everything ("Annulla"), only a store that had
    // already committed (closing, quitting), or nothing.
    enum class Avviso { Tutto, SoloArchiviata, Niente };
    // Stops the work under way without waiting for it: a reading is
    // dropped; a store is cancelled (nothing stored) unless it had already
    // committed, and then it ended stored.
    void ferma(Avviso avviso);

    QWidget* m_contenuto = nullptr;
    Controlli m_c;
    QStringList m_intestazioni;
    ModelloImportazione* m_modello = nullptr;
    Stato m_stato = Stato::Fermo;
    LettoreImportazione::Limiti m_limiti;
    // The work under way: what it shares with the window, and its result.
    std::shared_ptr<LavoroInSfondo::Segnale> m_segnale;
    std::shared_ptr<Risultato> m_risultato;
    QTimer m_timer;
    int m_ultimaSelezionata = -1;
    int m_massimoBarra = 100; // the bar's maximum before a reading
};
