#pragma once
// The storage steps the forms share: a bound insert into one of the
// program's tables, and the link of a form to its taxpayer by tax code
// (the stored taxpayer with exactly that code, or a new row). Every function
// throws DbError with the database's own text when a statement fails, and
// runs inside the caller's transaction.
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace ArchivioComune
{

// Named values of a row to insert, in the order given.
using Colonne = std::vector<std::pair<QString, QVariant>>;

// Inserts named values into one of the program's tables (names checked
// against the schema, every value bound); returns the new row id.
qint64 inserisci(const QString& tabella, const Colonne& valori);

// A text that reaches SQL as '' when empty, never as NULL.
QString nonNullo(const QString& testo);

// A birth-date part as a number: the leading digits (after blanks and an
// optional sign), truncated toward zero; 0 for empty or non-numeric text
// ("05" -> 5, "ab" -> 0).
qint64 intero(const QString& testo);

// The stored taxpayer whose tax code is exactly `codfisc`, ASCII letter case
// aside (a "%" or "_" is an ordinary character); the lowest id when several.
std::optional<qint64> contribuentePerCodiceFiscale(const QString& codfisc);

// Adds a taxpayer row numbered by appoggioSQLite::GetLastID from a taxpayer
// block (column of `intestazioni` -> text, in the order given; the
// birth-date parts stored as integers, every other text as it is, never
// NULL); returns its id.
qint64 nuovoContribuente(const std::vector<std::pair<QString, QString>>& blocco);

} // namespace ArchivioComune
