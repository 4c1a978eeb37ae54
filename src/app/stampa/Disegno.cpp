/*
 * Builds the font used for printing and measures texts in it, converting device units back to
 * points.
 */
#include "app/stampa/Disegno.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>

QFont fontStampa(const QString& famiglia, qreal punti, bool grassetto)
{
    QFont f(famiglia);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    f.setItalic(false);
    f.setUnderline(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

qreal larghezzaInPunti(const QFont& font, const QString& testo, const QPaintDevice* dispositivo)
{
    const qreal dpi = dispositivo->logicalDpiX();
    // The advance is in device units: 300 units at 600 dpi are 300 * 72 / 600 = 36 points.
    return QFontMetricsF(font, dispositivo).horizontalAdvance(testo) * 72.0 / dpi;
}
