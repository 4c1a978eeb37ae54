#pragma once
// The drawing of a form's page image from its layout table, shared by the
// page-image generator (main.cpp) and its tests.
//
// The table gives every box, line and caption in points of an A4 sheet of the
// official form; the page images cover the printed page of 20.4 x 29.5 cm, so
// a point (x, y) of the table lands at (x * 20.4 / 21.0, y * 29.5 / 29.7) of
// the printed page (after the table's own corrections).
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

namespace TabellaPagine
{

constexpr double kLarghezzaPagina = 20.4 / 2.54 * 72.0; // points
constexpr double kAltezzaPagina = 29.5 / 2.54 * 72.0;
constexpr double kScalaX = 20.4 / 21.0; // A4 sheet -> printed page
constexpr double kScalaY = 29.5 / 29.7;

struct Riga {
    QString tipo;
    QString pagine;
    QRectF box; // A4 points
    double spessore = 0;
    QString tratto;
    QString fondo;
    QString colore;
    bool grassetto = false;
    QString testo;
    int numero = 0;
};

struct Spostamento {
    QString pagine;
    QRectF zona;
    double dx = 0;
    double dy = 0;
};

[[noreturn]] inline void errore(const QString& testo)
{
    std::fprintf(stderr, "pagine_f24: %s\n", qPrintable(testo));
    std::exit(1);
}

inline double numero(const QString& s, int riga)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        errore(QStringLiteral("riga %1: numero non valido \"%2\"").arg(riga).arg(s));
    return v;
}

inline QColor colore(const QString& s, int riga)
{
    const QColor c(s);
    if (!c.isValid())
        errore(QStringLiteral("riga %1: colore non valido \"%2\"").arg(riga).arg(s));
    return c;
}

// Reads the rows of a layout table; a faulty row ends the program with its
// line number.
inline void leggiTabella(QTextStream& in, QList<Riga>& righe, QList<Spostamento>& spostamenti)
{
    int n = 0;
    while (!in.atEnd()) {
        const QString linea = in.readLine();
        ++n;
        if (linea.trimmed().isEmpty() || linea.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = linea.split(QLatin1Char('\t'));
        if (c.size() < 6)
            errore(QStringLiteral("riga %1: colonne mancanti").arg(n));
        const QRectF box(QPointF(numero(c[2], n), numero(c[3], n)), QPointF(numero(c[4], n), numero(c[5], n)));
        if (c[0] == QLatin1String("sposta")) {
            if (c.size() < 8)
                errore(QStringLiteral("riga %1: spostamento incompleto").arg(n));
            spostamenti.append({ c[1], box, numero(c[6], n), numero(c[7], n) });
            continue;
        }
        Riga r;
        r.tipo = c[0];
        r.pagine = c[1];
        r.box = box;
        r.numero = n;
        if (r.tipo == QLatin1String("rett") || r.tipo == QLatin1String("linea")) {
            if (c.size() < 9)
                errore(QStringLiteral("riga %1: colonne mancanti").arg(n));
            r.spessore = numero(c[6], n);
            r.tratto = c[7];
            r.fondo = c[8];
        } else if (r.tipo == QLatin1String("testo") || r.tipo == QLatin1String("verticale")) {
            if (c.size() < 10)
                errore(QStringLiteral("riga %1: colonne mancanti").arg(n));
            r.colore = c[7];
            r.grassetto = c[8] == QLatin1String("G");
            r.testo = c.mid(9).join(QLatin1Char('\t'));
        } else {
            errore(QStringLiteral("riga %1: tipo sconosciuto \"%2\"").arg(n).arg(r.tipo));
        }
        righe.append(r);
    }
}

inline void leggiTabella(const QString& percorso, QList<Riga>& righe, QList<Spostamento>& spostamenti)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        errore(QStringLiteral("impossibile leggere %1").arg(percorso));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    leggiTabella(in, righe, spostamenti);
}

// A row moves with every correction region of its page that holds its whole box.
inline QRectF spostato(const Riga& r, QChar pagina, const QList<Spostamento>& spostamenti)
{
    QRectF b = r.box.normalized();
    const QRectF originale = b;
    for (const auto& s : spostamenti) {
        if (!s.pagine.contains(pagina))
            continue;
        const QRectF z = s.zona.adjusted(-0.01, -0.01, 0.01, 0.01);
        if (z.contains(originale))
            b.translate(s.dx, s.dy);
    }
    return b;
}

class Pittore
{
public:
    Pittore(QImage& img)
        : m_img(img)
        , m_p(&img)
    {
        m_sx = img.width() / kLarghezzaPagina * kScalaX;
        m_sy = img.height() / kAltezzaPagina * kScalaY;
        m_p.setRenderHint(QPainter::Antialiasing);
        m_p.setRenderHint(QPainter::TextAntialiasing);
    }

    QPointF punto(double x, double y) const { return { x * m_sx, y * m_sy }; }
    QRectF rettangolo(const QRectF& r) const { return { punto(r.left(), r.top()), punto(r.right(), r.bottom()) }; }

    void rett(const Riga& r, const QRectF& b)
    {
        if (r.fondo != QLatin1String("-"))
            m_p.fillRect(rettangolo(b), colore(r.fondo, r.numero));
        if (r.tratto != QLatin1String("-") && r.spessore > 0) {
            QPen pen(colore(r.tratto, r.numero), r.spessore * m_sy);
            pen.setJoinStyle(Qt::MiterJoin);
            m_p.setPen(pen);
            m_p.setBrush(Qt::NoBrush);
            m_p.drawRect(rettangolo(b));
        }
    }

    void linea(const Riga& r, const QRectF& b)
    {
        if (r.tratto == QLatin1String("-"))
            return;
        const double spessore = r.spessore > 0 ? r.spessore : 0.25;
        QPen pen(colore(r.tratto, r.numero), spessore * m_sy);
        pen.setCapStyle(Qt::FlatCap);
        m_p.setPen(pen);
        // The table gives a line by its bounding box: horizontal, vertical or
        // from corner to corner.
        if (b.height() < 0.01 || b.width() < 0.01)
            m_p.drawLine(punto(b.left(), b.top()), punto(b.right(), b.bottom()));
        else if (b.height() <= spessore + 0.01)
            m_p.drawLine(punto(b.left(), b.center().y()), punto(b.right(), b.center().y()));
        else if (b.width() <= spessore + 0.01)
            m_p.drawLine(punto(b.center().x(), b.top()), punto(b.center().x(), b.bottom()));
        else
            m_p.drawLine(punto(b.left(), b.top()), punto(b.right(), b.bottom()));
    }

    // The caption fills the height of its box like the official lettering
    // (ascent plus descent) and is narrowed when wider than the box.
    void testo(const Riga& r, const QRectF& b)
    {
        scritta(r, b.height() * m_sy, b.width() * m_sx, QPointF(b.left() * m_sx, b.bottom() * m_sy), 0);
    }

    // A caption read from bottom to top along a margin (a quarter turn
    // counter-clockwise): its letters as tall as the box is wide, their tops
    // towards the box's left side, narrowed when longer than the box is tall.
    void verticale(const Riga& r, const QRectF& b)
    {
        scritta(r, b.width() * m_sx, b.height() * m_sy, QPointF(b.right() * m_sx, b.bottom() * m_sy), -90);
    }

private:
    // Draws the caption from `origine`, the lower-left corner of its box as
    // the text reads, turned by `gradi`: `altezza` is the box's side across
    // the lines, `lunghezza` the side along them (pixels).
    void scritta(const Riga& r, double altezza, double lunghezza, QPointF origine, double gradi)
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(qMax(1, qRound(altezza * 0.86)));
        font.setBold(r.grassetto);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF fm(font, &m_img);
        const double naturale = fm.horizontalAdvance(r.testo);
        double k = naturale > 0 ? lunghezza / naturale : 1.0;
        k = qBound(0.5, k, 1.0);
        m_p.save();
        m_p.setFont(font);
        m_p.setPen(colore(r.colore, r.numero));
        m_p.translate(origine);
        m_p.rotate(gradi);
        m_p.translate(0, -altezza * 0.2);
        m_p.scale(k, 1.0);
        m_p.drawText(QPointF(0, 0), r.testo);
        m_p.restore();
    }


    QImage& m_img;
    QPainter m_p;
    double m_sx = 1;
    double m_sy = 1;
};

// Page `pagina` (1 to 9) of the table at `dpi` dots per inch.
inline QImage disegnaPagina(const QList<Riga>& righe, const QList<Spostamento>& spostamenti, int pagina, int dpi)
{
    const int w = qRound(20.4 / 2.54 * dpi);
    const int h = qRound(29.5 / 2.54 * dpi);
    const QChar p = QChar(u'0' + pagina);
    QImage img(w, h, QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    // Boxes first, then lines, then captions, each in table order.
    Pittore pittore(img);
    for (const char* tipo : { "rett", "linea", "testo", "verticale" }) {
        for (const Riga& r : righe) {
            if (r.tipo != QLatin1String(tipo) || !r.pagine.contains(p))
                continue;
            const QRectF b = spostato(r, p, spostamenti);
            if (r.tipo == QLatin1String("rett"))
                pittore.rett(r, b);
            else if (r.tipo == QLatin1String("linea"))
                pittore.linea(r, b);
            else if (r.tipo == QLatin1String("testo"))
                pittore.testo(r, b);
            else
                pittore.verticale(r, b);
        }
    }
    return img;
}

} // namespace TabellaPagine
