/*
 * Drives the taxpayer window and the taxpayer list as a user would, with clicks and keys, then
 * compares the fields, the lists of linked forms and the database rows. Each test starts from an
 * empty database, usually filled by contribuentiConModuli, and opens the window through mostrata,
 * which makes it active so that focus and key events reach it. Messages and beeps are read from
 * the fixture's seam. Closed windows go away only when smaltisci runs their deferred deletes, so
 * it comes before a check on aperta.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/ApritoreModuli.h"
#include "app/ui/ListaPigra.h"

#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24/ui/RegistraF24.h"
#include "registers/ArchivioAnagrafiche.h"
#include "registers/ui/FinestraElencoAnagrafiche.h"
#include "registers/ui/FinestraNuovaAnagrafica.h"
#include "registers/ui/FinestreRegistro.h"

namespace
{

const QString NonTrovata = QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!");

// The twelve fields of the window, in keyboard order.
QStringList testiCampi(FinestraNuovaAnagrafica* w)
{
    // Follows the order of ArchivioAnagrafiche::campi(), as scrivi does, so lists written and read
    // back line up by index: 0 is the tax code, 3 the day of birth, 4 the month.
    QStringList r;
    for (const auto& c : ArchivioAnagrafiche::campi())
        r << w->campo(QString::fromLatin1(c.controllo))->text();
    return r;
}

void scrivi(FinestraNuovaAnagrafica* w, const QStringList& valori)
{
    // QStringList::value gives an empty string past the end, so a short list also clears the
    // remaining fields. Three values set the code, surname and name and blank the other nine.
    int i = 0;
    for (const auto& c : ArchivioAnagrafiche::campi())
        w->campo(QString::fromLatin1(c.controllo))->setText(valori.value(i++));
}

QStringList righe(const QTreeWidget* l)
{
    // The loop runs one column past columnCount on purpose: the id of the form sits there, beyond
    // the visible date and total. A row therefore reads "01/02/2023|30,00|21".
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QStringList celle;
        for (int c = 0; c <= l->columnCount(); ++c)
            celle << l->topLevelItem(i)->text(c);
        r << celle.join(QLatin1Char('|'));
    }
    return r;
}

FinestraNuovaAnagrafica* mostrata()
{
    // istanza hands back the window already open, if there is one, so a second call within a test
    // continues with the same fields. The wait for activation matters to the tests that check
    // focusWidget.
    FinestraNuovaAnagrafica* w = FinestraNuovaAnagrafica::istanza();
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
}

} // namespace

class AnagraficaTest : public FinestreRegistroTest
{
protected:
    // "Vedi" opens the stored form through the door the F24 area registers
    // at start-up.
    void SetUp() override
    {
        // The base set-up runs first so that the database is ready before anything else happens.
        FinestreRegistroTest::SetUp();
        registraModuloF24();
    }

    // Three taxpayers with different links: Rossi (4) has F24 forms 11 and 12, and F23 form 21 as
    // second subject; Verdi (9) has F24 form 13 and the same F23 as first subject; Bianchi (2) has
    // none. Ids are inserted out of order, and Bianchi's code contains the letters RSSMRA that
    // open Rossi's, so a partial search can match both. Changing these rows shifts the counts
    // expected in most tests below.
    void contribuentiConModuli()
    {
        sql(QStringLiteral(
            "insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa, sesso,"
            " comunenascita, provnascita, comunedomicilio, provdomicilio, viaecivico) values"
            " (4, 'RSSMRA80A01H501U', 'Rossi', 'Mario', 1, 1, 1980, 'M', 'Roma', 'RM', 'Forlì', 'FC', 'Via Emilia 1'),"
            " (2, 'XRSSMRA99', 'Bianchi', 'Anna', 0, 0, 0, 'F', '', '', '', '', ''),"
            " (9, 'VRDLGU70', 'Verdi', 'Luigi', 3, 4, 1970, 'M', '', '', '', '', '')"));
        sql(QStringLiteral(
            "insert into deleghef24 (id, idintestazione, delegadata, totalecomplessivo) values"
            " (11, 4, '16/01/2023', '100,00'), (12, 4, '16/02/2023', '50,00'), (13, 9, '16/03/2023', '1,00')"));
        sql(QStringLiteral(
            "insert into deleghef23 (id, idintestazione, idintestazione2, delegadata, totaleerariodebito) values"
            " (21, 9, 4, '01/02/2023', '30,00')"));
    }
};

TEST_F(AnagraficaTest, SiApreVuotaConLeSueMisure)
{
    // Two calls must give the same pointer, since the rest of the program reaches the open window
    // this way.
    FinestraNuovaAnagrafica* w = FinestraNuovaAnagrafica::istanza();
    EXPECT_EQ(w, FinestraNuovaAnagrafica::istanza());
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Intestazione anagrafica"));
    EXPECT_EQ(w->centralWidget()->size(), QSize(700, 450));
    EXPECT_NE(w->menuBar(), nullptr);
    EXPECT_EQ(ctrl<QTabWidget>(w, "TabPanel1")->tabText(0), QStringLiteral("Intestazione"));
    EXPECT_EQ(ctrl<QTabWidget>(w, "TabPanel1")->tabText(1), QStringLiteral("Deleghe collegate"));
    EXPECT_EQ(ctrl<QTabWidget>(w, "TabPanel1")->currentIndex(), 0);
    EXPECT_EQ(ctrl<QTreeWidget>(w, "ListaF24")->headerItem()->text(0), QStringLiteral("Data"));
    EXPECT_EQ(ctrl<QTreeWidget>(w, "ListaF23")->headerItem()->text(1), QStringLiteral("Totale"));
    // The four buttons act on a selected row, so they start disabled. "PushButton2" is enabled
    // even with nothing loaded; pressing it then gives a beep, as the test of the change shows.
    for (QPushButton* b : { ctrl<QPushButton>(w, "BottoneVediF24"), ctrl<QPushButton>(w, "BottoneEliminaF24"),
             ctrl<QPushButton>(w, "BottoneVediF23"), ctrl<QPushButton>(w, "BottoneEliminaF23") })
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(ctrl<QPushButton>(w, "PushButton2")->isEnabled());
    EXPECT_EQ(w->IdIntestazione, 0);
    // Controls sit where the layout puts them, whatever their container.
    EXPECT_EQ(ctrl<QLineEdit>(w, "codfisc")->mapTo(w->centralWidget(), QPoint()), QPoint(126, 46));
    EXPECT_EQ(ctrl<QPushButton>(w, "PushButton3")->mapTo(w->centralWidget(), QPoint()), QPoint(331, 388));
    // 32767 is the default maximum length of a QLineEdit, so the last two entries check that no
    // limit was set on those fields.
    const struct {
        const char* campo;
        int limite;
    } limiti[] = { { "codfisc", 16 }, { "natogg", 2 }, { "natomm", 2 }, { "natoaaaa", 4 }, { "sesso", 1 },
        { "ProvNascita", 2 }, { "ProvDomicilio", 2 }, { "cognome", 32767 }, { "ViaeCivico", 32767 } };
    for (const auto& l : limiti)
        EXPECT_EQ(w->campo(QString::fromLatin1(l.campo))->maxLength(), l.limite) << l.campo;
}

TEST_F(AnagraficaTest, ArchiviaSalvaIlGiornoComeNumeroEIlCaricamentoLoMostraSenzaZero)
{
    FinestraNuovaAnagrafica* w = mostrata();
    // Day and month carry a leading zero so that the round trip shows: "05" and "01" are stored as
    // 5 and 1, and come back as "5" and "1".
    const QStringList valori = { QStringLiteral("RSSMRA80A05H501U"), QStringLiteral("Rossi"), QStringLiteral("Mario"),
        QStringLiteral("05"), QStringLiteral("01"), QStringLiteral("1980"), QStringLiteral("M"), QStringLiteral("Roma"),
        QStringLiteral("RM"), QStringLiteral("Forlì"), QStringLiteral("FC"), QStringLiteral("Via Emilia 1") };
    scrivi(w, valori);
    QTest::mouseClick(ctrl<QPushButton>(w, "PushButton1"), Qt::LeftButton);
    // The window closes itself after a successful save, but its deletion is still queued; without
    // this call aperta could not be expected to be null.
    smaltisci();
    EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), nullptr);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_EQ(valoreSql(QStringLiteral("select natogg || '/' || natomm from intestazioni")).toString(),
        QStringLiteral("5/1"));

    // The table holds just the row saved above, so no filter is needed to find its id.
    const QString id = valoreSql(QStringLiteral("select id from intestazioni")).toString();
    FinestraNuovaAnagrafica* nuova = mostrata();
    // The window opened after the save must be a fresh one: twelve empty strings, with nothing
    // left from the previous taxpayer.
    EXPECT_EQ(testiCampi(nuova), QStringList(12, QString()));
    nuova->RecuperoDatiDaDB(id);
    QStringList attesi = valori;
    attesi[3] = QStringLiteral("5");
    attesi[4] = QStringLiteral("1");
    EXPECT_EQ(testiCampi(nuova), attesi);
    EXPECT_EQ(nuova->IdIntestazione, id.toLongLong());

    // Loaded: "Archivia" now does nothing and the window stays.
    QTest::mouseClick(ctrl<QPushButton>(nuova, "PushButton1"), Qt::LeftButton);
    // If the click had closed the window, this would delete it and the next check would fail.
    smaltisci();
    EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), nuova);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 1);
}

TEST_F(AnagraficaTest, CaricareUnIdSconosciutoAvvisaENonCambiaNulla)
{
    contribuentiConModuli();
    FinestraNuovaAnagrafica* w = mostrata();
    w->RecuperoDatiDaDB(QStringLiteral("4"));
    // An unsaved edit makes the check stricter: a failed load that quietly reloaded taxpayer 4
    // would bring "Rossi" back.
    ctrl<QLineEdit>(w, "cognome")->setText(QStringLiteral("Digitato"));
    const QStringList prima = testiCampi(w);
    const QStringList f24 = righe(ctrl<QTreeWidget>(w, "ListaF24"));
    const QStringList f23 = righe(ctrl<QTreeWidget>(w, "ListaF23"));
    EXPECT_EQ(f24.size(), 2);
    EXPECT_EQ(f23, QStringList { QStringLiteral("01/02/2023|30,00|21") }); // second subject of the F23

    // One id is a number without a row, the other isn't a number at all. Both must give the same
    // single message and leave the fields, the current id and both lists alone.
    for (const QString& id : { QStringLiteral("99"), QStringLiteral("abc") }) {
        seam->messaggi.clear();
        w->RecuperoDatiDaDB(id);
        EXPECT_EQ(seam->messaggi, QStringList { NonTrovata });
        EXPECT_EQ(testiCampi(w), prima);
        EXPECT_EQ(w->IdIntestazione, 4);
        EXPECT_EQ(righe(ctrl<QTreeWidget>(w, "ListaF24")), f24);
        EXPECT_EQ(righe(ctrl<QTreeWidget>(w, "ListaF23")), f23);
    }

    // A taxpayer without forms empties both lists.
    w->RecuperoDatiDaDB(QStringLiteral("2"));
    // Loading a taxpayer replaces the rows rather than adding to them: Rossi's two F24 forms and
    // one F23 must be gone.
    EXPECT_EQ(ctrl<QTreeWidget>(w, "ListaF24")->topLevelItemCount(), 0);
    EXPECT_EQ(ctrl<QTreeWidget>(w, "ListaF23")->topLevelItemCount(), 0);
}

TEST_F(AnagraficaTest, TabNelCodiceFiscaleCompilaIDodiciCampiDalPrimoTrovato)
{
    contribuentiConModuli();
    FinestraNuovaAnagrafica* w = mostrata();
    ctrl<QLineEdit>(w, "codfisc")->setFocus();
    // Lower case and incomplete: the lookup ignores case and matches anywhere in the code, which
    // is how "rssmra" also finds "XRSSMRA99".
    QTest::keyClicks(ctrl<QLineEdit>(w, "codfisc"), QStringLiteral("rssmra"));
    QTest::keyClick(ctrl<QLineEdit>(w, "codfisc"), Qt::Key_Tab);
    // Ids 2 and 4 both match: the lowest wins, its stored letters replace the typed ones.
    EXPECT_EQ(testiCampi(w),
        (QStringList { QStringLiteral("XRSSMRA99"), QStringLiteral("Bianchi"), QStringLiteral("Anna"),
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("F"), QString(), QString(),
            QString(), QString(), QString() }));
    // Bianchi has no stored forms, so her F24 list is empty after the lookup. Taxpayers that do
    // have forms are covered by LeListeDeiModelliSeguonoIlContribuenteCercatoConTab.
    EXPECT_EQ(w->IdIntestazione, 2);
    // The lookup must not swallow the Tab: focus still moves on to the next field.
    EXPECT_EQ(QApplication::focusWidget(), ctrl<QLineEdit>(w, "cognome"));
    // The lists are not touched by a lookup.
    EXPECT_EQ(ctrl<QTreeWidget>(w, "ListaF24")->topLevelItemCount(), 0);
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(AnagraficaTest, TabConCodiceFiscaleVuotoNonCambiaNulla)
{
    contribuentiConModuli();
    FinestraNuovaAnagrafica* w = mostrata();
    // Blanks count as an empty code. A search for an empty text would match every row and
    // overwrite what was typed by hand, so no lookup may run; the blanks themselves stay in the
    // field.
    for (const QString& testo : { QString(), QStringLiteral("   ") }) {
        ctrl<QLineEdit>(w, "codfisc")->setText(testo);
        ctrl<QLineEdit>(w, "cognome")->setText(QStringLiteral("Scritto a mano"));
        ctrl<QLineEdit>(w, "codfisc")->setFocus();
        QTest::keyClick(ctrl<QLineEdit>(w, "codfisc"), Qt::Key_Tab);
        EXPECT_EQ(ctrl<QLineEdit>(w, "codfisc")->text(), testo);
        EXPECT_EQ(ctrl<QLineEdit>(w, "cognome")->text(), QStringLiteral("Scritto a mano"));
        EXPECT_EQ(w->IdIntestazione, 0);
        EXPECT_EQ(QApplication::focusWidget(), ctrl<QLineEdit>(w, "cognome"));
    }
    // Other keys run no lookup either.
    ctrl<QLineEdit>(w, "codfisc")->setText(QStringLiteral("VRDLGU"));
    // "VRDLGU" would find taxpayer 9, so an id still at 0 proves that Return started no search.
    QTest::keyClick(ctrl<QLineEdit>(w, "codfisc"), Qt::Key_Return);
    EXPECT_EQ(w->IdIntestazione, 0);
}

TEST_F(AnagraficaTest, ArchiviaSenzaCodiceFiscaleAvvisaETieneLaFinestra)
{
    FinestraNuovaAnagrafica* w = mostrata();
    // The code is required, and blanks don't satisfy it. The messages are cleared on each pass so
    // that each comparison sees one warning.
    for (const QString& cf : { QString(), QStringLiteral("  ") }) {
        seam->messaggi.clear();
        scrivi(w, { cf, QStringLiteral("Rossi"), QStringLiteral("Mario") });
        w->PushButton1_Action();
        // Runs any queued delete first, so that a window closed by mistake would show up as
        // missing in the check on aperta.
        smaltisci();
        EXPECT_EQ(seam->messaggi, QStringList { QStringLiteral("Devi compilare il codice fiscale!!!") });
        EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), w);
        EXPECT_EQ(ctrl<QLineEdit>(w, "cognome")->text(), QStringLiteral("Rossi"));
    }
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 0);
}

TEST_F(AnagraficaTest, UnInserimentoFallitoMostraLErroreETieneFinestraECampi)
{
    // The text given to raise lets the test follow the database's own reason up to the message
    // shown to the user.
    sql(QStringLiteral(
        "create temp trigger blocca before insert on intestazioni begin select raise(abort, 'disco pieno'); end"));
    FinestraNuovaAnagrafica* w = mostrata();
    const QStringList valori = { QStringLiteral("RSSMRA80A05H501U"), QStringLiteral("Rossi"), QStringLiteral("Mario"),
        QStringLiteral("05") };
    scrivi(w, valori);
    // Read back from the window instead of reusing valori, which holds four values where
    // testiCampi returns twelve.
    const QStringList prima = testiCampi(w);
    QTest::mouseClick(ctrl<QPushButton>(w, "PushButton1"), Qt::LeftButton);
    smaltisci();
    ASSERT_EQ(seam->messaggi.size(), 1);
    // Looks for the reason inside the message, so the wording around it may change.
    EXPECT_TRUE(seam->messaggi.first().contains(QStringLiteral("disco pieno"))) << seam->messaggi.first().toStdString();
    EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), w);
    EXPECT_EQ(testiCampi(w), prima);
    // The id must stay 0: with an id set, the window would count as loaded, and "Archivia" refuses
    // to store a loaded taxpayer.
    EXPECT_EQ(w->IdIntestazione, 0);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 0);
}

TEST_F(AnagraficaTest, ModificaRiscriveIlContribuenteCaricato)
{
    contribuentiConModuli();
    FinestraNuovaAnagrafica* w = mostrata();
    // Nothing is loaded yet, so there is no row to rewrite: a beep, and no message, which the
    // count of messages further down relies on.
    w->PushButton2_Action();
    EXPECT_EQ(seam->beeps, 1);

    w->RecuperoDatiDaDB(QStringLiteral("9"));
    ctrl<QLineEdit>(w, "cognome")->setText(QStringLiteral("Verdi Srl"));
    // The field keeps "07" as typed while the table gets 7. The zero goes away on screen at the
    // next load, not at the save.
    ctrl<QLineEdit>(w, "natogg")->setText(QStringLiteral("07"));
    w->PushButton2_Action();
    smaltisci();
    EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), w);
    EXPECT_EQ(ctrl<QLineEdit>(w, "natogg")->text(), QStringLiteral("07"));
    EXPECT_EQ(valoreSql(QStringLiteral("select cognome || '/' || natogg from intestazioni where id = 9")).toString(),
        QStringLiteral("Verdi Srl/7"));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 3);

    // A failing change says why and leaves the stored row as it was.
    sql(QStringLiteral(
        "create temp trigger blocca before update on intestazioni begin select raise(abort, 'bloccato'); end"));
    // The edit that couldn't be stored stays in the field so the user can try again, while the row
    // keeps the "Verdi Srl" of the earlier save.
    ctrl<QLineEdit>(w, "cognome")->setText(QStringLiteral("Altro"));
    w->PushButton2_Action();
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_TRUE(seam->messaggi.first().contains(QStringLiteral("bloccato")));
    EXPECT_EQ(ctrl<QLineEdit>(w, "cognome")->text(), QStringLiteral("Altro"));
    EXPECT_EQ(valoreSql(QStringLiteral("select cognome from intestazioni where id = 9")).toString(),
        QStringLiteral("Verdi Srl"));
}

TEST_F(AnagraficaTest, EliminaUnModuloRiempieSoloLeListe)
{
    contribuentiConModuli();
    FinestraNuovaAnagrafica* w = mostrata();
    w->RecuperoDatiDaDB(QStringLiteral("4"));
    ctrl<QTabWidget>(w, "TabPanel1")->setCurrentIndex(1);
    // The pointer stays usable through the deletes below because the list is refilled in place;
    // its items are not, so they are fetched again by index each time.
    QTreeWidget* l = ctrl<QTreeWidget>(w, "ListaF24");

    l->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(w->IdF24Selezionato, l->topLevelItem(1)->text(2));
    EXPECT_TRUE(ctrl<QPushButton>(w, "BottoneVediF24")->isEnabled());
    EXPECT_TRUE(ctrl<QPushButton>(w, "BottoneEliminaF24")->isEnabled());
    // A copy is needed: the window empties IdF24Selezionato when the lists are refilled, and the
    // id is checked after that.
    const QString scelto = w->IdF24Selezionato;

    // Unsaved text shows whether a refill touches the fields: a full reload of taxpayer 4 would
    // put "Rossi" back.
    ctrl<QLineEdit>(w, "cognome")->setText(QStringLiteral("Non ancora salvato"));
    // The click returns only after the confirmation has been answered. rispondiConferma queues the
    // answer before the click, and it runs from the event loop that is active while the question
    // is open.
    EXPECT_TRUE(
        rispondiConferma(false, [&] { QTest::mouseClick(ctrl<QPushButton>(w, "BottoneEliminaF24"), Qt::LeftButton); }));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24")).toInt(), 3);
    EXPECT_EQ(l->topLevelItemCount(), 2);
    // Answering "No" deletes nothing but still drops the selection, so the row has to be selected
    // again before the second attempt.
    EXPECT_TRUE(w->IdF24Selezionato.isEmpty());
    EXPECT_FALSE(ctrl<QPushButton>(w, "BottoneEliminaF24")->isEnabled());

    l->topLevelItem(1)->setSelected(true);
    // A row of the other list is selected too, so that the checks below can see its selection
    // being cleared.
    ctrl<QTreeWidget>(w, "ListaF23")->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(
        rispondiConferma(true, [&] { QTest::mouseClick(ctrl<QPushButton>(w, "BottoneEliminaF24"), Qt::LeftButton); }));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24 where id = ") + scelto).toInt(), 0);
    // Three forms less the chosen one: Rossi's other form and Verdi's form 13 remain.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24")).toInt(), 2);
    EXPECT_EQ(l->topLevelItemCount(), 1);
    EXPECT_NE(l->topLevelItem(0)->text(2), scelto);
    // Both lists refilled without a selection; the typed field kept.
    EXPECT_TRUE(w->IdF23Selezionato.isEmpty());
    EXPECT_FALSE(ctrl<QPushButton>(w, "BottoneVediF23")->isEnabled());
    EXPECT_EQ(ctrl<QTreeWidget>(w, "ListaF23")->topLevelItemCount(), 1);
    EXPECT_EQ(ctrl<QLineEdit>(w, "cognome")->text(), QStringLiteral("Non ancora salvato"));
    EXPECT_EQ(ctrl<QTabWidget>(w, "TabPanel1")->currentIndex(), 1);

    // The F23 list deletes from its own table.
    ctrl<QTreeWidget>(w, "ListaF23")->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(rispondiConferma(true, [&] { w->BottoneEliminaF23_Action(); }));
    // Form 21 is a single row shared by two subjects. Deleting it from the second subject's window
    // removes it for Verdi as well.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23")).toInt(), 0);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24")).toInt(), 2);
    EXPECT_EQ(ctrl<QTreeWidget>(w, "ListaF23")->topLevelItemCount(), 0);
}

TEST_F(AnagraficaTest, VediEDoppioClicApronoIlModelloF24NellaSuaFinestra)
{
    contribuentiConModuli();
    FinestraNuovaAnagrafica* w = mostrata();
    w->RecuperoDatiDaDB(QStringLiteral("4"));
    // The list's tab must be in front, so that its rows have a place on screen and can receive the
    // clicks.
    ctrl<QTabWidget>(w, "TabPanel1")->setCurrentIndex(1);
    QTreeWidget* l = ctrl<QTreeWidget>(w, "ListaF24");
    EXPECT_EQ(FinestraNuovoF24::aperta(), nullptr);

    l->topLevelItem(0)->setSelected(true);
    // The id is taken from the selection, and the expected date is queried by it, so the test
    // doesn't depend on which form is listed first.
    const qint64 primo = w->IdF24Selezionato.toLongLong();
    QTest::mouseClick(ctrl<QPushButton>(w, "BottoneVediF24"), Qt::LeftButton);
    FinestraNuovoF24* f = FinestraNuovoF24::aperta();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->IdDelegaInModifica, primo);
    EXPECT_EQ(f->IdIntestazione, 4);
    EXPECT_EQ(f->valore(QStringLiteral("codfisc")), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(f->valore(QStringLiteral("DelegaData")),
        valoreSql(QStringLiteral("select delegadata from deleghef24 where id = %1").arg(primo)).toString());
    // A stored form changes the buttons of the F24 window: the archive button reads "Duplica" and
    // the one for changes is enabled.
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Duplica"));
    EXPECT_TRUE(f->BottoneModifica()->isEnabled());

    // A double click on the other form loads it into the same window.
    doppioClic(l, l->visualItemRect(l->topLevelItem(1)).center());
    // The same pointer means that no second F24 window was opened; the form ids then show that its
    // content did change.
    EXPECT_EQ(FinestraNuovoF24::aperta(), f);
    EXPECT_EQ(f->IdDelegaInModifica, l->topLevelItem(1)->text(2).toLongLong());
    EXPECT_NE(f->IdDelegaInModifica, primo);
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(AnagraficaTest, ClicSottoLeRigheTogliLaSelezione)
{
    contribuentiConModuli();
    FinestraNuovaAnagrafica* w = mostrata();
    w->RecuperoDatiDaDB(QStringLiteral("4"));
    ctrl<QTabWidget>(w, "TabPanel1")->setCurrentIndex(1);
    QTreeWidget* l = ctrl<QTreeWidget>(w, "ListaF24");
    // A real click on the middle of the first row, which belongs to form 11.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(0)).center());
    EXPECT_EQ(w->IdF24Selezionato, QStringLiteral("11"));
    // A point five pixels above the bottom edge lies below the two rows. Both the click and the
    // double click there must leave nothing selected and "Vedi" disabled.
    doppioClic(l, QPoint(20, l->viewport()->height() - 5));
    EXPECT_TRUE(w->IdF24Selezionato.isEmpty());
    EXPECT_FALSE(ctrl<QPushButton>(w, "BottoneVediF24")->isEnabled());
}

TEST_F(AnagraficaTest, UnValoreCaricatoPiuLungoDelLimiteRestaIntero)
{
    // The code has 19 letters against a limit of 16, and sesso has 2 against 1. QLineEdit cuts
    // text set beyond its maxLength, so the load must make room for such values; otherwise the
    // next save would store them shortened.
    sql(QStringLiteral(
        "insert into intestazioni (id, codfisc, cognome, sesso) values (1, 'ABCDEFGHIJKLMNOPQRS', 'X', 'MF')"));
    FinestraNuovaAnagrafica* w = mostrata();
    w->RecuperoDatiDaDB(QStringLiteral("1"));
    EXPECT_EQ(ctrl<QLineEdit>(w, "codfisc")->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
    EXPECT_EQ(ctrl<QLineEdit>(w, "sesso")->text(), QStringLiteral("MF"));
    // Stored again unchanged, it is not cut.
    w->PushButton2_Action();
    EXPECT_EQ(valoreSql(QStringLiteral("select codfisc || sesso from intestazioni")).toString(),
        QStringLiteral("ABCDEFGHIJKLMNOPQRSMF"));
    // Typing still stops at the limit once the field is within it.
    ctrl<QLineEdit>(w, "sesso")->setFocus();
    // With everything selected, the first key replaces both letters. "F" fills the limit of 1, so
    // "M" and "X" are dropped.
    ctrl<QLineEdit>(w, "sesso")->selectAll();
    QTest::keyClicks(ctrl<QLineEdit>(w, "sesso"), QStringLiteral("FMX"));
    EXPECT_EQ(ctrl<QLineEdit>(w, "sesso")->text(), QStringLiteral("F"));
}

TEST_F(AnagraficaTest, ComandoWChiudeLaFinestra)
{
    FinestraNuovaAnagrafica* w = mostrata();
    ctrl<QLineEdit>(w, "cognome")->setText(QStringLiteral("x"));
    // Qt maps ControlModifier to the Command key on macOS, so the same shortcut serves each
    // platform.
    QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
    smaltisci();
    EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), nullptr);
    // Closing discards the typed text without storing it, and the next window starts empty.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 0);
    EXPECT_TRUE(ctrl<QLineEdit>(FinestraNuovaAnagrafica::istanza(), "cognome")->text().isEmpty());
}

// ---- taxpayer list ----------------------------------------------------------

TEST_F(AnagraficaTest, ElencoPerCognomeEVediApreIlContribuente)
{
    contribuentiConModuli();
    // "bassi" in lower case sorts after "Verdi", because the order goes by character code. The
    // second Rossi checks that equal surnames each keep a row of their own.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome, nome) values (20, 'LW', 'bassi', 'x'), (21, "
                       "'R2', 'Rossi', 'Zeno')"));
    FinestraElencoAnagrafiche* e = FinestraElencoAnagrafiche::istanza();
    e->show();
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Elenco anagrafiche"));
    ListaPigra* l = ctrl<ListaPigra>(e, "ListaF24");
    QStringList cognomi;
    // Column 1 holds the surname; column 0 is the tax code, as the header check shows.
    for (int i = 0; i < l->righe(); ++i)
        cognomi << l->testo(i, 1);
    EXPECT_EQ(cognomi,
        (QStringList { QStringLiteral("Bianchi"), QStringLiteral("Rossi"), QStringLiteral("Rossi"),
            QStringLiteral("Verdi"), QStringLiteral("bassi") }));
    EXPECT_EQ(l->model()->columnCount(), 3);
    EXPECT_EQ(l->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cod.Fisc."));
    EXPECT_FALSE(ctrl<QPushButton>(e, "BottoneVedi")->isEnabled());

    // Counting from 0 in the order above, row 3 is Verdi, id 9. The double click both selects the
    // row and opens the taxpayer.
    doppioClic(l, l->rettangoloRiga(3).center());
    EXPECT_EQ(e->IdSchedaSelezionata, QStringLiteral("9"));
    FinestraNuovaAnagrafica* w = FinestraNuovaAnagrafica::aperta();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->IdIntestazione, 9);
    EXPECT_EQ(ctrl<QLineEdit>(w, "cognome")->text(), QStringLiteral("Verdi"));
    // The taxpayer opens with the linked forms already listed (form 13), and the list window stays
    // open behind it.
    EXPECT_EQ(ctrl<QTreeWidget>(w, "ListaF24")->topLevelItemCount(), 1);
    EXPECT_EQ(FinestraElencoAnagrafiche::aperta(), e);
}

TEST_F(AnagraficaTest, EliminaDallElencoTogliSoloIlContribuente)
{
    contribuentiConModuli();
    FinestraElencoAnagrafiche* e = FinestraElencoAnagrafiche::istanza();
    e->show();
    ListaPigra* l = ctrl<ListaPigra>(e, "ListaF24");
    l->seleziona(1); // Rossi, id 4
    ASSERT_EQ(e->IdSchedaSelezionata, QStringLiteral("4"));

    EXPECT_TRUE(
        rispondiConferma(false, [&] { QTest::mouseClick(ctrl<QPushButton>(e, "BottoneElimina"), Qt::LeftButton); }));
    // As with the forms, a refusal keeps all rows but clears the selection, so the row is selected
    // once more for the real delete.
    EXPECT_EQ(l->righe(), 3);
    EXPECT_TRUE(e->IdSchedaSelezionata.isEmpty());
    EXPECT_FALSE(ctrl<QPushButton>(e, "BottoneElimina")->isEnabled());

    l->seleziona(1);
    EXPECT_TRUE(
        rispondiConferma(true, [&] { QTest::mouseClick(ctrl<QPushButton>(e, "BottoneElimina"), Qt::LeftButton); }));
    // The inner query sorts the ids before they are joined, which gives a text that can be
    // compared.
    EXPECT_EQ(
        valoreSql(QStringLiteral("select group_concat(id) from (select id from intestazioni order by id)")).toString(),
        QStringLiteral("2,9"));
    // The delete doesn't cascade: forms 11 and 12, and F23 form 21, still carry id 4 although that
    // taxpayer is gone.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24 where idintestazione = 4")).toInt(), 2);
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef23 where idintestazione2 = 4")).toInt(), 1);
    EXPECT_EQ(l->righe(), 2);
    EXPECT_FALSE(ctrl<QPushButton>(e, "BottoneVedi")->isEnabled());
}

TEST_F(AnagraficaTest, LElencoSiAllargaConLaFinestra)
{
    FinestraElencoAnagrafiche* e = FinestraElencoAnagrafiche::istanza();
    e->show();
    // The central widget is resized, not the window, so the menu bar and frame don't enter the
    // sums. At 400 by 350 the list ends at 20 + 360 = 380, leaving 20 on the right, and at 14 +
    // 286 = 300, leaving 12 above the buttons at 312.
    e->centralWidget()->resize(400, 350);
    EXPECT_EQ(ctrl<ListaPigra>(e, "ListaF24")->geometry(), QRect(20, 14, 360, 286));
    EXPECT_EQ(ctrl<QPushButton>(e, "PushButton1")->pos(), QPoint(20, 312));
    EXPECT_EQ(ctrl<QPushButton>(e, "BottoneElimina")->pos(), QPoint(230, 312));
    EXPECT_EQ(ctrl<QPushButton>(e, "BottoneVedi")->pos(), QPoint(311, 312));
}

TEST_F(AnagraficaTest, CodiceFiscaleGiaPresenteRifiutatoEArchiviaSuUnCaricatoSuona)
{
    contribuentiConModuli();
    const QString presente = QStringLiteral("Codice fiscale già presente in anagrafica");
    const auto conta = [&] { return valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(); };

    // "Archivia" with a stored code, in any case: nothing stored, the window kept.
    FinestraNuovaAnagrafica* w = mostrata();
    // The second code differs from the stored one only in case, so the comparison for duplicates
    // has to ignore it.
    for (const QString& cf : { QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("rssmra80a01h501u") }) {
        seam->messaggi.clear();
        scrivi(w, { cf, QStringLiteral("Doppio"), QStringLiteral("Mario") });
        QTest::mouseClick(ctrl<QPushButton>(w, "PushButton1"), Qt::LeftButton);
        smaltisci();
        EXPECT_EQ(seam->messaggi, QStringList { presente });
        EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), w);
        EXPECT_EQ(ctrl<QLineEdit>(w, "cognome")->text(), QStringLiteral("Doppio"));
        EXPECT_EQ(conta(), 3);
    }

    // "Modifica" to the code of another row: refused the same way.
    w->RecuperoDatiDaDB(QStringLiteral("9"));
    seam->messaggi.clear();
    // Bianchi's code in lower case, while Verdi is loaded: the check looks at the other rows and
    // must leave Verdi's code as it was.
    ctrl<QLineEdit>(w, "codfisc")->setText(QStringLiteral("xrssmra99"));
    QTest::mouseClick(ctrl<QPushButton>(w, "PushButton2"), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi, QStringList { presente });
    EXPECT_EQ(valoreSql(QStringLiteral("select codfisc from intestazioni where id = 9")).toString(),
        QStringLiteral("VRDLGU70"));

    // "Archivia" on a loaded taxpayer stores nothing and beeps.
    seam->messaggi.clear();
    // The counter adds up over the whole test, so the check compares it with the value before the
    // click.
    const int beeps = seam->beeps;
    // A code nobody has: the refusal that follows comes from a taxpayer being loaded, not from a
    // duplicate.
    ctrl<QLineEdit>(w, "codfisc")->setText(QStringLiteral("NUOVO01"));
    QTest::mouseClick(ctrl<QPushButton>(w, "PushButton1"), Qt::LeftButton);
    smaltisci();
    EXPECT_EQ(seam->beeps, beeps + 1);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_EQ(FinestraNuovaAnagrafica::aperta(), w);
    EXPECT_EQ(conta(), 3);
}

TEST_F(AnagraficaTest, TabEMaiuscoloTabCercanoIlCodiceFiscaleGliAltriTastiNo)
{
    contribuentiConModuli();
    // Qt delivers Shift+Tab as Key_Backtab. Tab and Shift+Tab both leave the field and run the
    // lookup; adding Control or Alt makes it a different command, which must not.
    const struct {
        const char* nome;
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
        qint64 trovato; // 0: no lookup
    } casi[] = {
        { "Tab", Qt::Key_Tab, Qt::NoModifier, 9 },
        { "Maiuscolo+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 9 },
        { "Controllo+Tab", Qt::Key_Tab, Qt::ControlModifier, 0 },
        { "Alt+Maiuscolo+Tab", Qt::Key_Backtab, Qt::ShiftModifier | Qt::AltModifier, 0 },
        { "Invio", Qt::Key_Return, Qt::NoModifier, 0 },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The window is closed at the end of each pass, so this one is new, with id 0. A taxpayer
        // found by the previous key can't pass for a result of this one.
        FinestraNuovaAnagrafica* w = mostrata();
        QLineEdit* cf = ctrl<QLineEdit>(w, "codfisc");
        cf->setFocus();
        cf->setText(QStringLiteral("vrdlgu"));
        QTest::keyClick(cf, c.tasto, c.modificatori);
        EXPECT_EQ(w->IdIntestazione, c.trovato);
        // The surname confirms the id: "vrdlgu" matches Verdi alone, and without a lookup the
        // field is still empty.
        EXPECT_EQ(ctrl<QLineEdit>(w, "cognome")->text(), c.trovato ? QStringLiteral("Verdi") : QString());
        w->close();
        smaltisci();
    }
}

TEST_F(AnagraficaTest, VediF23SoloQuandoUnAreaApreIModelliF23)
{
    contribuentiConModuli();
    FinestraNuovaAnagrafica* w = mostrata();
    w->RecuperoDatiDaDB(QStringLiteral("4"));
    ctrl<QTabWidget>(w, "TabPanel1")->setCurrentIndex(1);
    QTreeWidget* l = ctrl<QTreeWidget>(w, "ListaF23");
    ASSERT_EQ(l->topLevelItemCount(), 1);

    // No F23 window yet: "Vedi" stays off, "Elimina" works.
    ApritoreModuli::rimuovi(QStringLiteral("deleghef23"));
    l->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(w->IdF23Selezionato, QStringLiteral("21"));
    EXPECT_FALSE(ctrl<QPushButton>(w, "BottoneVediF23")->isEnabled());
    EXPECT_TRUE(ctrl<QPushButton>(w, "BottoneEliminaF23")->isEnabled());

    // Once the F23 area registers its opener, "Vedi" and the double click open the form through it.
    QList<qint64> aperti;
    // The lambda holds a reference to the local list, so the opener must be removed before the
    // test ends; otherwise a later call would write to a list that no longer exists.
    ApritoreModuli::registra(QStringLiteral("deleghef23"), [&](qint64 id) { aperti << id; });
    // Selecting the row anew makes the window decide again whether "Vedi" is available, now that
    // an opener exists.
    l->clearSelection();
    l->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(ctrl<QPushButton>(w, "BottoneVediF23")->isEnabled());
    QTest::mouseClick(ctrl<QPushButton>(w, "BottoneVediF23"), Qt::LeftButton);
    doppioClic(l, l->visualItemRect(l->topLevelItem(0)).center());
    ApritoreModuli::rimuovi(QStringLiteral("deleghef23"));
    // One entry from the button and one from the double click. The plain click that doppioClic
    // makes first must not open the form, or there would be three.
    EXPECT_EQ(aperti, (QList<qint64> { 21, 21 }));
}

// The lists of stored forms follow the taxpayer the fields show: a lookup
// that loads another taxpayer refills them with that one's forms, one that
// finds nobody empties them, and "Elimina" there never deletes a form of a
// taxpayer no longer shown.
TEST_F(AnagraficaTest, LeListeDeiModelliSeguonoIlContribuenteCercatoConTab)
{
    contribuentiConModuli();
    FinestraNuovaAnagrafica* w = mostrata();
    QTreeWidget* f24 = ctrl<QTreeWidget>(w, "ListaF24");
    QTreeWidget* f23 = ctrl<QTreeWidget>(w, "ListaF23");
    // Form 21 is expected for both Verdi and Rossi, its two subjects. In the last case nobody is
    // found: the fields keep "Rossi", yet both lists must be empty.
    const struct {
        const char* codice; // typed, then Tab
        QStringList f24; // the lists' rows afterwards (date|total|id)
        QStringList f23;
        const char* cognome; // what the fields show
    } casi[] = {
        {"VRDLGU70", {QStringLiteral("16/03/2023|1,00|13")}, {QStringLiteral("01/02/2023|30,00|21")}, "Verdi"},
        {"XRSSMRA99", {}, {}, "Bianchi"},
        {"RSSMRA80A01H501U",
         {QStringLiteral("16/01/2023|100,00|11"), QStringLiteral("16/02/2023|50,00|12")},
         {QStringLiteral("01/02/2023|30,00|21")},
         "Rossi"},
        {"NESSUNO00", {}, {}, "Rossi"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codice);
        // Start from Rossi loaded, a row of each list selected.
        w->RecuperoDatiDaDB(QStringLiteral("4"));
        // Stops the test here if the load failed, since topLevelItem(0) on an empty list is null
        // and the next line would use it.
        ASSERT_EQ(f24->topLevelItemCount(), 2);
        // Selected rows give the lookup something to clear; without them the checks on the ids and
        // buttons would pass by themselves.
        f24->topLevelItem(0)->setSelected(true);
        f23->topLevelItem(0)->setSelected(true);
        ctrl<QLineEdit>(w, "codfisc")->setText(QString::fromLatin1(c.codice));
        QTest::keyClick(ctrl<QLineEdit>(w, "codfisc"), Qt::Key_Tab);
        EXPECT_EQ(ctrl<QLineEdit>(w, "cognome")->text(), QString::fromLatin1(c.cognome));
        EXPECT_EQ(righe(f24), c.f24);
        EXPECT_EQ(righe(f23), c.f23);
        // No row selected, so no "Elimina" can act on a row shown before.
        EXPECT_TRUE(w->IdF24Selezionato.isEmpty());
        EXPECT_TRUE(w->IdF23Selezionato.isEmpty());
        EXPECT_FALSE(ctrl<QPushButton>(w, "BottoneEliminaF24")->isEnabled());
        EXPECT_FALSE(ctrl<QPushButton>(w, "BottoneEliminaF23")->isEnabled());
    }
    // Bianchi's lists are empty: "Elimina" under them deletes nothing of
    // Rossi's, whatever was selected before the lookup.
    w->RecuperoDatiDaDB(QStringLiteral("4"));
    f24->topLevelItem(0)->setSelected(true);
    ctrl<QLineEdit>(w, "codfisc")->setText(QStringLiteral("XRSSMRA99"));
    QTest::keyClick(ctrl<QLineEdit>(w, "codfisc"), Qt::Key_Tab);
    // Called directly because the button is disabled by now. No answer to a confirmation is
    // queued, so the method has to return without asking; the count of 3 then shows that Rossi's
    // form 11 was not deleted.
    w->BottoneEliminaF24_Action();
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24")).toInt(), 3);
}
