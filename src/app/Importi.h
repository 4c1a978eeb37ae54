#pragma once
// Typed amounts: one parser shared by every total, sums in exact cents and
// the display patterns of the forms, always with Italian separators.
#include <QString>
#include <optional>

namespace Importi {

// Cents of a typed amount. Blank text gives 0. Accepted: Italian form with a
// decimal comma and optional dot grouping ("1.234,56"), a single dot followed
// by one or two digits and no comma as a decimal point ("12.50"), a leading
// minus. More than two decimals round half away from zero. Anything else
// gives std::nullopt (the caller counts it 0 and shows the field in red).
std::optional<qint64> leggi(const QString& testo);

// Cents of a typed amount, 0 when it does not parse.
qint64 leggiOZero(const QString& testo);

// Formats cents with one of the display patterns, Italian separators
// whatever the system locale:
//   "#.00"          no digit before the comma for |x| < 1 (0 -> ",00", 1 -> "1,00")
//   "#0.00"         at least one digit ("0,00")
//   "#,###,##0.00"  thousands grouped with dots ("1.234.567,89")
// A negative amount takes a leading minus.
QString formatta(qint64 centesimi, const QString& schema);

} // namespace Importi
