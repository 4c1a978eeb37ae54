/*
 * Tests the page format used for printing, from its text form to the preferences file and the
 * printer. The first tests turn formats into text and back and give the reader damaged variants;
 * the others run the commands on a test data folder, with DialogoFormato answering for the
 * page-setup dialog. A format can be held in memory, in formatodistampa(), and in the file at
 * percorsoPreferenze(). The fixture empties the first before and after each test, which is how a
 * test imitates a new run of the program.
 */
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <optional>

#include "app/StampaLista.h"
#include "app/ui/StampaListaUi.h"
#include "common/Fixture.h"

using StampaLista::FormatoPagina;

namespace {

FormatoPagina formato(QPageSize::PageSizeId id, QPageLayout::Orientation o, QMarginsF m, const QString& stampante = {})
{
    FormatoPagina f;
    f.pagina = QPageSize(id);
    f.orientamento = o;
    // Margins are in points: a later test reads them back from the printer with QPageLayout::Point
    // and expects the same numbers.
    f.margini = m;
    f.stampante = stampante;
    return f;
}

QByteArray contenuto(const QString& percorso)
{
    QFile f(percorso);
    // A file that cannot be opened gives a marker, so a comparison can tell it from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<assente>");
}

void scrivi(const QString& percorso, const QByteArray& dati)
{
    QFile f(percorso);
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// A page-setup dialog that records the page it was opened on and, when it
// is confirmed, leaves the printer set to `scelta`.
class DialogoFormato : public InterazioneRegistrata {
public:
    std::optional<FormatoPagina> scelta;
    QList<QPageLayout> iniziali;

    bool dialogoFormatoPagina(QPrinter& p, QWidget* w) override
    {
        // Recorded before the base call, because impostaFormato below changes this same printer
        // and the tests want the page as the dialog found it.
        iniziali << p.pageLayout();
        // The base class gives the answer queued in esitiDialoghi. Tests that queue nothing count
        // on a confirmation.
        const bool ok = InterazioneRegistrata::dialogoFormatoPagina(p, w);
        // Confirmed without a scelta, the dialog leaves the printer's page as it came.
        if (ok && scelta)
            StampaLista::impostaFormato(p, *scelta);
        return ok;
    }
};

} // namespace

TEST(FormatoTesto, IlTestoRestituisceLoStessoFormato)
{
    FormatoPagina personalizzato;
    // ExactMatch keeps Qt from taking 200 x 300 points for a standard size that is merely close,
    // so the text has to carry the dimensions themselves.
    personalizzato.pagina = QPageSize(QSizeF(200, 300), QPageSize::Point, QString(), QPageSize::ExactMatch);
    personalizzato.margini = QMarginsF(1.5, 2.25, 3, 4);
    // The Letter case has a left margin of 10 mm in points, 10 * 72 / 25.4 = 28.346456692913385: a
    // long fraction that must survive the trip through text.
    const FormatoPagina casi[] = {
        formato(QPageSize::A4, QPageLayout::Portrait, {}),
        formato(QPageSize::A5, QPageLayout::Landscape, QMarginsF(10, 20, 30, 40), QStringLiteral("HP LaserJet 4")),
        formato(QPageSize::Letter, QPageLayout::Portrait, QMarginsF(28.346456692913385, 0, 0, 0.1)),
        personalizzato,
    };
    for (const FormatoPagina& f : casi) {
        const QString t = StampaLista::testoFormato(f);
        const auto letto = StampaLista::formatoDaTesto(t);
        ASSERT_TRUE(letto.has_value()) << t.toStdString();
        EXPECT_TRUE(*letto == f) << t.toStdString();
    }
}

TEST(FormatoTesto, UnaRigaPerStampante)
{
    // Written as it is, the name would spill onto a second line reading margini=1,1,1,1 and pass
    // for the margins. The break becomes a space instead, so the name stays on its own line and
    // the margins stay zero.
    const QString t = StampaLista::testoFormato(
        formato(QPageSize::A4, QPageLayout::Portrait, {}, QStringLiteral("Ufficio\nmargini=1,1,1,1")));
    const auto letto = StampaLista::formatoDaTesto(t);
    ASSERT_TRUE(letto.has_value()) << t.toStdString();
    EXPECT_EQ(letto->stampante, QStringLiteral("Ufficio margini=1,1,1,1"));
    EXPECT_EQ(letto->margini, QMarginsF());
}

TEST(FormatoTesto, TestiNonNostriNonDannoFormato)
{
    // The replaced texts below differ from this good one by a single change, so a refusal can only
    // come from that change.
    const QString buono = StampaLista::testoFormato(formato(QPageSize::A4, QPageLayout::Portrait, QMarginsF(1, 1, 1, 1)));
    // If the searched words are not in the text, it comes back unchanged and still valid, and the
    // EXPECT_FALSE below fails. A change in the written form therefore cannot quietly turn a case
    // into one that tests nothing.
    auto sostituisci = [&](const char* da, const char* a) {
        QString t = buono;
        t.replace(QString::fromLatin1(da), QString::fromLatin1(a));
        return t;
    };
    // Syntax is not enough, the values must make sense too: margins of 400 and 400 points exceed
    // the 595 points of an A4 page's width. A repeated key, a misspelt one, a missing one and a
    // text cut in half are refused whole; no partial format comes back.
    const QString casi[] = {
        QString(),
        QStringLiteral("\n\n"),
        QStringLiteral("ciao"),
        QString::fromLatin1("\x01\x02\xff\xfe binario"),
        QStringLiteral("<?xml version=\"1.0\"?><pagina/>"),
        sostituisci("BrivonFormatoStampa=1", "BrivonFormatoStampa=2"),
        sostituisci("BrivonFormatoStampa=1\n", ""),
        sostituisci("pagina=A4", "pagina=Z99"),
        sostituisci("orientamento=verticale", "orientamento=obliquo"),
        sostituisci("margini=1,1,1,1", "margini=1,1,1"),
        sostituisci("margini=1,1,1,1", "margini=-1,1,1,1"),
        sostituisci("margini=1,1,1,1", "margini=nan,1,1,1"),
        sostituisci("margini=1,1,1,1", "margini=400,1,400,1"),
        sostituisci("margini=1,1,1,1", "margini=1,1,1,1\nmargini=2,2,2,2"),
        sostituisci("dimensioni=", "dimensione="),
        sostituisci("stampante=\n", ""),
        buono.left(buono.size() / 2),
    };
    EXPECT_TRUE(StampaLista::formatoDaTesto(buono).has_value());
    for (const QString& t : casi)
        EXPECT_FALSE(StampaLista::formatoDaTesto(t).has_value()) << t.toStdString();
}

class FormatoDiStampaTest : public CartellaDatiProva {
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the dialog is swapped in and out
        // while the test's data folder is in place.
        CartellaDatiProva::SetUp();
        auto d = std::make_unique<DialogoFormato>();
        // Ownership passes to Interazione on the next line. This pointer is good until TearDown,
        // where the object handed back by imposta is dropped and destroyed.
        dialogo = d.get();
        m_precedente = Interazione::imposta(std::move(d));
        StampaLista::formatodistampa().clear();
    }
    void TearDown() override
    {
        Interazione::imposta(std::move(m_precedente));
        StampaLista::formatodistampa().clear();
        CartellaDatiProva::TearDown();
    }
    QString file() const { return StampaLista::percorsoPreferenze(); }

    DialogoFormato* dialogo = nullptr;
    // The Interazione found in place before the test, owned here until TearDown puts it back.
    std::unique_ptr<Interazione> m_precedente;
    const FormatoPagina a5 = formato(QPageSize::A5, QPageLayout::Landscape, QMarginsF(10, 20, 30, 40));
};

TEST_F(FormatoDiStampaTest, FileNellaCartellaConfig)
{
    EXPECT_EQ(file(), cartellaConfig() + QStringLiteral("/zorivirivavudodu"));
}

TEST_F(FormatoDiStampaTest, AnnullatoSenzaFileScriveIlFormatoDiPartenza)
{
    dialogo->esitiDialoghi = {false};
    StampaLista::GeneraFormatoDiStampa();
    EXPECT_EQ(dialogo->dialoghiFormato, 1);
    // Cancelling is no choice for this run, so memory stays empty, yet the file gets the format
    // the dialog started from.
    EXPECT_TRUE(StampaLista::formatodistampa().isEmpty());
    const auto letto = StampaLista::formatoDaTesto(StampaLista::LeggiFormatoDaPrefs());
    ASSERT_TRUE(letto.has_value());
    QPrinter predefinita;
    EXPECT_TRUE(*letto == StampaLista::formatoDaStampante(predefinita));
}

TEST_F(FormatoDiStampaTest, ConfermatoSostituisceIlFileEFaDaPartenza)
{
    dialogo->scelta = a5;
    // The chosen page, on the printer the dialog started from (the default
    // one, when the machine has a print queue).
    FormatoPagina atteso = a5;
    atteso.stampante = StampaLista::formatoDaStampante(QPrinter()).stampante;
    StampaLista::GeneraFormatoDiStampa();
    auto letto = StampaLista::formatoDaTesto(StampaLista::LeggiFormatoDaPrefs());
    ASSERT_TRUE(letto.has_value());
    EXPECT_TRUE(*letto == atteso) << StampaLista::testoFormato(*letto).toStdString();
    EXPECT_EQ(StampaLista::formatodistampa(), StampaLista::LeggiFormatoDaPrefs());

    // The next dialog in this run starts from the confirmed format.
    dialogo->esitiDialoghi = {false};
    StampaLista::GeneraFormatoDiStampa();
    // Entry 0 is the page of the first dialog, entry 1 that of the second. Cancelling the second
    // leaves the confirmed format in the file.
    ASSERT_EQ(dialogo->iniziali.size(), 2);
    EXPECT_TRUE(dialogo->iniziali[1].pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(dialogo->iniziali[1].orientation(), QPageLayout::Landscape);
    letto = StampaLista::formatoDaTesto(StampaLista::LeggiFormatoDaPrefs());
    ASSERT_TRUE(letto.has_value());
    EXPECT_TRUE(*letto == atteso);
}

TEST_F(FormatoDiStampaTest, NuovaEsecuzioneParteDalPredefinitoEAnnullareNonToccaIlFile)
{
    QDir().mkpath(cartellaConfig());
    const QString salvato = StampaLista::testoFormato(a5);
    ASSERT_TRUE(StampaLista::ScriviFormatoInPrefs(salvato));
    dialogo->esitiDialoghi = {false};
    StampaLista::GeneraFormatoDiStampa();
    ASSERT_EQ(dialogo->iniziali.size(), 1);
    // The A5 landscape in the file does not feed the dialog: with formatodistampa() empty it opens
    // on the printer's own page. The file counts when printing, through applicaFormato.
    EXPECT_EQ(dialogo->iniziali[0].orientation(), QPrinter().pageLayout().orientation());
    EXPECT_FALSE(dialogo->iniziali[0].pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(contenuto(file()), salvato.toUtf8());
}

TEST_F(FormatoDiStampaTest, PrimaStampaSenzaFileMostraIlDialogoUnaVolta)
{
    dialogo->scelta = a5;
    QPrinter prima;
    // With no format in memory and none on file, applicaFormato opens the dialog itself and
    // applies the answer to this same printer.
    EXPECT_TRUE(StampaLista::applicaFormato(prima));
    EXPECT_EQ(dialogo->dialoghiFormato, 1);
    EXPECT_TRUE(prima.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(prima.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(prima.pageLayout().margins(QPageLayout::Point), QMarginsF(10, 20, 30, 40));

    // A batch goes on without asking again.
    QPrinter seconda;
    EXPECT_TRUE(StampaLista::applicaFormato(seconda));
    EXPECT_EQ(dialogo->dialoghiFormato, 1);
    EXPECT_EQ(seconda.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(FormatoDiStampaTest, PrimaStampaAnnullataProsegueColPredefinito)
{
    dialogo->esitiDialoghi = {false};
    QPrinter p;
    const QPageLayout predefinito = p.pageLayout();
    // Cancelling still returns true: the print goes on with the default page. A damaged file, in a
    // later test, gives false instead.
    EXPECT_TRUE(StampaLista::applicaFormato(p));
    EXPECT_EQ(dialogo->dialoghiFormato, 1);
    EXPECT_TRUE(p.pageLayout().isEquivalentTo(predefinito));
    EXPECT_TRUE(QFile::exists(file()));
}

TEST_F(FormatoDiStampaTest, FileRovinatoOVuotoLasciaIPredefinitiSenzaDialogo)
{
    QDir().mkpath(cartellaConfig());
    // The length is given because the second text starts with a zero byte, where a plain C string
    // would end; 6 counts its five characters and the terminator. The third has a line in the
    // right form, but one key alone is not a format.
    for (const QByteArray& dati : {QByteArray(), QByteArray("\x00\x01zzz", 6), QByteArray("pagina=A5\n")}) {
        scrivi(file(), dati);
        QPrinter p;
        const QPageLayout predefinito = p.pageLayout();
        // A file that is there but unreadable is not treated like a missing one: no dialog opens,
        // and the printer keeps its page.
        EXPECT_FALSE(StampaLista::applicaFormato(p));
        EXPECT_TRUE(p.pageLayout().isEquivalentTo(predefinito));
    }
    EXPECT_EQ(dialogo->dialoghiFormato, 0);
}

TEST_F(FormatoDiStampaTest, StampaSuPdfNonCambiaDestinazione)
{
    QDir().mkpath(cartellaConfig());
    FormatoPagina f = a5;
    f.stampante = QStringLiteral("Stampante che non esiste");
    ASSERT_TRUE(StampaLista::ScriviFormatoInPrefs(StampaLista::testoFormato(f)));
    QPrinter p;
    // The .pdf suffix makes QPrinter write a PDF. The stored printer name, which matches no queue,
    // must not undo that, while the stored orientation still applies.
    p.setOutputFileName(m_tmp.path() + QStringLiteral("/prova.pdf"));
    EXPECT_TRUE(StampaLista::applicaFormato(p));
    EXPECT_EQ(p.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(p.outputFileName(), m_tmp.path() + QStringLiteral("/prova.pdf"));
    EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(FormatoDiStampaTest, FileNonScrivibileLoDiceSenzaFermarsi)
{
    // The config folder is a plain file: nothing can be written in it.
    QDir().mkpath(m_tmp.path());
    scrivi(cartellaConfig(), "non una cartella");
    dialogo->scelta = a5;
    StampaLista::GeneraFormatoDiStampa();
    ASSERT_EQ(dialogo->messaggi.size(), 1);
    EXPECT_TRUE(dialogo->messaggi[0].startsWith(QStringLiteral("Impossibile salvare il formato di stampa")));
    QPrinter p;
    StampaLista::applicaFormato(p); // asks again, says so again, prints on
    EXPECT_EQ(dialogo->dialoghiFormato, 2);
}
