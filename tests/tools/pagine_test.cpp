// The page images drawn from the layout tables: a caption along a margin is
// drawn turned, read from bottom to top, inside its box; the tables of the
// simplified F24 and of the F24 with identification elements carry the
// margin captions and the logo's words whole, as the blank forms print them.
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <gtest/gtest.h>

#include "../../tools/pagine_f24/TabellaPagine.h"

namespace
{

using TabellaPagine::Riga;
using TabellaPagine::Spostamento;

constexpr int Dpi = 200;

QImage pagina(const QString& tabella)
{
    QString testo = tabella;
    QTextStream in(&testo);
    QList<Riga> righe;
    QList<Spostamento> spostamenti;
    TabellaPagine::leggiTabella(in, righe, spostamenti);
    return TabellaPagine::disegnaPagina(righe, spostamenti, 1, Dpi);
}

// A box of the table (A4 points) in pixels of the page image.
QRect pixel(const QRectF& a4)
{
    const double k = Dpi / 72.0;
    return QRectF(QPointF(a4.left() * 20.4 / 21.0 * k, a4.top() * 29.5 / 29.7 * k),
        QPointF(a4.right() * 20.4 / 21.0 * k, a4.bottom() * 29.5 / 29.7 * k))
        .toAlignedRect();
}

bool inchiostro(const QImage& img, int x, int y)
{
    return qGray(img.pixel(x, y)) < 128;
}

// The bounding box of the image's ink.
QRect inchiostroTotale(const QImage& img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (inchiostro(img, x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

// The longest run of ink along row `y` (orizzontale) or column `x`.
int corsa(const QImage& img, int fisso, bool orizzontale)
{
    int migliore = 0, attuale = 0;
    const int n = orizzontale ? img.width() : img.height();
    for (int i = 0; i < n; ++i) {
        const bool c = orizzontale ? inchiostro(img, i, fisso) : inchiostro(img, fisso, i);
        attuale = c ? attuale + 1 : 0;
        migliore = qMax(migliore, attuale);
    }
    return migliore;
}

QList<Riga> righeTabella(const char* nome)
{
    QFile f(QStringLiteral(BRIVON_SOURCE_DIR "/tools/pagine_f24/") + QLatin1String(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << nome;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QList<Riga> righe;
    QList<Spostamento> spostamenti;
    TabellaPagine::leggiTabella(in, righe, spostamenti);
    return righe;
}

} // namespace

TEST(PagineDaTabella, DidascaliaVerticaleGirataDalBassoInAlto)
{
    const QRectF box(100, 200, 10, 200); // 10 points wide, 200 tall
    const QRect dove = pixel(box);

    // A long caption runs up the box, its letters across the box's width.
    const QImage lunga = pagina(QStringLiteral("verticale\t1\t100\t200\t110\t400\t-\t#000000\tN\tMMMMMMMMMMMM\n"));
    const QRect r = inchiostroTotale(lunga);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_TRUE(dove.adjusted(-1, -1, 1, 1).contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_GT(r.height(), 6 * r.width());
    // The letters are about as tall as the box is wide (ascent of a capital).
    EXPECT_GT(r.width(), dove.width() / 2);

    // One "L", turned a quarter counter-clockwise: its stem lies along the
    // bottom of the ink, from the tops of the letters on the left to the
    // baseline on the right, and its foot rises along the right side. It
    // starts at the bottom of the box, where the reading starts.
    const QImage elle = pagina(QStringLiteral("verticale\t1\t100\t200\t110\t400\t-\t#000000\tN\tL\n"));
    const QRect l = inchiostroTotale(elle);
    ASSERT_FALSE(l.isEmpty());
    EXPECT_LE(dove.bottom() - l.bottom(), 4);
    EXPECT_GT(l.height(), 6); // at 200 dpi, an L of ~7 points
    EXPECT_GE(corsa(elle, l.bottom(), true), l.width() * 8 / 10);
    EXPECT_GE(corsa(elle, l.right(), false), l.height() * 8 / 10);
    EXPECT_LT(corsa(elle, l.top(), true), l.width() / 2);
    EXPECT_LT(corsa(elle, l.left(), false), l.height() / 2);
}

TEST(PagineDaTabella, DidascaliaOrizzontaleComePrima)
{
    // An ordinary caption stays upright: an "L" with its stem on the left and
    // its foot along the bottom, inside its box.
    const QImage elle = pagina(QStringLiteral("testo\t1\t100\t200\t150\t210\t-\t#000000\tN\tL\n"));
    const QRect l = inchiostroTotale(elle);
    ASSERT_FALSE(l.isEmpty());
    EXPECT_TRUE(pixel(QRectF(100, 200, 50, 10)).adjusted(-1, -1, 1, 1).contains(l));
    EXPECT_GE(corsa(elle, l.left(), false), l.height() * 8 / 10);
    EXPECT_GE(corsa(elle, l.bottom(), true), l.width() * 8 / 10);
    EXPECT_LT(corsa(elle, l.right(), false), l.height() / 2);
}

TEST(PagineDaTabella, DidascalieDelMargineEDelLogoIntere)
{
    struct Caso {
        const char* tabella;
        QStringList verticali;
        QStringList logo;
    } casi[] = {
        { "modello_f24eid.tsv",
            { QStringLiteral("MOD. F24 VERSAMENTI CON ELEMENTI IDENTIFICATIVI – 2009 EURO") }, {} },
        { "modello_f24sempl.tsv",
            { QStringLiteral("COPIA PER IL SOGGETTO CHE EFFETTUA IL VERSAMENTO"),
                QStringLiteral("COPIA PER LA BANCA/POSTE/AGENTE DELLA RISCOSSIONE") },
            { QStringLiteral("Agenzia"), QStringLiteral("Entrate"), QStringLiteral("Agenzia"),
                QStringLiteral("Entrate") } },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tabella);
        const QList<Riga> righe = righeTabella(c.tabella);
        QStringList verticali, logo;
        QList<QRectF> margini;
        for (const Riga& r : righe) {
            if (r.tipo == QLatin1String("verticale")) {
                verticali << r.testo;
                margini << r.box.normalized();
            }
        }
        EXPECT_EQ(verticali, c.verticali);
        for (const Riga& r : righe) {
            if (r.tipo != QLatin1String("testo"))
                continue;
            // No caption is a piece of a word of the logo, and no letter is
            // left upright in a margin caption's box.
            EXPECT_NE(r.testo, QStringLiteral("genzia"));
            EXPECT_NE(r.testo, QStringLiteral("ntrate"));
            if (r.testo == QLatin1String("Agenzia") || r.testo == QLatin1String("Entrate"))
                logo << r.testo;
            for (const QRectF& m : margini)
                EXPECT_FALSE(m.intersects(r.box.normalized())) << qPrintable(r.testo) << " riga " << r.numero;
        }
        EXPECT_EQ(logo, c.logo);
    }
}
