#pragma once
// The six tables of "brivon.sdb": their columns in order, their creation
// statements, and the in-place upgrade of files written by earlier versions.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace Schema {

struct Colonna {
    QString nome;
    QString tipo; // "integer", "varchar" or "boolean"
};

// The six tables, in creation order.
const QStringList& tabelle();
// True for one of the six table names exactly (rule for every identifier put
// into SQL text).
bool tabellaValida(const QString& nome);
// True when `nome` is a column of `tabella` in the current layout.
bool colonnaValida(const QString& tabella, const QString& nome);

// Current layout of a table (empty for an unknown name).
const std::vector<Colonna>& colonne(const QString& tabella);
QStringList nomiColonne(const QString& tabella);

// "CREATE TABLE t (c1 type, ..., PRIMARY KEY(id))" for the current layout.
QString istruzioneCreazione(const QString& tabella);

// The indexes on the columns the program searches, links and sorts by: name
// and "table(columns)".
const std::vector<std::pair<QString, QString>>& indici();
// Creates every missing index (CREATE INDEX IF NOT EXISTS) in one
// transaction. Throws DbError on failure (nothing is left created).
void creaIndici(QSqlDatabase db);

// Creates the six tables and their indexes. Throws DbError on failure
// (nothing is left created).
void creaTabelle(QSqlDatabase db);
// The statements of a new data file: the six tables, then their indexes.
QStringList istruzioniNuovoArchivio();

// The nine steps that bring a file of an earlier version to the current
// layout. Each step checks every table it changes: a column is added to each
// table that exists and lacks it, a table is created when it is missing. All
// the steps, and the indexes of the lookups and lists that the file lacks, run
// in one transaction, committed or rolled back as a whole; throws DbError
// (nothing changed) when a statement or the commit fails. Returns the number
// of steps that applied; a file that needs nothing is only read.
int aggiornaDatabase(QSqlDatabase db);
// The number of steps the file still needs (reads only).
int passiDaApplicare(QSqlDatabase db);

// Which of the six tables the file holds. Throws DbError when the file
// cannot be read.
QStringList tabelleNelFile(QSqlDatabase db);
// The columns of `tabella` in the file, in lower case; empty when the table
// is not there. Throws DbError when the file cannot be read.
QStringList colonneNelFile(QSqlDatabase db, const QString& tabella);
// Every table of the file (name in lower case) with its columns in lower
// case, in their order, read in one statement. Throws DbError when the file
// cannot be read.
QHash<QString, QStringList> colonneDelFile(QSqlDatabase db);

// The first object of the file that Brivon does not make, described for the
// user ("la vista x"), or an empty text when there is none. Compared by
// definition, not by name: plain tables of the six names holding only their
// own columns with their own types (an older layout lacking columns or tables
// that the upgrade adds passes), Brivon's own indexes on the same columns
// (neither unique nor partial), and SQLite's own sqlite_sequence and
// sqlite_stat tables. Throws DbError when the file's schema cannot be read.
QString oggettoEstraneo(QSqlDatabase db);

// The layout written by versions before the upgrade steps existed: used to
// check the upgrade against a real old file.
void creaTabelleVersionePrecedente(QSqlDatabase db);

} // namespace Schema
