#pragma once
// Backup and restore of the data file, never losing the user's data.
//
// A backup is a consistent copy of the open database (SQLite's backup of its
// pages into a temporary file beside the destination, checked once, then
// renamed to the name the user chose); the program keeps its connection and
// goes on working. What a backup cut short left in that folder (the hidden
// ".brivon-copia-*" files) is removed by the next backup and the next start.
//
// A restore copies the chosen file byte for byte, with its "-wal" and
// "-journal", under a temporary name of its own (a UUID) into the data
// folder, brings the copy to the rollback journal (the "-wal" folded in, a
// pending transaction rolled back), writes it to the disk and checks it (only
// the objects Brivon makes, compared by definition, and SQLite's integrity
// check): SQLite opens only the copy, and what is checked is what is
// restored; the chosen file and its folder are only read. Then
// the data path always holds either the old file or the new one: the old
// file is kept under its own name by a hard link (or a copy written to the
// disk), its journal files moved beside it, and the copy renamed over the
// data path in one step. The restored file is opened and brought to the
// current layout; a failure at any step puts the previous file back. The
// kept file stays, as every kept file does (see FileArchivio).
#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>

namespace CopiaArchivio {

// "Brivon_" + the date in `locale`'s short format with "-" for "/" + ".backup".
QString nomeProposto(const QDate& data, const QLocale& locale = QLocale());

// Why a typed backup name cannot be used, or an empty text when it can: a
// path separator, "." or "..", or the data file's own name (a backup under
// that name could never be restored).
QString nomeNonValido(const QString& nome);

// ---- Backup ----

enum class EsitoBackup {
    Eseguito,
    Esiste, // a file of that name is already there: ask before replacing
    Fallito,
};

// Removes what backups cut short left in `cartella` (the program's own hidden
// temporary copies). Returns how many files were removed.
int rimuoviAvanziBackup(const QString& cartella);

// Copies the open database to `cartella`/`nome`. With `sostituisci` false an
// existing file of that name is left alone and Esiste is returned. On failure
// `errore` holds the reason and nothing is left under `nome` (an existing file
// stays as it was).
EsitoBackup eseguiBackup(const QString& cartella, const QString& nome, bool sostituisci, QString* errore);

// ---- Restore ----

enum class Verdetto {
    Valido,
    NonValido, // not a database of this program
    Danneggiato, // an SQLite file that fails its integrity check
};

enum class Controllo {
    Schema, // what the file holds (cheap: the window's first refusal)
    Completo, // and SQLite's integrity check, once, on the copy swapped in
};

// The check of a file the program made (a restore's copy, kept data being
// put back), on a read-only connection of its own on the file in place: an
// SQLite database that holds only what Brivon makes (Schema::
// oggettoEstraneo()), with `deleghef24.codfisccoobl` and
// `deleghef23.idintestazione2`, and with Completo whose integrity check is
// "ok". The file is never changed. A file the user chose is checked through
// CopiaScelta, never in place: reading it could write beside it (a "-shm").
Verdetto verifica(const QString& percorso, QString* dettaglio = nullptr, Controllo controllo = Controllo::Completo);

// The steps of a restore, in order; the test hook may make any of them fail.
enum class Passo {
    Copia, // the chosen file about to be copied under the temporary name
    CopiaInCorso, // the first block of the copy written
    VerificaCopia,
    Chiudi, // the program's connection closed
    ConservaAttuale, // the data file kept under its own name (link or copy)
    SpostaDiario, // its journal files moved beside the kept file
    RinominaCopia, // the copy renamed over the data path
    RimettiPrecedente, // after a failure: the old file renamed back over the data path
    Riconnetti,
    VerificaRipristinato,
    Aggiorna, // the restored file brought to the current layout
    Fine,
};

// Test hook, called as each step begins: returning true makes step `p` fail
// as if the system had refused it (a test may also end the process there).
void impostaGuasto(std::function<bool(Passo)> guasto);

// Where the previous data file is kept after a restore; the name holds the
// moment of the restore, so no earlier one is ever overwritten.
QString prefissoFileSpostato();

struct EsitoRipristino {
    bool riuscito = false;
    QString errore; // why it failed (empty on success)
    Verdetto verdetto = Verdetto::Valido; // the copy's check, when that refused it
    bool precedenteRimesso = true; // false only when the old file could not be put back
    // Where the previous data file is kept: after a success, and after a
    // failure that left it kept (not put back, or kept as a copy where links
    // are refused); empty otherwise.
    QString fileSpostato;
    // A failure with no file at the data path, before the restore as after
    // it (the start's "Non ora"): there is nothing to reconnect to, and
    // `datiConservati` names the newest kept file the next start offers.
    bool senzaDati = false;
    QString datiConservati;
};

// Why no restore can be made now, or an empty text: the data path is a link
// to a file that cannot be reached (a drive not mounted), which a restore
// would replace while the real data lie elsewhere.
QString datiIrraggiungibili();

// The chosen file `scelto` (the file a link leads to) copied under a new name
// of our own beside the data file, with its journals (DiariScelto), brought
// to the rollback journal, written to the disk and checked once, in full. The
// chosen file and its folder are only read. The copy goes with this object,
// unless a restore put it in place.
class CopiaScelta {
public:
    explicit CopiaScelta(const QString& scelto);
    ~CopiaScelta();
    CopiaScelta(const CopiaScelta&) = delete;
    CopiaScelta& operator=(const CopiaScelta&) = delete;

    // Whether the copy is made and passed its check; otherwise esito() says
    // why (its verdetto when the check refused it) and nothing was changed.
    bool pronta() const { return m_pronta; }
    const EsitoRipristino& esito() const { return m_esito; }

private:
    friend EsitoRipristino ripristina(CopiaScelta& copia);
    void prepara(const QString& scelto);
    void togli() const;

    QString m_dati; // the data file, every link resolved
    QString m_copia;
    bool m_pronta = false;
    EsitoRipristino m_esito;
};

// Replaces the data file with the ready copy. Closes and reopens the
// program's connection; on failure the previous data file is back in place
// and connected (when there was one).
EsitoRipristino ripristina(CopiaScelta& copia);
// The two in one: the copy of `scelto`, then the restore.
EsitoRipristino ripristina(const QString& scelto);


} // namespace CopiaArchivio
