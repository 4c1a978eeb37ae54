#pragma once
// The data file at start: one copy of the program per data file (a lock file
// beside it), a new file made under a temporary name and renamed into place
// only once its six tables are committed, and what is found at the data path
// checked before it is used. Nothing found at the data path is ever removed
// or replaced.
#include <QString>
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
    };
    Stato stato = Aperto;
    QString messaggio; // empty when there is nothing to tell
};

// Start-up: takes the lock beside appoggioSQLite::dbfile() (a lock left by a
// process that is gone is taken over), then creates, opens and upgrades the
// data file:
// - nothing at the path: a new file (owner-only, in owner-only folders);
// - a zero-byte file: the six tables made in it in one transaction;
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

// For tests: called with 1..5 at the points of creaNuovo() (temporary file
// made, opened, tables written but not committed, committed and closed,
// renamed into place), so that a test can end the process there.
void impostaPuntoDiControllo(std::function<void(int)> punto);

} // namespace FileArchivio
