/*
 * Checks the conversion between amounts as text and whole cents in a qint64. Two tables of cases
 * drive the parameterized tests, one for reading and one for formatting, and a separate test
 * covers sums and the round trip from formatted text back to cents. Working in integers keeps
 * totals exact, so every comparison is for equality.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "app/Importi.h"

namespace {

// An empty optional means the text is not an amount, which differs from an amount of 0.
struct CasoLettura {
    const char* testo;
    std::optional<qint64> centesimi;
};

// GoogleTest finds this by argument-dependent lookup and shows the text in its messages instead of
// the raw bytes of the struct.
void PrintTo(const CasoLettura& c, std::ostream* os) { *os << '"' << c.testo << '"'; }

class LetturaImporti : public ::testing::TestWithParam<CasoLettura> {};

TEST_P(LetturaImporti, Centesimi)
{
    const CasoLettura& c = GetParam();
    EXPECT_EQ(Importi::leggi(QString::fromUtf8(c.testo)), c.centesimi) << c.testo;
    // leggiOZero() must agree with leggi() and turn a refusal into 0, so its callers cannot tell
    // bad text from a real zero.
    EXPECT_EQ(Importi::leggiOZero(QString::fromUtf8(c.testo)), c.centesimi.value_or(0)) << c.testo;
}

// The digits after a lone dot decide its meaning: "1.234" is grouping and gives 123400 cents,
// "12.50" is decimal and gives 1250, and "1.2345" fits neither and is refused. The largest
// accepted value here, 9223372036854775799, lies 8 below the qint64 maximum.
INSTANTIATE_TEST_SUITE_P(
    Tabella, LetturaImporti,
    ::testing::Values(
        // Blanks and plain numbers.
        CasoLettura{"", 0}, CasoLettura{"  ", 0}, CasoLettura{"0", 0}, CasoLettura{"7", 700},
        CasoLettura{" 12 ", 1200}, CasoLettura{"0012", 1200},
        // Italian form, with and without grouping.
        CasoLettura{"1.234,56", 123456}, CasoLettura{"1234,56", 123456},
        CasoLettura{"1.234.567,89", 123456789}, CasoLettura{"1.234", 123400},
        CasoLettura{"12,", 1200}, CasoLettura{",50", 50}, CasoLettura{",00", 0}, CasoLettura{"0,00", 0},
        CasoLettura{"-3,5", -350}, CasoLettura{"-,50", -50}, CasoLettura{"-1.000,01", -100001},
        // A single dot before one or two digits is a decimal point.
        CasoLettura{"12.50", 1250}, CasoLettura{"12.5", 1250}, CasoLettura{"1234.56", 123456},
        CasoLettura{"-0.01", -1},
        // More than two decimals: half away from zero.
        CasoLettura{"1,005", 101}, CasoLettura{"1,0049", 100}, CasoLettura{"-1,005", -101},
        CasoLettura{"0,999", 100}, CasoLettura{"2,345", 235},
        // Large values, up to the limit of 64-bit cents.
        CasoLettura{"92.233.720.368.547.757,99", 9223372036854775799},
        CasoLettura{"-92233720368547757,99", -9223372036854775799},
        CasoLettura{"99999999999999999999", std::nullopt},
        // Not amounts.
        CasoLettura{"abc", std::nullopt}, CasoLettura{"1,2,3", std::nullopt}, CasoLettura{"-", std::nullopt},
        CasoLettura{",", std::nullopt}, CasoLettura{".", std::nullopt}, CasoLettura{"--3", std::nullopt},
        CasoLettura{"+3", std::nullopt}, CasoLettura{"1 234", std::nullopt}, CasoLettura{"12a", std::nullopt},
        CasoLettura{"1.23.456", std::nullopt}, CasoLettura{"1.2345", std::nullopt},
        CasoLettura{"1.234.56", std::nullopt}, CasoLettura{"1234.567,8", std::nullopt},
        CasoLettura{"1,234.56", std::nullopt}, CasoLettura{"1.234,5.6", std::nullopt},
        CasoLettura{"\xd9\xa1\xd9\xa2", std::nullopt})); // Arabic-Indic digits

TEST(SommeImporti, CentesimiEsatti)
{
    // 123456789 + 1 cents gives 123456790, shown with grouping as 1.234.567,90.
    qint64 somma = Importi::leggiOZero(QStringLiteral("1234567,89")) + Importi::leggiOZero(QStringLiteral("0,01"));
    EXPECT_EQ(Importi::formatta(somma, QStringLiteral("#,###,##0.00")), QStringLiteral("1.234.567,90"));

    somma = 0;
    // Ten times 10 cents is exactly 100; adding 0.1 ten times in binary floating point would not
    // give exactly 1.
    for (int i = 0; i < 10; ++i)
        somma += Importi::leggiOZero(QStringLiteral("0,1"));
    EXPECT_EQ(somma, 100);
    EXPECT_EQ(Importi::formatta(somma, QStringLiteral("#0.00")), QStringLiteral("1,00"));

    // A total shown with "#.00" reads back as the same amount.
    for (qint64 c : {qint64(0), qint64(5), qint64(-99), qint64(123456789)})
        EXPECT_EQ(Importi::leggi(Importi::formatta(c, QStringLiteral("#.00"))), c) << c;
}

// One amount in cents and its expected text under each of the three patterns, which differ in the
// leading zero and in the grouping.
struct CasoFormato {
    qint64 centesimi;
    const char* conCancelletto; // "#.00"
    const char* conZero;        // "#0.00"
    const char* raggruppato;    // "#,###,##0.00"
};

void PrintTo(const CasoFormato& c, std::ostream* os) { *os << c.centesimi; }

class FormatoImporti : public ::testing::TestWithParam<CasoFormato> {};

TEST_P(FormatoImporti, TreSchemi)
{
    const CasoFormato& c = GetParam();
    EXPECT_EQ(Importi::formatta(c.centesimi, QStringLiteral("#.00")), QLatin1String(c.conCancelletto));
    EXPECT_EQ(Importi::formatta(c.centesimi, QStringLiteral("#0.00")), QLatin1String(c.conZero));
    EXPECT_EQ(Importi::formatta(c.centesimi, QStringLiteral("#,###,##0.00")), QLatin1String(c.raggruppato));
}

// With "#.00" a zero whole part is left out but the sign stays: -5 gives "-,05". Grouping first
// shows at 100000 cents, "1.000,00". The qint64 minimum is included because its positive
// counterpart does not fit in the type, so plain negation would overflow.
INSTANTIATE_TEST_SUITE_P(
    Tabella, FormatoImporti,
    ::testing::Values(CasoFormato{0, ",00", "0,00", "0,00"}, CasoFormato{5, ",05", "0,05", "0,05"},
                      CasoFormato{-5, "-,05", "-0,05", "-0,05"}, CasoFormato{100, "1,00", "1,00", "1,00"},
                      CasoFormato{-350, "-3,50", "-3,50", "-3,50"},
                      CasoFormato{99999, "999,99", "999,99", "999,99"},
                      CasoFormato{100000, "1000,00", "1000,00", "1.000,00"},
                      CasoFormato{-123456789, "-1234567,89", "-1234567,89", "-1.234.567,89"},
                      CasoFormato{std::numeric_limits<qint64>::min(), "-92233720368547758,08",
                                  "-92233720368547758,08", "-92.233.720.368.547.758,08"}));

} // namespace
