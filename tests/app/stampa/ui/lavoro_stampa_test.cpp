// A print job on QPrinter: the stored page setup, the print dialog or none,
// the sheet drawn from its corner, and one message when a job cannot run.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <sys/resource.h>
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

// A form with just the three fields the tests look for on the page; the other fields are absent
// from the map.
StampaF24::Valori modulo()
{
    StampaF24::Valori v;
    v.insert(QStringLiteral("codfisc"), QStringLiteral("RSSMRA70C05H501U"));
    v.insert(QStringLiteral("erariodebito0"), QStringLiteral("1.234,5"));
    v.insert(QStringLiteral("iban"), QStringLiteral("IT60X0542811101000000123456"));
    return v;
}

// Pairs the image check, whose non-empty text stops the job, with the drawing. The values are
// copied into the closure, but the counter is only pointed to and must outlive the job. It goes up
// before drawing starts, so zero means the drawing was never reached.
LavoroStampa::Lavoro lavoroF24(const StampaF24::Valori& v, int* disegni = nullptr)
{
    return { [] { return StampaF24::verificaImmagini(); },
        [v, disegni](Disegno& d) {
            if (disegni)
                ++*disegni;
            StampaF24::disegna(v, d);
        } };
}

// Runs each test with the built-in page images, a stored page format and its own output folder.
// The image folder and the image cache are shared by the whole process, so they are set here and
// put back afterwards.
class LavoroStampaTest : public CartellaDatiProva
{
protected:
    void SetUp() override
    {
        CartellaDatiProva::SetUp();
        m_cartella = Immagini::cartella();
        Immagini::impostaCartella(QStringLiteral(":/immagini"));
        // Images already loaded from the previous folder would otherwise still be served.
        Immagini::dimenticaTutte();
        // A stored print format, so that no page-setup dialog comes first.
        StampaLista::GeneraFormatoDiStampa();
        // Reset after the format is generated, so that the tests count only the dialogs their own
        // jobs open.
        seam->dialoghiFormato = 0;
    }
    void TearDown() override
    {
        // The folder goes back before the base fixture is torn down, and the cache is emptied so
        // that no test image reaches later tests.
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
    // The first option, true, asks for no print dialog; the dialog test below passes false.
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo()), { true, file, nullptr }), Esito::Stampato);
    EXPECT_EQ(seam->dialoghiStampa, 0);
    EXPECT_EQ(seam->dialoghiFormato, 0);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    ASSERT_EQ(paginePdf(file), 3);

    // The printer's margins move nothing: the first box of the tax code at
    // 113 on baseline 119, the debit ending at 387 on 249, the IBAN at 134.
    const auto parole = parolePdf(file);
    // Gives the first match on the page, or a default word whose page is 0. Since real pages count
    // from 1, page 0 means not found.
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
        // The amount 1.234,5 is printed as "1234 50", and pdftotext splits it at the blank. "50"
        // is therefore the word that ends at the right edge.
        const ParolaPdf cent = trova(p, QStringLiteral("50"));
        EXPECT_NEAR(cent.xMax, 387, 1.0) << p;
        EXPECT_NEAR(cent.yMax - 2.12, 249, 1.0) << p;
    }
    // The IBAN loses its leading IT, so the first box holds the 6 of "60X...". The tax code has no
    // 6 that could be mistaken for it.
    EXPECT_NEAR(trova(1, QStringLiteral("6")).xMin, 134, 1.0);
    EXPECT_EQ(trova(2, QStringLiteral("6")).pagina, 0); // no IBAN on page 2
}

// The job carries the title of the form it prints (in a PDF, its title);
// a job without one is titled after the program.
TEST_F(LavoroStampaTest, IlLavoroPortaIlTitoloDelModulo)
{
    // Anchored to the start of a line in pdfinfo's output. A missing title line gives an empty
    // string, which fails both comparisons below.
    const auto titoloPdf = [](const QString& file) {
        const QString info = eseguiStrumento(QStringLiteral("pdfinfo"), {file});
        const auto m = QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
                           .match(info);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    LavoroStampa::Lavoro l = lavoroF24(modulo());
    l.titolo = QStringLiteral("Brivon – F24 Rossi 16022024");
    EXPECT_EQ(LavoroStampa::esegui(l, {true, pdf("titolo.pdf"), nullptr}), Esito::Stampato);
    EXPECT_EQ(titoloPdf(pdf("titolo.pdf")), l.titolo);
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo()), {true, pdf("senza.pdf"), nullptr}), Esito::Stampato);
    EXPECT_EQ(titoloPdf(pdf("senza.pdf")), QStringLiteral("Brivon"));
}

TEST_F(LavoroStampaTest, ConDialogoAnnullatoNienteStampatoNienteDetto)
{
    const QString file = pdf("annullato.pdf");
    // Sets the answer of the print dialog: false stands for Cancel, true for confirmation.
    seam->esitiDialoghi = { false };
    int disegni = 0;
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo(), &disegni), { false, file, nullptr }), Esito::Annullato);
    EXPECT_EQ(seam->dialoghiStampa, 1);
    EXPECT_EQ(disegni, 0);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_FALSE(QFile::exists(file));

    seam->esitiDialoghi = { true };
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo(), &disegni), { false, file, nullptr }), Esito::Stampato);
    // The counter runs on from the cancelled attempt, hence 2.
    EXPECT_EQ(seam->dialoghiStampa, 2);
    EXPECT_EQ(paginePdf(file), 3);
}

TEST_F(LavoroStampaTest, ImmagineCheNonSiCaricaAnnullaConUnMessaggio)
{
    QTemporaryDir vuota;
    // This is the only image in the new folder, so the check has to stop at another page, and the
    // message names page 2.
    QFile::copy(QStringLiteral(":/immagini/Nf24icimodc.jpg"), vuota.filePath(QStringLiteral("Nf24icimodc.jpg")));
    Immagini::impostaCartella(vuota.path());
    Immagini::dimenticaTutte();

    const QString file = pdf("fallito.pdf");
    int disegni = 0;
    // The dialog is asked for here, so a count of zero below shows that the check comes first.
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
    // The empty first member means a job without a check, which must still run. The exception
    // comes after some text is already drawn, and its own message must reach the user unchanged.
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
    // The folder "manca" does not exist, so the output cannot be opened and drawing must not
    // begin.
    const QString file = m_dir.filePath(QStringLiteral("manca/f24.pdf"));
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo(), &disegni), {true, file, nullptr}), Esito::Fallito);
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Impossibile aprire la stampante: stampa annullata.")});
    EXPECT_EQ(disegni, 0);
}

TEST_F(LavoroStampaTest, LottoSenzaDialoghiSiFermaAlPrimoErrore)
{
    int disegni = 0;
    // The first job prints, the second fails its check and the third must never start. That leaves
    // one job printed and one drawing counted; a third job run by mistake would make it two.
    QList<LavoroStampa::Lavoro> lotto = {
        lavoroF24(modulo(), &disegni),
        { [] {
             return QStringLiteral("Impossibile caricare l'immagine della pagina 3 del modello F24: stampa annullata.");
         },
            [&disegni](Disegno&) { ++disegni; } },
        lavoroF24(modulo(), &disegni),
    };
    // Starts at a value no batch can return, so that the 1 below must have been written by the
    // call.
    int stampati = -1;
    // The dialog option is false as in the dialog test, yet a batch opens no dialog.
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

namespace
{

// Width x height in points of every page, as pdfinfo reports them.
QList<QSizeF> dimensioniPagine(const QString& file)
{
    // Given a page range, pdfinfo prints one "Page n size" line for each page, which is the form
    // the expression matches. Without a range it prints a single "Page size" line that would not
    // match. If the tool fails the list is empty.
    const QString info = eseguiStrumento(
        QStringLiteral("pdfinfo"), { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), file });
    QList<QSizeF> r;
    static const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        r << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return r;
}

} // namespace

// Whatever page the stored format names, the form is printed on A4 portrait,
// whole: nothing drawn falls outside the sheet, the IBAN at the foot of the
// first page included.
TEST_F(LavoroStampaTest, SempreSuA4VerticaleQualunqueSiaIlFormato)
{
    const struct {
        const char* nome;
        QPageSize pagina;
        QPageLayout::Orientation orientamento;
    } formati[] = {
        { "A4 verticale", QPageSize(QPageSize::A4), QPageLayout::Portrait },
        { "A4 orizzontale", QPageSize(QPageSize::A4), QPageLayout::Landscape },
        { "Letter", QPageSize(QPageSize::Letter), QPageLayout::Portrait },
    };
    for (const auto& f : formati) {
        SCOPED_TRACE(f.nome);
        StampaLista::FormatoPagina formato;
        formato.pagina = f.pagina;
        formato.orientamento = f.orientamento;
        formato.margini = QMarginsF(20, 20, 20, 20);
        // The format passes through the stored preferences, because the job takes no format as an
        // argument.
        ASSERT_TRUE(StampaLista::ScriviFormatoInPrefs(StampaLista::testoFormato(formato)));

        const QString file = pdf("formato.pdf");
        ASSERT_EQ(LavoroStampa::esegui(lavoroF24(modulo()), { true, file, nullptr }), Esito::Stampato);
        const QList<QSizeF> pagine = dimensioniPagine(file);
        ASSERT_EQ(pagine.size(), 3);
        for (const QSizeF& p : pagine) {
            // A4 portrait is 210 x 297 mm, or 595.28 x 841.89 points. Letter (612 x 792) or a
            // landscape sheet would fall outside the tolerance.
            EXPECT_NEAR(p.width(), 595.28, 0.5);
            EXPECT_NEAR(p.height(), 841.89, 0.5);
        }
        bool iban = false;
        for (const ParolaPdf& w : parolePdf(file)) {
            EXPECT_TRUE(w.xMin >= 0 && w.xMax <= 595.3 && w.yMin >= 0 && w.yMax <= 841.9) << w.testo.toStdString();
            // A landscape A4 sheet is only 595 points high, so an IBAN digit lower than that
            // proves the foot of the portrait page was not cut off.
            if (w.pagina == 1 && w.testo == QLatin1String("6") && w.yMin > 595)
                iban = true;
        }
        EXPECT_TRUE(iban);
        EXPECT_TRUE(seam->messaggi.isEmpty());
    }

    // A printer that gives back any other sheet gets a refusal.
    const struct {
        QPageLayout layout;
        bool accettato;
    } fogli[] = {
        { QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)), true },
        { QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()), false },
        { QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()), false },
    };
    // Margins play no part in the answer, while either a turned sheet or another size is enough
    // for a refusal.
    for (const auto& f : fogli)
        EXPECT_EQ(LavoroStampa::foglioA4Verticale(f.layout), f.accettato);
    EXPECT_FALSE(LavoroStampa::testoFoglioNonA4().isEmpty());
}

// A PDF that cannot be written whole (a disk that fills up: here a limit on
// the size of the files this process writes) aborts the job with a message
// and leaves nothing under the chosen name: a file already there stays as it
// was, and no temporary file is left beside it.
TEST_F(LavoroStampaTest, PdfSuDiscoPienoAnnullaENonLasciaFile)
{
    QTemporaryDir cartella;
    const QString nuovo = cartella.filePath(QStringLiteral("nuovo.pdf"));
    const QString esistente = cartella.filePath(QStringLiteral("esistente.pdf"));
    {
        // The inner scope closes the file, so its content is on disk before the job runs.
        QFile f(esistente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("versione precedente");
    }

    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error that the job can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit prima {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &prima), 0);
    for (const QString& file : { nuovo, esistente }) {
        SCOPED_TRACE(file.toStdString());
        seam->messaggi.clear();
        rlimit limite = prima;
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, which stays as it was.
        limite.rlim_cur = 40 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
        const Esito e = LavoroStampa::esegui(lavoroF24(modulo()), { true, file, nullptr });
        // Restored before the job's result is checked, because a failing ASSERT returns at once
        // and would leave the limit on for the tests that follow.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &prima), 0);

        EXPECT_EQ(e, Esito::Fallito);
        ASSERT_EQ(seam->messaggi.size(), 1);
        EXPECT_TRUE(seam->messaggi[0].startsWith(QStringLiteral("Impossibile scrivere il file "))) << seam->messaggi[0].toStdString();
    }
    EXPECT_FALSE(QFile::exists(nuovo));
    QFile f(esistente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("versione precedente"));
    // Hidden files are listed too, so a temporary file with a leading dot would also be found.
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("esistente.pdf") });
    std::signal(SIGXFSZ, SIG_DFL);

    // With room again the same job is printed whole.
    EXPECT_EQ(LavoroStampa::esegui(lavoroF24(modulo()), { true, nuovo, nullptr }), Esito::Stampato);
    EXPECT_EQ(paginePdf(nuovo), 3);
}
