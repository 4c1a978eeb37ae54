// The window of the F24 with identification elements: grid keys, the total,
// storing, duplicating, updating and loading through its buttons, the
// lookups and the bank choice, printing with its checks, and "Nuovo" in the
// navigation.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/ui/ListaPigra.h"
#include "app/ApritoreModuli.h"
#include "app/Immagini.h"
#include "app/appoggioSQLite.h"
#include "app/stampa/DisegnoRegistrato.h"
#include "app/stampa/ModuliStampabili.h"
#include "app/stampa/TestoPdf.h"
#include "app/ui/FinestreModulo.h"
#include "common/Fixture.h"
#include "forms/f24/ui/InterazionePdf.h"
#include "forms/f24elements/StampaF24EI.h"
#include "forms/f24elements/ui/FinestraNuovoF24EI.h"
#include "forms/f24elements/ui/RegistraF24EI.h"
#include "navigation/FGSourceListItem.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "registers/ui/FinestraElencoBancheSel.h"
#include "support/ControlloVersione.h"

namespace
{

// Turns a literal into a QString as UTF-8, so that accented text such as "più" compares equal to
// what the window says.
QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// The two load messages are compared whole, so a changed word in the window's text makes the tests
// that use them fail.
const QString NonTrovata = s("Nessuna scheda trovata con i parametri richiesti!!!");
const QString ContribuenteMancante = s("Il contribuente di questo modello non è più in anagrafica: i suoi dati sono vuoti.");

// Every test starts with one open window, reached through `f`. Some tests close it, open another
// or let it be destroyed, so the helpers look at the window's present state instead of assuming
// that the first one is still there.
class FinestraF24EI : public BancaDatiProva
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the window opens and torn down after the window is
        // gone, so the window lives wholly inside the base's set-up.
        BancaDatiProva::SetUp();
        f = FinestraNuovoF24EI::apri();
        // `editor()` relies on QApplication::focusWidget(), which finds nothing while no window of
        // the application is active.
        QApplication::setActiveWindow(f);
    }
    void TearDown() override
    {
        // Asks for the window that is open now rather than using `f`: a test may have closed its
        // first window, or left a second one that `f` does not name.
        if (FinestraNuovoF24EI* w = FinestraNuovoF24EI::aperta())
            w->close();
        smaltisci();
        BancaDatiProva::TearDown();
    }
    static void smaltisci()
    {
        // processEvents() alone does not deliver deferred deletions, so a window closed with
        // deleteLater() would stay alive. They are sent by hand first, then the remaining events
        // are handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Closed means destroyed here: the QPointer turns null only when the window object is deleted.
    // A window that is merely hidden still counts as open. After a true result `f` must be set
    // again before it is used.
    bool chiusa()
    {
        smaltisci();
        return f.isNull();
    }
    // Types into a field as the user does (the field's limit applies).
    void digita(const char* campo, const char* testo)
    {
        QLineEdit* e = f->campo(s(campo));
        e->clear();
        QTest::keyClicks(e, s(testo));
    }
    // Null when the focus is not on a line edit, which is how the tests notice that no cell editor
    // was opened.
    QLineEdit* editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    // Opens cell (r, c) as a click does and types `testo` over its text.
    void scriviCella(int r, int c, const char* testo)
    {
        // The grid is on the second tab. That tab must be in front before the cell is opened,
        // because an editor on a hidden page cannot take the focus.
        f->TabPanel1()->setCurrentIndex(1);
        f->SelezionaUltimaRIgaInserita(r, c);
        QApplication::processEvents();
        // A failed ASSERT leaves only this helper; the calling test goes on and reports its own
        // failures after it.
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), s(testo));
    }
    // The table name is joined into the statement because SQL cannot bind names; callers pass
    // fixed literals.
    int conta(const char* tabella) { return valoreSql(s("select count(*) from ") + s(tabella)).toInt(); }
    // Every column of a stored form but `id`, in the table's order.
    QList<std::pair<QString, QVariant>> riga(qint64 id)
    {
        QSqlQuery q(appoggioSQLite::db());
        q.prepare(s("select * from deleghef24eid where id = ?"));
        q.addBindValue(id);
        // Stays empty when the query fails or the id is unknown, so a comparison means something
        // only for an id known to be stored.
        QList<std::pair<QString, QVariant>> m;
        if (!q.exec() || !q.next())
            return m;
        const QSqlRecord r = q.record();
        // Starts at 1 to leave out `id`, the first column. A form and its duplicate can then be
        // compared directly, since the id is the one value that must differ.
        for (int i = 1; i < r.count(); ++i)
            m.append({ r.fieldName(i), r.value(i) });
        return m;
    }
    // Fills a new form with values chosen for their edge cases: a day with a leading zero, a month
    // with letters after the digits, a note on two lines, and the first and last rows of the grid.
    void compilaNuovo()
    {
        digita("codfisc", "RSSMRA80A01H501U");
        digita("cognome", "Rossi");
        digita("natogg", "07");
        digita("natomm", "12abc"); // kept to its 2 typed characters: "12"
        f->campo(s("natomm"))->setText(s("12abc")); // the program's text is kept whole
        digita("CodiceUfficio", "t5a");
        f->SelStampaNota()->setChecked(true);
        f->Annotazioni()->setPlainText(s("nota\nseconda riga"));
        scriviCella(0, 4, "234,5");
        scriviCella(0, 0, "F");
        // The editor of cell (27, 1) is still open when this returns. A test that stores right
        // afterwards therefore also checks that text in an open editor reaches the row.
        scriviCella(27, 1, "ab12");
    }
    // Takes the highest id as that of the row stored last, which holds as long as new rows get
    // growing ids.
    qint64 ultimoId() { return valoreSql(s("select max(id) from deleghef24eid")).toLongLong(); }

    // A guarded pointer, because closing destroys the window: a plain pointer would be left
    // dangling and `chiusa()` could not tell.
    QPointer<FinestraNuovoF24EI> f;
};

} // namespace

TEST_F(FinestraF24EI, TastiDellaGriglia)
{
    // Tab in the last column goes to column 1 of the next row, passing over column 0: (3,4) gives
    // (4,1). Shift+Tab in column 0 goes back to column 3, passing over the amount: (3,0) gives
    // (2,3). At the two corners, (27,4) and (0,0), there is no row to go to and the cell stays. A
    // plain Right arrow does not change cell.
    const struct {
        int riga, colonna;
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        int versoRiga, versoColonna;
    } casi[] = {
        { 3, 4, Qt::Key_Tab, {}, 4, 1 },
        { 3, 0, Qt::Key_Backtab, Qt::ShiftModifier, 2, 3 },
        { 27, 4, Qt::Key_Tab, {}, 27, 4 },
        { 0, 0, Qt::Key_Backtab, Qt::ShiftModifier, 0, 0 },
        { 5, 2, Qt::Key_Down, Qt::ShiftModifier, 6, 2 },
        { 5, 2, Qt::Key_Right, {}, 5, 2 },
    };
    f->TabPanel1()->setCurrentIndex(1);
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << "(" << c.riga << "," << c.colonna << ") " << c.tasto);
        f->SelezionaUltimaRIgaInserita(c.riga, c.colonna);
        QApplication::processEvents();
        ASSERT_NE(editor(), nullptr);
        // The key goes to the editor, which holds the focus, and not to the grid: this is the path
        // of a real key press.
        QTest::keyClick(editor(), c.tasto, c.mod);
        QApplication::processEvents();
        EXPECT_EQ(
            f->ListaVersamento()->currentIndex(), f->ListaVersamento()->model()->index(c.versoRiga, c.versoColonna));
        ASSERT_NE(editor(), nullptr); // an editor is open there, nothing typed into it
        EXPECT_EQ(editor()->text(), QString());
    }
    // A click opens the clicked cell with its whole text selected.
    f->impostaCella(6, 2, s("3918"));
    QTableWidget* g = f->ListaVersamento();
    // The click is sent to the viewport because visualRect() gives coordinates relative to it, not
    // to the whole table widget.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(6, 2)).center());
    QApplication::processEvents();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(g->currentIndex(), g->model()->index(6, 2));
    EXPECT_EQ(editor()->selectedText(), s("3918"));
    // Column 0 takes one typed character.
    f->SelezionaUltimaRIgaInserita(2, 0);
    QApplication::processEvents();
    QTest::keyClicks(editor(), s("FG"));
    // Read while the editor is still open: "F" is taken and the "G" typed after it is refused.
    EXPECT_EQ(f->cella(2, 0), s("F"));
    // A cell outside the grid opens nothing and says so.
    f->SelezionaUltimaRIgaInserita(28, 0);
    // Rows run from 0 to 27, so 28 is the first one outside. Comparing the whole list also proves
    // that the steps before it gave no message.
    EXPECT_EQ(seam->messaggi, QStringList { s("Un parametro è a zero, correggere.") });
}

TEST_F(FinestraF24EI, TotaleInCentesimiEsatti)
{
    EXPECT_EQ(f->totalecomplessivo()->text(), QString()); // a new window: empty
    // The amounts go into rows 3 and 20, and the total is their sum in cents: 123450 + 1000 =
    // 124450, shown as "1.244,50". 10 + 20 cents give exactly "0,30". Text that is not an amount,
    // such as "12abc", adds nothing and turns red, while an empty cell adds nothing and stays as
    // it is.
    const struct {
        const char* a;
        const char* b;
        const char* totale;
        bool rosso; // the second amount shows red
    } casi[] = {
        { "1.234,50", "10", "1.244,50", false },
        { "-5", "10", "5,00", false },
        { "0,1", "0,2", "0,30", false },
        { "10", "12abc", "10,00", true },
        { "", "", "0,00", false },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.a);
        f->impostaCella(3, 4, s(c.a));
        f->impostaCella(20, 4, s(c.b));
        EXPECT_EQ(f->totalecomplessivo()->text(), s(c.totale));
        // The cases reuse the same two cells, so the last one also checks that the red left by
        // "12abc" goes away once the cell is emptied.
        EXPECT_EQ(f->ListaVersamento()->item(20, 4)->foreground().color() == QColor(Qt::red), c.rosso);
        // The cell keeps its text as given; only the total is written in the two-decimal form.
        EXPECT_EQ(f->cella(20, 4), s(c.b));
    }
    // Every keystroke in a cell editor counts.
    scriviCella(5, 4, "7");
    // The last case left both amounts empty, so the total comes from this cell alone. It changes
    // from "7,00" to "75,00" with the editor still open, without waiting for the cell to be left.
    EXPECT_EQ(f->totalecomplessivo()->text(), s("7,00"));
    QTest::keyClicks(editor(), s("5"));
    EXPECT_EQ(f->totalecomplessivo()->text(), s("75,00"));
}

TEST_F(FinestraF24EI, ArchiviaScriveLaRigaEChiude)
{
    compilaNuovo();
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    EXPECT_TRUE(seam->messaggi.isEmpty());
    EXPECT_TRUE(chiusa());
    ASSERT_EQ(conta("deleghef24eid"), 1);
    const auto r = riga(ultimoId());
    // All the columns except `id`. The loop below requires each of them to be non-null, so fields
    // left empty must be written as values and not skipped.
    ASSERT_EQ(r.size(), 159);
    QHash<QString, QVariant> v;
    for (const auto& [k, x] : r) {
        EXPECT_FALSE(x.isNull()) << k.toStdString();
        v.insert(k, x);
    }
    // The grid fills a closed block of columns: 28 rows of 5 cells are 140 columns, from position
    // 3 (`tipo0`) to 142 (`importo27`). A column added or moved before or inside the block shifts
    // one of these two positions.
    EXPECT_EQ(r[3].first, s("tipo0"));
    EXPECT_EQ(r[142].first, s("importo27"));
    EXPECT_EQ(v.value(s("tipo0")).toString(), s("F"));
    // Stored as typed, "234,5", whereas the total further down is stored in its displayed form,
    // "234,50".
    EXPECT_EQ(v.value(s("importo0")).toString(), s("234,5"));
    EXPECT_EQ(v.value(s("elementi27")).toString(), s("ab12"));
    EXPECT_EQ(v.value(s("codiceufficio")).toString(), s("t5a"));
    EXPECT_EQ(v.value(s("annotazioni")).toString(), s("nota\nseconda riga"));
    EXPECT_TRUE(v.value(s("selstampanota")).toBool());
    EXPECT_EQ(v.value(s("totalecomplessivo")).toString(), s("234,50"));
    // Day and month are stored as numbers: "07" becomes 7, and "12abc" becomes 12 from its leading
    // digits.
    EXPECT_EQ(valoreSql(s("select natogg from intestazioni")).toLongLong(), 7);
    EXPECT_EQ(valoreSql(s("select natomm from intestazioni")).toLongLong(), 12);
}

TEST_F(FinestraF24EI, CodiceFiscaleVuotoNonScriveELasciaLaFinestra)
{
    scriviCella(0, 4, "10");
    // Three blanks count as an empty code. The amount was written first so that the test can show
    // it survives the refusal.
    digita("codfisc", "   ");
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi, QStringList { s("Devi compilare il codice fiscale!!!") });
    EXPECT_FALSE(chiusa());
    EXPECT_EQ(f->cella(0, 4), s("10"));
    EXPECT_EQ(conta("deleghef24eid"), 0);
    // The refusal comes before any write: not even the taxpayer is stored.
    EXPECT_EQ(conta("intestazioni"), 0);
}

TEST_F(FinestraF24EI, ArchiviaCaricaDuplicaDaLaStessaRigaELaCopiaResta)
{
    compilaNuovo();
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    ASSERT_TRUE(chiusa());
    const qint64 primo = ultimoId();

    f = FinestraNuovoF24EI::apri();
    // The id arrives as text and may carry leading zeros: "00" before the number must still find
    // the same row.
    f->RecuperoDatiDaDB(s("00") + QString::number(primo));
    EXPECT_EQ(f->IdDelegaInModifica, primo);
    EXPECT_EQ(f->BottoneArchivia()->text(), s("Duplica"));
    EXPECT_TRUE(f->BottoneModifica()->isEnabled());
    EXPECT_EQ(f->totalecomplessivo()->text(), s("234,50"));
    // Typed as "07" but stored as a number, so it comes back without the zero.
    EXPECT_EQ(f->campo(s("natogg"))->text(), s("7"));
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi, QStringList { s("Delega duplicata correttamente") });
    ASSERT_FALSE(chiusa());
    const qint64 copia = ultimoId();
    EXPECT_NE(copia, primo);
    EXPECT_EQ(f->IdDelegaInModifica, copia); // the window now names the copy
    // `riga` leaves out the id, so this covers all the other columns, including the link to the
    // taxpayer: the copy points to the same one.
    EXPECT_EQ(riga(copia), riga(primo));
}

TEST_F(FinestraF24EI, ModificaTieneLIdEDiceQuandoNonPuoScrivere)
{
    compilaNuovo();
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    ASSERT_TRUE(chiusa());
    const qint64 id = ultimoId();

    // A forced failure: rolled back, said, the window keeps everything.
    f = FinestraNuovoF24EI::apri();
    f->RecuperoDatiDaDB(QString::number(id));
    scriviCella(1, 4, "99");
    const auto prima = riga(id);
    // The trigger lets the update begin and makes its insert fail. It must be dropped again before
    // the last part of the test, which needs an update that succeeds.
    sql(s("create temp trigger blocca before insert on deleghef24eid begin select raise(abort, 'bloccata'); end"));
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    ASSERT_EQ(seam->messaggi.size(), 1);
    // The message carries the database's own text, so the user sees the cause and not just that
    // something failed.
    EXPECT_TRUE(seam->messaggi[0].contains(s("bloccata")));
    EXPECT_FALSE(chiusa());
    EXPECT_EQ(f->IdDelegaInModifica, id);
    EXPECT_EQ(f->cella(1, 4), s("99"));
    EXPECT_EQ(riga(id), prima);
    sql(s("drop trigger blocca"));

    // Changed by someone else since the load: nothing written, said, kept.
    sql(s("update deleghef24eid set codice5 = 'altro' where id = ") + QString::number(id));
    // Taken after the outside change: the refused update must leave that change in place, not the
    // row as it was loaded.
    const auto cambiata = riga(id);
    seam->messaggi.clear();
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    ASSERT_EQ(seam->messaggi.size(), 1);
    EXPECT_TRUE(seam->messaggi[0].contains(s("modificata o eliminata")));
    EXPECT_FALSE(chiusa());
    EXPECT_EQ(riga(id), cambiata);

    // Loaded again: the update replaces it under the same id and closes.
    f->RecuperoDatiDaDB(QString::number(id));
    // Loading again replaced the edits in the grid, so the amount has to be entered once more
    // before the update.
    f->impostaCella(1, 4, s("99"));
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    EXPECT_TRUE(chiusa());
    // Still one row: the update leaves neither the old version nor a second copy beside the new
    // one.
    EXPECT_EQ(conta("deleghef24eid"), 1);
    EXPECT_EQ(valoreSql(s("select importo1 from deleghef24eid where id = ") + QString::number(id)).toString(), s("99"));
}

TEST_F(FinestraF24EI, CaricamentoSenzaRigaOSenzaContribuente)
{
    digita("codfisc", "QUALCOSA");
    f->impostaCella(0, 4, s("5"));
    f->RecuperoDatiDaDB(s("42"));
    EXPECT_EQ(seam->messaggi, QStringList { NonTrovata });
    EXPECT_EQ(f->campo(s("codfisc"))->text(), s("QUALCOSA"));
    // 0 stands for no stored form. A failed load must leave it so, and the button must still say
    // "Archivia", or the next click would be taken as a duplication.
    EXPECT_EQ(f->IdDelegaInModifica, 0);
    EXPECT_EQ(f->BottoneArchivia()->text(), s("Archivia"));

    // The form's taxpayer is gone: the taxpayer block is emptied.
    sql(s("insert into deleghef24eid (id, idintestazione, importo3, selstampanota) values (42, 9, '1,5', 1)"));
    seam->messaggi.clear();
    f->RecuperoDatiDaDB(s("42"));
    EXPECT_EQ(seam->messaggi, QStringList { ContribuenteMancante });
    EXPECT_EQ(f->campo(s("codfisc"))->text(), QString());
    // The 5 entered before the load is gone: cells whose stored column is null are emptied, so
    // nothing of the previous content mixes with the loaded form.
    EXPECT_EQ(f->cella(0, 4), QString());
    EXPECT_EQ(f->cella(3, 4), s("1,5"));
    EXPECT_TRUE(f->SelStampaNota()->isChecked());
    // The inserted row has no stored total, so this one is worked out from the loaded amounts:
    // "1,5" gives "1,50".
    EXPECT_EQ(f->totalecomplessivo()->text(), s("1,50"));
    EXPECT_EQ(f->IdDelegaInModifica, 42);
    // The link is kept although taxpayer 9 does not exist.
    EXPECT_EQ(f->IdIntestazione, 9);
}

TEST_F(FinestraF24EI, RicercheDelContribuente)
{
    sql(s("insert into intestazioni (id, codfisc, cognome, nome, natogg) values (3, 'RSSMRA80A01H501U', 'D''Amico "
          "10%', 'Anna', 5)"));
    sql(s("insert into intestazioni (id, codfisc, cognome, nome) values (4, 'BNCLGU80A01F205X', 'Bianchi', 'Luigi')"));
    // The tax code is searched by its beginning, in either case: "rssmra" finds Anna. The surname
    // is searched anywhere inside: "o 10%" is found in "D'Amico 10%". "%" and "_" are ordinary
    // characters, as "10_" finding nobody shows. Tab in `codfiscCoobl` or `CodiceAtto` searches
    // with the text of `codfisc`, not with its own.
    const struct {
        const char* campo; // where Tab is pressed
        const char* codfisc; // text of `codfisc` before
        const char* cognome; // text of `cognome` before
        const char* nomeAtteso; // "" = nothing changes
    } casi[] = {
        { "codfisc", "rssmra", "", "Anna" },
        { "codfisc", "  ", "", "" },
        { "cognome", "", "o 10%", "Anna" },
        { "cognome", "", "10_", "" },
        { "codfiscCoobl", "bnclgu", "", "Luigi" },
        { "CodiceUfficio", "", "", "" },
        { "CodiceAtto", "BNCL", "", "Luigi" },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.campo);
        f->campo(s("codfisc"))->setText(s(c.codfisc));
        f->campo(s("cognome"))->setText(s(c.cognome));
        // Emptied each time so that a name found by the previous case cannot pass for a result of
        // this one.
        f->campo(s("nome"))->setText(QString());
        f->campo(s("codfiscCoobl"))->setText(s("COOBL"));
        f->IdIntestazione = 0;
        f->campo(s(c.campo))->setFocus();
        QTest::keyClick(f->campo(s(c.campo)), Qt::Key_Tab);
        EXPECT_EQ(f->campo(s("nome"))->text(), s(c.nomeAtteso));
        // The first character of an empty literal is 0, so both sides are false for the cases
        // where nothing may change.
        EXPECT_EQ(f->IdIntestazione != 0, *c.nomeAtteso != 0);
        EXPECT_EQ(f->campo(s("codfiscCoobl"))->text(), s("COOBL"));
    }
    // A search without a result, or with nothing to search for, is silent.
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(FinestraF24EI, BancaScelta_ELaFinestraChiusaDuranteLaScelta)
{
    sql(s("insert into banche (id, nome, agenzia, prov, abi, cab, cc, iban) values "
          "(5, 'Banca di Prova', 'Agenzia 4', 'BO', '03069', '02477', '000012345', 'IT60X')"));
    // Return in an empty bank field lists every bank; "Seleziona" fills the block.
    int righe = -1;
    // The key press below does not return until the picker is closed, so the work inside it is
    // queued beforehand and runs in the picker's own event loop. If no picker opens, `righe` stays
    // -1 and the check after the key press fails.
    QTimer::singleShot(0, [&] {
        FinestraElencoBancheSel* p = FinestraElencoBancheSel::aperta();
        ASSERT_NE(p, nullptr);
        auto* l = p->findChild<ListaPigra*>(s("ListaF24"));
        righe = l->righe();
        l->seleziona(0);
        QTest::mouseClick(p->findChild<QPushButton*>(s("BottoneVedi")), Qt::LeftButton);
    });
    QTest::keyClick(f->campo(s("DelegaIrrevocabile")), Qt::Key_Return);
    EXPECT_EQ(righe, 1);
    QStringList visti;
    for (const char* n : { "DelegaIrrevocabile", "DelegaAgenzia", "DelegaProvincia", "abi", "cab", "abiRisc", "cabRisc",
             "conto", "iban" })
        visti << f->campo(s(n))->text();
    // One choice fills both pairs of bank codes: `abi` and `abiRisc` get the same value, and so do
    // `cab` and `cabRisc`.
    EXPECT_EQ(visti,
        (QStringList { s("Banca di Prova"), s("Agenzia 4"), s("BO"), s("03069"), s("02477"), s("03069"), s("02477"),
            s("000012345"), s("IT60X") }));

    // The window closed while the picker is open: nothing is touched after it.
    smaltisci();
    // Here the form window is destroyed while its own key handler still waits for the picker.
    // Whatever runs after the choice must first find out that the window is gone.
    QTimer::singleShot(0, [&] {
        FinestraElencoBancheSel* p = FinestraElencoBancheSel::aperta();
        ASSERT_NE(p, nullptr);
        p->findChild<ListaPigra*>(s("ListaF24"))->seleziona(0);
        f->close();
        smaltisci();
        // The picker may have gone together with the window. Both outcomes are accepted; if it is
        // still open, a choice made in it must do no harm.
        if (FinestraElencoBancheSel* ancora = FinestraElencoBancheSel::aperta())
            QTest::mouseClick(ancora->findChild<QPushButton*>(s("BottoneVedi")), Qt::LeftButton);
    });
    QTest::keyClick(f->campo(s("DelegaIrrevocabile")), Qt::Key_Return);
    EXPECT_TRUE(chiusa());
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(FinestraF24EI, StampaBloccataDaUnImportoEPdfAlSuoPosto)
{
    Immagini::impostaCartella(s(":/immagini"));
    Immagini::dimenticaTutte();
    SeamPdf pdf;
    QTemporaryDir dir;
    // The print is written to this file, which is read back below; the folder is removed when the
    // test ends.
    pdf->filePdf = dir.filePath(s("f24eid.pdf"));

    f->impostaCella(4, 4, s("12abc"));
    QTest::mouseClick(f->PushButton2(), Qt::LeftButton);
    // The message counts rows from 1, so the cell in grid row 4 is reported as "riga 5".
    EXPECT_EQ(pdf->messaggi,
        QStringList { s("Importo non valido nella sezione Erario ed altro, riga 5: correggerlo prima di stampare") });
    // The amounts are checked before the print dialog: a bad one means that the dialog is not
    // shown at all.
    EXPECT_EQ(pdf->dialoghiStampa, 0);

    f->impostaCella(4, 4, QString());
    f->impostaCella(0, 4, s("234,5"));
    f->campo(s("conto"))->setText(s("cc9"));
    QTest::mouseClick(f->PushButton2(), Qt::LeftButton);
    EXPECT_EQ(pdf->dialoghiStampa, 1);
    // Still the one message from the first attempt: the good print adds none.
    EXPECT_EQ(pdf->messaggi.size(), 1);
    ASSERT_EQ(paginePdf(pdf->filePdf), 3);
    const auto parole = parolePdf(pdf->filePdf);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        double x1 = 0;
        // The amount is drawn without its comma, euros and cents apart, and "234,5" is completed
        // to "234 50". It appears at two heights on all three pages, and its right edge must fall
        // within one point of 558.
        EXPECT_EQ(rigaPdf(parole, p, 320, 480, 570, nullptr, &x1), s("234 50"));
        EXPECT_NEAR(x1, 558, 1.0);
        EXPECT_EQ(rigaPdf(parole, p, 700, 480, 570, nullptr, &x1), s("234 50"));
        // The two sides are equal when page 1 has text in this strip and pages 2 and 3 have none.
        EXPECT_EQ(rigaPdf(parole, p, 793, 100, 150).isEmpty(), p != 1);
    }
    EXPECT_FALSE(chiusa());
}

TEST_F(FinestraF24EI, NuovoDallaNavigazioneMostraLaStessaFinestraIntatta)
{
    f->RecuperoDatiDaDB(s("1")); // nothing stored: only the message
    f->campo(s("cognome"))->setText(s("scritto"));
    // The label is changed by hand to a value that a fresh window would not show, so that a reset
    // by the navigation would be noticed.
    f->BottoneArchivia()->setText(s("Duplica"));
    FGSourceListItem voce;
    voce.Tag = QVariant(qint64(13));
    FinestraPrincipale* principale = FinestraPrincipale::istanza();
    principale->MenuPrincipale_SelectedItem(&voce);
    // While a window is open the navigation brings up that same object, with its text and its
    // button label unchanged. Only after it is closed and destroyed does the same item make a new,
    // empty one.
    EXPECT_EQ(FinestraNuovoF24EI::aperta(), f.data());
    EXPECT_EQ(f->campo(s("cognome"))->text(), s("scritto"));
    EXPECT_EQ(f->BottoneArchivia()->text(), s("Duplica"));
    f->close();
    smaltisci();
    principale->MenuPrincipale_SelectedItem(&voce);
    FinestraNuovoF24EI* nuova = FinestraNuovoF24EI::aperta();
    ASSERT_NE(nuova, nullptr);
    EXPECT_TRUE(nuova->isVisible());
    EXPECT_EQ(nuova->campo(s("cognome"))->text(), QString());
    EXPECT_EQ(nuova->BottoneArchivia()->text(), s("Archivia"));
    EXPECT_EQ(nuova->contenuto()->size(), QSize(700, 450));
    EXPECT_EQ(nuova->menuWidget(), nullptr); // no menu bar of its own
    EXPECT_EQ(nuova->windowTitle(), s("Compilazione F24 Elementi Identificativi"));
    nuova->close();
    ForzaQuit = true;
    principale->close();
    smaltisci();
    // The flag is global and outlives the test, so it is put back for the tests that follow.
    ForzaQuit = false;
}

TEST_F(FinestraF24EI, LimitiDiDigitazioneECampiNascosti)
{
    // Each limited field is given one character too many and must drop the last: "123" in `natogg`
    // leaves "12". `cognome` is the counter-example, where a long text is not cut.
    const struct {
        const char* campo;
        const char* digitato;
        const char* atteso;
    } casi[] = {
        { "codfisc", "RSSMRA80A01H501UX", "RSSMRA80A01H501U" },
        { "natogg", "123", "12" },
        { "natoaaaa", "19801", "1980" },
        { "CodiceUfficio", "T5AB", "T5A" },
        { "CodiceAtto", "123456789012", "12345678901" },
        { "DelegaData", "160120241", "16012024" },
        { "cabRisc", "024771", "02477" },
        { "cognome", "Un cognome molto lungo davvero", "Un cognome molto lungo davvero" },
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.campo);
        digita(c.campo, c.digitato);
        EXPECT_EQ(f->campo(s(c.campo))->text(), s(c.atteso));
    }
    // What the program sets is kept whole.
    f->campo(s("natogg"))->setText(s("123"));
    EXPECT_EQ(f->campo(s("natogg"))->text(), s("123"));
    EXPECT_TRUE(f->totalecomplessivo()->isReadOnly());
    // Checks isHidden() and not the absence of isVisible(): a widget on a tab that is not in front
    // is not visible either, though nobody has hidden it.
    for (const char* nascosto : { "iban", "IdOperaz", "Label12", "Label20" })
        EXPECT_TRUE(f->controllo(s(nascosto))->isHidden()) << nascosto;
    f->campo(s("iban"))->setText(s("IT60X"));
    // A hidden field still counts among the window's values, which are also what the drawing code
    // is given.
    EXPECT_EQ(f->valori().value(s("iban")), s("IT60X"));
}

TEST_F(FinestraF24EI, SenzaArchivioNessunaAzione)
{
    digita("codfisc", "RSSMRA80A01H501U");
    // The archive is closed with the window already open. The tax code was filled in first, so
    // that the refusal comes from the archive and not from an empty code.
    appoggioSQLite::chiudi();
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    f->RecuperoDatiDaDB(s("1"));
    // One message for each of the two actions, the store and the load.
    ASSERT_EQ(seam->messaggi.size(), 2);
    EXPECT_TRUE(seam->messaggi[0].startsWith(s("Archivio non disponibile")));
    EXPECT_FALSE(chiusa());
    EXPECT_EQ(f->campo(s("codfisc"))->text(), s("RSSMRA80A01H501U"));
}

TEST_F(FinestraF24EI, RegistrataPerAperturaEStampaInBlocco)
{
    // Registering comes first: the opening and the printing below both find this form by its table
    // name.
    registraModuloF24EI();
    compilaNuovo();
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    ASSERT_TRUE(chiusa());
    const qint64 id = ultimoId();

    // The one door opens the window with the stored form loaded.
    ASSERT_TRUE(ApritoreModuli::apri(s("deleghef24eid"), id));
    // Storing destroyed the first window, so `f` is pointed at the one that has just been opened.
    f = FinestraNuovoF24EI::aperta();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->IdDelegaInModifica, id);
    EXPECT_EQ(f->cella(0, 4), s("234,5"));

    // The printable family reads the stored form and draws it like the window.
    const ModuliStampabili::Famiglia* famiglia = ModuliStampabili::trova(s("deleghef24eid"));
    ASSERT_NE(famiglia, nullptr);
    const auto letti = famiglia->leggi(appoggioSQLite::db(), id);
    ASSERT_TRUE(letti.has_value());
    // An empty string means that all the amounts can be read; otherwise it is the message for the
    // user.
    EXPECT_EQ(famiglia->importoNonValido(*letti), QString());
    EXPECT_FALSE(famiglia->leggi(appoggioSQLite::db(), id + 1).has_value());
    Immagini::impostaCartella(s(":/immagini"));
    Immagini::dimenticaTutte();
    // Preparation must succeed, which an empty string says, before the drawing is started.
    ASSERT_EQ(famiglia->prepara(), QString());
    DisegnoRegistrato daLotto;
    famiglia->disegna(*letti, daLotto);
    DisegnoRegistrato daFinestra;
    StampaF24EI::disegna(f->valori(), daFinestra);
    ASSERT_EQ(daLotto.pagine(), 3);
    for (int p = 1; p <= 3; ++p) {
        // Texts are compared together with their positions, in drawing order. arg() works on the
        // literal alone before it is joined, so a "%" inside a drawn text is not taken for a
        // placeholder.
        QStringList a, b;
        for (const auto& v : daLotto.testi(p))
            a << v.testo + QStringLiteral("@%1,%2").arg(v.x).arg(v.y);
        for (const auto& v : daFinestra.testi(p))
            b << v.testo + QStringLiteral("@%1,%2").arg(v.x).arg(v.y);
        EXPECT_EQ(a, b) << p;
    }
    ValoriF24EI errato = *letti;
    // `importo6` is the seventh row, hence "riga 7" in the message.
    errato.insert(s("importo6"), s("1,2,3"));
    EXPECT_EQ(famiglia->importoNonValido(errato),
        s("Importo non valido nella sezione Erario ed altro, riga 7: correggerlo prima di stampare"));
}

// Pictures of the three tabs, to look at: only when BRIVON_SCHERMATE names
// the folder to write them to (f24eid_tab1.png to f24eid_tab3.png), e.g.
//   xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb BRIVON_SCHERMATE=shots
//       build/tests/test_forms_f24elements_ui --gtest_filter='*Schermate*'
TEST_F(FinestraF24EI, Schermate)
{
    const QString cartella = qEnvironmentVariable("BRIVON_SCHERMATE");
    if (cartella.isEmpty())
        GTEST_SKIP() << "BRIVON_SCHERMATE non impostata";
    ASSERT_TRUE(QDir().mkpath(cartella));
    f->campo(s("codfisc"))->setText(s("RSSMRA80A01H501U"));
    f->campo(s("cognome"))->setText(s("Rossi"));
    f->campo(s("DelegaIrrevocabile"))->setText(s("Banca di prova"));
    f->impostaCella(0, 0, s("F"));
    f->impostaCella(0, 1, s("AB12"));
    f->impostaCella(0, 4, s("1.234,50"));
    // An unreadable amount, so that the picture of the grid also shows a red cell.
    f->impostaCella(1, 4, s("12abc"));
    for (int i = 0; i < f->TabPanel1()->count(); ++i) {
        f->TabPanel1()->setCurrentIndex(i);
        // Lets the newly chosen tab lay itself out and draw before it is grabbed.
        QApplication::processEvents();
        const QString file = QDir(cartella).filePath(QStringLiteral("f24eid_tab%1.png").arg(i + 1));
        EXPECT_TRUE(f->contenuto()->grab().save(file)) << file.toStdString();
    }
}

TEST_F(FinestraF24EI, RegistrataTraLeFinestreDeiModelli)
{
    // Known to the restore, which asks about the open form windows and
    // closes them.
    EXPECT_TRUE(FinestreModulo::aperte().contains(QPointer<QWidget>(f)));

    // Deleting the form it shows closes it; deleting another leaves it open.
    sql(s("insert into deleghef24eid (id, idintestazione) values (7, 0), (8, 0)"));
    f->RecuperoDatiDaDB(s("7"));
    ASSERT_EQ(f->IdDelegaInModifica, 7);
    // Both the table and the id must match: form 8 of the same table and form 7 of another table
    // leave the window open.
    FinestreModulo::chiudiSeMostra(s("deleghef24eid"), 8);
    FinestreModulo::chiudiSeMostra(s("deleghef24"), 7);
    EXPECT_FALSE(chiusa());
    FinestreModulo::chiudiSeMostra(s("deleghef24eid"), 7);
    EXPECT_TRUE(chiusa());
}
