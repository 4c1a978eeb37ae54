/*
 * Checks the picture accessors of Immagini: where pictures are read from, how often, and how long
 * they stay in memory. The tests point the module at a temporary folder or keep the one it had,
 * call the accessors, and watch lettureFile() and pagineDecodificate(). The folder and the loaded
 * pictures are shared by the whole process, so the fixture clears and restores them around each
 * test.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/Immagini.h"

namespace {

class ImmaginiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before a test can change it, because TearDown puts it back; pictures loaded by an
        // earlier test are dropped so that reads start afresh.
        m_prima = Immagini::cartella();
        Immagini::dimenticaTutte();
    }
    void TearDown() override
    {
        Immagini::impostaCartella(m_prima);
        Immagini::dimenticaTutte();
    }
    // Writes a plain 4x3 PNG; the colour tells a test which file was read. A failed ASSERT leaves
    // only this helper, not the calling test.
    static void scrivi(const QString& cartella, const char* nome, QColor colore)
    {
        QImage img(4, 3, QImage::Format_ARGB32);
        img.fill(colore);
        ASSERT_TRUE(img.save(cartella + QLatin1Char('/') + QLatin1String(nome), "PNG"));
    }
    QString m_prima;
};

TEST_F(ImmaginiTest, LeImmaginiDelProgrammaSonoNelleRisorse)
{
    const struct {
        const QImage& (*accessore)();
        QSize misura;
    } casi[] = {
        {&Immagini::folder1, QSize(16, 16)},
        {&Immagini::books, QSize(16, 16)},
        {&Immagini::ritagliof24, QSize(600, 158)},
        {&Immagini::logobackdrop, QSize(205, 122)},
    };
    for (const auto& c : casi) {
        const QImage& img = c.accessore();
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), c.misura);
    }
    // The banner's lower-left corner is dark, for the white version label.
    const QImage& banner = Immagini::ritagliof24();
    // Samples 40 points, x from 3 to 93 and y from 135 to 150, inside the 158-pixel height; each
    // must have a grey level below 110.
    for (int x = 3; x < 103; x += 10)
        for (int y = 135; y < 155; y += 5)
            EXPECT_LT(qGray(banner.pixel(x, y)), 110) << x << "," << y;
}

TEST_F(ImmaginiTest, UnaLetturaPerImmagineEStessoOggetto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    scrivi(dir.path(), "folder.png", Qt::red);
    scrivi(dir.path(), "ritagliof24.png", Qt::blue);
    // A file named after the picture must never be the one read.
    scrivi(dir.path(), "folder1.png", Qt::green);
    Immagini::impostaCartella(dir.path());

    // Reads are measured as a difference from here, since the counter need not start at zero.
    const int prima = Immagini::lettureFile();
    const QImage& a = Immagini::folder1();
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.pixelColor(0, 0), QColor(Qt::red));
    const QImage& b = Immagini::folder1();
    // Same address, not just equal pixels: callers may keep the reference.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Immagini::lettureFile(), prima + 1);

    // Loading other pictures later keeps the first one where it was.
    const QImage& banner = Immagini::ritagliof24();
    EXPECT_FALSE(banner.isNull());
    // No books.png was written, so each of the three calls looks for it again and returns a null
    // image.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Immagini::books().isNull());
    EXPECT_EQ(&Immagini::folder1(), &a);
    EXPECT_EQ(a.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(&Immagini::ritagliof24(), &banner);
    // folder1 and ritagliof24 once each; the missing books every time.
    EXPECT_EQ(Immagini::lettureFile(), prima + 2 + 3);
}

TEST_F(ImmaginiTest, FileMancanteRiprovatoAllaChiamataSuccessiva)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Immagini::impostaCartella(dir.path());
    EXPECT_TRUE(Immagini::books().isNull());
    scrivi(dir.path(), "books.png", Qt::yellow);
    // Taken after the failed attempt, so the two calls below must add exactly one read: the first
    // loads the new file, the second reuses it.
    const int prima = Immagini::lettureFile();
    EXPECT_FALSE(Immagini::books().isNull());
    EXPECT_FALSE(Immagini::books().isNull());
    EXPECT_EQ(Immagini::lettureFile(), prima + 1);
}

TEST_F(ImmaginiTest, FileIlleggibileNessunaImmagine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile rotto(dir.path() + QStringLiteral("/logobrivon.png"));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("non un'immagine");
    rotto.close();
    Immagini::impostaCartella(dir.path());
    const int prima = Immagini::lettureFile();
    EXPECT_TRUE(Immagini::logobackdrop().isNull());
    EXPECT_TRUE(Immagini::logobackdrop().isNull());
    // A failed read counts as well and is not remembered, hence two reads for two calls.
    EXPECT_EQ(Immagini::lettureFile(), prima + 2);
}

TEST_F(ImmaginiTest, LePagineDeiModelliRestanoDecodificateSoloMentreUnaStampaLeTiene)
{
    const QImage& icona = Immagini::folder1();
    ASSERT_FALSE(icona.isNull());
    {
        // Holders nest, and pages are released only when the last one is destroyed. Each needs a
        // variable name: an unnamed temporary would end at its own semicolon.
        const Immagini::UsoPagine lotto;
        const int prima = Immagini::lettureFile();
        {
            const Immagini::UsoPagine lavoro;
            EXPECT_FALSE(Immagini::Nf24icimodc().isNull());
            EXPECT_FALSE(Immagini::F24sempl().isNull());
        }
        // The batch still holds them: the next job reads nothing again.
        EXPECT_EQ(Immagini::pagineDecodificate(), 2);
        {
            const Immagini::UsoPagine lavoro;
            // Already decoded under the previous inner holder, so the total stays at the two reads
            // made there.
            EXPECT_FALSE(Immagini::Nf24icimodc().isNull());
        }
        EXPECT_EQ(Immagini::lettureFile(), prima + 2);
    }
    // The last holder is gone: the pages are let go, the icon stays.
    EXPECT_EQ(Immagini::pagineDecodificate(), 0);
    EXPECT_FALSE(icona.isNull());
    const int prima = Immagini::lettureFile();
    EXPECT_EQ(&Immagini::folder1(), &icona);
    EXPECT_EQ(Immagini::lettureFile(), prima);
    {
        // A holder opened after a full release starts over: one page is decoded, then let go at
        // the end of this block.
        const Immagini::UsoPagine lavoro;
        EXPECT_FALSE(Immagini::ModF24ID2().isNull());
        EXPECT_EQ(Immagini::pagineDecodificate(), 1);
    }
    EXPECT_EQ(Immagini::pagineDecodificate(), 0);
}

} // namespace
