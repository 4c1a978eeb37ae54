/*
 * Records drawing calls as items instead of painting them. The current page number and font are
 * running state: each new item takes a copy of the page, and each text also takes the font, so
 * later calls leave earlier items unchanged.
 */
#include "app/stampa/DisegnoRegistrato.h"

DisegnoRegistrato::DisegnoRegistrato()
    : m_misura(1, 1, QImage::Format_RGB32)
{
    // 1200 dpi, the resolution of a printer in high resolution and of a PDF.
    m_misura.setDotsPerMeterX(qRound(1200 / 0.0254));
    m_misura.setDotsPerMeterY(qRound(1200 / 0.0254));
    // Sets a font before the first text, so items and widths have one even if the caller never
    // chooses it.
    carattere(QStringLiteral("Arial"), 10);
}

void DisegnoRegistrato::immagine(const QImage& img, const QRectF& destinazione, const QRectF& sorgente)
{
    Voce v;
    v.tipo = Voce::Immagine;
    v.pagina = m_pagina;
    v.destinazione = destinazione;
    v.sorgente = sorgente;
    // Identifies the picture without keeping its pixels: copies sharing the same data have the
    // same key.
    v.chiaveImmagine = img.cacheKey();
    v.dimensioniImmagine = img.size();
    m_voci << v;
}

void DisegnoRegistrato::carattere(const QString& famiglia, qreal punti, bool grassetto)
{
    m_famiglia = famiglia;
    m_punti = punti;
    m_grassetto = grassetto;
    m_font = fontStampa(famiglia, punti, grassetto);
}

void DisegnoRegistrato::testo(const QString& testo, qreal x, qreal yBase)
{
    if (testo.isEmpty())
        return; // draws nothing, as on paper
    Voce v;
    v.tipo = Voce::Testo;
    v.pagina = m_pagina;
    v.testo = testo;
    v.x = x;
    v.y = yBase;
    v.famiglia = m_famiglia;
    v.punti = m_punti;
    v.grassetto = m_grassetto;
    m_voci << v;
}

qreal DisegnoRegistrato::larghezza(const QString& testo)
{
    return larghezzaInPunti(m_font, testo, &m_misura);
}

void DisegnoRegistrato::nuovaPagina()
{
    // Adds no item, so a page left blank counts in the total but has an empty list.
    ++m_pagina;
}

QList<DisegnoRegistrato::Voce> DisegnoRegistrato::testi(int pagina) const
{
    QList<Voce> r;
    for (const Voce& v : m_voci)
        if (v.pagina == pagina && v.tipo == Voce::Testo)
            r << v;
    return r;
}

QList<DisegnoRegistrato::Voce> DisegnoRegistrato::vociPagina(int pagina) const
{
    QList<Voce> r;
    for (const Voce& v : m_voci)
        if (v.pagina == pagina)
            r << v;
    return r;
}
