#pragma once
// The data file at start: one copy of the program per data file (a lock file
// beside it), a new file made under a temporary name and renamed into place
// only once its six tables are committed, and what is found at the data path
// checked before it is used. Nothing found at the data path is ever removed
// or replaced (only a copy of kept data this program put there and could not
// open goes again).
#include <QString>
#include <QStringList>
#include <functional>

namespace FileArchivio
{

// "Brivon è già in esecuzione"
QString testoGiaInEsecuzione();
// The text shown when a file cannot be opened as a database.
QString testoErroreConnessione();

struct Esito {
    enum Stato {
        Aperto, // the data file is open (created, found or upgraded)
        GiaInEsecuzione, // another copy holds the data file: end, touch nothing
        NonDisponibile, // the file is not used; `messaggio` says why
        // No data file, or a zero-byte one, but the data kept by a restore
        // (or a restore's copy) lies beside it: nothing is created until the
        // user says what to do (rimettiConservato() or creaArchivioVuoto()).
        DatiMancanti,
        // rimettiConservato(): the kept file failed its check; nothing was
        // put in place and it stays where it is (`conservato`).
        ConservatoNonUsabile,
    };
    Esito() = default;
    Esito(Stato s, const QString& m, const QString& c = QString())
        : stato(s)
        , messaggio(m)
        , conservato(c)
    {
    }
    Stato stato = Aperto;
    QString messaggio; // empty when there is nothing to tell
    QString conservato; // DatiMancanti: the newest kept file, empty when there is none
};

// Start-up: takes the lock beside appoggioSQLite::dbfile() with its links
// resolved (a lock left by a process that is gone is taken over; when no lock
// file can be made the data file is not opened, and a file system without
// locks is only reported), then creates, opens and upgrades the data file:
// - nothing at the path: a new file (owner-only, in owner-only folders),
//   unless data kept by a restore lies beside it (DatiMancanti);
// - a zero-byte file: the six tables made in it in one transaction, unless
//   data kept by a restore lies beside it (DatiMancanti, as for no file);
// - a database holding the program's tables: upgraded in one transaction;
// - a dangling link, a folder, a file that is not a database, a database of
//   another program, a file in use by another program: left untouched, with
//   a message.
Esito avvia();

// The same start in two halves, so that the program shows its main window
// before it deals with the data file:
// - avviaBlocco() takes the lock (GiaInEsecuzione as avvia() says it);
// - completaAvvio() makes, checks, upgrades and opens the data file and
//   returns what avvia() would have returned (once; then, and with no start
//   waiting, an Aperto with no message).
// Meanwhile the program's connection is not open: appoggioSQLite::db() runs
// the second half first (concludiAvvio(), which keeps the outcome for
// completaAvvio()), so no data action can come too early.
Esito avviaBlocco();
Esito completaAvvio();
bool avvioInAttesa();
void concludiAvvio();

// End of the run: commit and close the data file, release the lock.
void termina();

// ---- Data kept by a restore ----
// A restore keeps the data file it replaces beside it as
// "brivon.sdb.prima-del-ripristino-<moment>" (with its journal files, if
// any): a kept file. A kept file never changes, and no action of the program
// removes one, whatever the settings hold; the user may delete them once
// sure. The only kept names that go are a second link to the data file
// itself (a swap cut short, or a restore that failed before it), and a kept
// file that a failed restore renames back over the data path.

// The data path with every link resolved (the folder's, when there is no file).
QString percorsoRisolto(const QString& percorso);
// The start of a kept file's name for the data file `dati`.
QString prefissoConservato(const QString& dati);
// A new name for a kept file, never taken yet.
QString nuovoNomeConservato(const QString& dati);
// The kept files beside `dati` (regular files of exactly that name form),
// newest first.
QStringList fileConservati(const QString& dati);
// A new name for a restore's copy beside `dati`:
// "brivon.sdb.ripristino-<uuid>".
QString nuovaCopiaRipristino(const QString& dati);
// The restore's copies beside `dati` (regular files of exactly that name
// form, without their journals); any of them may be partial. A file named
// "brivon.sdb.ripristino" alone is not one: it is left as it is.
QStringList copieRipristino(const QString& dati);
// Whether the two paths name the same file (the same inode on the same disk).
bool stessoFile(const QString& a, const QString& b);

// Brings the SQLite file `copia` (a copy the program made) to the rollback
// journal, rolling back or checkpointing what its journals hold, and removes
// its journal files. False, with the reason, when it cannot be opened or
// brought over; `dalDisco` then says whether the disk failed it (full, or a
// read or write error) rather than what the file holds.
bool portaInDiarioClassico(const QString& copia, QString* errore, bool* dalDisco = nullptr);

// The text that names a full disk in every copy's failure.
QString testoSpazioEsaurito();

// Copies `da` to the new file `a` (owner-only, never over an existing file)
// and writes it to the disk; on failure `a` is removed and `errore` says why.
// `dopoIlPrimoBlocco` (for tests) runs once the first block is written.
bool copiaSuDisco(const QString& da, const QString& a, QString* errore,
    const std::function<void()>& dopoIlPrimoBlocco = {});
// Gives `da` the new name `a` as well: a hard link, or a copy written to the
// disk where the file system refuses links; then the folder is synced.
bool collegaOCopiaConservato(const QString& da, const QString& a, QString* errore);
// Renames `origine` to `destinazione` without ever replacing what is there
// (a file, a folder or a link, even a dangling one); false, with the
// system's reason, otherwise.
bool rinominaSenzaSostituire(const QString& origine, const QString& destinazione, QString* errore);
// Writes the folder holding `percorso` (its names) to the disk.
void sincronizzaCartellaDi(const QString& percorso);

// After a DatiMancanti start: puts a copy of the kept file `conservato` back
// at the data path and opens it (never a second name: the kept file stays as
// it is). The copy is first brought to the rollback journal and checked by
// `difetto` (empty text: usable); a copy that fails gives
// ConservatoNonUsabile and nothing is put in place (a disk that fails it, a
// full one, gives NonDisponibile: the kept file is not to blame). Replaces
// nothing at the data path but a zero-byte file (in one step: the path is
// never empty).
Esito rimettiConservato(const QString& conservato, const std::function<QString(const QString&)>& difetto);
// After a DatiMancanti start, when the user asks for it: a new, empty data
// file (a zero-byte one there gets the six tables).
Esito creaArchivioVuoto();

enum class Creazione {
    Creata, // the new file is at `percorso`, complete
    GiaPresente, // something appeared at `percorso` meanwhile; left as it is
    Fallita, // nothing at `percorso`; the reason is in `errore`
};
// Makes a new data file at `percorso`: an owner-only file under a temporary
// name in the same folder, its six tables created in one transaction, then
// renamed to `percorso` only if nothing is there. A failure removes only the
// temporary file.
Creazione creaNuovo(const QString& percorso, QString* errore = nullptr);

// Creates the folders missing on the way to `cartella`, each owner-only
// (folders already there are left as they are). Returns whether it exists.
bool creaCartellaPrivata(const QString& cartella);

// For tests: every block copy (copiaSuDisco()) finds the disk full once
// `byte` bytes are written; -1 turns it off.
void impostaSpazioLiberoDiProva(qint64 byte);

// For tests: makes every hard link of a kept file fail as on a file system
// that refuses links (so the kept file is a copy).
void impostaCollegamentiRifiutati(bool rifiutati);

// For tests: makes the lock's flock() fail with `errore` (0: the real call).
void impostaErroreBlocco(int errore);

// For tests: called with 1..5 at the points of creaNuovo() (temporary file
// made, opened, tables written but not committed, committed and closed,
// renamed into place), so that a test can end the process there.
void impostaPuntoDiControllo(std::function<void(int)> punto);

} // namespace FileArchivio
