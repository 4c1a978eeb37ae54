#pragma once
// The bank register on table `banche`: storing, changing and loading one
// bank, and the queries behind the bank list and the bank picker.
#include <QSqlQuery>
#include <QString>
#include <optional>

#include "app/ModelloElenco.h"

// One bank as its entry window shows it; every value as typed.
struct Banca {
    qint64 id = 0;
    QString nome;
    QString agenzia;
    QString prov;
    QString abi;
    QString cab;
    QString cc;
    QString iban;
    // Fingerprint of the row as it was read (appoggioSQLite::impronta);
    // empty for a bank not read from the table.
    QByteArray impronta;
};

namespace ArchivioBanche
{

// Stores a new bank in one transaction (SQLite gives the id) and returns its
// id. Throws DbError with the database's text; nothing is stored then.
qint64 inserisci(const Banca& b);

// Writes the seven text columns of row `id` in one transaction, only when the
// row is still the one fingerprinted in `b.impronta` (as loaded). Returns the
// fingerprint of the row as written; nothing, writing nothing, when the row
// changed or no longer exists. Throws DbError.
std::optional<QByteArray> aggiorna(qint64 id, const Banca& b);

// The bank with id `id`, or nothing. Throws DbError when the query fails.
std::optional<Banca> carica(qint64 id);
// The same for an id given as decimal text (as the lists and the picker hold
// it); text that is not a number finds nothing.
std::optional<Banca> carica(const QString& idTesto);

// The lists, read lazily (ModelloElenco); ties in the name go by id.
// Every bank by name: "Banca" (nome), "Agenzia" (agenzia).
DefinizioneElenco elenco();
// The banks whose name contains `filtro` as typed (letters A-Z in either
// case; "%", "_" and "\" are ordinary characters), by name, in the same
// columns. An empty filter gives every bank with a name.
DefinizioneElenco cerca(const QString& filtro);

} // namespace ArchivioBanche
