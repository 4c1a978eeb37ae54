// The whole road of an F23 as a user walks it, with mouse and keyboard:
// "Nuovo" under "Modelli F23", both holders by lookup, the bank by Return,
// eight rows, "Auto", "Archivia"; then the taxpayer window's F23 list,
// "Vedi", "Stampa" to a PDF file. Also a picture of every tab. Runs only
// when BRIVON_STRADA names the folder for what it leaves behind
// (f23_tab1.png to f23_tab5.png, strada_f23.pdf and its pages as PNG), on a
// real display, for instance:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb BRIVON_STRADA=shots
//       build/tests/test_forms_f23_ui --gtest_filter='StradaF23*'
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "app/ui/ListaPigra.h"
#include "FinestraF23Dati.h"
#include "forms/f23/ui/RegistraF23.h"
#include "forms/f24/ui/InterazionePdf.h"
#include "navigation/ui/FGSourceList.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "support/ControlloVersione.h"

namespace
{

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

class StradaF23 : public BancaDatiProva
{
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        m_cartella = qEnvironmentVariable("BRIVON_STRADA");
    }
    // Windows are closed and really deleted before the base class tears down, so none of them
    // outlives the test's database. ForzaQuit is true only while this happens.
    void TearDown() override
    {
        ForzaQuit = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // close() may only schedule a deletion, and no event loop is running here to carry it out,
        // so the deferred deletes are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ForzaQuit = false;
        BancaDatiProva::TearDown();
    }
    // Waits up to five seconds and returns false if the window never becomes active. Callers
    // assert on it because QApplication::focusWidget(), which receives the Tab and Return keys, is
    // null without an active window.
    static bool attiva(QWidget* w)
    {
        w->raise();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w, 5000);
    }
    // Without a point the click lands in the centre. QPoint(0, 0) counts as null too, so the exact
    // top left corner cannot be asked for.
    static void clic(QWidget* w, QPoint punto = {})
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, punto.isNull() ? w->rect().center() : punto);
        QCoreApplication::sendPostedEvents(); // what the click posted (layouts, focus) before the next step
    }
    // Opens a group of the navigation and clicks its entry `testo`.
    static void voce(FGSourceList* m, const QString& gruppo, const QString& testo)
    {
        int g = -1;
        for (qint64 r = 0; r < m->ListCount(); ++r)
            if (m->RowText(r) == gruppo)
                g = int(r);
        // A failed assertion leaves only this helper; the calling test goes on and stops at its
        // own next assertion.
        ASSERT_GE(g, 0);
        // A group counts as open when the row under it reads "Nuovo" or "Nuova". The double click
        // is sent only when that is not so. Rows are 20 pixels high, so row 3 is hit at y = 3 * 20
        // + 10 = 70.
        if (m->RowText(g + 1) != QLatin1String("Nuovo") && m->RowText(g + 1) != QLatin1String("Nuova"))
            QTest::mouseDClick(m->viewport(), Qt::LeftButton, {}, QPoint(120, g * 20 + 10));
        // the group open: its first entry under it
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m->RowText(g + 1) == QLatin1String("Nuovo") || m->RowText(g + 1) == QLatin1String("Nuova");
        })) << gruppo.toStdString();
        // The search starts below the group, since an entry such as "Nuovo" can appear under
        // several groups; the first match wins.
        for (qint64 r = g + 1; r < m->ListCount(); ++r)
            if (m->RowText(r) == testo) {
                clic(m->viewport(), QPoint(120, int(r) * 20 + 10));
                return;
            }
        ADD_FAILURE() << testo.toStdString();
    }
    // Clicks into a field (bringing its tab forward) and types the text.
    static void scrivi(FinestraNuovoF23* f, const QString& nome, const QString& testo, int riga = -1)
    {
        QLineEdit* e = f->campo(nome, riga);
        ASSERT_NE(e, nullptr) << nome.toStdString();
        // Climbs through the parents to find the page that holds the field. Its tab is clicked
        // only if it is not already in front.
        for (QWidget* p = e; p; p = p->parentWidget()) {
            const int i = f->TabPanel1()->indexOf(p);
            if (i >= 0 && f->TabPanel1()->currentIndex() != i) {
                QTabBar* barra = f->TabPanel1()->tabBar();
                clic(barra, barra->tabRect(i).center());
            }
        }
        // The click moves the focus as a user would, so the field left behind sees its focus go.
        // Text already in the field is not cleared first.
        clic(e);
        QTest::keyClicks(e, testo);
    }
    // Schedules a step for a window that a later, blocking call will open. The condition is tested
    // every 50 ms, for about five seconds with 100 attempts. After that the step runs anyway, so
    // it must check for itself that the window is there. The lambda copies its arguments because
    // this function returns long before the timer fires.
    static void quandoPronto(std::function<bool()> pronto, std::function<void()> passo, int tentativi = 100)
    {
        QTimer::singleShot(50, [=] {
            if (pronto() || tentativi <= 0)
                passo();
            else
                quandoPronto(pronto, passo, tentativi - 1);
        });
    }
    QString m_cartella;
};

} // namespace

TEST_F(StradaF23, DalNuovoModelloAllaStampa)
{
    // The skip returns from the test before the database is filled or a window opened.
    if (m_cartella.isEmpty())
        GTEST_SKIP() << "BRIVON_STRADA non impostata";
    ASSERT_TRUE(QDir().mkpath(m_cartella));
    const QDir uscita(m_cartella);
    registraModuloF23();

    // The two holders differ in code and surname, so each prefix typed below matches one of them.
    // Id 2 is the value expected later in IdIntestazione2 and in the saved row.
    sql(s("insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso, comunenascita,"
          " provnascita, comunedomicilio, provdomicilio, viaecivico) values"
          " (1, 'RSSMRA70C05H501U', 'Rossi', 'Mario', 5, 3, 1970, 'M', 'Roma', 'RM', 'Milano', 'MI', 'Via Dante 7'),"
          " (2, 'BNCLGU80A01F205X', 'Bianchi', 'Luigi', 1, 1, 1980, 'M', '', '', 'Pavia', 'PV', 'Via Po 2')"));
    sql(s("insert into banche (id, nome, agenzia, prov, abi, cab, cc, iban) values"
          " (1, 'Banca di Prova', 'Agenzia 12', 'MI', '03069', '09606', '100000123456', '')"));
    SeamPdf pdf;
    pdf->filePdf = uscita.filePath(s("strada_f23.pdf"));
    // A file left by an earlier run could otherwise pass for the one printed now.
    QFile::remove(pdf->filePdf);

    FinestraPrincipale* principale = FinestraPrincipale::istanza();
    principale->show();
    ASSERT_TRUE(attiva(principale));
    voce(principale->MenuPrincipale(), s("Modelli F23"), s("Nuovo"));
    FinestraNuovoF23* f = FinestraNuovoF23::aperta();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(attiva(f));
    EXPECT_FALSE(f->BottoneModifica()->isEnabled());

    // Both holders by lookup.
    scrivi(f, s("codfisc"), s("rssmra70"));
    // The lookup completes when Tab leaves the field. The first holder is found from the start of
    // the code, typed in lower case, and the second from the start of the surname, so both
    // directions are covered.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f->valore(s("cognome")), s("Rossi"));
    scrivi(f, s("cognome2"), s("bianc"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f->valore(s("codfisc2")), s("BNCLGU80A01F205X"));
    EXPECT_EQ(f->IdIntestazione2, 2);

    // The deed and eight rows.
    scrivi(f, s("EstremiCodiceUfficio"), s("T5A"));
    scrivi(f, s("EstremiSubCodice"), s("01"));
    scrivi(f, s("EstremiCodiceTerritoriale"), s("H501"));
    scrivi(f, s("EstremiContenzioso"), s("S"));
    scrivi(f, s("EstremiCausale"), s("RC"));
    scrivi(f, s("EstremiAnno"), s("2023"));
    scrivi(f, s("EstremiNumero"), s("000123456789012"));
    // The amounts mix a thousands point, a bare "7" and plain decimals. They add up to 1234,50,
    // which the total shows without a thousands point.
    const char* importi[] = { "100,00", "20,50", "3,05", "1.000,00", "7", "15,45", "50,00", "38,50" };
    for (int r = 0; r < 8; ++r) {
        // Gives 109T, 120T and so on up to 186T, each filling the four characters the field
        // accepts.
        scrivi(f, s("ErarioCodiceTributo"), QStringLiteral("%1").arg(109 + r * 11, 3, 10, QLatin1Char('0')) + s("T"), r);
        scrivi(f, s("ErarioRateazione"), QStringLiteral("tributo di prova %1").arg(r + 1), r);
        scrivi(f, s("ErarioDebito"), s(importi[r]), r);
        scrivi(f, s("ErarioCodDest"), s("E1"), r);
    }
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s("1234,50"));
    clic(f->BevelButton1());
    EXPECT_EQ(f->valore(s("TotaleErarioDebitoLettere")), s("MILLEDUECENTOTRENTAQUATTRO/50"));

    // The delegation: the bank by Return in the picker.
    scrivi(f, s("ConcessionarioDi"), s("Roma"));
    bool scelta = false;
    // Must be scheduled before Return is pressed: the key click is expected to come back only
    // after the picker has closed, so nothing written after it could operate the picker.
    quandoPronto(
        [] {
            FinestraElencoBancheSel* b = FinestraElencoBancheSel::aperta();
            return b && b->isVisible() && b->isActiveWindow();
        },
        [&] {
            // Fetched again because the step also runs when the attempts are used up. With no
            // picker it returns early, scelta stays false and the check after Return fails.
            FinestraElencoBancheSel* b = FinestraElencoBancheSel::aperta();
            if (!b)
                return;
            auto* lista = b->findChild<ListaPigra*>(s("ListaF24"));
            if (lista->righe() > 0)
                clic(lista->viewport(), lista->rettangoloRiga(0).center());
            clic(b->findChild<QPushButton*>(s("BottoneVedi")));
            scelta = true;
        });
    scrivi(f, s("DelegaIrrevocabile"), s("prova"));
    // Return searches the banks for "prova", which occurs in "Banca di Prova". The cab checked
    // below comes from that inserted row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(scelta);
    EXPECT_EQ(f->valore(s("cabRisc")), s("09606"));
    scrivi(f, s("DelegaData"), s("16012024"));
    scrivi(f, s("DelegaRiferimento"), s("RIF2024000000001"));
    // Set directly because scrivi works on QLineEdit fields and this one is a multi-line editor.
    f->Annotazioni()->setPlainText(s("Nota della delega"));

    // A picture of every tab.
    for (int i = 0; i < f->TabPanel1()->count(); ++i) {
        f->TabPanel1()->setCurrentIndex(i);
        QCoreApplication::sendPostedEvents(); // the tab laid out before its picture
        EXPECT_TRUE(f->grab().save(uscita.filePath(QStringLiteral("f23_tab%1.png").arg(i + 1))));
    }

    clic(f->BottoneArchivia());
    // The archived window goes away by deferred delete; without this the check for no open F23
    // window would come too early.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FinestraNuovoF23::aperta(), nullptr);
    EXPECT_EQ(valoreSql(s("select count(*) from deleghef23")).toInt(), 1);
    EXPECT_EQ(valoreSql(s("select idintestazione2 from deleghef23")).toInt(), 2);

    // The first holder in the taxpayer window: its F23 forms, "Vedi".
    ASSERT_TRUE(attiva(principale));
    voce(principale->MenuPrincipale(), s("Anagrafiche"), s("Elenco"));
    FinestraElencoAnagrafiche* elenco = FinestraElencoAnagrafiche::aperta();
    ASSERT_NE(elenco, nullptr);
    ASSERT_TRUE(attiva(elenco));
    auto* contribuenti = elenco->findChild<ListaPigra*>(s("ListaF24"));
    ASSERT_GE(contribuenti->righe(), 1);
    clic(contribuenti->viewport(), contribuenti->rettangoloRiga(0).center());
    clic(elenco->findChild<QPushButton*>(s("BottoneVedi")));
    FinestraNuovaAnagrafica* anagrafica = FinestraNuovaAnagrafica::aperta();
    ASSERT_NE(anagrafica, nullptr);
    ASSERT_TRUE(attiva(anagrafica));
    auto* schede = anagrafica->findChild<QTabWidget*>(s("TabPanel1"));
    auto* moduli = anagrafica->findChild<QTreeWidget*>(s("ListaF23"));
    // The page is found by what it contains, not by a fixed index. It must be in front before its
    // list and button can be clicked.
    for (int i = 0; i < schede->count(); ++i)
        if (schede->widget(i)->isAncestorOf(moduli))
            clic(schede->tabBar(), schede->tabBar()->tabRect(i).center());
    ASSERT_EQ(moduli->topLevelItemCount(), 1);
    clic(moduli->viewport(), moduli->visualItemRect(moduli->topLevelItem(0)).center());
    clic(anagrafica->findChild<QPushButton*>(s("BottoneVediF23")));
    // The earlier pointer refers to the window deleted after "Archivia", so f has to be fetched
    // anew.
    f = FinestraNuovoF23::aperta();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(attiva(f));
    // A saved form opened again shows "Duplica" on this button. The values checked next come from
    // the database, not from what was typed.
    EXPECT_EQ(f->BottoneArchivia()->text(), s("Duplica"));
    EXPECT_EQ(f->valore(s("TotaleErarioDebito")), s("1234,50"));
    EXPECT_EQ(f->valore(s("cognome2")), s("Bianchi"));

    // "Stampa" to a PDF file.
    clic(f->PushButton4());
    EXPECT_EQ(pdf->dialoghiStampa, 1);
    EXPECT_TRUE(pdf->messaggi.isEmpty()) << pdf->messaggi.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(paginePdf(pdf->filePdf), 3);
    const auto parole = parolePdf(pdf->filePdf);
    double x0 = 0, x1 = 0;
    // The code is printed one character at a time, so its letters come back as separate words.
    // Each call that is given &x0 overwrites it, so the position check must directly follow its
    // own line.
    EXPECT_EQ(rigaPdf(parole, 1, 249, 330, 570, &x0), s("R S S M R A 7 0 C 0 5 H 5 0 1 U"));
    EXPECT_NEAR(x0, 334, 1.0);
    // Stored as "Rossi", printed in capitals.
    EXPECT_EQ(rigaPdf(parole, 1, 226, 40, 200), s("ROSSI"));
    EXPECT_EQ(rigaPdf(parole, 2, 283, 40, 200), s("BIANCHI"));
    // The first row's 100,00 is printed as bare digits, without the comma. In the same way the
    // total 1234,50 reads 1 2 3 4 5 0 further down.
    EXPECT_EQ(rigaPdf(parole, 1, 428, 400, 490, &x0, &x1), s("1 0 0 0 0"));
    EXPECT_NEAR(x0, 409, 1.0);
    EXPECT_EQ(rigaPdf(parole, 3, 617, 380, 490, &x0), s("1 2 3 4 5 0"));
    // Comes to 396, with a tolerance of one unit for rounding.
    EXPECT_NEAR(x0, 487 - 13 * 7, 1.0);
    EXPECT_EQ(rigaPdf(parole, 1, 651, 30, 560), s("MILLEDUECENTOTRENTAQUATTRO/50"));
    EXPECT_EQ(rigaPdf(parole, 1, 773, 60, 300), s("100000123456 03069 09606"));
    // The bank details appear on page 1 but must be absent from the same place on page 2.
    EXPECT_EQ(rigaPdf(parole, 2, 773, 60, 300), QString());

    QProcess p;
    p.start(s("pdftoppm"), { s("-r"), s("100"), s("-png"), pdf->filePdf, uscita.filePath(s("strada_f23")) });
    // Also false when pdftoppm cannot be started, so the tool has to be installed. The exit code
    // means something only once the process has finished.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
}
