#pragma once
// Money text of the read-only total fields.
#include <QString>
#include <QVariant>

namespace FormattaNumeri {

// A double is formatted with the pattern "#,###,##0.00" and Italian
// separators whatever the system locale (1234567.891 -> "1.234.567,89"),
// rounded half away from zero on its shortest decimal form; any other value
// comes back as its plain text (an integer 5 stays "5", no value gives "").
QString FormattaEuro(const QVariant& valore);

} // namespace FormattaNumeri
