/*
 * Checks conversions between numbers and text against tables of inputs and exact results: euro
 * amounts, centimetres to pixels, amounts in Italian words, UTF-8 decoding and LIKE patterns. Most
 * tests are plain function calls, but the literal search also runs its pattern on a real table,
 * because the escaping works only together with the statement's escape clause. Two tests change
 * state shared by the whole process, the default locale and the bank id, and put it back before
 * they end.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlQuery>

#include "app/ConversionePixelCM.h"
#include "app/EstensioniUtili.h"
#include "app/FormattaNumeri.h"
#include "app/GlobaliBanca.h"
#include "app/NumeriInLettere.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"

namespace {

// ---- FormattaEuro -------------------------------------------------------

TEST(FormattaEuro, DoubleConSeparatoriItalianiQualunqueSiaLaLingua)
{
    // Rounding follows the decimal digits, not the exact binary value: the double nearest 0.285
    // lies slightly below it, yet 0,29 is expected, and the negative mirrors it. A value that
    // rounds to zero loses its minus sign. 1e20 is beyond a 64-bit integer, so the grouping cannot
    // go through one.
    const struct {
        double valore;
        const char* atteso;
    } casi[] = {
        {0.0, "0,00"},           {0.5, "0,50"},         {1000.0, "1.000,00"},
        {-1234.5, "-1.234,50"},  {12345678.9, "12.345.678,90"}, {1234567.891, "1.234.567,89"},
        {0.285, "0,29"},         {-0.285, "-0,29"},     {999.995, "1.000,00"},
        {-0.001, "0,00"},        {1e20, "100.000.000.000.000.000.000,00"},
    };
    // A default-constructed QLocale copies the current default. It is restored at the end because
    // the default holds for the whole process and later tests would inherit the German one.
    const QLocale prima;
    for (const QLocale& lingua : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        QLocale::setDefault(lingua);
        for (const auto& c : casi)
            EXPECT_EQ(FormattaNumeri::FormattaEuro(QVariant(c.valore)), QLatin1String(c.atteso)) << c.valore;
    }
    QLocale::setDefault(prima);
}

TEST(FormattaEuro, AltriTipiComeTestoSemplice)
{
    // Only a double is formatted as an amount. Integers get neither separators nor decimals, and
    // even a float keeps its point.
    EXPECT_EQ(FormattaNumeri::FormattaEuro(QVariant(QStringLiteral("12,3"))), QStringLiteral("12,3"));
    EXPECT_EQ(FormattaNumeri::FormattaEuro(QVariant(5)), QStringLiteral("5"));
    EXPECT_EQ(FormattaNumeri::FormattaEuro(QVariant(qint64(1234567))), QStringLiteral("1234567"));
    EXPECT_EQ(FormattaNumeri::FormattaEuro(QVariant(1.5f)), QStringLiteral("1.5"));
    EXPECT_EQ(FormattaNumeri::FormattaEuro(QVariant()), QString());
}

// ---- CalcoloPixelDaCM ---------------------------------------------------

TEST(CalcoloPixelDaCM, VirgolaDecimaleETroncamento)
{
    // The result is cm * resolution / 2.54, cut toward zero: 17,2 at 72 gives 487.56, so 487, and
    // -1 gives -28.35, so -28. 2,54 must give exactly 72, where a tiny error downwards would be
    // cut to 71. Outer blanks and a trailing comma are accepted.
    const struct {
        const char* cm;
        qint64 risoluzione;
        qint64 atteso;
    } casi[] = {
        {"17,2", 72, 487}, {"20,4", 72, 578}, {"29,5", 72, 836}, {"2,54", 72, 72}, {"0", 72, 0},
        {"0,8", 72, 22},   {"1", 72, 28},     {"10", 72, 283},   {"9,65", 72, 273}, {"-1", 72, -28},
        {"17,2", 300, 2031}, {" 23 ", 72, 651}, {"5,", 72, 141},
        // Other forms count as 0.
        {"17.2", 72, 0}, {"", 72, 0}, {"abc", 72, 0}, {"1,2,3", 72, 0},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ConversionePixelCM::CalcoloPixelDaCM(QString::fromLatin1(c.cm), c.risoluzione), c.atteso)
            << c.cm << " @" << c.risoluzione;
}

// ---- SpellNumber --------------------------------------------------------

TEST(SpellNumber, Tabella)
{
    // The words are compared to the letter, double spaces included: a round ten, hundred or
    // thousand leaves an extra blank before what follows. Cents are the first two digits after the
    // comma, filled on the right and never rounded, so "12,1" is ten cents and "12,999" is
    // ninety-nine. One cent alone takes the singular. A point is skipped as a thousands separator,
    // so "1.234" reads as 1234.
    const struct {
        const char* importo;
        const char* parole;
    } casi[] = {
        {"0", "Zero Euro e zero cent"},
        {"", "Zero Euro e zero cent"},
        {",", "Zero Euro e zero cent"},
        {"1", "Un Euro e zero cent"},
        {"10", "Dieci Euro e zero cent"},
        {"20", "Venti  Euro e zero cent"},
        {"21", "Venti Uno Euro e zero cent"},
        {"28", "Venti Otto Euro e zero cent"},
        {"31", "Trenta Uno Euro e zero cent"},
        {"40", "Quaranta  Euro e zero cent"},
        {"44", "Quaranta Quattro Euro e zero cent"},
        {"100", "Cento  Euro e zero cent"},
        {"101", "Cento Uno Euro e zero cent"},
        {"111", "Cento Undici Euro e zero cent"},
        {"999", "Nove Cento Novanta Nove Euro e zero cent"},
        {"1000", "Mille  Euro e zero cent"},
        {"1001", "Mille Uno Euro e zero cent"},
        {"1100", "Mille Cento  Euro e zero cent"},
        {"2000", "Due Mila  Euro e zero cent"},
        {"21000", "Venti Uno Mila  Euro e zero cent"},
        {"1000000", "Un Milione  Euro e zero cent"},
        {"1001000", "Un Milione Mille  Euro e zero cent"},
        {"1100000", "Un Milione Cento  Mila  Euro e zero cent"},
        {"2000000", "Due Milioni  Euro e zero cent"},
        {"1000000000", "Un Miliardo  Euro e zero cent"},
        {"1000000000000", "Un Trilione  Euro e zero cent"},
        {"1234,", "Mille Due Cento Trenta Quattro Euro e zero cent"},
        {"12,00", "Dodici Euro e zero cent"},
        {"12,01", "Dodici Euro e un cent"},
        {"12,1", "Dodici Euro e Dieci cents"},
        {"12,5", "Dodici Euro e Cinquanta  cents"},
        {"12,40", "Dodici Euro e Quaranta  cents"},
        {"0,99", "Zero Euro e Novanta Nove cents"},
        {"12,999", "Dodici Euro e Novanta Nove cents"},
        {"0001000", "Mille  Euro e zero cent"},
        {"  1234 , 5 ", "Mille Due Cento Trenta Quattro Euro e Cinquanta  cents"},
        {"1234567,89",
         "Un Milione Due Cento Trenta Quattro Mila Cinque Cento Sessanta Sette Euro e Ottanta Nove cents"},
        // Texts the windows may pass beyond the plain form.
        {"-12", "Meno Dodici Euro e zero cent"},
        {"1.234", "Mille Due Cento Trenta Quattro Euro e zero cent"},
        {"2000000000000000", "Due Mila  Trilioni  Euro e zero cent"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(NumeriInLettere::SpellNumber(QString::fromLatin1(c.importo)), QLatin1String(c.parole))
            << '"' << c.importo << '"';
}

TEST(SpellNumber, ParteIntaTroppoLungaNonFallisce)
{
    // For sixty digits only the ending is fixed, which shows that the call returns and still finds
    // no cents. Text without digits counts as zero.
    const QString lunga(60, QLatin1Char('9'));
    EXPECT_TRUE(NumeriInLettere::SpellNumber(lunga).endsWith(QLatin1String(" Euro e zero cent")));
    EXPECT_EQ(NumeriInLettere::SpellNumber(QStringLiteral("abc")), QStringLiteral("Zero Euro e zero cent"));
}

// ---- EstensioniUtili ----------------------------------------------------

TEST(EstensioniUtili, CodificaUtf8)
{
    // The last letter takes two bytes in UTF-8, so bytes decoded in a one-byte encoding would come
    // back a character longer. Text that is already a QString must pass unchanged, and null input
    // gives an empty string.
    const QString societa = QStringLiteral("Societ\u00e0");
    EXPECT_EQ(EstensioniUtili::definisciCodificaCampo(QVariant()), QString());
    EXPECT_EQ(EstensioniUtili::definisciCodificaCampo(QVariant(QString())), QString());
    EXPECT_EQ(EstensioniUtili::definisciCodificaCampo(QVariant(societa)), societa);
    EXPECT_EQ(EstensioniUtili::definisciCodificaCampo(QVariant(societa.toUtf8())), societa);
    EXPECT_EQ(EstensioniUtili::definisciCodificaStringa(societa), societa);
    EXPECT_EQ(EstensioniUtili::definisciCodificaStringa(societa.toUtf8()), societa);
    EXPECT_EQ(EstensioniUtili::definisciCodificaStringa(QString()), QString());
}

TEST(EstensioniUtili, AggiungiBackSlashes)
{
    // A backslash goes before the two LIKE wildcards and before the backslash itself, since that
    // is the escape character. Quotes stay as they are.
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"", ""},           {"L'Aquila", "L'Aquila"}, {"A&B", "A&B"},
        {"50%", "50\\%"},   {"AB_CD", "AB\\_CD"},     {"C:\\x", "C:\\\\x"},
        {"L'Aquila & C. 10%", "L'Aquila & C. 10\\%"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(EstensioniUtili::AggiungiBackSlashes(QString::fromLatin1(c.testo)), QLatin1String(c.atteso))
            << c.testo;
    // The typed characters are escaped first and the outer percent signs added afterwards, so only
    // those two act as wildcards.
    EXPECT_EQ(EstensioniUtili::criterioLike(QStringLiteral("a_%")), QStringLiteral("%a\\_\\%%"));
}

class RicercaLetterale : public BancaDatiProva {
protected:
    // SQLite's LIKE has no escape character unless the statement names one, so the clause must
    // name the same backslash that criterioLike writes. The pattern is bound as a value, which is
    // why an apostrophe in it needs no treatment.
    QStringList cerca(const QString& testo)
    {
        QSqlQuery q = appoggioSQLite::prepara(
            QStringLiteral("select cognome from intestazioni where cognome like ? escape '\\' order by id"));
        q.addBindValue(EstensioniUtili::criterioLike(testo));
        appoggioSQLite::esegui(q);
        QStringList trovati;
        while (q.next())
            trovati << q.value(0).toString();
        return trovati;
    }
};

TEST_F(RicercaLetterale, ICaratteriDigitatiValgonoPerSeStessi)
{
    // Several rows are there to be matched by mistake: 105 if the percent sign were a wildcard,
    // ABXCD if the underscore were one, and xy if the backslash were lost. Row 3 holds real
    // backslashes, which a pattern escaped twice would find.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values "
                       "(1, 'A', 'L''Aquila & C. 10%'), (2, 'B', 'L''Aquila & C. 105'),"
                       "(3, 'C', 'L\\''Aquila \\& C. 10\\%'), (4, 'D', 'ABXCD'), (5, 'E', 'AB_CD'),"
                       "(6, 'F', 'x\\y'), (7, 'G', 'xy'), (8, 'H', 'l''aquila & c. 10% srl')"));
    // Row 8 is found too, because LIKE ignores the case of ASCII letters and the pattern allows
    // text after the match.
    EXPECT_EQ(cerca(QStringLiteral("L'Aquila & C. 10%")),
              (QStringList{QStringLiteral("L'Aquila & C. 10%"), QStringLiteral("l'aquila & c. 10% srl")}));
    EXPECT_EQ(cerca(QStringLiteral("AB_CD")), QStringList{QStringLiteral("AB_CD")});
    EXPECT_EQ(cerca(QStringLiteral("x\\y")), QStringList{QStringLiteral("x\\y")});
    // Rows 1, 3 and 8 contain a real percent sign.
    EXPECT_EQ(cerca(QStringLiteral("%")).size(), 3);
    EXPECT_EQ(cerca(QStringLiteral("_")), QStringList{QStringLiteral("AB_CD")});
}

// ---- GlobaliBanca -------------------------------------------------------

TEST(GlobaliBanca, UnSoloValorePerTuttoIlProgramma)
{
    // The function returns a reference to one shared string, so an assignment through one call is
    // seen by the next. The value must be empty on entry, and clearing it at the end leaves it
    // that way for other tests in the process.
    EXPECT_TRUE(GlobaliBanca::IdBancaPerModulo().isEmpty());
    GlobaliBanca::IdBancaPerModulo() = QStringLiteral("7");
    EXPECT_EQ(GlobaliBanca::IdBancaPerModulo(), QStringLiteral("7"));
    EXPECT_EQ(&GlobaliBanca::IdBancaPerModulo(), &GlobaliBanca::IdBancaPerModulo());
    GlobaliBanca::IdBancaPerModulo().clear();
}

} // namespace
