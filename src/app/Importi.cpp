#include "app/Importi.h"

#include <QList>
#include <limits>

namespace Importi {
namespace {

// Largest whole euro amount whose cents, plus a rounded cent, fit in qint64.
constexpr qint64 EuroMassimi = (std::numeric_limits<qint64>::max() - 100) / 100;

bool cifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool tutteCifre(QStringView t)
{
    for (QChar c : t)
        if (!cifra(c))
            return false;
    return true;
}

// Integer part in Italian form: plain digits, or groups of three digits
// separated by dots after a first group of one to three digits. The dots are
// removed; std::nullopt when the grouping is wrong.
std::optional<QString> parteIntera(QStringView t)
{
    if (!t.contains(QLatin1Char('.')))
        return tutteCifre(t) ? std::optional<QString>(t.toString()) : std::nullopt;
    const QList<QStringView> gruppi = t.split(QLatin1Char('.'));
    QString cifre;
    for (qsizetype i = 0; i < gruppi.size(); ++i) {
        const QStringView g = gruppi.at(i);
        const bool primoValido = i == 0 && g.size() >= 1 && g.size() <= 3;
        if ((!primoValido && (i == 0 || g.size() != 3)) || !tutteCifre(g))
            return std::nullopt;
        cifre += g;
    }
    return cifre;
}

// Cents of integer digits and decimal digits, the decimals rounded half away
// from zero to two places; std::nullopt on overflow.
std::optional<qint64> centesimi(QStringView intera, QStringView decimali)
{
    qint64 euro = 0;
    for (QChar c : intera) {
        const int d = c.unicode() - '0';
        if (euro > (EuroMassimi - d) / 10)
            return std::nullopt;
        euro = euro * 10 + d;
    }
    qint64 cent = 0;
    for (qsizetype i = 0; i < 2; ++i)
        cent = cent * 10 + (i < decimali.size() ? decimali.at(i).unicode() - '0' : 0);
    // The third decimal decides: 5 or more is at least half a cent.
    if (decimali.size() > 2 && decimali.at(2) >= QLatin1Char('5'))
        ++cent;
    return euro * 100 + cent;
}

QString cifreRaggruppate(quint64 euro, bool raggruppa)
{
    QString cifre = QString::number(euro);
    if (!raggruppa)
        return cifre;
    for (qsizetype i = cifre.size() - 3; i > 0; i -= 3)
        cifre.insert(i, QLatin1Char('.'));
    return cifre;
}

} // namespace

std::optional<qint64> leggi(const QString& testo)
{
    QStringView t = QStringView(testo).trimmed();
    if (t.isEmpty())
        return 0;
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t = t.mid(1);
    }
    if (t.isEmpty())
        return std::nullopt;

    QStringView intera;
    QStringView decimali;
    const qsizetype virgola = t.indexOf(QLatin1Char(','));
    if (virgola >= 0) {
        intera = t.left(virgola);
        decimali = t.mid(virgola + 1);
        // "12," and ",50" are amounts, "," alone is not.
        if (intera.isEmpty() && decimali.isEmpty())
            return std::nullopt;
        if (decimali.contains(QLatin1Char('.')) || !tutteCifre(decimali))
            return std::nullopt;
    } else {
        const qsizetype punto = t.lastIndexOf(QLatin1Char('.'));
        const qsizetype dopo = punto < 0 ? 0 : t.size() - punto - 1;
        if (punto >= 0 && t.count(QLatin1Char('.')) == 1 && (dopo == 1 || dopo == 2)) {
            // "12.50": a single dot before one or two digits is a decimal point.
            intera = t.left(punto);
            decimali = t.mid(punto + 1);
            if (!tutteCifre(intera) || !tutteCifre(decimali))
                return std::nullopt;
        } else {
            intera = t;
        }
    }
    QString cifre;
    if (!intera.isEmpty()) {
        const auto p = parteIntera(intera);
        if (!p)
            return std::nullopt;
        cifre = *p;
    }
    const auto c = centesimi(cifre, decimali);
    if (!c)
        return std::nullopt;
    return negativo ? -*c : *c;
}

qint64 leggiOZero(const QString& testo) { return leggi(testo).value_or(0); }

QString formatta(qint64 centesimi, const QString& schema)
{
    // The pattern's integer part says whether thousands are grouped and
    // whether a zero stands before the comma.
    const qsizetype punto = schema.indexOf(QLatin1Char('.'));
    const QString parteIntera = punto < 0 ? schema : schema.left(punto);
    const bool raggruppa = parteIntera.contains(QLatin1Char(','));
    const bool zeroIniziale = parteIntera.endsWith(QLatin1Char('0'));

    // Magnitude as unsigned, so that the smallest qint64 has one too.
    const quint64 modulo = centesimi < 0 ? quint64(0) - quint64(centesimi) : quint64(centesimi);
    const quint64 euro = modulo / 100;
    const quint64 cent = modulo % 100;

    QString testo;
    if (centesimi < 0)
        testo += QLatin1Char('-');
    if (euro != 0 || zeroIniziale)
        testo += cifreRaggruppate(euro, raggruppa);
    testo += QLatin1Char(',');
    if (cent < 10)
        testo += QLatin1Char('0');
    testo += QString::number(cent);
    return testo;
}

} // namespace Importi
