#pragma once
// The F23's total and total in words. The eight amounts are read with the
// shared parser and summed in exact cents; the total shows with the pattern
// "#.00" (zero is ",00"). The words spell the integer part of the total in
// capitals without blanks, then "/" and the cent digits:
// "1234,50" -> "MILLEDUECENTOTRENTAQUATTRO/50".
#include <QString>
#include <QStringList>

namespace TotaliF23
{

struct Esito {
    QString totale; // "#.00"
    qint64 centesimi = 0;
    // Rows whose text does not parse, or whose amount would carry the sum
    // past the integer range (they count 0).
    QList<int> nonValidi;
};

// The total of the amount texts of rows 0 to 7.
Esito totale(const QStringList& importi);

// The words "Auto" writes for the total text shown (`TotaleErarioDebito`):
// the amount-in-words routine given the digits before the comma and the
// comma, blanks removed, upper-cased, its currency and cents words removed,
// then "/" and the last two characters of the total. An empty total gives
// "ZERO/".
QString lettere(const QString& totale);

// The words after the total changed from `totalePrima` to `totaleNuovo`:
// words that are exactly what "Auto" writes for the previous total follow the
// new one; any other text (typed, loaded) is kept as it is.
QString lettereAggiornate(const QString& lettereOra, const QString& totalePrima, const QString& totaleNuovo);

// Empty when every non-blank amount parses and adds up; otherwise the message
// that blocks printing, naming the first row that does not (counted from 1).
QString importoNonValido(const QStringList& importi);

} // namespace TotaliF23
