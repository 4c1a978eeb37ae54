// Drawing rules shared by the form prints: boxed characters, print amounts,
// right alignment by the width of the very text drawn, the printed IBAN and
// the page image.
#include <gtest/gtest.h>

#include "app/stampa/DisegnoRegistrato.h"
#include "app/stampa/RegoleStampa.h"
#include "common/StampaQt.h"

using Voce = DisegnoRegistrato::Voce;

TEST(SpaziaLettere, UnCarattereSoloPerCasellaAPassoFisso)
{
    DisegnoRegistrato d;
    // The call hands back the very drawing interface it was given, checked by address.
    Disegno& r = RegoleStampa::SpaziaLettere(QStringLiteral("ABC"), 14, d, 113, 119);
    EXPECT_EQ(&r, &d);
    const auto t = d.testi(1);
    ASSERT_EQ(t.size(), 3);
    const QStringList lettere = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t[k].testo, lettere[k]);
        // Each box starts one step after the previous one: 113, 127, 141.
        EXPECT_EQ(t[k].x, 113 + 14 * k);
        EXPECT_EQ(t[k].y, 119);
    }
}

TEST(SpaziaLettere, TestoVuotoNonDisegnaNullaELettereAccentateOccupanoUnaCasella)
{
    DisegnoRegistrato d;
    RegoleStampa::SpaziaLettere(QString(), 14, d, 113, 119);
    EXPECT_TRUE(d.voci().isEmpty());

    // Precomposed and decomposed accents, and a character outside the basic plane.
    const QString testo
        = QStringLiteral("À") + QStringLiteral("e\u0301") + QString::fromUtf8("\xF0\x9D\x90\x80") + QStringLiteral("z");
    RegoleStampa::SpaziaLettere(testo, 7, d, 134, 807);
    const auto t = d.testi(1);
    // The text is six UTF-16 units long but fills four boxes: the combining accent stays with its
    // letter and the surrogate pair counts as one character. So "z" lands in the fourth box, at
    // 134 + 21 = 155.
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[1].testo, QStringLiteral("e\u0301"));
    EXPECT_EQ(t[3].testo, QStringLiteral("z"));
    EXPECT_EQ(t[3].x, 134 + 3 * 7);
}

TEST(TestoImporto, SchemaConDueDecimaliEUnoSpazioAlPostoDellaVirgola)
{
    // With a comma present the point separates thousands ("1.234,56"), while alone it marks the
    // decimals ("12.50"). A zero whole part is left out, leaving the blank in front of the cents,
    // and text that is no number prints like zero.
    const struct {
        const char* campo;
        const char* stampato;
    } casi[] = {
        { "1234,5", "1234 50" },
        { "12", "12 00" },
        { "0,5", " 50" },
        { "", " 00" },
        { "-35,00", "-35 00" },
        { "1.234,56", "1234 56" },
        { "12.50", "12 50" },
        { "abc", " 00" },
        { "0", " 00" },
        { "-5", "-5 00" },
    };
    for (const auto& c : casi)
        EXPECT_EQ(RegoleStampa::testoImporto(QString::fromUtf8(c.campo)), QString::fromUtf8(c.stampato)) << c.campo;
}

TEST(ADestra, FinisceAlBordoSecondoLaLarghezzaDelTestoDisegnato)
{
    DisegnoRegistrato d;
    RegoleStampa::impostazioniTesto(d);
    const QString t = RegoleStampa::testoImporto(QStringLiteral("1.234,5"));
    RegoleStampa::aDestra(d, t, 387, 249);
    const auto v = d.testi(1);
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(v[0].testo, QStringLiteral("1234 50"));
    // Measured with the font impostazioniTesto left set on d, the same one the text was drawn
    // with. The loose bounds catch a width that is zero or in the wrong unit, which the sum below
    // alone would accept.
    const qreal w = d.larghezza(QStringLiteral("1234 50"));
    EXPECT_GT(w, 25.0); // seven characters of Arial 10
    EXPECT_LT(w, 40.0);
    EXPECT_DOUBLE_EQ(v[0].x + w, 387.0);
    EXPECT_EQ(v[0].famiglia, QStringLiteral("Arial"));
    EXPECT_EQ(v[0].punti, 10);
    EXPECT_FALSE(v[0].grassetto);
}

TEST(IbanStampato, TogliSoloIlCodicePaeseInizialePoiMaiuscole)
{
    // A leading IT goes in either case, once only and without trimming: "IT IT" keeps its blank
    // and its second IT.
    const struct {
        const char* iban;
        const char* stampato;
    } casi[] = {
        { "IT60X0542811101000000123456", "60X0542811101000000123456" },
        { "it60x0542811101000000123456", "60X0542811101000000123456" },
        { "60X0542811101000000123456", "60X0542811101000000123456" },
        { "IT60X05428ITA01000000123456", "60X05428ITA01000000123456" }, // an inner IT stays
        { "IT IT", " IT" },
        { "", "" },
    };
    for (const auto& c : casi)
        EXPECT_EQ(RegoleStampa::ibanStampa(QString::fromUtf8(c.iban)), QString::fromUtf8(c.stampato)) << c.iban;
}

TEST(ImmaginePagina, CopreLaPaginaDaSorgenteDellaPrimaImmagine)
{
    DisegnoRegistrato d;
    // Only sizes and cache keys matter here, so the pixels are never filled.
    QImage prima(1606, 2323, QImage::Format_RGB32);
    QImage altra(800, 1000, QImage::Format_RGB32);
    RegoleStampa::immaginePagina(d, altra, prima);
    ASSERT_EQ(d.voci().size(), 1);
    const Voce& v = d.voci().first();
    EXPECT_EQ(v.tipo, Voce::Immagine);
    EXPECT_EQ(v.destinazione, QRectF(0, 0, 578.267716535433, 836.220472440945));
    // The source rectangle takes the size of prima although altra is the image drawn; the cache
    // key below tells which one was used.
    EXPECT_EQ(v.sorgente, QRectF(0, 0, 1606, 2323));
    EXPECT_EQ(v.chiaveImmagine, altra.cacheKey());
}

TEST(Centimetri, PosizioniInPuntiInteriTroncati)
{
    // Centimetres become points as cm * 72 / 2.54, with a decimal comma. 28,5 gives 807.87 and is
    // cut to 807, where rounding would give 808.
    EXPECT_EQ(RegoleStampa::cm(QStringLiteral("4,2")), 119);
    EXPECT_EQ(RegoleStampa::cm(QStringLiteral("13,67")), 387);
    EXPECT_EQ(RegoleStampa::cm(QStringLiteral("28,5")), 807);
}

TEST(DataNascita, OttoCifreONienteSeIlGiornoManca)
{
    // Day and month are padded to two digits and the year to four, so "60" becomes 0060. A missing
    // or unreadable month or year turns into zeros, but an empty or zero day empties the whole
    // text.
    struct Caso {
        const char* giorno;
        const char* mese;
        const char* anno;
        const char* testo;
    } casi[] = {
        {"5", "7", "1960", "05071960"},
        {"05", "", "", "05000000"},
        {"12", "x", "60", "12000060"},
        {"", "7", "1960", ""},
        {"0", "7", "1960", ""},
        {"00", "7", "1960", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.giorno);
        EXPECT_EQ(RegoleStampa::testoDataNascita(QString::fromLatin1(c.giorno), QString::fromLatin1(c.mese),
                                                 QString::fromLatin1(c.anno)),
                  QString::fromLatin1(c.testo));
    }
}
