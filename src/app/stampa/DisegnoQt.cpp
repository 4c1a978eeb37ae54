#include "app/stampa/DisegnoQt.h"

#include <QPagedPaintDevice>
#include <QPainter>

DisegnoQt::DisegnoQt(QPainter& pittore, QPagedPaintDevice* pagine)
    : m_p(pittore)
    , m_pagine(pagine)
{
    const QPaintDevice* d = m_p.device();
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
    m_font = fontStampa(famiglia, punti, grassetto);
    m_p.setFont(m_font);
}

void DisegnoQt::testo(const QString& testo, qreal x, qreal yBase)
{
    if (testo.isEmpty())
        return;
    m_p.drawText(QPointF(x * m_sx, yBase * m_sy), testo);
}

qreal DisegnoQt::larghezza(const QString& testo)
{
    return larghezzaInPunti(m_font, testo, m_p.device());
}

void DisegnoQt::nuovaPagina()
{
    if (!m_pagine)
        throw ErroreStampa(QStringLiteral("Impossibile iniziare una nuova pagina: stampa interrotta."));
    if (!m_pagine->newPage())
        throw ErroreStampa(QStringLiteral("La stampante non ha accettato una nuova pagina: stampa interrotta."));
}
