// The F24 with identification elements printed through the Qt drawing into
// a PDF and read back with poppler: three pages, the values where the layout
// puts them. BRIVON_PDF_F24EID=<file> keeps a copy of the PDF for a look at
// it (laid over the blank official form).
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/stampa/TestoPdf.h"
#include "forms/comune/PdfModulo.h"
#include "forms/f24elements/ModuloF24EIDiProva.h"
#include "forms/f24elements/StampaF24EI.h"

TEST(PdfF24EI, TrePagineEValoriAlLoroPostoEntroUnPunto)
{
    Immagini::impostaCartella(QStringLiteral(":/immagini"));
    Immagini::dimenticaTutte();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f24eid.pdf"));
    ASSERT_TRUE(scriviPdfModulo(file, [](Disegno& d) { StampaF24EI::disegna(moduloCompleto(), d); }));
    copiaPdfSeRichiesta(file, "BRIVON_PDF_F24EID");

    ASSERT_EQ(paginePdf(file), 3);
    const auto parole = parolePdf(file);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        double x0 = 0, x1 = 0;
        EXPECT_EQ(rigaPdf(parole, p, 119, 100, 340, &x0), QStringLiteral("R S S M R A 7 0 C 0 5 H 5 0 1 U"));
        EXPECT_NEAR(x0, 113, 1.0);
        // The first payment row on 320, its amount ending at 558.
        EXPECT_EQ(rigaPdf(parole, p, 320, 300, 420), QStringLiteral("941T 2023"));
        EXPECT_EQ(rigaPdf(parole, p, 320, 480, 570, nullptr, &x1), QStringLiteral("234 50"));
        EXPECT_NEAR(x1, 558, 1.0);
        EXPECT_EQ(rigaPdf(parole, p, 320 + 27 * 12, 480, 570, nullptr, &x1), QStringLiteral("1000 00"));
        EXPECT_NEAR(x1, 558, 1.0);
        EXPECT_EQ(rigaPdf(parole, p, 700, 480, 570, nullptr, &x1), QStringLiteral("1234 50"));
        EXPECT_NEAR(x1, 558, 1.0);
        // The debit account on page 1 only.
        EXPECT_EQ(rigaPdf(parole, p, 793, 100, 150).isEmpty(), p != 1);
    }
}
