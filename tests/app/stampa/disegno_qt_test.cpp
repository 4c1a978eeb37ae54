// The Qt drawing on a PDF: points from the sheet's corner and fonts sized in
// points whatever the device's resolution, read back with poppler's tools.
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/stampa/DisegnoQt.h"
#include "app/stampa/DisegnoRegistrato.h"
#include "app/stampa/TestoPdf.h"
#include "common/StampaQt.h"

namespace
{

// Two pages: "Prova" at (100, 200) and "Fine" ending at 400 on page 2.
QList<ParolaPdf> scriviPdf(const QString& file, int dpi, qreal* larghezzaFine)
{
    QPdfWriter w(file);
    w.setResolution(dpi);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    DisegnoQt d(p, &w);
    d.carattere(QStringLiteral("Arial"), 10);
    d.testo(QStringLiteral("Prova"), 100, 200);
    d.nuovaPagina();
    d.carattere(QStringLiteral("Arial"), 10);
    *larghezzaFine = d.larghezza(QStringLiteral("Fine"));
    d.testo(QStringLiteral("Fine"), 400 - *larghezzaFine, 300);
    p.end();
    return parolePdf(file);
}

} // namespace

TEST(DisegnoQt, PuntiDalloSpigoloECaratteriInPuntiAOgniRisoluzione)
{
    QTemporaryDir dir;
    DisegnoRegistrato misura;
    misura.carattere(QStringLiteral("Arial"), 10);
    for (int dpi : { 72, 300, 1200 }) {
        const QString file = dir.filePath(QStringLiteral("prova%1.pdf").arg(dpi));
        qreal larghezza = 0;
        const auto parole = scriviPdf(file, dpi, &larghezza);
        EXPECT_EQ(paginePdf(file), 2) << dpi;
        ASSERT_EQ(parole.size(), 2) << dpi;
        const ParolaPdf& prova = parole[0];
        EXPECT_EQ(prova.pagina, 1);
        EXPECT_EQ(prova.testo, QStringLiteral("Prova"));
        EXPECT_NEAR(prova.xMin, 100, 1.0) << dpi;
        // Arial 10: the word's box reaches from ascent to descent around the
        // baseline, about 11.5 points in all.
        EXPECT_NEAR(prova.yMax - prova.yMin, 11.5, 1.0) << dpi;
        EXPECT_NEAR(prova.yMax, 200 + 2.1, 1.0) << dpi;
        EXPECT_NEAR(prova.xMax - prova.xMin, misura.larghezza(QStringLiteral("Prova")), 0.5) << dpi;

        const ParolaPdf& fine = parole[1];
        EXPECT_EQ(fine.pagina, 2);
        EXPECT_NEAR(fine.xMax, 400, 0.5) << dpi;
        EXPECT_NEAR(larghezza, misura.larghezza(QStringLiteral("Fine")), 0.25) << dpi;
    }
}

TEST(DisegnoQt, ImmagineScalataNelRettangoloInPunti)
{
    QImage img(100, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter ip(&img);
    ip.fillRect(0, 0, 50, 100, Qt::black); // top-left quarter black
    ip.end();

    // On an image of 144 dpi every point is two pixels.
    QImage foglio(400, 400, QImage::Format_RGB32);
    foglio.setDotsPerMeterX(qRound(144 / 0.0254));
    foglio.setDotsPerMeterY(qRound(144 / 0.0254));
    foglio.fill(Qt::white);
    QPainter p(&foglio);
    DisegnoQt d(p);
    d.immagine(img, QRectF(10, 20, 50, 100), QRectF(0, 0, 100, 200));
    p.end();
    EXPECT_EQ(foglio.pixelColor(22, 42), QColor(Qt::black)); // (11, 21) pt
    EXPECT_EQ(foglio.pixelColor(68, 138), QColor(Qt::black)); // (34, 69) pt
    EXPECT_EQ(foglio.pixelColor(72, 42), QColor(Qt::white)); // (36, 21) pt: right half
    EXPECT_EQ(foglio.pixelColor(22, 250), QColor(Qt::white)); // below the image
}

TEST(DisegnoQt, SenzaDispositivoAPagineLaNuovaPaginaEUnErrore)
{
    QImage foglio(10, 10, QImage::Format_RGB32);
    QPainter p(&foglio);
    DisegnoQt d(p);
    EXPECT_THROW(d.nuovaPagina(), ErroreStampa);
}

TEST(DisegnoQt, TestiComeLiDisegnaQtEConLaStessaLarghezza)
{
    // Whatever path a text takes (shaped once and kept, put together from
    // its characters, or shaped on the spot), the pixels and the width are
    // those of QPainter's own text drawing in the same font.
    const QString testi[] = {
        QStringLiteral("7"), QStringLiteral("+"), QStringLiteral("À"), QStringLiteral("AB12"),
        QStringLiteral("ROSSI MARIO"), QStringLiteral("1234 56"), QStringLiteral("Via dei Mille, 12/b"),
        QStringLiteral("fi fl ff affitto"), QStringLiteral("Perché però è così"), QStringLiteral("Ελληνικά 12"),
        QStringLiteral("e\u0301 combinata"), QStringLiteral("  spazi  "),
    };
    for (const bool grassetto : { false, true }) {
        for (const QString& t : testi) {
            QImage nostro(900, 80, QImage::Format_RGB32);
            QImage qt(900, 80, QImage::Format_RGB32);
            for (QImage* i : { &nostro, &qt }) {
                i->setDotsPerMeterX(qRound(300 / 0.0254));
                i->setDotsPerMeterY(qRound(300 / 0.0254));
                i->fill(Qt::white);
            }
            qreal larghezza = 0;
            {
                QPainter p(&nostro);
                DisegnoQt d(p);
                d.carattere(QStringLiteral("Arial"), 10, grassetto);
                larghezza = d.larghezza(t);
                d.testo(t, 2, 12);
                d.testo(t, 2, 12); // a second time, from what is kept
            }
            {
                QPainter p(&qt);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::TextAntialiasing);
                p.setPen(QColor(0, 0, 0));
                const QFont f = fontStampa(QStringLiteral("Arial"), 10, grassetto);
                p.setFont(f);
                const qreal s = 300 / 72.0;
                p.drawText(QPointF(2 * s, 12 * s), t);
                p.drawText(QPointF(2 * s, 12 * s), t);
            }
            EXPECT_EQ(nostro, qt) << t.toStdString() << (grassetto ? " grassetto" : "");
            EXPECT_NEAR(larghezza, larghezzaInPunti(fontStampa(QStringLiteral("Arial"), 10, grassetto), t, &qt), 1e-6)
                << t.toStdString();
        }
    }
}
