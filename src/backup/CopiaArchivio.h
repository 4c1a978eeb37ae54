#pragma once
// Backup and restore of the data file, never losing the user's data.
//
// A backup is a consistent copy of the open database (VACUUM INTO a temporary
// file beside the destination, checked, then renamed to the name the user
// chose); the program keeps its connection and goes on working.
//
// A restore checks the chosen file on a read-only connection, copies it under
// a fixed temporary name into the data folder and checks the copy, moves the
// current data file (with its journal) aside, renames the copy in, reconnects
// without creating and checks again, then brings the file to the current
// layout. A failure at any step puts the previous file back. The file moved
// aside stays until the next successful start.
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

// The check of a file chosen for a restore, on a read-only connection of its
// own: an SQLite database whose integrity check is "ok" and that has
// `deleghef24.codfisccoobl` and `deleghef23.idintestazione2`. The file is never
// changed.
Verdetto verifica(const QString& percorso, QString* dettaglio = nullptr);

// The steps of a restore, in order; the test hook may make any of them fail.
enum class Passo {
    Copia, // the chosen file copied under the temporary name
    VerificaCopia,
    SpostaAttuale, // the data file (and journal) moved aside
    RinominaCopia, // the copy renamed to the data file's name
    Riconnetti,
    VerificaRipristinato,
    Aggiorna, // the restored file brought to the current layout
};

// Test hook: returning true makes step `p` fail as if the system had refused it.
void impostaGuasto(std::function<bool(Passo)> guasto);

// The fixed temporary name of the copy, in the data folder.
QString percorsoCopiaTemporanea();
// Where the previous data file goes while and after a restore; the name holds
// the moment of the restore, so no earlier one is ever overwritten.
QString prefissoFileSpostato();

struct EsitoRipristino {
    bool riuscito = false;
    QString errore; // why it failed (empty on success)
    bool precedenteRimesso = true; // false only when the old file could not be put back
    QString fileSpostato; // where the previous data file now lies
};

// Replaces the data file with a copy of `scelto`, which must already have
// passed verifica(). Closes and reopens the program's connection; on failure
// the previous data file is back in place and connected.
EsitoRipristino ripristina(const QString& scelto);

// After a successful start: removes the data files moved aside by earlier
// restores. Returns how many were removed.
int rimuoviFileSpostati();

} // namespace CopiaArchivio
