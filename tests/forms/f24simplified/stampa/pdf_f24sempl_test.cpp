// The simplified F24 printed through the Qt drawing into a PDF and read back
// with poppler: one page, the values of both copies where the layout puts
// them. BRIVON_PDF_F24SEMPL=<file> keeps a copy of the PDF, and
// BRIVON_PDF_F24SEMPL_VALORI=<file> one with the values alone (no page
// image), to lay over the official blank form.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/stampa/TestoPdf.h"
#include "forms/comune/PdfModulo.h"
#include "common/StampaQt.h"
#include "forms/f24simplified/StampaF24Sempl.h"

namespace
{

// Builds the one filled form that both PDFs are drawn from. Values go in as a user might type
// them, lower case and unpadded, so the expected texts show what printing does to them: day "5"
// comes out as "0 5" and "acconto imu" in capitals.
StampaF24Sempl::Valori compilato()
{
    StampaF24Sempl::Valori v;
    const std::pair<const char*, const char*> valori[] = {
        {"codfisc", "RSSMRA70C05H501U"},
        {"cognome", "Rossi"},
        {"nome", "Mario"},
        {"natogg", "5"},
        {"natomm", "3"},
        {"natoaaaa", "1970"},
        {"sesso", "m"},
        {"comunenascita", "Roma"},
        {"provnascita", "rm"},
        {"codfisccoobl", "VRDLGU75D10F205X"},
        {"codiceidentificativo", "02"},
        {"idoperaz", "ABC123456789012345"},
        {"delegairrevocabile", "Banca di Prova"},
        {"delegaagenzia", "Agenzia 12"},
        {"delegaprovincia", "mi"},
        {"delegadata", "16062024"},
        {"abirisc", "03069"},
        {"cabrisc", "09606"},
        {"iban", "IT60X0542811101000000123456"},
        {"annotazioni", "acconto imu"},
        {"selstampanota", "1"},
    };
    for (const auto& [k, t] : valori)
        v.insert(QString::fromLatin1(k), QString::fromLatin1(t));
    // Ten identical rows let one expected string serve for each of them. A row is worth 12345,67 -
    // 10,00 = 12335,67, so ten of them give the printed total of 123356,70.
    for (int r = 0; r < 10; ++r) {
        const QString n = QString::number(r);
        v.insert(QStringLiteral("sezione") + n, QStringLiteral("el"));
        v.insert(QStringLiteral("codtrib") + n, QStringLiteral("3918"));
        v.insert(QStringLiteral("codente") + n, QStringLiteral("h501"));
        v.insert(QStringLiteral("ravv") + n, QStringLiteral("x"));
        v.insert(QStringLiteral("immob") + n, QStringLiteral("x"));
        v.insert(QStringLiteral("acc") + n, QStringLiteral("x"));
        v.insert(QStringLiteral("saldo") + n, QStringLiteral("x"));
        v.insert(QStringLiteral("numimmob") + n, QStringLiteral("2"));
        v.insert(QStringLiteral("rateazione") + n, QStringLiteral("0101"));
        v.insert(QStringLiteral("annorif") + n, QStringLiteral("2024"));
        v.insert(QStringLiteral("detrazione") + n, QStringLiteral("200,00"));
        v.insert(QStringLiteral("debito") + n, QStringLiteral("12345,67"));
        v.insert(QStringLiteral("credito") + n, QStringLiteral("10,00"));
    }
    return v;
}

// A failed ASSERT_TRUE leaves only this helper; the calling test goes on with its next line.
void scrivi(const QString& file, bool conImmagine)
{
    ASSERT_TRUE(scriviPdfModulo(file, [conImmagine](Disegno& d) {
        if (conImmagine) {
            StampaF24Sempl::disegna(compilato(), d);
        } else {
            // The values are drawn here without going through disegna, so the font is chosen
            // first: a right-aligned text starts at its end point less its width, which depends on
            // the font.
            d.carattere(QStringLiteral("Arial"), 10);
            StampaF24Sempl::disegnaValori(compilato(), d);
        }
    }));
}


TEST(PdfF24Sempl, UnaPaginaEValoriDelleDueCopieAlLoroPosto)
{
    // The ":/" path reads the page image from the program's Qt resources. Images already loaded
    // are dropped so that none from another folder is used.
    Immagini::impostaCartella(QStringLiteral(":/immagini"));
    Immagini::dimenticaTutte();
    // The folder and its PDFs are deleted when the test ends, so copies to keep have to be taken
    // before that.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f24sempl.pdf"));
    scrivi(file, true);
    copiaPdfSeRichiesta(file, "BRIVON_PDF_F24SEMPL");
    const QString valori = dir.filePath(QStringLiteral("valori.pdf"));
    scrivi(valori, false);
    copiaPdfSeRichiesta(valori, "BRIVON_PDF_F24SEMPL_VALORI");

    ASSERT_EQ(paginePdf(file), 1);
    const auto parole = parolePdf(file);
    struct Copia
    {
        // Baselines in points, the first set for the top copy and the second for the bottom one.
        // Each is listed because the copies are not a constant distance apart: 104 to 510 is 406,
        // but 175 to 578 is 403.
        double codfisc, cognome, nascita, coobbligato, operazione, base, banca, data;
    } copie[] = {
        {104, 127, 150, 175, 187, 212, 48, 402},
        {510, 532, 555, 578, 592, 617, 453, 807},
    };
    for (const Copia& c : copie) {
        SCOPED_TRACE(c.codfisc);
        double x0 = 0, x1 = 0;
        // Each character sits in its own box and reads back as a separate word, hence the spaces
        // in the expected text. x0 receives the left edge of what was found.
        EXPECT_EQ(rigaPdf(parole, 1, c.codfisc, 100, 340, &x0), QStringLiteral("R S S M R A 7 0 C 0 5 H 5 0 1 U"));
        EXPECT_NEAR(x0, 113, 1.0);
        EXPECT_EQ(rigaPdf(parole, 1, c.cognome, 100, 560), QStringLiteral("ROSSI MARIO"));
        EXPECT_EQ(rigaPdf(parole, 1, c.nascita, 100, 230), QStringLiteral("0 5 0 3 1 9 7 0"));
        // The co-obligor's code and the two-digit identification code share a baseline, so the
        // range up to 560 picks up both and "0 2" closes the text.
        EXPECT_EQ(rigaPdf(parole, 1, c.coobbligato, 150, 560),
            QStringLiteral("V R D L G U 7 5 D 1 0 F 2 0 5 X 0 2"));
        EXPECT_EQ(rigaPdf(parole, 1, c.operazione, 300, 560, &x0), QStringLiteral("A B C 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5"));
        EXPECT_NEAR(x0, 311, 1.0);
        for (int r = 0; r < 10; ++r) {
            // Rows are 12 points apart: row 9 falls on 212 + 108 = 320 in the top copy and on 617
            // + 108 = 725 in the bottom one. The text expected there is EL, 3918, H501, four
            // ticks, 2, 0101 and 2024 run together.
            const double y = c.base + 12 * r;
            // (the boxes of the body code, 11 points apart, may read as one word)
            EXPECT_EQ(rigaPdf(parole, 1, y, 30, 335).remove(QLatin1Char(' ')), QStringLiteral("EL3918H501XXXX201012024"));
            // Amounts print without their decimal comma, with a gap between units and cents. Only
            // the right edge is checked, since the left one moves with the number of digits.
            EXPECT_EQ(rigaPdf(parole, 1, y, 320, 390, nullptr, &x1), QStringLiteral("200 00"));
            EXPECT_NEAR(x1, 388, 1.0);
            EXPECT_EQ(rigaPdf(parole, 1, y, 400, 472, nullptr, &x1), QStringLiteral("12345 67"));
            EXPECT_NEAR(x1, 470, 1.0);
            EXPECT_EQ(rigaPdf(parole, 1, y, 480, 552, nullptr, &x1), QStringLiteral("10 00"));
            EXPECT_NEAR(x1, 549, 1.0);
        }
        // The total one pitch below the last row.
        EXPECT_EQ(rigaPdf(parole, 1, c.base + 120, 400, 552, nullptr, &x1), QStringLiteral("123356 70"));
        EXPECT_NEAR(x1, 549, 1.0);
        EXPECT_EQ(rigaPdf(parole, 1, c.banca, 300, 560, &x0), QStringLiteral("BANCA DI PROVA"));
        EXPECT_NEAR(x0, 334, 1.0);
        // The date is boxed digit by digit, while the two bank codes on the same line print as
        // whole words.
        EXPECT_EQ(rigaPdf(parole, 1, c.data, 20, 300), QStringLiteral("1 6 0 6 2 0 2 4 03069 09606"));
    }
    // The note on the top copy only, the IBAN on the bottom one only.
    EXPECT_EQ(rigaPdf(parole, 1, 31, 130, 300), QStringLiteral("ACCONTO IMU"));
    // An empty string means that no word lies in the range. The line is the bottom copy's
    // counterpart of 31.
    EXPECT_EQ(rigaPdf(parole, 1, 437, 130, 300), QString());
    EXPECT_EQ(QString(rigaPdf(parole, 1, 748, 370, 560)).remove(QLatin1Char(' ')),
        QStringLiteral("60X0542811101000000123456"));
    EXPECT_EQ(rigaPdf(parole, 1, 343, 370, 560), QString());
}

} // namespace
