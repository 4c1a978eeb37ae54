#include "app/FormattaNumeri.h"

#include <QLocale>
#include <cmath>

namespace FormattaNumeri {

QString FormattaEuro(const QVariant& valore)
{
    if (valore.typeId() != QMetaType::Double)
        return valore.toString();
    const double v = valore.toDouble();
    if (!std::isfinite(v))
        return valore.toString();

    // The shortest decimal text that reads back as the same double, so that
    // 0.285 rounds like the amount it stands for, not like its binary value.
    QString testo = QString::number(std::fabs(v), 'f', QLocale::FloatingPointShortest);
    const qsizetype punto = testo.indexOf(QLatin1Char('.'));
    QString intera = punto < 0 ? testo : testo.left(punto);
    QString decimali = punto < 0 ? QString() : testo.mid(punto + 1);
    const bool arrotondaSu = decimali.size() > 2 && decimali.at(2) >= QLatin1Char('5');
    decimali = QString(decimali + QStringLiteral("00")).left(2);

    // Whole digits of the amount in cents, rounded half away from zero.
    QString cifre = intera + decimali;
    if (arrotondaSu) {
        qsizetype i = cifre.size() - 1;
        while (i >= 0 && cifre.at(i) == QLatin1Char('9'))
            cifre[i--] = QLatin1Char('0');
        if (i < 0)
            cifre.prepend(QLatin1Char('1'));
        else
            cifre[i] = QChar(cifre.at(i).unicode() + 1);
    }
    while (cifre.size() > 3 && cifre.startsWith(QLatin1Char('0')))
        cifre.remove(0, 1);
    while (cifre.size() < 3)
        cifre.prepend(QLatin1Char('0'));

    QString euro = cifre.left(cifre.size() - 2);
    for (qsizetype i = euro.size() - 3; i > 0; i -= 3)
        euro.insert(i, QLatin1Char('.'));
    const bool zero = cifre.count(QLatin1Char('0')) == cifre.size();
    const QString segno = v < 0 && !zero ? QStringLiteral("-") : QString();
    return segno + euro + QLatin1Char(',') + cifre.right(2);
}

} // namespace FormattaNumeri
