/*
 * Adds up the payment amounts and spells the total in words. importoNonValido reuses totale, so
 * the print is blocked by the same rows the sum leaves out. lettereAggiornate calls lettere on the
 * previous total to recognise words that were written automatically.
 */
#include "forms/f23/TotaliF23.h"

#include "app/Importi.h"
#include "app/NumeriInLettere.h"

namespace TotaliF23
{

Esito totale(const QStringList& importi)
{
    Esito e;
    for (int r = 0; r < importi.size(); ++r) {
        // Text that does not parse, or an amount that would carry the sum
        // past the integer range, counts 0 and is reported.
        const std::optional<qint64> c = Importi::leggi(importi.at(r));
        qint64 s = 0;
        // The sum goes to s first, so an overflow leaves e.centesimi at its last good value and
        // later rows can still be added.
        if (!c || __builtin_add_overflow(e.centesimi, *c, &s)) {
            e.nonValidi << r;
            continue;
        }
        e.centesimi = s;
    }
    e.totale = Importi::formatta(e.centesimi, QStringLiteral("#.00"));
    return e;
}

QString lettere(const QString& totale)
{
    const qsizetype virgola = totale.indexOf(QLatin1Char(','));
    // Without a comma virgola is -1, and left(0) gives an empty text.
    QString parole = NumeriInLettere::SpellNumber(totale.left(virgola + 1));
    // Blanks are removed and capitals set first, because the removal below matches one unbroken
    // upper-case word.
    parole.remove(QLatin1Char(' '));
    parole = parole.toUpper();
    parole.remove(QStringLiteral("EUROEZEROCENT"));
    return parole + QLatin1Char('/') + totale.right(2);
}

QString lettereAggiornate(const QString& lettereOra, const QString& totalePrima, const QString& totaleNuovo)
{
    if (totaleNuovo == totalePrima || lettereOra != lettere(totalePrima))
        return lettereOra;
    return lettere(totaleNuovo);
}

QString importoNonValido(const QStringList& importi)
{
    const QList<int> nonValidi = totale(importi).nonValidi;
    if (nonValidi.isEmpty())
        return {};
    return QStringLiteral("Importo non valido nella sezione Dati del versamento, riga %1: "
                          "correggerlo prima di stampare")
        .arg(nonValidi.first() + 1);
}

} // namespace TotaliF23
