// The simplified F24 window driven by keys and clicks: a fresh window, the
// grid's editing and live total, the moves of its keys, the lookups, storing
// and loading back, an update that finds its row changed, the bank picker
// with the window closed meanwhile, and printing.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "app/ui/ListaPigra.h"
#include "app/GlobaliBanca.h"
#include "app/Immagini.h"
#include "app/appoggioSQLite.h"
#include "app/stampa/TestoPdf.h"
#include "common/Fixture.h"
#include "common/StampaQt.h"
#include "forms/f24/ui/InterazionePdf.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"
#include "registers/ui/FinestraElencoBancheSel.h"

namespace
{

// Message texts are compared whole, so a change of wording in the window has to be repeated here.
const QString NonTrovata = QStringLiteral("Nessuna scheda trovata con i parametri richiesti!!!");
const QString ContribuenteMancante
    = QStringLiteral("Il contribuente di questo modello non è più in anagrafica: i suoi dati sono vuoti.");

// Gives each test its own window on top of the base fixture's test database. Tests drive the
// window through f and read messages from seam; f turns null once the window is deleted, which is
// how they tell that it closed.
class FinestraSempl : public BancaDatiProva
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the window lives only while the
        // test database does.
        BancaDatiProva::SetUp();
        apri();
    }
    void TearDown() override
    {
        // Many tests close the window themselves, and f is null by then.
        if (f)
            f->close();
        // The window has to be really gone before the base fixture takes its database down.
        smaltisci();
        BancaDatiProva::TearDown();
    }
    // Makes a closed window disappear at once. Outside a running event loop processEvents leaves
    // deferred deletions pending, so they are sent explicitly; without that f would still point to
    // the closed window and istanza() could not be relied on for a new one.
    static void smaltisci()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void apri()
    {
        // Returns the window already open, or a new one if there is none. A test that wants a
        // fresh window therefore calls close, smaltisci and apri in this order.
        f = FinestraNuovoF24Sempl::istanza();
        f->show();
        f->activateWindow();
        // Without an active window QApplication::focusWidget() is null and editor() would find
        // nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }
    QTableWidget* griglia() { return f->ListaVersamento(); }
    // Clicks cell (r, c) on the grid's page; the editor that opens.
    QLineEdit* clicCella(int r, int c)
    {
        // The grid's page has to be in front and laid out before the click, otherwise the cell has
        // no usable position on screen.
        f->TabPanel1()->setCurrentIndex(1);
        QApplication::processEvents();
        QTableWidget* g = griglia();
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the table itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(r, c)).center());
        QApplication::processEvents();
        return editor();
    }
    // Returns the cell editor that has the focus, or null if the focus is outside the grid or not
    // in a line edit. Callers use it again after each move, because every cell opens its own
    // editor.
    QLineEdit* editor()
    {
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return e && griglia()->isAncestorOf(e) ? e : nullptr;
    }
    void scriviCella(int r, int c, const QString& testo)
    {
        // Nothing is cleared here: opening a cell selects its text, so the keys replace it, as
        // when "10" becomes "20" in the update test.
        QLineEdit* e = clicCella(r, c);
        ASSERT_NE(e, nullptr);
        QTest::keyClicks(e, testo);
    }
    // Replaces a field's text by typing, so the limits on typed input apply, unlike with
    // impostaValore. The keys go to the field itself, which lets a test fill DelegaData while the
    // grid's page is in front.
    void digita(const QString& campo, const QString& testo)
    {
        QLineEdit* e = f->campo(campo);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, testo);
    }
    // Uses EXPECT because ASSERT can only be used in functions that return void; a missing row is
    // reported and the test goes on.
    QSqlRecord riga(qint64 id)
    {
        QSqlQuery q(appoggioSQLite::db());
        q.prepare(QStringLiteral("select * from deleghef24sempl where id = ?"));
        q.addBindValue(id);
        EXPECT_TRUE(q.exec());
        EXPECT_TRUE(q.next());
        return q.record();
    }
    // Every column but `id`, as text.
    QHash<QString, QString> colonne(qint64 id)
    {
        // The id is left out so that a row and its duplicate compare equal. Null and empty columns
        // both become an empty string, so the comparison does not tell them apart.
        const QSqlRecord r = riga(id);
        QHash<QString, QString> v;
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i) != QLatin1String("id"))
                v.insert(r.fieldName(i), r.value(i).toString());
        return v;
    }
    // On an empty table max(id) is null, which converts to 0.
    qint64 ultimoId() { return valoreSql(QStringLiteral("select max(id) from deleghef24sempl")).toLongLong(); }

    QPointer<FinestraNuovoF24Sempl> f;
};

TEST_F(FinestraSempl, FinestraNuova)
{
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Compilazione F24"));
    EXPECT_EQ(f->TabPanel1()->currentIndex(), 0);
    QStringList schede;
    for (int i = 0; i < f->TabPanel1()->count(); ++i)
        schede << f->TabPanel1()->tabText(i);
    EXPECT_EQ(schede, (QStringList{QStringLiteral("Intestazione"), QStringLiteral("Motivo del pagamento"),
                          QStringLiteral("Delega")}));
    QTableWidget* g = griglia();
    // The sizes are asserted because the header and cell loops below rely on them; a missing
    // header item would be a null pointer.
    ASSERT_EQ(g->rowCount(), 10);
    ASSERT_EQ(g->columnCount(), 13);
    QStringList intestazioni;
    for (int c = 0; c < 13; ++c)
        intestazioni << g->horizontalHeaderItem(c)->text();
    EXPECT_EQ(intestazioni,
        (QStringList{QStringLiteral("Sez."), QStringLiteral("Cod. Trib."), QStringLiteral("Cod. Ente"),
            QStringLiteral("Ravv."), QStringLiteral("Imm"), QStringLiteral("Acc."), QStringLiteral("S.do"),
            QStringLiteral("N.Imm."), QStringLiteral("Rate/Mese"), QStringLiteral("Anno"), QStringLiteral("Detraz."),
            QStringLiteral("Debito"), QStringLiteral("Credito")}));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 13; ++c)
            EXPECT_EQ(f->cella(r, c), QString());
    EXPECT_EQ(g->verticalHeader()->defaultSectionSize(), 18);
    // The total is blank, not "0,00", until a cell is edited or a form is loaded.
    EXPECT_EQ(f->totalecomplessivo()->text(), QString());
    EXPECT_TRUE(f->totalecomplessivo()->isReadOnly());
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("piuomeno"))->text(), QStringLiteral("+"));
    EXPECT_FALSE(f->SelStampaNota()->isChecked());
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Archivia"));
    EXPECT_TRUE(f->BottoneModifica()->isEnabled());
    // 0 in both ids means that no taxpayer has been found and no stored form is being changed.
    EXPECT_EQ(f->IdIntestazione, 0);
    EXPECT_EQ(f->IdDelegaInModifica, 0);
    EXPECT_EQ(f->contenuto()->size(), QSize(700, 450));
    // The same window while it is open.
    EXPECT_EQ(FinestraNuovoF24Sempl::istanza(), f.data());
}

TEST_F(FinestraSempl, IlTotaleSegueOgniTasto)
{
    struct Caso
    {
        // Row, column and text of each cell to type, counted from 0: column 11 is the debit, 12
        // the credit and 9 the year.
        std::vector<std::tuple<int, int, QString>> celle;
        // Debits less credits: 100,00 - 30,50 gives 69,50, and a credit alone gives a negative
        // total. Typing only a year still works out the total, which becomes "0,00".
        QString totale;
    } casi[] = {
        {{{0, 11, QStringLiteral("100,00")}, {4, 12, QStringLiteral("30,50")}}, QStringLiteral("69,50")},
        {{{4, 12, QStringLiteral("30,50")}}, QStringLiteral("-30,50")},
        {{{3, 11, QStringLiteral("1.234,56")}}, QStringLiteral("1.234,56")},
        {{{3, 9, QStringLiteral("2024")}}, QStringLiteral("0,00")},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.totale.toStdString());
        // Each case starts from a new window, or the amounts of the previous case would be added
        // in.
        f->close();
        smaltisci();
        apri();
        for (const auto& [r, col, t] : c.celle)
            scriviCella(r, col, t);
        EXPECT_EQ(f->totalecomplessivo()->text(), c.totale);
    }
    // A cell that does not parse counts 0 and shows red until it does.
    scriviCella(5, 11, QStringLiteral("12a"));
    EXPECT_EQ(f->totalecomplessivo()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(griglia()->item(5, 11)->foreground().color(), QColor(Qt::red));
    // Removing the "a" leaves "12", so the amount counts again on that very key, without leaving
    // the cell.
    QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_EQ(f->totalecomplessivo()->text(), QStringLiteral("12,00"));
    EXPECT_NE(griglia()->item(5, 11)->foreground().color(), QColor(Qt::red));
}

TEST_F(FinestraSempl, ITastiSpostanoLaModifica)
{
    struct Caso
    {
        int riga, colonna;
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        // The cell expected to be open after the key. Tab from the last column skips column 0 of
        // the next row, and Backtab from column 0 goes to column 11 of the row above, not 12. At
        // the grid's corners, on the last row with Shift+Down, and with plain Down or Shift+Right,
        // the editor stays where it is.
        int versoRiga, versoColonna;
    } casi[] = {
        {2, 12, Qt::Key_Tab, Qt::NoModifier, 3, 1},
        {3, 0, Qt::Key_Backtab, Qt::ShiftModifier, 2, 11},
        {9, 12, Qt::Key_Tab, Qt::NoModifier, 9, 12},
        {0, 0, Qt::Key_Backtab, Qt::ShiftModifier, 0, 0},
        {4, 4, Qt::Key_Down, Qt::ShiftModifier, 5, 4},
        {9, 4, Qt::Key_Down, Qt::ShiftModifier, 9, 4},
        {4, 4, Qt::Key_Down, Qt::NoModifier, 4, 4},
        {4, 12, Qt::Key_Right, Qt::ShiftModifier, 4, 12},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.riga << "," << c.colonna << " " << c.tasto);
        QLineEdit* e = clicCella(c.riga, c.colonna);
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, c.tasto, c.mod);
        // Gives a move that is carried out through the event loop time to finish before the focus
        // is read.
        QApplication::processEvents();
        ASSERT_NE(editor(), nullptr); // the focus stays in the grid
        EXPECT_EQ(griglia()->currentRow(), c.versoRiga);
        EXPECT_EQ(griglia()->currentColumn(), c.versoColonna);
        // The cells are still empty after every case, which is why all cases can share one window.
        EXPECT_EQ(f->cella(c.riga, c.colonna), QString()); // no tab typed in
    }
    // A move selects the whole text of the cell it opens: typing replaces it.
    f->impostaCella(6, 5, QStringLiteral("AB"));
    QTest::keyClick(clicCella(6, 4), Qt::Key_Tab);
    EXPECT_EQ(editor()->selectedText(), QStringLiteral("AB"));
    QTest::keyClicks(editor(), QStringLiteral("SX"));
    // The "S" replaces the selected "AB" and the "X" is refused, since this column takes a single
    // character.
    EXPECT_EQ(f->cella(6, 5), QStringLiteral("S"));
}

TEST_F(FinestraSempl, ArchiviaCaricaEArchiviaDiNuovoLaStessaRiga)
{
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome, nome, natogg, natomm, natoaaaa) values "
                       "(4, 'RSSMRA70C05H501U', 'Rossi', 'Mario', 5, 3, 1970)"));
    digita(QStringLiteral("codfisc"), QStringLiteral("ssmra70"));
    // Tab starts the lookup. "ssmra70" is lower case and begins at the second character of the
    // stored code, so the match ignores case and may fall anywhere in it.
    QTest::keyClick(f->campo(QStringLiteral("codfisc")), Qt::Key_Tab);
    EXPECT_EQ(f->valore(QStringLiteral("cognome")), QStringLiteral("Rossi"));
    EXPECT_EQ(f->valore(QStringLiteral("natogg")), QStringLiteral("5"));
    EXPECT_EQ(f->IdIntestazione, 4);
    scriviCella(0, 0, QStringLiteral("EL"));
    // Together with the credit of 4 typed in the last row this makes 1.234,50 - 4,00 = 1.230,50,
    // the total stored below.
    scriviCella(0, 11, QStringLiteral("1.234,5"));
    scriviCella(9, 12, QStringLiteral("4"));
    digita(QStringLiteral("DelegaData"), QStringLiteral("16062024"));
    f->Annotazioni()->setPlainText(QStringLiteral("prima\nseconda"));
    f->SelStampaNota()->setChecked(true);
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    // The deletion of the closed window is still pending after the click; f becomes null only
    // here.
    smaltisci();
    EXPECT_TRUE(f.isNull()); // "Archivia" closes the window
    EXPECT_TRUE(seam->messaggi.isEmpty());
    const qint64 id = ultimoId();
    // Kept as the reference for the duplicate made further down.
    const QHash<QString, QString> prima = colonne(id);
    EXPECT_EQ(prima.value(QStringLiteral("sezione0")), QStringLiteral("EL"));
    EXPECT_EQ(prima.value(QStringLiteral("credito9")), QStringLiteral("4"));
    EXPECT_EQ(prima.value(QStringLiteral("totalecomplessivo")), QStringLiteral("1.230,50"));
    EXPECT_EQ(prima.value(QStringLiteral("idintestazione")), QStringLiteral("4"));

    // Loaded in a new window and stored again with "Duplica": the same row
    // under a new id, and the window now shows the copy.
    apri();
    // Chosen before the load to show that loading leaves the user on the page in front.
    f->TabPanel1()->setCurrentIndex(2);
    f->RecuperoDatiDaDB(QString::number(id));
    EXPECT_EQ(f->TabPanel1()->currentIndex(), 2);
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Duplica"));
    EXPECT_TRUE(f->BottoneModifica()->isEnabled());
    EXPECT_EQ(f->IdDelegaInModifica, id);
    // The cell keeps the amount as it was typed, "1.234,5", while the total is always written with
    // two decimals.
    EXPECT_EQ(f->cella(0, 11), QStringLiteral("1.234,5"));
    EXPECT_EQ(f->totalecomplessivo()->text(), QStringLiteral("1.230,50"));
    EXPECT_TRUE(f->SelStampaNota()->isChecked());
    // The same button now stores a copy and, unlike "Archivia", leaves the window open, so the
    // message is needed to tell the user that it worked.
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Delega duplicata correttamente")});
    ASSERT_FALSE(f.isNull());
    const qint64 copia = ultimoId();
    EXPECT_NE(copia, id);
    EXPECT_EQ(colonne(copia), prima);
    // The window follows the copy: a later "Modifica" would concern the new row and not the one
    // loaded.
    EXPECT_EQ(f->IdDelegaInModifica, copia);
    // The taxpayer already stored is used again; neither storing nor duplicating adds a second
    // one.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from intestazioni")).toInt(), 1);

    // An untouched grid stores an empty total; a load works it out.
    f->close();
    smaltisci();
    apri();
    digita(QStringLiteral("codfisc"), QStringLiteral("RSSMRA70C05H501U"));
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    smaltisci();
    EXPECT_EQ(colonne(ultimoId()).value(QStringLiteral("totalecomplessivo")), QString());
    apri();
    f->RecuperoDatiDaDB(QString::number(ultimoId()));
    EXPECT_EQ(f->totalecomplessivo()->text(), QStringLiteral("0,00"));
}

TEST_F(FinestraSempl, CodiceFiscaleVuotoECaricamentiMancati)
{
    // Something typed in the grid shows that a refused store loses none of the user's work.
    scriviCella(1, 1, QStringLiteral("3918"));
    QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Devi compilare il codice fiscale!!!")});
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f->cella(1, 1), QStringLiteral("3918"));
    // The tax code is checked before anything is written, so the refusal leaves no partial row
    // behind.
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24sempl")).toInt(), 0);

    // An id that is not stored: the message, nothing changes.
    seam->messaggi.clear();
    f->RecuperoDatiDaDB(QStringLiteral("99"));
    EXPECT_EQ(seam->messaggi, QStringList{NonTrovata});
    EXPECT_EQ(f->cella(1, 1), QStringLiteral("3918"));
    EXPECT_EQ(f->BottoneArchivia()->text(), QStringLiteral("Archivia"));
    EXPECT_EQ(f->IdDelegaInModifica, 0);

    // A form whose taxpayer is gone: the message, and no taxpayer left over
    // from what the window showed before.
    digita(QStringLiteral("cognome"), QStringLiteral("Bianchi"));
    sql(QStringLiteral("insert into deleghef24sempl (id, idintestazione, codtrib0) values (5, 77, '1001')"));
    seam->messaggi.clear();
    // The form is loaded even though taxpayer 77 does not exist: its cells replace those on show,
    // the taxpayer's fields are emptied, and IdIntestazione keeps the 77 of the row.
    f->RecuperoDatiDaDB(QStringLiteral("5"));
    EXPECT_EQ(seam->messaggi, QStringList{ContribuenteMancante});
    EXPECT_EQ(f->valore(QStringLiteral("cognome")), QString());
    EXPECT_EQ(f->cella(1, 1), QString());
    EXPECT_EQ(f->cella(0, 1), QStringLiteral("1001"));
    EXPECT_EQ(f->IdDelegaInModifica, 5);
    EXPECT_EQ(f->IdIntestazione, 77);
}

TEST_F(FinestraSempl, ModificaSoloSeLaRigaNonECambiata)
{
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'RSSMRA70C05H501U', 'Rossi')"));
    sql(QStringLiteral("insert into deleghef24sempl (id, idintestazione, debito0) values (3, 1, '10')"));
    // The load also fixes the state of the row that the update later compares with the database.
    f->RecuperoDatiDaDB(QStringLiteral("3"));
    scriviCella(0, 11, QStringLiteral("20"));
    // Changed elsewhere after the load: nothing written, the window stays.
    sql(QStringLiteral("update deleghef24sempl set debito1 = '7' where id = 3"));
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    ASSERT_FALSE(f.isNull());
    // Only the number of messages is checked here, not the wording.
    EXPECT_EQ(seam->messaggi.size(), 1);
    EXPECT_EQ(colonne(3).value(QStringLiteral("debito0")), QStringLiteral("10"));
    EXPECT_EQ(f->IdDelegaInModifica, 3);
    // The user's "20" is still in the cell, although the row keeps its "10".
    EXPECT_EQ(f->cella(0, 11), QStringLiteral("20"));

    // Loaded again, the update replaces the row and closes the window.
    f->RecuperoDatiDaDB(QStringLiteral("3"));
    scriviCella(0, 11, QStringLiteral("20"));
    QTest::mouseClick(f->BottoneModifica(), Qt::LeftButton);
    smaltisci();
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(colonne(3).value(QStringLiteral("debito0")), QStringLiteral("20"));
    // The "7" written from outside came in with the second load, so the update writes it back
    // instead of wiping it out.
    EXPECT_EQ(colonne(3).value(QStringLiteral("debito1")), QStringLiteral("7"));
    EXPECT_EQ(valoreSql(QStringLiteral("select count(*) from deleghef24sempl")).toInt(), 1);
}

TEST_F(FinestraSempl, RicercheLetteraliENienteSeVuote)
{
    // The doubled quote is SQL for a single one. The name holds an apostrophe so that the search
    // "d'am" below proves that the typed text cannot break the query.
    sql(QStringLiteral("insert into intestazioni (id, codfisc, cognome) values (1, 'RSSMRA70C05H501U', 'D''Amico')"));
    struct Caso
    {
        const char* campo;
        QString testo;
        // Empty means that no taxpayer may be found. Blanks must not match everybody, and "%" must
        // be searched as a plain character: as a LIKE wildcard it would match the stored row.
        QString cognome; // afterwards
    } casi[] = {
        {"codfisc", QStringLiteral("   "), QString()},
        {"codfisc", QStringLiteral("%"), QString()},
        {"codfisc", QStringLiteral("mra7"), QStringLiteral("D'Amico")},
        {"cognome", QStringLiteral("d'am"), QStringLiteral("D'Amico")},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        // A new window for each case, so that a taxpayer found earlier cannot pass for a result of
        // this one.
        f->close();
        smaltisci();
        apri();
        digita(QString::fromLatin1(c.campo), c.testo);
        QTest::keyClick(f->campo(QString::fromLatin1(c.campo)), Qt::Key_Tab);
        if (c.cognome.isEmpty())
            EXPECT_EQ(f->IdIntestazione, 0);
        else
            EXPECT_EQ(f->valore(QStringLiteral("cognome")), c.cognome);
    }
    // Tab in the co-obligor's field repeats the lookup on the tax code and
    // keeps the co-obligor's code.
    f->close();
    smaltisci();
    apri();
    digita(QStringLiteral("codfisc"), QStringLiteral("RSSMRA"));
    digita(QStringLiteral("codfiscCoobl"), QStringLiteral("VRDLGU"));
    QTest::keyClick(f->campo(QStringLiteral("codfiscCoobl")), Qt::Key_Tab);
    // The partial "RSSMRA" is completed to the stored code, which shows that the lookup ran on the
    // taxpayer's field and not on the one where Tab was pressed.
    EXPECT_EQ(f->valore(QStringLiteral("codfisc")), QStringLiteral("RSSMRA70C05H501U"));
    EXPECT_EQ(f->valore(QStringLiteral("codfiscCoobl")), QStringLiteral("VRDLGU"));
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(FinestraSempl, SelettoreBancheConLaFinestraChiusaNelFrattempo)
{
    sql(QStringLiteral("insert into banche (id, nome, agenzia, prov, abi, cab, cc, iban) values "
                       "(1, 'Banca di Prova', 'Agenzia 1', 'MI', '03069', '09606', '123', 'IT60X0542811101000000123456'), "
                       "(2, 'Altra Banca', 'Agenzia 2', 'RM', '01005', '03200', '456', '')"));
    // Return in an empty field lists every bank; "Seleziona" fills the block.
    int righe = -1;
    // The key press below does not return until the picker is closed, so the steps inside the
    // picker are queued first and run from its own event loop. righe starts at -1, which would
    // remain if they never got as far as the list.
    QTimer::singleShot(0, [&] {
        FinestraElencoBancheSel* s = FinestraElencoBancheSel::aperta();
        // Inside the lambda a failed ASSERT leaves only the lambda; the test itself goes on.
        ASSERT_NE(s, nullptr);
        auto* l = s->findChild<ListaPigra*>(QStringLiteral("ListaF24"));
        righe = l->righe();
        l->seleziona(1);
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("BottoneVedi")), Qt::LeftButton);
    });
    QTest::keyClick(f->campo(QStringLiteral("DelegaIrrevocabile")), Qt::Key_Return);
    EXPECT_EQ(righe, 2);
    EXPECT_EQ(f->valore(QStringLiteral("DelegaIrrevocabile")), QStringLiteral("Banca di Prova"));
    EXPECT_EQ(f->valore(QStringLiteral("cabRisc")), QStringLiteral("09606"));

    // The window closes while the picker is open (taking the picker with
    // it) just as a bank is chosen: nothing is read or shown afterwards, for
    // the window that asked is gone (reading the bank now would fail and say so).
    smaltisci();
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FinestraElencoBancheSel::aperta(), nullptr);
        f->close();
        // The window has to be deleted right here, while its key handler is still waiting for the
        // picker. The bank is chosen and the table dropped only afterwards, so any later read
        // would leave a message.
        smaltisci();
        GlobaliBanca::IdBancaPerModulo() = QStringLiteral("1");
        sql(QStringLiteral("drop table banche"));
    });
    QTest::keyClick(f->campo(QStringLiteral("DelegaIrrevocabile")), Qt::Key_Return);
    smaltisci();
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(seam->messaggi.isEmpty());
}

TEST_F(FinestraSempl, StampaBloccataDaUnImportoEStampaSuPdf)
{
    digita(QStringLiteral("codfisc"), QStringLiteral("RSSMRA70C05H501U"));
    // Two commas make the amount invalid. The row is index 2 in the grid and "riga 3" in the
    // message, which counts from 1.
    scriviCella(2, 12, QStringLiteral("1,2,3"));
    QTest::mouseClick(f->PushButton4(), Qt::LeftButton);
    EXPECT_EQ(seam->messaggi, QStringList{QStringLiteral("Importo non valido nella sezione Motivo del pagamento, riga "
                                                         "3: correggerlo prima di stampare")});
    // The amounts are checked before the print dialog, so a wrong one never gets as far as opening
    // it.
    EXPECT_EQ(seam->dialoghiStampa, 0);

    // Corrected, it prints one page through the print dialog.
    SeamPdf pdf;
    QTemporaryDir dir;
    // From here on messages and dialogs are counted on pdf, which also names the file that
    // receives the print.
    pdf->filePdf = dir.filePath(QStringLiteral("sempl.pdf"));
    scriviCella(2, 12, QStringLiteral("1,2"));
    f->Annotazioni()->setPlainText(QStringLiteral("nota"));
    QTest::mouseClick(f->PushButton4(), Qt::LeftButton);
    EXPECT_EQ(pdf->dialoghiStampa, 1);
    EXPECT_TRUE(pdf->messaggi.isEmpty()) << pdf->messaggi.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(paginePdf(pdf->filePdf), 1);
    const auto parole = parolePdf(pdf->filePdf);
    // A credit of 1,2 with no debit gives a total of -1,20. It is read one pitch below the last
    // row, at 320 + 12 = 332 in the top copy and 725 + 12 = 737 in the bottom one.
    EXPECT_EQ(rigaPdf(parole, 1, 332, 400, 552), QStringLiteral("-1 20"));
    EXPECT_EQ(rigaPdf(parole, 1, 737, 400, 552), QStringLiteral("-1 20"));
    EXPECT_EQ(rigaPdf(parole, 1, 31, 130, 300), QString()); // "Stampa nota" not ticked
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f->cella(2, 12), QStringLiteral("1,2"));

    // Without its page image the print does not start and says why.
    QTemporaryDir vuota;
    // An empty folder takes the place of the resources, so the page image cannot be found; the
    // ones already loaded must be dropped too, or the print would still have it.
    Immagini::impostaCartella(vuota.path());
    Immagini::dimenticaTutte();
    // The PDF of the successful print is removed, or the last check would find that one.
    QFile::remove(pdf->filePdf);
    QTest::mouseClick(f->PushButton4(), Qt::LeftButton);
    // The image folder is shared by the whole program. It is put back before the checks, because a
    // failed ASSERT would leave the test and hand the empty folder to the next one.
    Immagini::impostaCartella(QStringLiteral(":/immagini"));
    Immagini::dimenticaTutte();
    ASSERT_EQ(pdf->messaggi.size(), 1);
    EXPECT_TRUE(pdf->messaggi.at(0).contains(QStringLiteral("F24 semplificato"))) << pdf->messaggi.at(0).toStdString();
    EXPECT_FALSE(QFile::exists(pdf->filePdf));
}

TEST_F(FinestraSempl, SenzaArchivioOgniAzioneLoDice)
{
    digita(QStringLiteral("codfisc"), QStringLiteral("RSSMRA70C05H501U"));
    digita(QStringLiteral("cognome"), QStringLiteral("Rossi"));
    // Closed only after the fields are filled, so that each action starts from a form with
    // something to lose.
    appoggioSQLite::chiudi();
    // The actions run one after the other on the same window, each having to end with a single
    // message, the window open and the surname intact.
    const std::pair<const char*, std::function<void()>> azioni[] = {
        {"Tab nel codice fiscale", [&] { QTest::keyClick(f->campo(QStringLiteral("codfisc")), Qt::Key_Tab); }},
        {"Invio nella banca", [&] { QTest::keyClick(f->campo(QStringLiteral("DelegaIrrevocabile")), Qt::Key_Return); }},
        {"Archivia", [&] { QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton); }},
        {"caricamento", [&] { f->RecuperoDatiDaDB(QStringLiteral("1")); }},
    };
    for (const auto& [nome, azione] : azioni) {
        SCOPED_TRACE(nome);
        seam->messaggi.clear();
        azione();
        smaltisci();
        ASSERT_FALSE(f.isNull());
        EXPECT_EQ(seam->messaggi.size(), 1);
        // value(0) gives an empty string when there is no message, so the check fails without
        // reading past the end of the list.
        EXPECT_TRUE(seam->messaggi.value(0).startsWith(QStringLiteral("Archivio non disponibile")));
        EXPECT_EQ(f->valore(QStringLiteral("cognome")), QStringLiteral("Rossi"));
        EXPECT_EQ(FinestraElencoBancheSel::aperta(), nullptr);
    }
}

TEST_F(FinestraSempl, LaFinestraChiusaDuranteUnMessaggioNonVieneToccata)
{
    // Taxpayer 77 does not exist, which makes the load of this form stop on a message.
    sql(QStringLiteral("insert into deleghef24sempl (id, idintestazione, debito0) values (5, 77, '10')"));
    const std::pair<const char*, std::function<void()>> azioni[] = {
        {"caricamento senza contribuente", [&] { f->RecuperoDatiDaDB(QStringLiteral("5")); }},
        {"codice fiscale vuoto", [&] { QTest::mouseClick(f->BottoneArchivia(), Qt::LeftButton); }},
        {"importo non valido", [&] {
             // The text is set directly, without opening an editor; "x" is not an amount, so
             // printing stops on its message.
             f->impostaCella(0, 11, QStringLiteral("x"));
             QTest::mouseClick(f->PushButton4(), Qt::LeftButton);
         }},
    };
    for (const auto& [nome, azione] : azioni) {
        SCOPED_TRACE(nome);
        // The first case uses the window opened by SetUp; each later one needs a new one, since
        // the case before closed it.
        if (!f)
            apri();
        // Another window closes this one while the message is up.
        seam->alMessaggio = [&](const QString&) {
            f->close();
            // The window is deleted while the action that showed the message is still running.
            // When the message returns, that action must not touch the window again, or it would
            // use a destroyed object.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        azione();
        // The hook refers to this scope by reference and would close the window at any later
        // message, so it is removed as soon as the action ends.
        seam->alMessaggio = nullptr;
        EXPECT_TRUE(f.isNull());
        EXPECT_EQ(seam->messaggi.size(), 1);
        seam->messaggi.clear();
    }
}

TEST_F(FinestraSempl, OrdineDiTabulazioneELimitiDiDigitazione)
{
    // Starts from the named field, presses Tab the given number of times and returns the names
    // met, the first included: 7 steps give 8 names.
    auto catena = [&](int pagina, const QString& primo, int passi) {
        f->TabPanel1()->setCurrentIndex(pagina);
        f->campo(primo)->setFocus();
        QApplication::processEvents();
        QStringList nomi{primo};
        for (int i = 0; i < passi; ++i) {
            // Each Tab goes to the widget that has the focus at that moment, so the chain is the
            // one a user would follow.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            nomi << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        return nomi;
    };
    // The order goes through buttons, the note and its tick box as well as the line edits.
    EXPECT_EQ(catena(0, QStringLiteral("ComuneDomicilio"), 7),
        (QStringList{QStringLiteral("ComuneDomicilio"), QStringLiteral("ProvDomicilio"), QStringLiteral("ViaeCivico"),
            QStringLiteral("PushButton5"), QStringLiteral("Annotazioni"), QStringLiteral("SelStampaNota"),
            QStringLiteral("codfiscCoobl"), QStringLiteral("CodIdentificativo")}));
    EXPECT_EQ(catena(2, QStringLiteral("cabRisc"), 2),
        (QStringList{QStringLiteral("cabRisc"), QStringLiteral("DelegaData"), QStringLiteral("iban")}));

    struct Caso
    {
        const char* campo;
        int massimo; // 0: no limit
    } casi[] = {{"codfisc", 16}, {"codfiscCoobl", 16}, {"IdOperaz", 18}, {"DelegaData", 8}, {"abiRisc", 5},
        {"natoaaaa", 4}, {"CodIdentificativo", 2}, {"sesso", 1}, {"conto", 0}, {"iban", 0}};
    // 40 digits are more than the longest limit, 18, and show that the fields marked 0 accept them
    // all.
    const QString lungo(40, QLatin1Char('7'));
    for (const auto& c : casi) {
        SCOPED_TRACE(c.campo);
        const QString nome = QString::fromLatin1(c.campo);
        // Empties the field first, because the previous text might already be longer than the
        // limit.
        f->impostaValore(nome, QString());
        digita(nome, lungo);
        EXPECT_EQ(f->valore(nome).size(), c.massimo ? c.massimo : lungo.size());
        // Text set by the program is kept whole.
        f->impostaValore(nome, lungo);
        // The limit holds for typing only. QLineEdit's own maxLength would cut text set by the
        // program too, so it cannot replace the present behaviour.
        EXPECT_EQ(f->valore(nome), lungo);
    }
}

} // namespace
