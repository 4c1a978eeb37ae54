#pragma once
// The taxpayer register on table `intestazioni`: lookup by part of the tax
// code, loading, storing and changing one taxpayer, and the queries behind
// the taxpayer list and the lists of a taxpayer's stored forms.
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <array>
#include <optional>

#include "app/ModelloElenco.h"

namespace ArchivioAnagrafiche
{

// One of the twelve taxpayer fields: the name of its control in the entry
// window, its column of `intestazioni`, and whether that column is an integer
// (the three parts of the birth date).
struct Campo {
    const char* controllo;
    const char* colonna;
    bool intero;
};

// The twelve fields in the window's keyboard order; one table drives the
// lookup, the load, the store and the change.
const std::array<Campo, 12>& campi();

} // namespace ArchivioAnagrafiche

// One taxpayer as the entry window shows it: every value as text, keyed by
// column name.
struct Anagrafica {
    qint64 id = 0;
    QHash<QString, QString> valori;

    QString valore(const QString& colonna) const { return valori.value(colonna); }
    void imposta(const QString& colonna, const QString& testo) { valori.insert(colonna, testo); }
};

namespace ArchivioAnagrafiche
{

// The whole number at the start of a typed text, any fraction cut off: "05"
// gives 5, "3.9" gives 3, "-2" gives -2; text that does not start with a
// number (after blanks), and the empty text, give 0.
qint64 numeroIniziale(const QString& testo);

// The taxpayer with the lowest id whose tax code contains `frammento` as
// typed (letters A-Z in either case; "%", "_" and "\" are ordinary
// characters). Empty or blank text runs no query and finds nothing. Throws
// DbError when the query fails.
std::optional<Anagrafica> cerca(const QString& frammento);

// The taxpayer with id `id`, or nothing. Throws DbError when the query fails.
std::optional<Anagrafica> carica(qint64 id);

// Stores a new taxpayer in one transaction and returns its id: one more than
// the largest id of `intestazioni` and of every taxpayer link still held by a
// stored form. The birth-date parts are stored as numeroIniziale(); every
// other value as typed. Throws DbError with the database's text (nothing is
// stored then).
qint64 inserisci(const Anagrafica& a);

// Writes the twelve columns of row `id` in one transaction. Returns false,
// writing nothing, when the row no longer exists. Throws DbError.
bool aggiorna(qint64 id, const Anagrafica& a);

// Every taxpayer by surname (ties by id), read lazily (ModelloElenco):
// "Cod.Fisc." (codfisc), "Cognome" (cognome), "Nome" (nome).
DefinizioneElenco elenco();

// Executed queries, positioned before their first row, for
// appoggioSQLite::popolalista. Each throws DbError when it fails.
// The stored ordinary F24 forms of the taxpayer: delegadata, totalecomplessivo, id.
QSqlQuery delegheF24(qint64 idIntestazione);
// The stored F23 forms naming the taxpayer as first or second subject, each
// once: delegadata, totaleerariodebito, id.
QSqlQuery delegheF23(qint64 idIntestazione);

} // namespace ArchivioAnagrafiche
