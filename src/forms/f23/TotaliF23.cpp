#include "forms/f23/TotaliF23.h"

#include <limits>

#include "app/Importi.h"
#include "app/NumeriInLettere.h"

namespace TotaliF23
{

Esito totale(const QStringList& importi)
{
    Esito e;
    for (int r = 0; r < importi.size(); ++r) {
        const std::optional<qint64> c = Importi::leggi(importi.at(r));
        if (!c) {
            e.nonValidi << r;
            continue;
        }
        qint64 s = 0;
        if (__builtin_add_overflow(e.centesimi, *c, &s))
            s = *c > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        e.centesimi = s;
    }
    e.totale = Importi::formatta(e.centesimi, QStringLiteral("#.00"));
    return e;
}

QString lettere(const QString& totale)
{
    const qsizetype virgola = totale.indexOf(QLatin1Char(','));
    QString parole = NumeriInLettere::SpellNumber(totale.left(virgola + 1));
    parole.remove(QLatin1Char(' '));
    parole = parole.toUpper();
    parole.remove(QStringLiteral("EUROEZEROCENT"));
    return parole + QLatin1Char('/') + totale.right(2);
}

QString importoNonValido(const QStringList& importi)
{
    for (int r = 0; r < importi.size(); ++r)
        if (!Importi::leggi(importi.at(r)))
            return QStringLiteral("Importo non valido nella sezione Dati del versamento, riga %1: "
                                  "correggerlo prima di stampare")
                .arg(r + 1);
    return {};
}

} // namespace TotaliF23
