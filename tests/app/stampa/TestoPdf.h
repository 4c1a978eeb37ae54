#pragma once
// Reads back a PDF with poppler's tools: its page count (pdfinfo) and every
// word with its box in points from the top-left corner (pdftotext -bbox).
#include <cmath>
#include <algorithm>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

struct ParolaPdf {
    int pagina = 0; // from 1
    QString testo;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline QString eseguiStrumento(const QString& programma, const QStringList& argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Number of pages that pdfinfo reports, -1 when it cannot read the file.
inline int paginePdf(const QString& file)
{
    const QString info = eseguiStrumento(QStringLiteral("pdfinfo"), { file });
    const auto m
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QList<ParolaPdf> parolePdf(const QString& file)
{
    const QString html
        = eseguiStrumento(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
    QList<ParolaPdf> r;
    int pagina = 0;
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++pagina;
            continue;
        }
        ParolaPdf p;
        p.pagina = pagina;
        p.xMin = m.captured(1).toDouble();
        p.yMin = m.captured(2).toDouble();
        p.xMax = m.captured(3).toDouble();
        p.yMax = m.captured(4).toDouble();
        p.testo = m.captured(5)
                      .replace(QLatin1String("&lt;"), QLatin1String("<"))
                      .replace(QLatin1String("&gt;"), QLatin1String(">"))
                      .replace(QLatin1String("&quot;"), QLatin1String("\""))
                      .replace(QLatin1String("&apos;"), QLatin1String("'"))
                      .replace(QLatin1String("&amp;"), QLatin1String("&"));
        r << p;
    }
    return r;
}

// The words of page `p` whose baseline is `y` (Arial 10 draws its baseline
// 2.12 points above the bottom of the box pdftotext gives), between `daX`
// and `aX`, left to right and joined by blanks; `xMin`/`xMax` get the ends.
inline QString rigaPdf(const QList<ParolaPdf>& parole, int p, double y, double daX, double aX, double* xMin = nullptr,
    double* xMax = nullptr)
{
    constexpr double Discesa = 2.12;
    QList<ParolaPdf> r;
    for (const ParolaPdf& w : parole)
        if (w.pagina == p && std::abs(w.yMax - Discesa - y) < 1.0 && w.xMin >= daX - 1 && w.xMax <= aX + 1)
            r << w;
    std::sort(r.begin(), r.end(), [](const ParolaPdf& a, const ParolaPdf& b) { return a.xMin < b.xMin; });
    QString t;
    for (const ParolaPdf& w : r)
        t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + w.testo;
    if (xMin)
        *xMin = r.isEmpty() ? -1 : r.first().xMin;
    if (xMax)
        *xMax = r.isEmpty() ? -1 : r.last().xMax;
    return t;
}
