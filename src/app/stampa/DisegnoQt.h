#pragma once
// The drawing interface on a QPainter: a printer, a PDF writer or an image.
// Points are turned into the device's own units here, and fonts are sized in
// points of the sheet, never in device dots.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>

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
    // A short text shaped once in the current font: its glyph runs, placed
    // with the top of the line at 0, and the line's ascent.
    struct Glifi {
        QList<QGlyphRun> runs;
        qreal ascesa = 0;
        qreal larghezza = 0; // device units
    };
    Glifi componi(const QString& testo) const;
    // The same from the glyphs of the font one by one, for texts of Latin-1
    // characters the font holds (kerning and shaping are off in the print
    // fonts, so a text is its characters side by side); false otherwise.
    bool componiPerCaratteri(const QString& testo, Glifi& g) const;
    const Glifi& glifi(const QString& testo);

    QRectF inDispositivo(const QRectF& r) const;

    QPainter& m_p;
    QPagedPaintDevice* m_pagine;
    qreal m_sx = 1;
    qreal m_sy = 1;
    QFont m_font;
    QString m_famiglia;
    qreal m_punti = 0;
    bool m_grassetto = false;
    bool m_fontPronto = false;
    QRawFont m_grezzo; // the current font at the device's size
    qreal m_ascesa = 0;
    // The characters of boxed fields, shaped once per font (cleared when the
    // font changes); kept small.
    QHash<QString, Glifi> m_glifi;
    // The last longer text measured: a right-aligned text is measured and
    // then drawn, and is shaped once for both.
    QString m_misurato;
    Glifi m_glifiMisurato;
};
