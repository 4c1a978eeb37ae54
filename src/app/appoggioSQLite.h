#pragma once
// The program's one connection to the local database file "brivon.sdb", and
// the procedures every window shares on it.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QTreeWidget;
class QWidget;

namespace appoggioSQLite {

// Name of the connection in QSqlDatabase's registry.
inline constexpr const char* NomeConnessione = "brivon";

// "brivon.sdb" directly in the user's generic data folder.
QString dbfile();

// The connection (always a connection object once the program has started,
// connected or not).
QSqlDatabase db();

// Result of the last connettidb(); nothing in the program depends on it.
bool apri();

// Whether the data file is open for the program's actions. Every action that
// needs it checks this first and, when false, says "Archivio non disponibile"
// with motivoNonDisponibile() (the reason start-up or a reconnection found).
bool disponibile();
QString motivoNonDisponibile();
// For window code: true when the data file is available; otherwise shows
// "Archivio non disponibile" with the reason in a message box and returns false.
bool verificaArchivio(QWidget* padre = nullptr);
// Sets the reason shown while the data file is not available.
void impostaMotivoNonDisponibile(const QString& motivo);

// Every SQLite connection of the program runs nothing a database file's own
// schema names (functions in views, triggers, defaults) unless it is safe:
// trusted_schema off. Set on every connection the moment SQLite opens it,
// and again here for a connection just opened; true when it holds.
bool proteggiConnessione(QSqlDatabase& c);

// Opens the existing database file into a fresh connection, without ever
// creating it. Returns whether it is open.
bool connettidb();
// Why the last connettidb() failed (the driver's text and code); no error
// after a success or when there was no file.
QSqlError erroreApertura();

// Creates "brivon.sdb" with its six tables in one transaction. On failure the
// half-made file is removed, the connection stays unconnected and the
// database's error text is returned in `errore`.
bool creaDatabase(QString* errore = nullptr);

// Commit and close (end of the run, or before backup and restore copy the file).
void chiudi();

// Runs a prepared query; throws DbError with the database's text on failure.
void esegui(QSqlQuery& q);
// Prepares `sql` on the connection; throws DbError when it does not prepare.
QSqlQuery prepara(const QString& sql);

// The next id of `tabella`: the largest integer `colonna` plus one (values
// stored as reals or texts are not ids and do not count), 1 for an empty
// table. For new taxpayers ("id", "intestazioni") the ids still named by any
// stored form count too, so forms left behind by a deleted taxpayer never
// attach to a new person. Both names must belong to the program's schema;
// throws DbError otherwise or when the query fails, and when the largest
// possible id is already in use. Runs on `connessione` when given.
qint64 GetLastID(const QString& colonna, const QString& tabella, QSqlDatabase connessione = QSqlDatabase());
// The message of a table whose ids are used up.
QString testoNumerazioneEsaurita(const QString& tabella);

// A connection of its own to the data file for work on another thread (an
// import), opened like the program's one with the same settings; it must be
// used, closed and removed (chiudiConnessione) on that thread. Throws
// DbError with the driver's text when the file does not open.
QSqlDatabase apriConnessione(const QString& nome);
void chiudiConnessione(const QString& nome);

// Fills a list from the query positioned before its first row: every row
// replaced, the column count set to the number of fields minus one, the first
// field as the row's text and the next ones as further cells; the last field
// (the row's id) lands in the hidden cell one column beyond the last visible
// one. A query with no rows leaves the list untouched.
void popolalista(QSqlQuery& q, QTreeWidget* lista);

// Reads the id kept in the hidden last cell of a list row.
QString idNascosto(const QTreeWidget* lista, int riga);

} // namespace appoggioSQLite

class QSqlRecord;

namespace appoggioSQLite {
// "Modifica" replaces only what the window loaded. A window keeps the
// fingerprint of the row it loaded (impronta(), from the record of its
// `select *`); the store, inside its transaction and before it writes,
// checks rigaInvariata() and writes nothing when the row changed or vanished
// meanwhile (another window, another copy of the program, an id given again
// to a new row).
//
// Fingerprint of a row: every column's name, type and value.
QByteArray impronta(const QSqlRecord& riga);
// Fingerprint of the stored row `id` of `tabella` (one of the six, checked);
// empty when there is no such row. Throws DbError.
QByteArray improntaRiga(const QString& tabella, qint64 id);
// Whether the stored row `id` of `tabella` is still the one fingerprinted as
// `caricata` (false for an empty fingerprint). Throws DbError.
bool rigaInvariata(const QString& tabella, qint64 id, const QByteArray& caricata);
// The message for a row that changed or vanished: nothing was written.
QString testoCambiataAltrove();

// Deletes the one row `id` of `tabella` (one of the six tables, checked) in
// its own transaction; throws DbError with the database's text on failure.
// Returns whether a row was deleted.
bool eliminaRiga(const QString& tabella, qint64 id);

// What a list showed of one row: some of the row's own columns (never a
// joined one) with their texts as shown (NULL shown as the empty text), and
// optionally the list's own filter the row must still meet ("?"
// placeholders, with their values).
struct RigaMostrata {
    QStringList colonne;
    QStringList testi;
    QString condizione;
    QVariantList valori;
};
enum class EsitoEliminazione { Eliminata, CambiataAltrove };
// Deletes row `id` of `tabella` in one transaction, only while that row
// still holds what the list showed; otherwise nothing is deleted. Column
// names must be plain names (checked). Throws DbError on failure.
EsitoEliminazione eliminaRigaMostrata(const QString& tabella, qint64 id, const RigaMostrata& mostrata);
// What the user reads when the shown row is no longer the stored one.
QString testoEliminazioneCambiata();
} // namespace appoggioSQLite
