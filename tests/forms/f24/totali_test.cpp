/*
 * Checks the F24 totals arithmetic with no window open: amount texts go in, formatted totals and
 * sign labels come out. One test replays a user's edits through a small model of the window, which
 * keeps the entered texts, one calculator and the totals on show, so that the grand total builds
 * up from step to step. The others call the calculator directly or use its static form, which
 * works out all the sections at once. A section's net is its debits minus its credits, and the
 * grand total is the sum of the nets.
 */
#include <gtest/gtest.h>

#include "common/StampaQt.h"
#include "forms/f24/CampiF24.h"
#include "forms/f24/TotaliF24.h"

namespace
{
QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// Sets one amount field, then recomputes its section and the grand total as
// the window does on a text change.
struct Finestra {
    ValoriF24 valori;
    TotaliF24 totali;
    ValoriF24 mostrati; // total fields and sign labels as the window shows them

    void scrivi(const QString& controllo, const QString& testo)
    {
        valori.insert(controllo, testo);
        // Cuts off the row suffix, so "ErarioDebito_0" is looked up as "ErarioDebito". A name with
        // no underscore, such as "LocaliDetrazioneIci", goes in whole and gives a negative result
        // even though it begins with a section's name.
        const int sez = TotaliF24::sezioneDi(controllo.section(QLatin1Char('_'), 0, 0));
        if (sez < 0)
            return; // not an amount field: no total changes
        const auto s = TotaliF24::Sezione(sez);
        // Has to run before totaleComplessivo() is read below: the calculator keeps the result of
        // each section it has worked out, and the grand total is drawn from those. Just the edited
        // section is recomputed.
        const auto e = totali.ricalcola(s, valori);
        const auto& c = TotaliF24::controlli(s);
        mostrati.insert(c.totaleDebito, e.totaleDebito);
        mostrati.insert(c.totaleCredito, e.totaleCredito);
        mostrati.insert(c.totale, e.totale);
        mostrati.insert(c.segno, e.segno);
        mostrati.insert(CampiF24::totaleComplessivo(), totali.totaleComplessivo());
    }
};
} // namespace

TEST(TotaliF24Test, PassiDellEsempio)
{
    struct Passo {
        const char* controllo;
        const char* testo;
        const char* sezione; // prefix of the total fields checked ("Erario", "Inps")
        const char* debito;
        const char* credito;
        const char* netto;
        const char* segno;
        const char* totale;
    };
    // The rows depend on their order, since each one edits what the earlier ones left. Row three
    // takes 50 off 80,50 and gives 30,50; row four raises the Inps credits to 150, so 80,50 - 150
    // = -69,50; clearing the Erario debit leaves -20 - 150 = -170,00. The last row writes a field
    // that belongs to no total, so the figures stay put.
    const Passo passi[] = {
        { "ErarioDebito_0", "100,50", "Erario", "100,50", ",00", "100,50", "+", "100,50" },
        { "ErarioCredito_2", "20", "Erario", "100,50", "20,00", "80,50", "+", "80,50" },
        { "InpsCredito_0", "50", "Inps", ",00", "50,00", "-50,00", "-", "30,50" },
        { "InpsCredito_1", "100", "Inps", ",00", "150,00", "-150,00", "-", "-69,50" },
        { "ErarioDebito_0", "", "Erario", ",00", "20,00", "-20,00", "-", "-170,00" },
        { "LocaliDetrazioneIci", "200", "Erario", ",00", "20,00", "-20,00", "-", "-170,00" },
    };
    Finestra f;
    for (const Passo& p : passi) {
        f.scrivi(s(p.controllo), s(p.testo));
        const QString n = s(p.sezione);
        SCOPED_TRACE(std::string(p.controllo) + " = " + p.testo);
        EXPECT_EQ(f.mostrati.value(QStringLiteral("Totale") + n + QStringLiteral("Debito")), s(p.debito));
        EXPECT_EQ(f.mostrati.value(QStringLiteral("Totale") + n + QStringLiteral("Credito")), s(p.credito));
        EXPECT_EQ(f.mostrati.value(QStringLiteral("Totale") + n), s(p.netto));
        EXPECT_EQ(f.mostrati.value(n + QStringLiteral("PiuoMeno")), s(p.segno));
        EXPECT_EQ(f.mostrati.value(s("totalecomplessivo")), s(p.totale));
    }
    // Sections never touched show nothing.
    EXPECT_FALSE(f.mostrati.contains(s("TotaleRegioni")));
    // The last step did write a field whose name starts with "Locali", so this also shows that the
    // name alone doesn't bring a section's totals up.
    EXPECT_FALSE(f.mostrati.contains(s("LocaliPiuoMeno")));
}

TEST(TotaliF24Test, ImportiEsattiAlCentesimo)
{
    struct Caso {
        const char* nome;
        ValoriF24 valori;
        TotaliF24::Sezione sezione;
        const char* debito;
        const char* credito;
        const char* netto;
        const char* segno;
        const char* totale;
    };
    // Section totals drop the zero before the comma (",00", ",01") while the grand total keeps it
    // ("0,00", "0,01"), and a net of zero takes "+". A point is a decimal mark in "12.50" but a
    // thousands mark in "1.000" and "1.234,5", hence 12,50 + 1000 = 1012,50. The amounts around a
    // million would lose their cents in single precision.
    const Caso casi[] = {
        { "grande", { { s("ErarioDebito_0"), s("1234567,81") } }, TotaliF24::Erario, "1234567,81", ",00", "1234567,81",
            "+", "1234567,81" },
        { "un centesimo sotto il milione", { { s("InpsDebito_3"), s("999999,99") } }, TotaliF24::Inps, "999999,99",
            ",00", "999999,99", "+", "999999,99" },
        { "milione e un centesimo", { { s("RegioniDebito_0"), s("1000000") }, { s("RegioniDebito_3"), s("0,01") } },
            TotaliF24::Regioni, "1000000,01", ",00", "1000000,01", "+", "1000000,01" },
        { "netto di un centesimo", { { s("LocaliDebito_0"), s("1000000") }, { s("LocaliCredito_1"), s("999999,99") } },
            TotaliF24::Locali, "1000000,00", "999999,99", ",01", "+", "0,01" },
        { "netto zero", { { s("AltriDebito_2"), s("5") }, { s("AltriCredito_0"), s("5,00") } }, TotaliF24::Altri,
            "5,00", "5,00", ",00", "+", "0,00" },
        { "ultima riga del secondo blocco", { { s("AltriCredito2_1"), s("1.234,5") } }, TotaliF24::Altri2, ",00",
            "1234,50", "-1234,50", "-", "-1234,50" },
        { "punto decimale e migliaia", { { s("ErarioDebito_5"), s("12.50") }, { s("ErarioDebito_4"), s("1.000") } },
            TotaliF24::Erario, "1012,50", ",00", "1012,50", "+", "1012,50" },
        { "debito negativo", { { s("ErarioDebito_1"), s("-3,5") } }, TotaliF24::Erario, "-3,50", ",00", "-3,50", "-",
            "-3,50" },
        { "campi vuoti", {}, TotaliF24::Inps, ",00", ",00", ",00", "+", "0,00" },
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A new calculator for each case, so that the grand total holds this section alone.
        TotaliF24 t;
        const auto e = t.ricalcola(c.sezione, c.valori);
        EXPECT_EQ(e.totaleDebito, s(c.debito));
        EXPECT_EQ(e.totaleCredito, s(c.credito));
        EXPECT_EQ(e.totale, s(c.netto));
        EXPECT_EQ(e.segno, s(c.segno));
        EXPECT_EQ(t.totaleComplessivo(), s(c.totale));
        EXPECT_TRUE(e.nonValidi.isEmpty());
    }
}

TEST(TotaliF24Test, TestoNonValidoContaZeroESegnalato)
{
    // Three texts can't be read as amounts: letters, two commas, two points. The field with just
    // spaces counts as empty: it adds zero like the others but isn't reported.
    ValoriF24 v = { { s("ErarioDebito_0"), s("10") }, { s("ErarioDebito_1"), s("abc") },
        { s("ErarioCredito_3"), s("1,2,3") }, { s("ErarioCredito_4"), s("12.5.0") }, { s("ErarioDebito_2"), s("  ") } };
    TotaliF24 t;
    const auto e = t.ricalcola(TotaliF24::Erario, v);
    EXPECT_EQ(e.totaleDebito, s("10,00"));
    EXPECT_EQ(e.totaleCredito, s(",00"));
    // The order matters in this comparison: invalid debits come first, then invalid credits, each
    // by row.
    EXPECT_EQ(e.nonValidi, QStringList({ s("ErarioDebito_1"), s("ErarioCredito_3"), s("ErarioCredito_4") }));
    // Once the text parses, the field is no longer reported.
    v.insert(s("ErarioDebito_1"), s("1,00"));
    v.insert(s("ErarioCredito_3"), s(""));
    v.insert(s("ErarioCredito_4"), s("2"));
    const auto dopo = t.ricalcola(TotaliF24::Erario, v);
    EXPECT_TRUE(dopo.nonValidi.isEmpty());
    // Debits 10 + 1, less the one credit of 2; the emptied credit counts as zero.
    EXPECT_EQ(dopo.totale, s("9,00"));
}

TEST(TotaliF24Test, IlTotaleComplessivoSommaLeSeiSezioni)
{
    ValoriF24 v = { { s("ErarioDebito_0"), s("1") }, { s("InpsDebito_0"), s("2") }, { s("RegioniDebito_0"), s("3") },
        { s("LocaliDebito_0"), s("4") }, { s("AltriDebito_0"), s("5") }, { s("AltriDebito2_0"), s("6") },
        { s("AltriCredito2_1"), s("0,25") } };
    const ValoriF24 t = TotaliF24::tutti(v);
    // Four entries for each of the six sections (debit, credit, net, sign) plus the grand total.
    EXPECT_EQ(t.size(), 25);
    // 1 + 2 + 3 + 4 + 5 + 6 = 21 of debits, less the credit of 0,25.
    EXPECT_EQ(t.value(s("totalecomplessivo")), s("20,75"));
    EXPECT_EQ(t.value(s("TotaleAltri2")), s("5,75"));
    // In the second Altri block the "2" closes the debit and credit names, but follows the
    // section's name in "TotaleAltri2" and "Altri2PiuoMeno".
    EXPECT_EQ(t.value(s("TotaleAltriDebito2")), s("6,00"));
    EXPECT_EQ(t.value(s("TotaleAltriCredito2")), s(",25"));
    EXPECT_EQ(t.value(s("Altri2PiuoMeno")), s("+"));
    EXPECT_EQ(t.value(s("TotaleLocali")), s("4,00"));
}
