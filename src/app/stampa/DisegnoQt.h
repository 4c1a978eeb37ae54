#pragma once
// The drawing interface on a QPainter: a printer, a PDF writer or an image.
// Points are turned into the device's own units here, and fonts are sized in
// points of the sheet, never in device dots.
#include <QFont>

#include "app/stampa/Disegno.h"

class QPainter;
class QPagedPaintDevice;

class DisegnoQt : public Disegno
{
public:
    // `pagine` is the device that starts new pages (the printer or the PDF
    // writer the painter is open on); null for a single image.
    explicit DisegnoQt(QPainter& pittore, QPagedPaintDevice* pagine = nullptr);

    void immagine(const QImage& img, const QRectF& destinazione, const QRectF& sorgente) override;
    void carattere(const QString& famiglia, qreal punti, bool grassetto = false) override;
    void testo(const QString& testo, qreal x, qreal yBase) override;
    qreal larghezza(const QString& testo) override;
    void nuovaPagina() override;

private:
    QRectF inDispositivo(const QRectF& r) const;

    QPainter& m_p;
    QPagedPaintDevice* m_pagine;
    qreal m_sx = 1;
    qreal m_sy = 1;
    QFont m_font;
};
