// "Stampa" in the F24 window: the values the window shows now, stored or
// not, printed on three pages through the print dialog.
#include <QFileInfo>
#include <QTemporaryDir>

#include "FinestraF24Dati.h"
#include "app/appoggioSQLite.h"
#include "app/stampa/ModuliStampabili.h"
#include "forms/f24/ui/RegistraF24.h"
#include "InterazionePdf.h"

namespace
{

class StampaFinestra : public FinestraF24Dati
{
protected:
    SeamPdf pdf;
    QTemporaryDir cartella;
};

} // namespace

TEST_F(StampaFinestra, StampaMetteIValoriDellaFinestraSuTrePagine)
{
    digita(QStringLiteral("codfisc"), QStringLiteral("rssmra80a01h501u"));
    digita(QStringLiteral("cognome"), QStringLiteral("Rossi"));
    digita(QStringLiteral("ErarioCodiceTributo"), QStringLiteral("4001"), 0);
    digita(QStringLiteral("ErarioDebito"), QStringLiteral("1.234,5"), 0);
    digita(QStringLiteral("ErarioCredito"), QStringLiteral("10"), 1);
    digita(QStringLiteral("iban"), QStringLiteral("IT60X0542811101000000123456"));
    const auto prima = f->valori();

    pdf->filePdf = cartella.filePath(QStringLiteral("f24.pdf"));
    QTest::mouseClick(f->PushButton4(), Qt::LeftButton);

    EXPECT_EQ(pdf->dialoghiStampa, 1);
    EXPECT_TRUE(pdf->messaggi.isEmpty());
    // A print changes nothing: the form is neither stored nor altered.
    EXPECT_EQ(f->valori(), prima);
    EXPECT_EQ(conta(QStringLiteral("deleghef24")), 0);
    EXPECT_TRUE(f->isVisible());

    ASSERT_EQ(paginePdf(pdf->filePdf), 3);
    const auto parole = parolePdf(pdf->filePdf);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        double x0 = 0, x1 = 0;
        // The tax code upper-cased, one box every 14 points from 113 on 119.
        EXPECT_EQ(rigaPdf(parole, p, 119, 100, 340, &x0), QStringLiteral("R S S M R A 8 0 A 0 1 H 5 0 1 U"));
        EXPECT_NEAR(x0, 113, 1.0);
        // Erario row 0 on 249: the debit ends at 387; row 1's credit at 471.
        EXPECT_EQ(rigaPdf(parole, p, 249, 150, 200), QStringLiteral("4001"));
        EXPECT_EQ(rigaPdf(parole, p, 249, 320, 390, nullptr, &x1), QStringLiteral("1234 50"));
        EXPECT_NEAR(x1, 387, 1.0);
        EXPECT_EQ(rigaPdf(parole, p, 261, 400, 475, nullptr, &x1), QStringLiteral("10 00"));
        EXPECT_NEAR(x1, 471, 1.0);
        // The grand total at 552 on 714.
        EXPECT_EQ(rigaPdf(parole, p, 714, 400, 560, nullptr, &x1), QStringLiteral("1224 50"));
        EXPECT_NEAR(x1, 552, 1.0);
        // The IBAN on page 1 only.
        const QString iban = rigaPdf(parole, p, 807, 120, 400);
        EXPECT_EQ(
            QString(iban).remove(QLatin1Char(' ')), p == 1 ? QStringLiteral("60X0542811101000000123456") : QString());
    }
}

TEST_F(StampaFinestra, UnImportoIlleggibileRifiutaLaStampaSenzaToccareLaFinestra)
{
    const struct {
        const char* campo;
        int riga;
        const char* testo;
        const char* messaggio;
    } casi[] = {
        { "ErarioDebito", 0, "1 000,00", "Importo non valido nella sezione Erario, riga 1: correggerlo prima di stampare" },
        { "ErarioDebito", 0, "abc", "Importo non valido nella sezione Erario, riga 1: correggerlo prima di stampare" },
        { "InpsCredito", 2, "5,0,0", "Importo non valido nella sezione INPS, riga 3: correggerlo prima di stampare" },
    };
    digita(QStringLiteral("codfisc"), QStringLiteral("RSSMRA80A01H501U"));
    digita(QStringLiteral("ErarioDebito"), QStringLiteral("10,00"), 1);
    pdf->filePdf = cartella.filePath(QStringLiteral("f24.pdf"));
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        digita(QString::fromLatin1(c.campo), QString::fromUtf8(c.testo), c.riga);
        const auto prima = f->valori();
        pdf->messaggi.clear();
        QTest::mouseClick(f->PushButton4(), Qt::LeftButton);
        EXPECT_EQ(pdf->messaggi, QStringList { QString::fromUtf8(c.messaggio) });
        // No page setup, no print dialog, no job; the window as it was.
        EXPECT_EQ(pdf->dialoghiFormato, 0);
        EXPECT_EQ(pdf->dialoghiStampa, 0);
        EXPECT_FALSE(QFileInfo::exists(pdf->filePdf));
        EXPECT_EQ(f->valori(), prima);
        EXPECT_TRUE(f->isVisible());
        digita(QString::fromLatin1(c.campo), QString(), c.riga);
    }
    // Once corrected, it prints.
    QTest::mouseClick(f->PushButton4(), Qt::LeftButton);
    EXPECT_EQ(pdf->dialoghiStampa, 1);
    EXPECT_TRUE(QFileInfo::exists(pdf->filePdf));
}

TEST_F(StampaFinestra, AnnullareIlDialogoNonStampaENonDiceNulla)
{
    digita(QStringLiteral("codfisc"), QStringLiteral("RSSMRA80A01H501U"));
    pdf->filePdf = cartella.filePath(QStringLiteral("f24.pdf"));
    pdf->esitiDialoghi = { true, false }; // page setup (first print), then the print dialog
    QTest::mouseClick(f->PushButton4(), Qt::LeftButton);
    EXPECT_EQ(pdf->dialoghiFormato, 1);
    EXPECT_EQ(pdf->dialoghiStampa, 1);
    EXPECT_TRUE(pdf->messaggi.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf->filePdf));
    EXPECT_TRUE(f->isVisible());
}

TEST_F(StampaFinestra, IlModuloArchiviatoSiLeggeEControllaComeNellaFinestra)
{
    // Batch printing reads a stored form through the family the F24 area
    // registers, with the same amount check as the window.
    registraModuloF24();
    const ModuliStampabili::Famiglia* fam = ModuliStampabili::trova(QStringLiteral("deleghef24"));
    ASSERT_NE(fam, nullptr);
    contribuenti();
    sql(QStringLiteral("insert into deleghef24 (id, idintestazione, erariodebito0, inpsdebito1) values"
                       " (7, 3, '12,50', '1 000,00'), (8, 3, '12,50', '3,00'), (9, 99, '', '')"));
    const auto letto = [&](qint64 id) { return fam->leggi(appoggioSQLite::db(), id); };
    const auto sbagliato = letto(7);
    ASSERT_TRUE(sbagliato.has_value());
    EXPECT_EQ(fam->importoNonValido(*sbagliato),
        QStringLiteral("Importo non valido nella sezione INPS, riga 2: correggerlo prima di stampare"));
    const auto buono = letto(8);
    ASSERT_TRUE(buono.has_value());
    EXPECT_EQ(fam->importoNonValido(*buono), QString());
    EXPECT_EQ(buono->value(QStringLiteral("codfisc")), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(buono->value(QStringLiteral("erariodebito0")), QStringLiteral("12,50"));
    // A form whose taxpayer is gone reads with an empty taxpayer; a row gone reads nothing.
    EXPECT_EQ(letto(9)->value(QStringLiteral("codfisc")), QString());
    EXPECT_FALSE(letto(10).has_value());
    EXPECT_EQ(fam->prepara(), QString());
}
