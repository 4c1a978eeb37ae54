// The ordinary F24 printed through the Qt drawing into a PDF and read back
// with poppler: three pages, the values where the layout puts them.
// BRIVON_PDF_F24=<file> keeps a copy of the PDF for a look at it.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/stampa/TestoPdf.h"
#include "forms/comune/PdfModulo.h"
#include "common/StampaQt.h"
#include "forms/f24/StampaF24.h"
#include "forms/f24/stampa/ModuloDiProva.h"

TEST(PdfF24, TrePagineEValoriAlLoroPostoEntroUnPunto)
{
    Immagini::impostaCartella(QStringLiteral(":/immagini"));
    Immagini::dimenticaTutte();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f24.pdf"));
    ASSERT_TRUE(scriviPdfModulo(file, [](Disegno& d) { StampaF24::disegna(moduloCompleto(), d); }));
    copiaPdfSeRichiesta(file, "BRIVON_PDF_F24");

    ASSERT_EQ(paginePdf(file), 3);
    const auto parole = parolePdf(file);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        double x0 = 0, x1 = 0;
        // Tax code: one box every 14 points from 113 on baseline 119.
        EXPECT_EQ(rigaPdf(parole, p, 119, 100, 340, &x0), QStringLiteral("R S S M R A 7 0 C 0 5 H 5 0 1 U"));
        EXPECT_NEAR(x0, 113, 1.0);
        EXPECT_EQ(rigaPdf(parole, p, 141, 100, 300), QStringLiteral("ROSSI"));
        // Erario rows on 249 + 12 r: the debit ends at 387, the credit at 471.
        for (int r = 0; r < 6; ++r) {
            const double y = 249 + 12 * r;
            EXPECT_EQ(rigaPdf(parole, p, y, 150, 200, &x0), QStringLiteral("40%1a").arg(r));
            EXPECT_NEAR(x0, 155, 1.0);
            EXPECT_EQ(rigaPdf(parole, p, y, 320, 390, nullptr, &x1), QStringLiteral("1234 50"));
            EXPECT_NEAR(x1, 387, 1.0);
            EXPECT_EQ(rigaPdf(parole, p, y, 400, 475, nullptr, &x1), QStringLiteral("10 00"));
            EXPECT_NEAR(x1, 471, 1.0);
        }
        // Erario totals and balance on 320, the balance ending at 554.
        EXPECT_EQ(rigaPdf(parole, p, 320, 470, 560, &x0, &x1), QStringLiteral("+ 7347 00"));
        EXPECT_NEAR(x0, 473, 1.0);
        EXPECT_NEAR(x1, 554, 1.0);
        // Regioni: a negative balance prints only its sign.
        EXPECT_EQ(rigaPdf(parole, p, 487, 470, 560), QStringLiteral("-"));
        // Deduction ending at 144 on 585.
        EXPECT_EQ(rigaPdf(parole, p, 585, 80, 150, nullptr, &x1), QStringLiteral("200 00"));
        EXPECT_NEAR(x1, 144, 1.0);
        // The grand total at 552 on 714.
        EXPECT_EQ(rigaPdf(parole, p, 714, 400, 560, nullptr, &x1), QStringLiteral("8560 00"));
        EXPECT_NEAR(x1, 552, 1.0);
        EXPECT_EQ(rigaPdf(parole, p, 56, 300, 560, &x0), QStringLiteral("BANCA DI PROVA"));
        EXPECT_NEAR(x0, 334, 1.0);
        // The IBAN from 134 on 807, page 1 only, without its "IT".
        const QString iban = rigaPdf(parole, p, 807, 120, 400, &x0);
        if (p == 1) {
            EXPECT_EQ(QString(iban).remove(QLatin1Char(' ')), QStringLiteral("60X0542811101000000123456"));
            EXPECT_NEAR(x0, 134, 1.0);
        } else {
            EXPECT_EQ(iban, QString());
        }
    }
}
