// The F23's total in exact cents and the "Auto" total in words.
#include <gtest/gtest.h>

#include "forms/f23/TotaliF23.h"

namespace
{
QString s(const char* t)
{
    return QString::fromUtf8(t);
}
} // namespace

TEST(TotaliF23, TotaleInCentesimiEsatti)
{
    // nonValidi lists the positions, counted from 0, of the amounts that could not be read and so
    // counted as nothing.
    struct Caso {
        QStringList importi;
        const char* totale;
        QList<int> nonValidi;
    };
    // In the mixed case the point separates thousands in "1.234,50" but decimals in "12.50", and
    // negative amounts count: 1234,50 + 12,50 - 1 = 1246,00, with "abc" at position 2 reported.
    // The large amounts are 9e18 cents each, near the 64-bit limit of about 9.22e18, so adding a
    // second one overflows; it is left out and later amounts still count.
    const Caso casi[] = {
        { {}, ",00", {} },
        { { s(""), s(""), s(""), s("5") }, "5,00", {} },
        { { s("999999,99") }, "999999,99", {} },
        { { s("1234567,89") }, "1234567,89", {} },
        { QStringList(8, s("0,1")), ",80", {} },
        { { s("1.234,50"), s("12.50"), s("abc"), s("-1") }, "1246,00", { 2 } },
        // An amount whose addition leaves the integer range is unreadable,
        // never a saturated total.
        { { s("90000000000000000,00"), s("90000000000000000,00"), s("1") }, "90000000000000001,00", { 1 } },
        { { s("-90000000000000000,00"), s("-90000000000000000,00") }, "-90000000000000000,00", { 1 } },
    };
    for (const Caso& c : casi) {
        const TotaliF23::Esito e = TotaliF23::totale(c.importi);
        EXPECT_EQ(e.totale, s(c.totale)) << qPrintable(c.importi.join(s("|")));
        EXPECT_EQ(e.nonValidi, c.nonValidi);
    }
}

TEST(TotaliF23, ImportoInLettere)
{
    // The digits after the comma are copied behind the slash. An empty total has none, which gives
    // "ZERO/", while ",50" has no units and gives "ZERO/50".
    const std::pair<const char*, const char*> casi[] = {
        { "1234,50", "MILLEDUECENTOTRENTAQUATTRO/50" },
        { "1,00", "UN/00" },
        { "2000,00", "DUEMILA/00" },
        { "21,30", "VENTIUNO/30" },
        { "40,00", "QUARANTA/00" },
        { ",50", "ZERO/50" },
        { "100,00", "CENTO/00" },
        { "1000000,00", "UNMILIONE/00" },
        { "", "ZERO/" },
    };
    for (const auto& [totale, lettere] : casi)
        EXPECT_EQ(TotaliF23::lettere(s(totale)), s(lettere)) << totale;
}

TEST(TotaliF23, LeLettereDiAutoSeguonoIlTotale)
{
    // The words change only if they are exactly those of the previous total. Letter case and a
    // trailing blank count as differences, and an empty text stays empty because the words for an
    // empty total are "ZERO/".
    struct Caso {
        const char* lettere;
        const char* prima;
        const char* dopo;
        const char* attese;
    };
    const Caso casi[] = {
        { "CENTO/00", "100,00", "1000,00", "MILLE/00" }, // what "Auto" wrote
        { "ZERO/", "", "5,00", "CINQUE/00" }, // "Auto" on a window never totalled
        { "CENTO/00", "100,00", "100,00", "CENTO/00" },
        { "cento/00", "100,00", "1000,00", "cento/00" }, // typed: never touched
        { "CENTO/00 ", "100,00", "1000,00", "CENTO/00 " },
        { "CENTO/00", "200,00", "1000,00", "CENTO/00" }, // not the words of the previous total
        { "", "", "5,00", "" },
        { "", ",00", "5,00", "" },
    };
    for (const Caso& c : casi)
        EXPECT_EQ(TotaliF23::lettereAggiornate(s(c.lettere), s(c.prima), s(c.dopo)), s(c.attese))
            << c.lettere << " " << c.prima << " -> " << c.dopo;
}

TEST(TotaliF23, ImportoNonValidoBloccaLaStampa)
{
    EXPECT_EQ(TotaliF23::importoNonValido({ s("1,00"), s(""), s("  ") }), QString());
    // Two amounts are unreadable, and the message names the first of them, counting rows from 1.
    EXPECT_EQ(TotaliF23::importoNonValido({ s("1,00"), s(""), s("1,2,3"), s("x") }),
        s("Importo non valido nella sezione Dati del versamento, riga 3: correggerlo prima di stampare"));
    // Each amount is readable alone. The third is refused because adding it to the second
    // overflows, so the check has to follow the running sum.
    EXPECT_EQ(TotaliF23::importoNonValido({ s("1,00"), s("90000000000000000,00"), s("90000000000000000,00") }),
        s("Importo non valido nella sezione Dati del versamento, riga 3: correggerlo prima di stampare"));
}
