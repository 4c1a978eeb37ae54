#pragma once
// The six tables of "brivon.sdb": their columns in order, their creation
// statements, and the in-place upgrade of files written by earlier versions.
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

// The nine steps that bring a file of an earlier version to the current
// layout. Each step is a test query; only when it fails do its statements run,
// followed by one commit. Then the missing indexes are added (creaIndici; a
// file that cannot take them keeps working without). Returns the number of
// steps that applied.
int aggiornaDatabase(QSqlDatabase db);

// The layout written by versions before the upgrade steps existed: used to
// check the upgrade against a real old file.
void creaTabelleVersionePrecedente(QSqlDatabase db);

} // namespace Schema
