// The stored-form lists: what they show, their literal date search, forms
// without a taxpayer, opening, batch printing with its stops, and the export
// options.
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include "app/ui/ListaPigra.h"
#include <gtest/gtest.h>

#include "app/ApritoreModuli.h"
#include "app/stampa/DisegnoRegistrato.h"
#include "app/stampa/ModuliStampabili.h"
#include "common/Fixture.h"
#include "forms/f24/ui/FinestraNuovoF24.h"
#include "forms/f24/ui/RegistraF24.h"
#include "lists/ui/FinestraElencoModuli.h"
#include "lists/ui/FinestraOpzioniEsportazioneF24.h"
#include "lists/ui/StampaTutti.h"

namespace {

// Looks a widget up by its object name, at any depth below the window. A wrong name or type
// records a failure but does not end the test: null is returned, and callers that use the result
// directly would then crash.
template <class T>
T* controllo(QWidget* finestra, const char* nome)
{
    T* c = finestra->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// Starts every test with two taxpayers, Rossi as id 1 and Bianchi as id 2. Tests refer to them by
// those ids, so changing them here changes the rows expected below.
class ElencoModuliFinestra : public BancaDatiProva {
protected:
    void SetUp() override
    {
        BancaDatiProva::SetUp();
        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'CF1', 'Rossi')"));
        sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (2, 'CF2', 'Bianchi')"));
    }
    void TearDown() override
    {
        // Every window these tests open deletes itself when closed.
        QApplication::closeAllWindows();
        // A deferred deletion is only a queued event, and no event loop runs here to handle it.
        // Delivering it now makes the closed windows go before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancaDatiProva::TearDown();
    }
    // Stores one form in the given table, which must have the erariodebito0 column. The note is
    // built from the id, so form 2 carries "nota 2" and can be recognised in the list. Values are
    // pasted between quotes in the SQL text, so a date or amount must not contain an apostrophe.
    void modulo(const QString& tabella, qint64 id, qint64 intestazione, const QString& data,
                const QString& importo = QStringLiteral("10,00"))
    {
        // Date and amount go in through a single arg() call, which fills both markers in one pass.
        // A percent sign inside the date, as in "10%2023", is therefore not taken for a marker
        // when the amount is placed.
        sql(QStringLiteral("insert into %1 (id, idintestazione, delegadata, annotazioni, erariodebito0) "
                           "values (%2, %3, '%4', 'nota %2', '%5')")
                .arg(tabella)
                .arg(id)
                .arg(intestazione)
                .arg(data, importo));
    }
    // Flattens each row shown to its three columns joined by bars, for instance
    // "17122022|Rossi|nota 1", so that one comparison checks content, order and number of rows. A
    // missing taxpayer shows as two bars together.
    static QStringList righe(const ListaPigra* lista)
    {
        QStringList r;
        for (int i = 0; i < lista->righe(); ++i)
            r << lista->testo(i, 0) + QLatin1Char('|') + lista->testo(i, 1) + QLatin1Char('|') + lista->testo(i, 2);
        return r;
    }
    // Searches as a user does: the text is typed, then the button is clicked. Setting the text
    // alone is a different case, which the test on text typed after a search relies on.
    static void cerca(FinestraElencoModuli* w, const QString& testo)
    {
        controllo<QLineEdit>(w, "CamppoRicerca")->setText(testo);
        QTest::mouseClick(controllo<QPushButton>(w, "BottoneVedi1"), Qt::LeftButton);
    }
};

// A print family over deleghef23 for the batch tests: it draws the stored
// date, and refuses an amount that does not parse.
void registraFamigliaDiProva()
{
    // Only the functions set here make up the family. It is registered under the table name, the
    // same string the tests pass to StampaTutti::esegui.
    ModuliStampabili::Famiglia f;
    // Reads one form by id into values keyed by column name, the keys the functions below look up.
    // A failed query and a missing row both give nullopt.
    f.leggi = [](QSqlDatabase db, qint64 id) -> std::optional<ModuliStampabili::Valori> {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select delegadata, erariodebito0 from deleghef23 where id = ?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return std::nullopt;
        return ModuliStampabili::Valori{{QStringLiteral("delegadata"), q.value(0).toString()},
                                        {QStringLiteral("erariodebito0"), q.value(1).toString()}};
    };
    // An empty answer means the amount is accepted. Only the exact text "abc" is refused, so a
    // test chooses the failing form by storing that value.
    f.importoNonValido = [](const ModuliStampabili::Valori& v) {
        return v.value(QStringLiteral("erariodebito0")) == QLatin1String("abc")
            ? QStringLiteral("Importo non valido nella sezione Erario, riga 1: correggerlo prima di stampare")
            : QString();
    };
    f.prepara = [] { return QString(); };
    // The date is the only text drawn, so a recorder finds it as the first text of page 1 and the
    // tests can tell which form was printed.
    f.disegna = [](const ModuliStampabili::Valori& v, Disegno& d) { d.testo(v.value(QStringLiteral("delegadata")), 10, 10); };
    ModuliStampabili::registra(QStringLiteral("deleghef23"), f);
}

} // namespace

TEST_F(ElencoModuliFinestra, EachFamilyHasItsTitleSizeAndHeadingsAndStartsWithNothingSelected)
{
    // The two flags go together: the F23 list has neither multiple selection nor the export
    // button, while the other three have both.
    const struct {
        FinestraElencoModuli* w;
        const char* titolo;
        bool multipla;
        bool esportazione;
    } casi[] = {
        {FinestraElencoF24::istanza(), "Elenco F24 archiviati", true, true},
        {FinestraElencoF23::istanza(), "Elenco F23 archiviati", false, false},
        {FinestraElencoF24Sempl::istanza(), "Elenco F24 semplificati archiviati", true, true},
        {FinestraElencoF24eid::istanza(), "Elenco F24 elementi identificativi archiviati", true, true},
    };
    for (const auto& c : casi) {
        c.w->show();
        EXPECT_EQ(c.w->windowTitle(), QString::fromUtf8(c.titolo));
        EXPECT_EQ(c.w->centralWidget()->size(), QSize(500, 300)) << c.titolo;
        const ListaPigra* lista = controllo<ListaPigra>(c.w, "ListaF24");
        const QAbstractItemModel* m = lista->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Data"));
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nominativo"));
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Annotazioni"));
        EXPECT_EQ(m->columnCount(), 3);
        EXPECT_EQ(lista->selectionMode() == QAbstractItemView::ExtendedSelection, c.multipla) << c.titolo;
        // With no row selected there is nothing to open or delete, so both buttons must start
        // disabled.
        EXPECT_FALSE(controllo<QPushButton>(c.w, "BottoneVedi")->isEnabled());
        EXPECT_FALSE(controllo<QPushButton>(c.w, "BottoneElimina")->isEnabled());
        // The export button must be absent from the F23 list, not merely hidden. Where it exists,
        // it stays hidden as long as nothing is selected.
        EXPECT_EQ(c.w->findChild<QPushButton*>(QStringLiteral("PushButton2")) != nullptr, c.esportazione);
        if (auto* esporta = c.w->findChild<QPushButton*>(QStringLiteral("PushButton2"))) {
            EXPECT_FALSE(esporta->isVisible());
        }
    }
}

TEST_F(ElencoModuliFinestra, TheDateSearchIsLiteralAndBlanksListEverything)
{
    modulo(QStringLiteral("deleghef24"), 1, 1, QStringLiteral("17122022"));
    modulo(QStringLiteral("deleghef24"), 2, 2, QStringLiteral("05012023"));
    // A date with a real percent sign tells a literal search from a pattern search.
    modulo(QStringLiteral("deleghef24"), 3, 1, QStringLiteral("10%2023"));
    FinestraElencoF24* w = FinestraElencoF24::istanza();
    w->show();
    w->RiempiElenco();
    // As SQL LIKE wildcards, "%" and "_" would match all three dates. Taken literally, "%" finds
    // only form 3 and "_" finds none. Three blanks count as no search and list everything, in id
    // order rather than by date.
    const struct {
        const char* ricerca;
        QStringList attese;
    } casi[] = {
        {"2022", {QStringLiteral("17122022|Rossi|nota 1")}},
        {"   ",
         {QStringLiteral("17122022|Rossi|nota 1"), QStringLiteral("05012023|Bianchi|nota 2"),
          QStringLiteral("10%2023|Rossi|nota 3")}},
        {"%", {QStringLiteral("10%2023|Rossi|nota 3")}},
        {"_", {}},
    };
    for (const auto& c : casi) {
        cerca(w, QString::fromUtf8(c.ricerca));
        EXPECT_EQ(righe(controllo<ListaPigra>(w, "ListaF24")), c.attese) << c.ricerca;
        EXPECT_TRUE(w->IdSchedaSelezionata.isEmpty());
    }
}

TEST_F(ElencoModuliFinestra, AFormWithoutItsTaxpayerIsListedWithAnEmptyNameAndOpens)
{
    // Two ways of having no taxpayer: form 5 points to id 0, which was never stored, and form 6
    // points to id 1, which is deleted below. Both must stay in the list.
    modulo(QStringLiteral("deleghef23"), 5, 0, QStringLiteral("01012022"));
    modulo(QStringLiteral("deleghef23"), 6, 1, QStringLiteral("02012022"));
    sql(QStringLiteral("delete from intestazioni where id = 1"));
    QList<qint64> aperti;
    // Registers an opener that just notes the id, so the click on the view button can be checked
    // without a form window.
    ApritoreModuli::registra(QStringLiteral("deleghef23"), [&aperti](qint64 id) { aperti << id; });

    FinestraElencoF23* w = FinestraElencoF23::istanza();
    w->show();
    w->RiempiElenco();
    ListaPigra* lista = controllo<ListaPigra>(w, "ListaF24");
    EXPECT_EQ(righe(lista), (QStringList{QStringLiteral("01012022||nota 5"), QStringLiteral("02012022||nota 6")}));

    // Rows count from 0, so this is the second one, form 6. The window holds the selected id as
    // text, while the opener receives it as a number.
    lista->seleziona(1);
    EXPECT_EQ(w->IdSchedaSelezionata, QStringLiteral("6"));
    ASSERT_TRUE(controllo<QPushButton>(w, "BottoneVedi")->isEnabled());
    QTest::mouseClick(controllo<QPushButton>(w, "BottoneVedi"), Qt::LeftButton);
    EXPECT_EQ(aperti, QList<qint64>{6});
}

TEST_F(ElencoModuliFinestra, BatchPrintingPrintsEveryMatchingFormInOrderAndStopsAtAnUnreadableAmount)
{
    registraFamigliaDiProva();
    // The number becomes the day: 2 gives "02012022". Each form can then be recognised by its date
    // in the recorded output.
    for (int i = 1; i <= 3; ++i)
        modulo(QStringLiteral("deleghef23"), i, 1, QStringLiteral("0") + QString::number(i) + QStringLiteral("012022"));
    FinestraElencoF23* w = FinestraElencoF23::istanza();
    w->show();

    QStringList stampati;
    // Takes the place of the printer: it draws the job into a recorder, keeps the first text of
    // page 1 and reports success. Being passed to esegui, it sees the jobs in the order the batch
    // runs them.
    const StampaTutti::Esecutore registra = [&stampati](const LavoroStampa::Lavoro& l, const LavoroStampa::Opzioni& o) {
        EXPECT_TRUE(o.senzaDialogo);
        DisegnoRegistrato d;
        l.disegna(d);
        stampati << d.testi(1).value(0).testo;
        return LavoroStampa::Esito::Stampato;
    };
    // An empty search text selects every form of the table.
    StampaTutti::Risultato r = StampaTutti::esegui(w, QStringLiteral("deleghef23"), QString(), {}, registra);
    EXPECT_EQ(r.stato, StampaTutti::Risultato::Completato);
    EXPECT_EQ(stampati, (QStringList{QStringLiteral("01012022"), QStringLiteral("02012022"), QStringLiteral("03012022")}));
    EXPECT_EQ(seam->messaggi.last(), QStringLiteral("Stampe completate"));

    // The second form's amount does not parse: the first prints, the batch
    // stops there and names the second.
    sql(QStringLiteral("update deleghef23 set erariodebito0 = 'abc' where id = 2"));
    stampati.clear();
    // Amounts are checked as the batch reaches each form, not all beforehand. That is why form 1
    // is already printed when form 2 stops the run, and form 3 is never reached.
    r = StampaTutti::esegui(w, QStringLiteral("deleghef23"), QString(), {}, registra);
    EXPECT_EQ(r.stato, StampaTutti::Risultato::Interrotto);
    EXPECT_EQ(stampati, QStringList{QStringLiteral("01012022")});
    EXPECT_TRUE(seam->messaggi.last().contains(QStringLiteral("02012022")));
    EXPECT_TRUE(seam->messaggi.last().contains(QStringLiteral("Rossi")));
    EXPECT_TRUE(seam->messaggi.last().contains(QStringLiteral("sezione Erario, riga 1")));

    // A failed job stops the batch too; only the search's rows are printed.
    stampati.clear();
    // "03" occurs only in "03012022", so the total is 1 although the table holds three forms. Form
    // 2 still has its unreadable amount, but the search leaves it out. The failed job does not
    // count as printed.
    r = StampaTutti::esegui(w, QStringLiteral("deleghef23"), QStringLiteral("03"), {},
                            [](const LavoroStampa::Lavoro&, const LavoroStampa::Opzioni&) {
                                return LavoroStampa::Esito::Fallito;
                            });
    EXPECT_EQ(r.stato, StampaTutti::Risultato::Interrotto);
    EXPECT_EQ(r.totale, 1);
    EXPECT_EQ(r.stampati, 0);
}

TEST_F(ElencoModuliFinestra, CancellingTheBatchStopsAfterTheCurrentFormAndSaysHowManyPrinted)
{
    registraFamigliaDiProva();
    for (int i = 1; i <= 3; ++i)
        modulo(QStringLiteral("deleghef23"), i, 1, QStringLiteral("0") + QString::number(i) + QStringLiteral("012022"));
    FinestraElencoF23* w = FinestraElencoF23::istanza();
    w->show();
    int lavori = 0;
    const StampaTutti::Risultato r = StampaTutti::esegui(
        w, QStringLiteral("deleghef23"), QString(), {},
        [&lavori, w](const LavoroStampa::Lavoro&, const LavoroStampa::Opzioni&) {
            // Runs inside the batch, while its progress dialog is a child of the list window. If
            // no dialog were found nothing would be cancelled, all three jobs would run, and the
            // count checked below would fail.
            ++lavori;
            if (auto* p = w->findChild<QProgressDialog*>()) {
                EXPECT_EQ(p->labelText(), QStringLiteral("Stampa del modulo 1 di 3"));
                // Cancelling in the middle of the first job does not undo it: the job still
                // returns success and is counted, so the message reports 1 of 3.
                p->cancel();
            }
            return LavoroStampa::Esito::Stampato;
        });
    EXPECT_EQ(lavori, 1);
    EXPECT_EQ(r.stato, StampaTutti::Risultato::Annullato);
    EXPECT_EQ(seam->messaggi.last(), QStringLiteral("Stampa annullata: stampati 1 moduli su 3."));
}

TEST_F(ElencoModuliFinestra, ExportOptionsNeedEveryFieldAndABlankCountsAsFilled)
{
    FinestraOpzioniEsportazioneF24* o = FinestraOpzioniEsportazioneF24::istanza();
    // The window deletes itself when closed, which would leave the plain pointer dangling. The
    // guarded one turns null instead, and is used for the checks after each click.
    QPointer<FinestraOpzioniEsportazioneF24> guardia(o);
    o->show();
    EXPECT_EQ(o->windowTitle(), QStringLiteral("Opzioni esportazione"));
    EXPECT_EQ(o->centralWidget()->size(), QSize(300, 300));
    EXPECT_EQ(controllo<QLineEdit>(o, "CampoSIA")->maxLength(), 5);
    EXPECT_EQ(controllo<QLineEdit>(o, "CampoNomeSupporto")->maxLength(), 20);
    EXPECT_EQ(controllo<QLineEdit>(o, "CampoAbi")->maxLength(), 5);

    controllo<QLineEdit>(o, "CampoSIA")->setText(QStringLiteral("12345"));
    controllo<QLineEdit>(o, "CampoNomeSupporto")->setText(QStringLiteral("supporto"));
    // CampoAbi is still empty, so the click must give the message and leave the window open for
    // the user to finish.
    QTest::mouseClick(controllo<QPushButton>(o, "PushButton1"), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Devi compilare tutti i campi!!!")});
    ASSERT_TRUE(guardia && guardia->isVisible());

    controllo<QLineEdit>(o, "CampoAbi")->setText(QStringLiteral(" "));
    QTest::mouseClick(controllo<QPushButton>(o, "PushButton1"), Qt::LeftButton);
    // Still the one message from the first click: a single blank is accepted as a filled field.
    EXPECT_EQ(seam->messaggi.size(), 1);
    // The close may or may not have been followed by the deletion at this point, so either state
    // passes.
    EXPECT_TRUE(!guardia || !guardia->isVisible());
}

TEST_F(ElencoModuliFinestra, BatchPrintingLeavesTheUnsavedTypingOfTheFormWindowAlone)
{
    // Uses the real F24 family rather than the test one, because the point is whether its printing
    // goes through the form window the user has open.
    registraModuloF24();
    sql(QStringLiteral("insert into deleghef24 (id, idintestazione, delegadata, erariodebito0) "
                       "values (1, 1, '17122022', '10,00'), (2, 2, '18122022', '20,00')"));
    QPointer<FinestraNuovoF24> f24 = FinestraNuovoF24::apriPerNuovo();
    auto* codfisc = controllo<QLineEdit>(f24, "codfisc");
    // Text that exists only in the window and matches neither stored form. If the batch loaded its
    // forms into this window, the text would be overwritten.
    codfisc->setText(QStringLiteral("DIGITATO NON SALVATO"));

    FinestraElencoF24* w = FinestraElencoF24::istanza();
    w->show();
    int lavori = 0;
    const StampaTutti::Risultato r = StampaTutti::esegui(
        w, QStringLiteral("deleghef24"), QString(), {},
        [&lavori](const LavoroStampa::Lavoro& l, const LavoroStampa::Opzioni&) {
            // The job is prepared before it is drawn, and an empty string means that preparing it
            // reported no problem.
            EXPECT_EQ(l.prepara(), QString());
            DisegnoRegistrato d;
            l.disegna(d);
            EXPECT_EQ(d.pagine(), 3);
            ++lavori;
            return LavoroStampa::Esito::Stampato;
        });
    EXPECT_EQ(r.stato, StampaTutti::Risultato::Completato);
    EXPECT_EQ(lavori, 2);
    // The field is a child of this window, so its pointer may be read only once the window is
    // known to be still there.
    ASSERT_TRUE(f24);
    EXPECT_TRUE(f24->isVisible());
    EXPECT_EQ(codfisc->text(), QStringLiteral("DIGITATO NON SALVATO"));
    EXPECT_EQ(seam->messaggi.last(), QStringLiteral("Stampe completate"));
}

TEST_F(ElencoModuliFinestra, StampaTuttiPrintsTheRowsTheListShowsNotTheTextTypedSince)
{
    registraFamigliaDiProva();
    modulo(QStringLiteral("deleghef23"), 1, 1, QStringLiteral("01012022"));
    modulo(QStringLiteral("deleghef23"), 2, 1, QStringLiteral("02012023"));
    FinestraElencoF23* w = FinestraElencoF23::istanza();
    w->show();
    QStringList stampati;
    // The button offers no way to pass an executor, so the window's own one is replaced to record
    // what the click prints.
    w->esecutoreStampa = [&stampati](const LavoroStampa::Lavoro& l, const LavoroStampa::Opzioni&) {
        DisegnoRegistrato d;
        l.disegna(d);
        stampati << d.testi(1).value(0).testo;
        return LavoroStampa::Esito::Stampato;
    };
    // In the first case the list shows only 01012022 when "2023" is typed. Printing by the box
    // would give 02012023, so the result shows which of the two was used. The other cases do the
    // same with an empty search and an emptied box.
    const struct {
        const char* cercato; // searched with "Ricerca"
        const char* digitato; // typed afterwards, not searched
        QStringList attesi;
    } casi[] = {
        {"2022", "2023", {QStringLiteral("01012022")}},
        {"", "2022", {QStringLiteral("01012022"), QStringLiteral("02012023")}},
        {"2023", "", {QStringLiteral("02012023")}},
    };
    for (const auto& c : casi) {
        cerca(w, QString::fromUtf8(c.cercato));
        controllo<QLineEdit>(w, "CamppoRicerca")->setText(QString::fromUtf8(c.digitato));
        stampati.clear();
        QTest::mouseClick(controllo<QPushButton>(w, "BottoneVedi11"), Qt::LeftButton);
        EXPECT_EQ(stampati, c.attesi) << c.cercato;
    }
}

TEST_F(ElencoModuliFinestra, AFailedReadKeepsTheRowsShownAndSaysWhy)
{
    modulo(QStringLiteral("deleghef23"), 1, 1, QStringLiteral("01012022"));
    modulo(QStringLiteral("deleghef23"), 2, 2, QStringLiteral("02012022"));
    FinestraElencoF23* w = FinestraElencoF23::istanza();
    w->show();
    w->RiempiElenco();
    ListaPigra* lista = controllo<ListaPigra>(w, "ListaF24");
    // Kept to compare after the failed read. The selection made below must survive as well, not
    // just the rows.
    const QStringList prima = righe(lista);
    ASSERT_EQ(prima.size(), 2);
    lista->seleziona(1);

    // The taxpayers' table the list joins is gone: its read fails.
    sql(QStringLiteral("alter table intestazioni rename to altrove"));
    // Cleared so that the count below covers the failed read alone, which must be reported exactly
    // once.
    seam->messaggi.clear();
    cerca(w, QStringLiteral("2022"));
    EXPECT_EQ(righe(lista), prima);
    EXPECT_EQ(w->IdSchedaSelezionata, QStringLiteral("2"));
    ASSERT_EQ(seam->messaggi.size(), 1);
    // What failed in Italian first, then SQLite's own text.
    EXPECT_TRUE(seam->messaggi.first().startsWith(QStringLiteral("Lettura dell'elenco non riuscita: ")))
        << seam->messaggi.first().toStdString();
    EXPECT_TRUE(seam->messaggi.first().contains(QStringLiteral("intestazioni"))) << seam->messaggi.first().toStdString();
    // With the table back, the same window must search again normally: "0101" occurs in 01012022
    // but not in 02012022, so one row is left.
    sql(QStringLiteral("alter table altrove rename to intestazioni"));
    cerca(w, QStringLiteral("0101"));
    EXPECT_EQ(righe(lista), QStringList{prima.first()});
}

TEST_F(ElencoModuliFinestra, TheClickThatBringsTheListBackSelectsTheRowUnderIt)
{
    for (int i = 1; i <= 4; ++i)
        modulo(QStringLiteral("deleghef23"), i, 1, QStringLiteral("0%1012022").arg(i));
    FinestraElencoF23* w = FinestraElencoF23::istanza();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ListaPigra* lista = controllo<ListaPigra>(w, "ListaF24");
    // RiempiElenco() is not called here: showing and activating the window has to fill the list by
    // itself.
    ASSERT_EQ(lista->righe(), 4);

    // The second round repeats the switch on a list that has already been rebuilt once.
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        // Another window in front; meanwhile a form is stored elsewhere.
        QWidget altra;
        altra.show();
        QApplication::setActiveWindow(&altra);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&altra));
        // Ids 10 and 11 come after the first four, so the new rows go to the end and the clicked
        // row keeps its position.
        modulo(QStringLiteral("deleghef23"), 10 + volta, 2, QStringLiteral("01012030"));

        // The click on the third row comes before the activation it causes,
        // as a window manager delivers them.
        const int riga = 2 - volta;
        // The click goes to the viewport, the child widget that receives the mouse in an item
        // view, at the centre of the row.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->rettangoloRiga(riga).center());
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Lets events still queued by the activation run before the list is checked.
        QCoreApplication::processEvents();

        EXPECT_EQ(lista->righe(), 5 + volta); // rebuilt: the new form shows
        // Forms are listed by id from 1, so the row index plus one is the id: "3" in the first
        // round, "2" in the second. The selection made by the click must outlive the rebuild that
        // follows it.
        EXPECT_EQ(w->IdSchedaSelezionata, QString::number(riga + 1));
        EXPECT_TRUE(controllo<QPushButton>(w, "BottoneVedi")->isEnabled());
    }
}
