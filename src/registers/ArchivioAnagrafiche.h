#pragma once
// The taxpayer register on table `intestazioni`: lookup by part of the tax
// code, loading, storing and changing one taxpayer, and the queries behind
// the taxpayer list and the lists of a taxpayer's stored forms.
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <array>
#include <optional>

#include "app/DbError.h"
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
    // Fingerprint of the row as it was read (appoggioSQLite::impronta);
    // empty for a taxpayer not read from the table.
    QByteArray impronta;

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

// What the window shows when a store or change would give a second taxpayer
// the tax code of a stored one.
inline QString messaggioCodiceFiscalePresente()
{
    return QStringLiteral("Codice fiscale già presente in anagrafica");
}

// Thrown by inserisci() and aggiorna() when another stored taxpayer already
// has the tax code (exactly, ASCII letter case aside); nothing is written. A
// DbError, so every window shows its text as it shows any storage failure.
class CodiceFiscalePresente : public DbError
{
public:
    CodiceFiscalePresente()
        : DbError(messaggioCodiceFiscalePresente())
    {
        segnaProprio();
    }
};

// Whether a stored taxpayer other than `esclusoId` has tax code `codfisc`
// (exactly, ASCII letter case aside; never a pattern). Throws DbError.
bool codiceFiscalePresente(const QString& codfisc, qint64 esclusoId = 0);

// Stores a new taxpayer in one transaction and returns its id: one more than
// the largest id of `intestazioni` and of every taxpayer link still held by a
// stored form. The birth-date parts are stored as numeroIniziale(); every
// other value as typed. Throws CodiceFiscalePresente when the tax code is
// already stored, DbError with the database's text when a statement fails
// (nothing is stored then). Rows stored twice by earlier versions stay.
qint64 inserisci(const Anagrafica& a);

// Writes the twelve columns of row `id` in one transaction, only when the
// row is still the one fingerprinted in `a.impronta` (as loaded). Returns the
// fingerprint of the row as written; nothing, writing nothing, when the row
// changed or no longer exists. Throws CodiceFiscalePresente when another row
// holds the new tax code, DbError when a statement fails.
std::optional<QByteArray> aggiorna(qint64 id, const Anagrafica& a);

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
