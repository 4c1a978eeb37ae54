// The printed F24 with identification elements on the recording drawing
// interface: three pages over their page images, every value at its place
// in drawing order, the payment rows 12 points apart, the total from the
// amounts, the debit account only on page 1; amounts that do not parse
// block the print.
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/stampa/DisegnoRegistrato.h"
#include "app/stampa/VociAttese.h"
#include "forms/comune/ImmaginiDelProgramma.h"
#include "forms/f24elements/ModuloF24EIDiProva.h"
#include "forms/f24elements/StampaF24EI.h"

using Voce = DisegnoRegistrato::Voce;

namespace
{

// Reads the literals as UTF-8, the same way the sample form builds its keys and values.
QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// The items are listed in drawing order and compared with the recorded texts of one page. The
// three pages differ only in the debit account, which prima adds at the end.
Attesi pagina(bool prima)
{
    Attesi a;
    // The sample form holds "nota della\ndelega": the line break becomes a space and the text is
    // put in capitals. Likewise day 5, month 3 and year 1970 are padded and joined into
    // "05031970".
    a.piano("NOTA DELLA DELEGA", 141, 31)
        .caselle("RSSMRA70C05H501U", 113, 119, 14)
        .piano("ROSSI", 113, 141)
        .piano("MARIO", 408, 141)
        .caselle("05031970", 113, 164, 14)
        .piano("M", 238, 164)
        .piano("ROMA", 269, 164)
        .caselle("RM", 524, 164, 14)
        .piano("MILANO", 113, 189)
        .caselle("MI", 323, 189, 14)
        .piano("VIA DANTE 7", 357, 189)
        .caselle("BNCLGU80A01F205X", 184, 212, 14)
        .caselle("62", 527, 212, 14)
        .caselle("T5A", 34, 273, 14)
        .caselle("12345678901", 90, 273, 14);
    const qreal y0 = 320;
    a.caselle("F", 34, y0, 14).caselle("AB12", 59, y0, 14).piano("941T", 311, y0).piano("2023", 360, y0);
    // The amount is printed with a gap in place of the comma and always two decimals, so "234,5"
    // becomes "234 50".
    a.importo("234 50", 558, y0);
    a.piano("9001", 311, y0 + 2 * 12); // row 2: no amount, still on its line
    // Row 27 lies at 320 + 27 * 12 = 644, and the dot in "1.000" is read as a thousands mark.
    a.importo("1000 00", 558, y0 + 27 * 12);
    // 234,50 + 1000,00 = 1234,50; the form's own total of 999,99 is ignored.
    a.importo("1234 50", 558, 700);
    a.piano("BANCA DI PROVA", 334, 56).piano("AGENZIA 12", 334, 80).piano("MI", 507, 80);
    // Not everything is put in capitals: "03069a" and "09606b" are printed here as typed, while
    // the account codes on page 1 change to "0306X" and "0960Y".
    a.caselle("16012024", 31, 768, 14).piano("03069a", 170, 768).piano("09606b", 255, 768);
    if (prima)
        a.caselle("CC123", 106, 793, 7).caselle("0306X", 232, 793, 7).caselle("0960Y", 297, 793, 7);
    return a;
}

class StampaF24EITest : public ImmaginiDelProgramma
{
};

} // namespace

TEST_F(StampaF24EITest, TrePagineSulleLoroImmagini)
{
    // An empty text means the page images are usable; without them the checks below would tell
    // nothing about the layout.
    ASSERT_EQ(StampaF24EI::verificaImmagini(), QString());
    DisegnoRegistrato d;
    StampaF24EI::disegna(moduloCompleto(), d);
    ASSERT_EQ(d.pagine(), 3);
    const QSize dimensioni = StampaF24EI::immagine(1).size();
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const auto voci = d.vociPagina(p);
        ASSERT_FALSE(voci.isEmpty());
        EXPECT_EQ(voci.first().tipo, Voce::Immagine);
        // Copies of a QImage share one cache key as long as neither is changed, so equal keys
        // prove the right image without comparing pixels. This relies on immagine returning the
        // same image at each call.
        EXPECT_EQ(voci.first().chiaveImmagine, StampaF24EI::immagine(p).cacheKey());
        EXPECT_EQ(voci.first().destinazione, QRectF(0, 0, 578.267716535433, 836.220472440945));
        EXPECT_EQ(voci.first().sorgente, QRectF(QPointF(0, 0), QSizeF(dimensioni)));
        // Starts at 1 because entry 0 is the page image, which has to be drawn first or it would
        // cover the texts.
        for (qsizetype i = 1; i < voci.size(); ++i) {
            EXPECT_EQ(voci[i].tipo, Voce::Testo);
            EXPECT_EQ(voci[i].famiglia, s("Arial"));
            EXPECT_EQ(voci[i].punti, 10);
        }
        confronta(d.testi(p), pagina(p == 1).voci(), p);
    }
    // If two neighbouring pages shared an image, the key check in the loop could not tell them
    // apart.
    EXPECT_NE(StampaF24EI::immagine(1).cacheKey(), StampaF24EI::immagine(2).cacheKey());
    EXPECT_NE(StampaF24EI::immagine(2).cacheKey(), StampaF24EI::immagine(3).cacheKey());
}

TEST_F(StampaF24EITest, ModuloVuotoStampaSoloIlTotaleSuOgniPagina)
{
    DisegnoRegistrato d;
    StampaF24EI::disegna({}, d);
    ASSERT_EQ(d.pagine(), 3);
    Attesi a;
    // A zero total leaves the euro part blank and prints only the cents, hence " 00".
    a.importo(" 00", 558, 700);
    for (int p = 1; p <= 3; ++p)
        confronta(d.testi(p), a.voci(), p);
}

TEST_F(StampaF24EITest, VociCondizionate)
{
    // Each case sets one value and lists what it adds to the page. Row 5 lies at 320 + 5 * 12 =
    // 380. A day of "0" or "00" prints no birth date, while "5" alone prints "05000000", with
    // zeros for the missing month and year. A delivery date that is no date is printed as it
    // stands.
    const struct {
        const char* chiave;
        const char* valore;
        Attesi atteso;
    } casi[] = {
        { "importo5", "0,5", Attesi().importo(" 50", 558, 380) },
        { "importo5", "-35", Attesi().importo("-35 00", 558, 380) },
        { "natogg", "00", Attesi() },
        { "natogg", "0", Attesi() },
        { "natogg", "5", Attesi().caselle("05000000", 113, 164, 14) },
        { "codfisccoobl", "", Attesi() },
        { "selstampanota", "0", Attesi() },
        { "delegadata", "ab", Attesi().caselle("ab", 31, 768, 14) },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.chiave << "=" << c.valore);
        ValoriF24EI v;
        v.insert(s(c.chiave), s(c.valore));
        // The note is filled in for every case, so its absence from the expected texts shows that
        // it is printed only when selstampanota asks for it.
        v.insert(s("annotazioni"), s("nota"));
        DisegnoRegistrato d;
        StampaF24EI::disegnaValori(v, 2, d);
        QList<Voce> testi = d.testi(1);
        // The total is on every page; the rest is the case's.
        qsizetype i = 0;
        // The total is found by its height of 700 because its place in the list depends on how
        // many texts come before it. It is then taken out, so that the rest can be compared with
        // the case alone.
        while (i < testi.size() && testi[i].y != 700)
            ++i;
        ASSERT_LT(i, testi.size());
        const Voce totale = testi.takeAt(i);
        confronta(testi, c.atteso.voci(), 2);
        if (QByteArray(c.chiave) == "importo5") { // the only amount is the total
            EXPECT_EQ(totale.testo, c.atteso.voci().first().testo);
        }
    }
}

TEST(ImportoNonValidoF24EI, NominaLaPrimaRigaCheNonSiLegge)
{
    ValoriF24EI v;
    // A readable amount and an empty one are both accepted, so an unused row does not block the
    // print.
    v.insert(s("importo0"), s("10"));
    v.insert(s("importo1"), s(""));
    EXPECT_EQ(StampaF24EI::importoNonValido(v), QString());
    v.insert(s("importo2"), s("12abc"));
    v.insert(s("importo9"), s("x"));
    // Rows are counted from 1 in the message, so importo2 is "riga 3". importo9 is wrong too, but
    // only the first bad row is named.
    EXPECT_EQ(StampaF24EI::importoNonValido(v),
        s("Importo non valido nella sezione Erario ed altro, riga 3: correggerlo prima di stampare"));
}
