// The whole road of an ordinary F24 as a user walks it, with mouse and
// keyboard: "Nuovo" under "Modelli F24" in the main window, a tax code and
// Tab, amounts in three sections, a bank from the picker, "Archivia"; then the
// taxpayer from the list of taxpayers, "Vedi" on the form, "Stampa" to a PDF
// file. Runs only when BRIVON_STRADA names the folder for what it leaves
// behind (strada_finestra.png, strada_f24.pdf and its first page as
// strada_f24.png), on a real display, for instance:
//   xvfb-run -a -s "-screen 0 1280x900x24" env QT_QPA_PLATFORM=xcb BRIVON_STRADA=shots
//       build/tests/test_forms_f24_ui --gtest_filter='Strada*'
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/ui/ListaPigra.h"
#include <functional>

#include "InterazionePdf.h"
#include "app/appoggioSQLite.h"
#include "common/Fixture.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24/ui/RegistraF24.h"
#include "navigation/ui/FGSourceList.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "support/ControlloVersione.h"

namespace
{

class Strada : public BancaDatiProva
{
protected:
    // As at start-up: the F24 area registers its door to stored forms.
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        registraModuloF24();
    }

    void TearDown() override
    {
        ForzaQuit = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ForzaQuit = false;
        BancaDatiProva::TearDown();
    }

    static bool attiva(QWidget* w)
    {
        w->raise();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w, 5000);
    }

    static void clic(QWidget* w, QPoint punto = {})
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, punto.isNull() ? w->rect().center() : punto);
        QCoreApplication::sendPostedEvents(); // what the click posted (layouts, focus) before the next step
    }

    // A row of the navigation tree, by its text.
    static QPoint rigaMenu(FGSourceList* m, const QString& testo, int dopo = 0)
    {
        for (qint64 r = dopo; r < m->ListCount(); ++r)
            if (m->RowText(r) == testo)
                return QPoint(120, int(r) * 20 + 10);
        ADD_FAILURE() << "riga " << testo.toStdString();
        return {};
    }
    static int indiceMenu(FGSourceList* m, const QString& testo)
    {
        for (qint64 r = 0; r < m->ListCount(); ++r)
            if (m->RowText(r) == testo)
                return int(r);
        return -1;
    }

    // Opens a group of the navigation and clicks one of its entries.
    static void voce(FGSourceList* m, const QString& gruppo, const QString& testo)
    {
        const int g = indiceMenu(m, gruppo);
        ASSERT_GE(g, 0);
        if (m->RowText(g + 1) != QLatin1String("Nuovo") && m->RowText(g + 1) != QLatin1String("Nuova"))
            QTest::mouseDClick(m->viewport(), Qt::LeftButton, {}, QPoint(120, g * 20 + 10));
        // the group open: its first entry under it
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m->RowText(g + 1) == QLatin1String("Nuovo") || m->RowText(g + 1) == QLatin1String("Nuova");
        })) << gruppo.toStdString();
        clic(m->viewport(), rigaMenu(m, testo, g + 1));
    }

    // Clicks into a field of the F24 window (bringing its tab forward) and
    // types the text.
    static void scrivi(FinestraNuovoF24* f, const QString& nome, const QString& testo, int riga = -1)
    {
        QLineEdit* e = f->campo(nome, riga);
        ASSERT_NE(e, nullptr) << nome.toStdString();
        for (QWidget* p = e; p; p = p->parentWidget()) {
            const int i = f->TabPanel1()->indexOf(p);
            if (i >= 0 && f->TabPanel1()->currentIndex() != i) {
                QTabBar* barra = f->TabPanel1()->tabBar();
                clic(barra, barra->tabRect(i).center());
            }
        }
        clic(e);
        QTest::keyClicks(e, testo);
    }

    // Runs `passo` once `pronto` holds, while a modal window waits.
    static void quandoPronto(std::function<bool()> pronto, std::function<void()> passo, int tentativi = 100)
    {
        QTimer::singleShot(50, [=] {
            if (pronto() || tentativi <= 0)
                passo();
            else
                quandoPronto(pronto, passo, tentativi - 1);
        });
    }
};

} // namespace

TEST_F(Strada, DalNuovoModelloAllaStampa)
{
    const QString cartella = qEnvironmentVariable("BRIVON_STRADA");
    if (cartella.isEmpty())
        GTEST_SKIP() << "BRIVON_STRADA non impostata";
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QDir uscita(cartella);

    // Stored earlier in the registers: one taxpayer, two banks.
    sql(QStringLiteral(
        "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso, comunenascita,"
        " provnascita, comunedomicilio, provdomicilio, viaecivico) values (1, 'RSSMRA70C05H501U', 'Rossi',"
        " 'Mario', 5, 3, 1970, 'M', 'Roma', 'RM', 'Milano', 'MI', 'Via Dante 7')"));
    sql(QStringLiteral(
        "insert into banche (id, nome, agenzia, prov, abi, cab, cc, iban) values"
        " (1, 'Banca di Prova', 'Agenzia 12', 'MI', '03069', '09606', '100000123456',"
        " 'IT60X0542811101000000123456'), (2, 'Cassa Rurale', 'Sede', 'TN', '08000', '01800', '999', '')"));

    SeamPdf pdf;
    pdf->filePdf = uscita.filePath(QStringLiteral("strada_f24.pdf"));
    QFile::remove(pdf->filePdf);

    // The main window: "Nuovo" under "Modelli F24".
    FinestraPrincipale* principale = FinestraPrincipale::istanza();
    principale->show();
    ASSERT_TRUE(attiva(principale));
    FGSourceList* menu = principale->MenuPrincipale();
    voce(menu, QStringLiteral("Modelli F24"), QStringLiteral("Nuovo"));
    FinestraNuovoF24* f = FinestraNuovoF24::aperta();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(attiva(f));
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Archivia"));
    EXPECT_FALSE(f->BottoneModifica()->isEnabled());

    // Part of the tax code and Tab: the taxpayer comes from the register.
    scrivi(f, QStringLiteral("codfisc"), QStringLiteral("rssmra70"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f->valore(QStringLiteral("codfisc")), QStringLiteral("RSSMRA70C05H501U"));
    EXPECT_EQ(f->valore(QStringLiteral("ViaeCivico")), QStringLiteral("Via Dante 7"));
    EXPECT_EQ(f->IdIntestazione, 1);
    scrivi(f, QStringLiteral("codfiscCoobl"), QStringLiteral("BNCLGU80A01F205X"));

    // Amounts in three sections.
    scrivi(f, QStringLiteral("ErarioCodiceTributo"), QStringLiteral("4001"), 0);
    scrivi(f, QStringLiteral("ErarioAnno"), QStringLiteral("2023"), 0);
    scrivi(f, QStringLiteral("ErarioDebito"), QStringLiteral("1.250,00"), 0);
    scrivi(f, QStringLiteral("ErarioCodiceTributo"), QStringLiteral("6099"), 1);
    scrivi(f, QStringLiteral("ErarioAnno"), QStringLiteral("2023"), 1);
    scrivi(f, QStringLiteral("ErarioCredito"), QStringLiteral("50"), 1);
    scrivi(f, QStringLiteral("InpsCodiceSede"), QStringLiteral("5100"), 0);
    scrivi(f, QStringLiteral("InpsCausale"), QStringLiteral("DM10"), 0);
    scrivi(f, QStringLiteral("InpsMatricola"), QStringLiteral("1234567890"), 0);
    scrivi(f, QStringLiteral("InpsDa"), QStringLiteral("012023"), 0);
    scrivi(f, QStringLiteral("InpsA"), QStringLiteral("122023"), 0);
    scrivi(f, QStringLiteral("InpsDebito"), QStringLiteral("300,25"), 0);
    scrivi(f, QStringLiteral("LocaliCodEnte"), QStringLiteral("H501"), 0);
    scrivi(f, QStringLiteral("LocaliAcc"), QStringLiteral("X"), 0);
    scrivi(f, QStringLiteral("LocaliNimm"), QStringLiteral("1"), 0);
    scrivi(f, QStringLiteral("LocaliCodiceTributo"), QStringLiteral("3918"), 0);
    scrivi(f, QStringLiteral("LocaliAnno"), QStringLiteral("2023"), 0);
    scrivi(f, QStringLiteral("LocaliDebito"), QStringLiteral("420"), 0);
    EXPECT_EQ(f->valore(QStringLiteral("totalecomplessivo")), QStringLiteral("1920,25"));

    // The bank: part of its name and Return; the picker lists it, the user
    // clicks its row and "Seleziona".
    scrivi(f, QStringLiteral("DelegaData"), QStringLiteral("16012024"));
    bool sceltaFatta = false;
    quandoPronto(
        [] {
            FinestraElencoBancheSel* s = FinestraElencoBancheSel::aperta();
            return s && s->isVisible() && s->isActiveWindow();
        },
        [&] {
            FinestraElencoBancheSel* s = FinestraElencoBancheSel::aperta();
            if (!s)
                return;
            auto* lista = s->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
            if (lista->righe() > 0)
                clic(lista->viewport(), lista->rettangoloRiga(0).center());
            clic(s->findChild<QPushButton*>(QStringLiteral("BottoneVedi")));
            sceltaFatta = true;
        });
    scrivi(f, QStringLiteral("DelegaIrrevocabile"), QStringLiteral("prova"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(sceltaFatta);
    EXPECT_EQ(f->valore(QStringLiteral("DelegaIrrevocabile")), QStringLiteral("Banca di Prova"));
    EXPECT_EQ(f->valore(QStringLiteral("abiRisc")), QStringLiteral("03069"));
    EXPECT_EQ(f->valore(QStringLiteral("DelegaData")), QStringLiteral("16012024"));

    // A picture of the filled window, on its Erario tab and on its Delega tab.
    QCoreApplication::sendPostedEvents(); // laid out before its picture
    EXPECT_TRUE(f->grab().save(uscita.filePath(QStringLiteral("strada_finestra_delega.png"))));
    f->TabPanel1()->setCurrentIndex(1);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(f->grab().save(uscita.filePath(QStringLiteral("strada_finestra.png"))));

    // "Archivia": stored, the window closes.
    clic(f->BottoneArchivia());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraNuovoF24::aperta(), nullptr);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24")).toInt(), 1);
    EXPECT_EQ(valoreSql(QStringLiteral("select idintestazione from deleghef24")).toInt(), 1);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 1);

    // The taxpayer, from the list of taxpayers: "Vedi".
    ASSERT_TRUE(attiva(principale));
    voce(menu, QStringLiteral("Anagrafiche"), QStringLiteral("Elenco"));
    FinestraElencoAnagrafiche* elenco = FinestraElencoAnagrafiche::aperta();
    ASSERT_NE(elenco, nullptr);
    ASSERT_TRUE(attiva(elenco));
    auto* contribuenti = elenco->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
    ASSERT_EQ(contribuenti->righe(), 1);
    clic(contribuenti->viewport(), contribuenti->rettangoloRiga(0).center());
    clic(elenco->findChild<QPushButton*>(QStringLiteral("BottoneVedi")));
    FinestraNuovaAnagrafica* anagrafica = FinestraNuovaAnagrafica::aperta();
    ASSERT_NE(anagrafica, nullptr);
    ASSERT_TRUE(attiva(anagrafica));

    // Its F24 forms, then "Vedi" on the form just stored.
    auto* schede = anagrafica->findChild<QTabWidget*>(QStringLiteral("TabPanel1"));
    auto* moduli = anagrafica->findChild<QTreeWidget*>(QStringLiteral("ListaF24"));
    for (int i = 0; i < schede->count(); ++i)
        if (schede->widget(i)->isAncestorOf(moduli))
            clic(schede->tabBar(), schede->tabBar()->tabRect(i).center());
    ASSERT_EQ(moduli->topLevelItemCount(), 1);
    clic(moduli->viewport(), moduli->visualItemRect(moduli->topLevelItem(0)).center());
    clic(anagrafica->findChild<QPushButton*>(QStringLiteral("BottoneVediF24")));
    f = FinestraNuovoF24::aperta();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(attiva(f));
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Duplica"));
    EXPECT_TRUE(f->BottoneModifica()->isEnabled());
    EXPECT_EQ(f->valore(QStringLiteral("totalecomplessivo")), QStringLiteral("1920,25"));

    // "Stampa", to a PDF file from the print dialog.
    clic(f->PushButton4());
    EXPECT_EQ(pdf->dialoghiStampa, 1);
    EXPECT_TRUE(pdf->messaggi.isEmpty()) << pdf->messaggi.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(paginePdf(pdf->filePdf), 3);
    const auto parole = parolePdf(pdf->filePdf);
    EXPECT_EQ(rigaPdf(parole, 1, 141, 100, 300), QStringLiteral("ROSSI"));
    EXPECT_EQ(rigaPdf(parole, 1, 714, 400, 560), QStringLiteral("1920 25"));
    EXPECT_EQ(rigaPdf(parole, 1, 56, 300, 560), QStringLiteral("BANCA DI PROVA"));

    // Page 1 as a picture, to look at.
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
            QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf->filePdf,
            uscita.filePath(QStringLiteral("strada_f24")) });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(uscita.filePath(QStringLiteral("strada_f24.png"))));
}
