// Draws the page images of a form from its layout table:
// pagine_f24 TABLE OUTDIR [DPI [NAME1 NAME2 ...]]. Run by the build; page k of
// the table is written as NAMEk into OUTDIR (by default the ordinary F24's
// "Nf24icimodc.jpg", "Nf24icimodc2.jpg" and "Nf24icimodc3.jpg").
//
// The table gives every box, line and caption in points of an A4 sheet of the
// official form; the page images cover the printed page of 20.4 x 29.5 cm, so
// a point (x, y) of the table lands at (x * 20.4 / 21.0, y * 29.5 / 29.7) of
// the printed page (after the table's own corrections).
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

namespace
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

[[noreturn]] void errore(const QString& testo)
{
    std::fprintf(stderr, "pagine_f24: %s\n", qPrintable(testo));
    std::exit(1);
}

double numero(const QString& s, int riga)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        errore(QStringLiteral("riga %1: numero non valido \"%2\"").arg(riga).arg(s));
    return v;
}

QColor colore(const QString& s, int riga)
{
    const QColor c(s);
    if (!c.isValid())
        errore(QStringLiteral("riga %1: colore non valido \"%2\"").arg(riga).arg(s));
    return c;
}

void leggiTabella(const QString& percorso, QList<Riga>& righe, QList<Spostamento>& spostamenti)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        errore(QStringLiteral("impossibile leggere %1").arg(percorso));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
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
        } else if (r.tipo == QLatin1String("testo")) {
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

// A row moves with every correction region of its page that holds its whole box.
QRectF spostato(const Riga& r, QChar pagina, const QList<Spostamento>& spostamenti)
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
        const double altezza = b.height() * m_sy;
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(qMax(1, qRound(altezza * 0.86)));
        font.setBold(r.grassetto);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF fm(font, &m_img);
        const double naturale = fm.horizontalAdvance(r.testo);
        const double larghezza = b.width() * m_sx;
        double k = naturale > 0 ? larghezza / naturale : 1.0;
        k = qBound(0.5, k, 1.0);
        const double base = b.bottom() * m_sy - altezza * 0.2;
        m_p.save();
        m_p.setFont(font);
        m_p.setPen(colore(r.colore, r.numero));
        m_p.translate(b.left() * m_sx, base);
        m_p.scale(k, 1.0);
        m_p.drawText(QPointF(0, 0), r.testo);
        m_p.restore();
    }

private:
    QImage& m_img;
    QPainter m_p;
    double m_sx = 1;
    double m_sy = 1;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        errore(QStringLiteral("uso: pagine_f24 TABELLA CARTELLA [DPI [NOME1 NOME2 ...]]"));
    const int dpi = args.size() > 3 ? args[3].toInt() : 200;
    if (dpi < 50 || dpi > 600)
        errore(QStringLiteral("risoluzione non valida"));

    QList<Riga> righe;
    QList<Spostamento> spostamenti;
    leggiTabella(args[1], righe, spostamenti);
    QDir().mkpath(args[2]);

    const int w = qRound(20.4 / 2.54 * dpi);
    const int h = qRound(29.5 / 2.54 * dpi);
    QStringList nomi = args.mid(4);
    if (nomi.isEmpty())
        nomi = { QStringLiteral("Nf24icimodc.jpg"), QStringLiteral("Nf24icimodc2.jpg"), QStringLiteral("Nf24icimodc3.jpg") };
    if (nomi.size() > 9)
        errore(QStringLiteral("al massimo nove pagine"));
    for (int pagina = 1; pagina <= nomi.size(); ++pagina) {
        const QChar p = QChar(u'0' + pagina);
        QImage img(w, h, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        img.fill(Qt::white);
        {
            // Boxes first, then lines, then captions, each in table order.
            Pittore pittore(img);
            for (const char* tipo : { "rett", "linea", "testo" }) {
                for (const Riga& r : righe) {
                    if (r.tipo != QLatin1String(tipo) || !r.pagine.contains(p))
                        continue;
                    const QRectF b = spostato(r, p, spostamenti);
                    if (r.tipo == QLatin1String("rett"))
                        pittore.rett(r, b);
                    else if (r.tipo == QLatin1String("linea"))
                        pittore.linea(r, b);
                    else
                        pittore.testo(r, b);
                }
            }
        }
        const QString file = QDir(args[2]).filePath(nomi[pagina - 1]);
        if (!img.save(file, "JPG", 90))
            errore(QStringLiteral("impossibile scrivere %1").arg(file));
    }
    return 0;
}
