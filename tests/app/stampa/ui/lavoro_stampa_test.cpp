// A print job on QPrinter: the stored page setup, the print dialog or none,
// the sheet drawn from its corner, and one message when a job cannot run.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Immagini.h"
#include "app/stampa/TestoPdf.h"
#include "app/ui/StampaListaUi.h"
#include "app/ui/stampa/LavoroStampa.h"
#include "common/Fixture.h"
#include "forms/f24/StampaF24.h"

using LavoroStampa::Esito;

namespace
{

StampaF24::Valori modulo()
{
    StampaF24::Valori v;
    v.insert(QStringLiteral("codfisc"), QStringLiteral("RSSMRA70C05H501U"));
    v.insert(QStringLiteral("erariodebito0"), QStringLiteral("1.234,5"));
    v.insert(QStringLiteral("iban"), QStringLiteral("IT60X0542811101000000123456"));
    return v;
}

LavoroStampa::Lavoro lavoroF24(const StampaF24::Valori& v, int* disegni = nullptr)
{
    return { [] { return StampaF24::verificaImmagini(); },
        [v, disegni](Disegno& d) {
            if (disegni)
                ++*disegni;
            StampaF24::disegna(v, d);
        } };
}

class LavoroStampaTest : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        m_cartella = Immagini::cartella();
        Immagini::impostaCartella(QStringLiteral(":/immagini"));
        Immagini::dimenticaTutte();
        // A stored print format, so that no page-setup dialog comes first.
        StampaLista::GeneraFormatoDiStampa();
        seam->dialoghiFormato = 0;
    }
    void TearDown() override
    {
        Immagini::impostaCartella(m_cartella);
        Immagini::dimenticaTutte();
        CartellaDatiProva::TearDown();
    }
    QString pdf(const char* nome) const { return m_dir.filePath(QString::fromLatin1(nome)); }

    QTemporaryDir m_dir;
    QString m_cartella;
};

} // namespace

TEST_F(LavoroStampaTest, SenzaDialogoTrePagineDalloSpigoloDelFoglio)
{
    const QString file = pdf("f24.pdf");
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo()), { true, file, nullptr }), Esito::Stampato);
    EXPECT_EQ(seam->dialoghiStampa, 0);
    EXPECT_EQ(seam->dialoghiFormato, 0);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    ASSERT_EQ(paginePdf(file), 3);

    // The printer's margins move nothing: the first box of the tax code at
    // 113 on baseline 119, the debit ending at 387 on 249, the IBAN at 134.
    const auto parole = parolePdf(file);
    auto trova = [&](int p, const QString& t) {
        for (const ParolaPdf& w : parole)
            if (w.pagina == p && w.testo == t)
                return w;
        return ParolaPdf {};
    };
    for (int p = 1; p <= 3; ++p) {
        const ParolaPdf r = trova(p, QStringLiteral("R"));
        EXPECT_NEAR(r.xMin, 113, 1.0) << p;
        EXPECT_NEAR(r.yMax - 2.12, 119, 1.0) << p;
        const ParolaPdf cent = trova(p, QStringLiteral("50"));
        EXPECT_NEAR(cent.xMax, 387, 1.0) << p;
        EXPECT_NEAR(cent.yMax - 2.12, 249, 1.0) << p;
    }
    EXPECT_NEAR(trova(1, QStringLiteral("6")).xMin, 134, 1.0);
    EXPECT_EQ(trova(2, QStringLiteral("6")).pagina, 0); // no IBAN on page 2
}

TEST_F(LavoroStampaTest, ConDialogoAnnullatoNienteStampatoNienteDetto)
{
    const QString file = pdf("annullato.pdf");
    seam->esitiDialoghi = { false };
    int disegni = 0;
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo(), &disegni), { false, file, nullptr }), Esito::Annullato);
    EXPECT_EQ(seam->dialoghiStampa, 1);
    EXPECT_EQ(disegni, 0);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_FALSE(QFile::exists(file));

    seam->esitiDialoghi = { true };
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo(), &disegni), { false, file, nullptr }), Esito::Stampato);
    EXPECT_EQ(seam->dialoghiStampa, 2);
    EXPECT_EQ(paginePdf(file), 3);
}

TEST_F(LavoroStampaTest, ImmagineCheNonSiCaricaAnnullaConUnMessaggio)
{
    QTemporaryDir vuota;
    QFile::copy(QStringLiteral(":/immagini/Nf24icimodc.jpg"), vuota.filePath(QStringLiteral("Nf24icimodc.jpg")));
    Immagini::impostaCartella(vuota.path());
    Immagini::dimenticaTutte();

    const QString file = pdf("fallito.pdf");
    int disegni = 0;
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo(), &disegni), { false, file, nullptr }), Esito::Fallito);
    EXPECT_EQ(seam->messaggi,
        QStringList {
            QStringLiteral("Impossibile caricare l'immagine della pagina 2 del modello F24: stampa annullata.") });
    EXPECT_EQ(seam->dialoghiStampa, 0); // checked before anything is opened
    EXPECT_EQ(disegni, 0);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(LavoroStampaTest, ErroreDuranteIlDisegnoAnnullaIlLavoroConUnMessaggio)
{
    LavoroStampa::Lavoro l { {}, [](Disegno& d) {
                                d.testo(QStringLiteral("prima pagina"), 100, 100);
                                throw ErroreStampa(QStringLiteral("La stampante non ha accettato una nuova pagina."));
                            } };
    EXPECT_EQ(LavoroStampa::esegui(l, { true, pdf("interrotto.pdf"), nullptr }), Esito::Fallito);
    EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("La stampante non ha accettato una nuova pagina.") });
}

TEST_F(LavoroStampaTest, StampanteCheNonSiApreAnnullaConUnMessaggio)
{
    int disegni = 0;
    const QString file = m_dir.filePath(QStringLiteral("manca/f24.pdf"));
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo(), &disegni), {true, file, nullptr}), Esito::Fallito);
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Impossibile aprire la stampante: stampa annullata.")});
    EXPECT_EQ(disegni, 0);
}

TEST_F(LavoroStampaTest, LottoSenzaDialoghiSiFermaAlPrimoErrore)
{
    int disegni = 0;
    QList<LavoroStampa::Lavoro> lotto = {
        lavoroF24(modulo(), &disegni),
        { [] {
             return QStringLiteral("Impossibile caricare l'immagine della pagina 3 del modello F24: stampa annullata.");
         },
            [&disegni](Disegno&) { ++disegni; } },
        lavoroF24(modulo(), &disegni),
    };
    int stampati = -1;
    EXPECT_EQ(LavoroStampa::eseguiLotto(lotto, { false, pdf("lotto.pdf"), nullptr }, &stampati), Esito::Fallito);
    EXPECT_EQ(stampati, 1);
    EXPECT_EQ(disegni, 1);
    EXPECT_EQ(seam->dialoghiStampa, 0);
    EXPECT_EQ(seam->messaggi.size(), 1);

    seam->messaggi.clear();
    EXPECT_EQ(LavoroStampa::eseguiLotto(
                  { lavoroF24(modulo()), lavoroF24(modulo()) }, { false, pdf("lotto.pdf"), nullptr }, &stampati),
        Esito::Stampato);
    EXPECT_EQ(stampati, 2);
    EXPECT_TRUE(seam->messaggi.isEmpty());
}
