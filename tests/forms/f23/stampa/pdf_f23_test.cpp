// The F23 printed through the Qt drawing into a PDF and read back with
// poppler: three pages, the account debited on the first only, on its
// baseline. BRIVON_PDF_F23=<file> keeps a copy of the PDF for a look at it
// (tools/pagine_f24/sovrapponi_pagine.sh).
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/stampa/TestoPdf.h"
#include "forms/comune/PdfModulo.h"
#include "forms/f23/StampaF23.h"

TEST(PdfF23, TrePagineEIlContoAddebitatoSullaPrima)
{
    Immagini::impostaCartella(QStringLiteral(":/immagini"));
    Immagini::dimenticaTutte();
    StampaF23::Valori v;
    const std::pair<const char*, const char*> campi[] = {
        { "codfisc", "RSSMRA70C05H501U" }, { "cognome", "Rossi" }, { "nome", "Mario" },
        { "erariocodicetributo0", "9A1T" }, { "erariorateazione0", "imposta" }, { "erariodebito0", "123,45" },
        { "delegairrevocabile", "banca uno" }, { "delegadata", "16012024" }, { "abirisc", "03069" },
        { "cabrisc", "09606" }, { "conto", "000012345678" }, { "abi", "03069" }, { "cab", "01600" },
    };
    for (const auto& [k, t] : campi)
        v.insert(QString::fromLatin1(k), QString::fromLatin1(t));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f23.pdf"));
    ASSERT_TRUE(scriviPdfModulo(file, [&v](Disegno& d) { StampaF23::disegna(v, d); }));
    copiaPdfSeRichiesta(file, "BRIVON_PDF_F23");

    ASSERT_EQ(paginePdf(file), 3);
    const auto parole = parolePdf(file);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(rigaPdf(parole, p, 226, 40, 300), QStringLiteral("ROSSI"));
        EXPECT_EQ(rigaPdf(parole, p, 737, 150, 330), QStringLiteral("03069 09606"));
        double x0 = 0;
        EXPECT_EQ(rigaPdf(parole, p, 773, 40, 300, &x0), p == 1 ? QStringLiteral("000012345678 03069 01600") : QString());
        if (p == 1) {
            EXPECT_NEAR(x0, 65, 1.0);
        }
    }
}
