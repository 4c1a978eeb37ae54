/*
 * Draws form prints through a QPainter, scaling points to device units and reusing glyphs already
 * composed. carattere() sets the font and empties what was kept for the previous one, so it must
 * come before the texts it applies to. Texts of up to two characters come from a cache; a longer
 * one is kept from larghezza() for the testo() that follows. Composition takes glyphs straight
 * from the raw font where it can, and uses a text layout otherwise.
 */
#include "app/stampa/DisegnoQt.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace
{
// Texts this short (one character of a box, maybe with its accent or a
// surrogate pair) are shaped once and then drawn as glyphs.
constexpr qsizetype CortoAlPiu = 2;
// A full cache is emptied as a whole before the next insertion.
constexpr qsizetype GlifiAlPiu = 2048;
} // namespace

DisegnoQt::DisegnoQt(QPainter& pittore, QPagedPaintDevice* pagine)
    : m_p(pittore)
    , m_pagine(pagine)
{
    const QPaintDevice* d = m_p.device();
    // At 600 dpi the factor is 600 / 72 = 8.33, so 72 points become 600 units.
    m_sx = d->logicalDpiX() / 72.0;
    m_sy = d->logicalDpiY() / 72.0;
    m_p.setRenderHint(QPainter::SmoothPixmapTransform);
    m_p.setRenderHint(QPainter::Antialiasing);
    m_p.setRenderHint(QPainter::TextAntialiasing);
    m_p.setPen(QColor(0, 0, 0));
    carattere(QStringLiteral("Arial"), 10);
}

QRectF DisegnoQt::inDispositivo(const QRectF& r) const
{
    return { r.x() * m_sx, r.y() * m_sy, r.width() * m_sx, r.height() * m_sy };
}

void DisegnoQt::immagine(const QImage& img, const QRectF& destinazione, const QRectF& sorgente)
{
    m_p.drawImage(inDispositivo(destinazione), img, sorgente);
}

void DisegnoQt::carattere(const QString& famiglia, qreal punti, bool grassetto)
{
    // A point size is turned into pixels by the device's own resolution: the
    // same resolution that turns our points into device units.
    if (m_fontPronto && famiglia == m_famiglia && punti == m_punti && grassetto == m_grassetto)
        return;
    m_famiglia = famiglia;
    m_punti = punti;
    m_grassetto = grassetto;
    m_font = fontStampa(famiglia, punti, grassetto);
    m_p.setFont(m_font);
    m_fontPronto = true;
    m_glifi.clear();
    m_misurato.clear();
    // Must precede componi(): an invalid raw font sends "0" through the text layout, which uses
    // the new m_font. The old raw font would otherwise compose it and stay in use.
    m_grezzo = QRawFont();
    const Glifi zero = componi(QStringLiteral("0"));
    m_grezzo = zero.runs.isEmpty() ? QRawFont() : zero.runs.first().rawFont();
    m_ascesa = zero.ascesa;
}

bool DisegnoQt::componiPerCaratteri(const QString& testo, Glifi& g) const
{
    if (!m_grezzo.isValid())
        return false;
    // Control characters and anything beyond Latin-1 are left to the text layout.
    for (const QChar c : testo)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) || c.unicode() > 0xFF)
            return false;
    const QList<quint32> indici = m_grezzo.glyphIndexesForString(testo);
    // Index 0 is the glyph for a missing character.
    if (indici.size() != testo.size() || indici.contains(0u))
        return false;
    const QList<QPointF> avanzamenti = m_grezzo.advancesForGlyphIndexes(indici, QRawFont::UseDesignMetrics);
    QList<QPointF> posizioni;
    posizioni.reserve(indici.size());
    qreal x = 0;
    for (const QPointF& a : avanzamenti) {
        // Each glyph starts where the previous one ends: advances 5 and 6 give positions 0 and 5,
        // and a width of 11.
        posizioni << QPointF(x, m_ascesa);
        x += a.x();
    }
    QGlyphRun r;
    r.setRawFont(m_grezzo);
    r.setGlyphIndexes(indici);
    r.setPositions(posizioni);
    g = Glifi { { r }, m_ascesa, x };
    return true;
}

DisegnoQt::Glifi DisegnoQt::componi(const QString& testo) const
{
    Glifi g;
    if (componiPerCaratteri(testo, g))
        return g;
    QTextLayout l(testo, m_font, m_p.device());
    l.beginLayout();
    const QTextLine riga = l.createLine();
    l.endLayout();
    return Glifi { l.glyphRuns(), riga.ascent(), riga.horizontalAdvance() };
}

const DisegnoQt::Glifi& DisegnoQt::glifi(const QString& testo)
{
    auto it = m_glifi.constFind(testo);
    if (it != m_glifi.constEnd())
        return *it;
    if (m_glifi.size() >= GlifiAlPiu)
        m_glifi.clear();
    // The reference points into the cache, so use it before the next call that may insert or
    // clear.
    return *m_glifi.insert(testo, componi(testo));
}

void DisegnoQt::testo(const QString& testo, qreal x, qreal yBase)
{
    if (testo.isEmpty())
        return;
    const bool corto = testo.size() <= CortoAlPiu;
    Glifi altro;
    // Tried in order: the kept measurement, then composition by characters; drawText() serves what
    // neither covers.
    if (!corto && testo != m_misurato && !componiPerCaratteri(testo, altro)) {
        m_p.drawText(QPointF(x * m_sx, yBase * m_sy), testo);
        return;
    }
    const Glifi& g = corto ? glifi(testo) : (testo == m_misurato ? m_glifiMisurato : altro);
    // The runs have their baseline at the ascent, so the origin lies that much higher: baseline
    // 500 with ascent 40 starts at 460.
    const QPointF origine(x * m_sx, yBase * m_sy - g.ascesa);
    for (const QGlyphRun& r : g.runs)
        m_p.drawGlyphRun(origine, r);
}

qreal DisegnoQt::larghezza(const QString& testo)
{
    qreal unita = 0;
    if (testo.size() <= CortoAlPiu) {
        unita = glifi(testo).larghezza;
    } else {
        if (testo != m_misurato) {
            // Kept until another long text is measured or the font changes.
            m_glifiMisurato = componi(testo);
            m_misurato = testo;
        }
        unita = m_glifiMisurato.larghezza;
    }
    return unita * 72.0 / m_p.device()->logicalDpiX();
}

void DisegnoQt::nuovaPagina()
{
    if (!m_pagine)
        throw ErroreStampa(QStringLiteral("Impossibile iniziare una nuova pagina: stampa interrotta."));
    if (!m_pagine->newPage())
        throw ErroreStampa(QStringLiteral("La stampante non ha accettato una nuova pagina: stampa interrotta."));
}
