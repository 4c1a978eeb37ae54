#pragma once
// The one drawing interface of every form print. Units are points, 72 to the
// inch, from the top-left corner of the sheet, x to the right and y downward;
// a text is drawn in one piece with the left end of its first character at x
// and its baseline at y. Font sizes are points of that same space.
//
// Implementations: DisegnoQt (a QPainter on a printer, a PDF writer or an
// image) and DisegnoRegistrato (records every item, for tests).
#include <QImage>
#include <QRectF>
#include <QString>
#include <exception>
#include <utility>

class QFont;
class QPaintDevice;

class Disegno
{
public:
    virtual ~Disegno() = default;

    // Draws the part `sorgente` (pixels) of `img` scaled into `destinazione`.
    virtual void immagine(const QImage& img, const QRectF& destinazione, const QRectF& sorgente) = 0;
    // Font of the texts that follow; the colour is always black.
    virtual void carattere(const QString& famiglia, qreal punti, bool grassetto = false) = 0;
    virtual void testo(const QString& testo, qreal x, qreal yBase) = 0;
    // Width of `testo` in the current font, in fractional points.
    virtual qreal larghezza(const QString& testo) = 0;
    // Ends the current page and starts the next one. Throws ErroreStampa
    // when the device cannot start it.
    virtual void nuovaPagina() = 0;
};

// A print that cannot go on (a page image that does not load, a page the
// printer refuses). `testo` is the Italian message for the user.
class ErroreStampa : public std::exception
{
public:
    explicit ErroreStampa(QString testo)
        : m_testo(std::move(testo))
        , m_utf8(m_testo.toUtf8())
    {
    }
    const QString& testo() const { return m_testo; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_testo;
    QByteArray m_utf8;
};

// The font with which the prints measure and draw: `famiglia` at `punti`
// points, plain unless bold. Hinting and kerning are off, so a text is as
// wide at every resolution as the sum of its characters.
QFont fontStampa(const QString& famiglia, qreal punti, bool grassetto);

// Width in points of `testo` in `font` on `dispositivo`.
qreal larghezzaInPunti(const QFont& font, const QString& testo, const QPaintDevice* dispositivo);
