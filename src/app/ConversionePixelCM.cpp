/*
 * Checks a centimetre text against a strict pattern, swaps its comma for a point, scales the
 * number by the resolution and clamps it to what the integer can hold.
 */
#include "app/ConversionePixelCM.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace ConversionePixelCM {

qint64 CalcoloPixelDaCM(const QString& cm, qint64 resolution)
{
    // The comma may come last ("17," counts as 17), but a point, a plus sign or a leading comma is
    // refused.
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]+(,[0-9]*)?$"));
    const QString t = cm.trimmed();
    if (!forma.match(t).hasMatch())
        return 0;
    QString conPunto = t;
    conPunto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double numero = conPunto.toDouble(&ok); // always the C form
    if (!ok)
        return 0;
    // "-1" at 72 is about -28.3 and gives -28, where rounding down would give -29.
    const double prodotto = std::trunc(numero / 2.54 * double(resolution));
    // Far beyond any sheet: keep the result inside the integer's range.
    constexpr double limite = 9.0e18;
    if (!std::isfinite(prodotto) || std::fabs(prodotto) >= limite)
        return prodotto < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return qint64(prodotto);
}

} // namespace ConversionePixelCM
