// The payment-row grids of the simplified F24 and of the identification-
// elements F24 take the keyboard as a user meets them: the first printable
// key on the cell holding the focus frame is typed into it, and Tab into the
// grid lands in its first cell ready to type.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "common/Fixture.h"
#include "forms/f24elements/ui/FinestraNuovoF24EI.h"
#include "forms/f24simplified/ui/FinestraNuovoF24Sempl.h"

namespace
{

// The two windows share no common type here, so each entry wraps its own accessors. The functions
// taking a QWidget* cast it back to the window class of that entry, so they must be given the
// window that the same entry's apri returned.
struct Griglia {
    const char* nome;
    std::function<QWidget*()> apri;
    std::function<QTableWidget*(QWidget*)> griglia;
    std::function<QTabWidget*(QWidget*)> schede;
    std::function<QString(QWidget*)> totale;
};

// The test tables refer to these entries by index: 0 is the simplified form and 1 the
// identification-elements form. Changing the order would change the meaning of their cases.
const Griglia Griglie[] = {
    { "F24 semplificato",
        [] { return static_cast<QWidget*>(FinestraNuovoF24Sempl::istanza()); },
        [](QWidget* w) { return static_cast<FinestraNuovoF24Sempl*>(w)->ListaVersamento(); },
        [](QWidget* w) { return static_cast<FinestraNuovoF24Sempl*>(w)->TabPanel1(); },
        [](QWidget* w) { return static_cast<FinestraNuovoF24Sempl*>(w)->totalecomplessivo()->text(); } },
    { "F24 elementi identificativi",
        [] { return static_cast<QWidget*>(FinestraNuovoF24EI::istanza()); },
        [](QWidget* w) { return static_cast<FinestraNuovoF24EI*>(w)->ListaVersamento(); },
        [](QWidget* w) { return static_cast<FinestraNuovoF24EI*>(w)->TabPanel1(); },
        [](QWidget* w) { return static_cast<FinestraNuovoF24EI*>(w)->totalecomplessivo()->text(); } },
};

class TastieraGriglie : public CartellaDatiProva
{
protected:
    void TearDown() override
    {
        // Windows are closed and their pending deletions carried out before the base fixture tears
        // down, even when a test stopped at a failed assertion.
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CartellaDatiProva::TearDown();
    }

    // The window on the grid's page, active.
    QTableWidget* mostra(const Griglia& g, QWidget*& finestra)
    {
        finestra = g.apri();
        finestra->show();
        finestra->activateWindow();
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the grid.
        EXPECT_TRUE(QTest::qWaitForWindowActive(finestra));
        QTableWidget* t = g.griglia(finestra);
        QTabWidget* schede = g.schede(finestra);
        // The page is found by asking which one contains the grid, so the helper does not depend
        // on the page's position in either window.
        for (int i = 0; i < schede->count(); ++i)
            if (schede->widget(i)->isAncestorOf(t))
                schede->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_TRUE(t->isVisible());
        return t;
    }

    // The cell editor open in `t`, if any.
    static QLineEdit* editorAperto(QTableWidget* t)
    {
        // A focused line edit outside this grid's viewport, such as another field of the form,
        // does not count as a cell editor and gives null.
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return e && t->viewport()->isAncestorOf(e) ? e : nullptr;
    }
};

} // namespace

TEST_F(TastieraGriglie, IlPrimoTastoSullaCellaColFuocoVieneScritto)
{
    const struct {
        // Index into Griglie.
        int griglia;
        int riga, colonna;
        QString prima; // the cell's text before
        char tasto;
        QString dopo;
        QString totale; // "" not looked at
    } casi[] = {
        { 0, 0, 0, QString(), 'F', QStringLiteral("F"), QString() },
        { 0, 2, 11, QStringLiteral("123,45"), '5', QStringLiteral("5"), QStringLiteral("5,00") },
        { 0, 9, 12, QString(), '7', QStringLiteral("7"), QStringLiteral("-7,00") },
        { 0, 4, 3, QString(), 'X', QStringLiteral("X"), QString() }, // a one-character column
        { 1, 0, 0, QString(), 'A', QStringLiteral("A"), QString() },
        { 1, 3, 4, QStringLiteral("10"), '9', QStringLiteral("9"), QStringLiteral("9,00") },
        { 1, 27, 1, QStringLiteral("vecchio"), 'n', QStringLiteral("n"), QString() },
    };
    // The old text is replaced, not extended: "123,45" and the key 5 leave "5". The total follows
    // at once: column 11 of the simplified grid adds, giving "5,00", and column 12 subtracts, so 7
    // gives "-7,00". In the other grid column 4 adds, and 9 gives "9,00".
    for (const auto& c : casi) {
        const Griglia& g = Griglie[c.griglia];
        SCOPED_TRACE(testing::Message() << g.nome << " (" << c.riga << "," << c.colonna << ") " << c.tasto);
        QWidget* finestra = nullptr;
        QTableWidget* t = mostra(g, finestra);
        t->item(c.riga, c.colonna)->setText(c.prima);
        // The focus frame on the cell, no editor open.
        t->setFocus();
        t->setCurrentCell(c.riga, c.colonna);
        // Both checks guard the meaning of the test. With an editor already open the key would go
        // straight into it, and nothing would be learnt about the first key on a closed cell.
        ASSERT_EQ(editorAperto(t), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), t);

        // The key goes to the table itself, which has to open the editor and pass the character
        // on, so that it is not lost in the opening.
        QTest::keyClick(QApplication::focusWidget(), c.tasto);
        EXPECT_EQ(t->item(c.riga, c.colonna)->text(), c.dopo);
        QLineEdit* e = editorAperto(t);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), c.dopo);
        if (!c.totale.isEmpty()) {
            EXPECT_EQ(g.totale(finestra), c.totale);
        }
        // The key after it goes on in the same cell.
        QTest::keyClick(e, Qt::Key_1);
        // Column 3, and column 0 of the second grid, take one character, so the added 1 is refused
        // and the length stays 1. Elsewhere it is appended: "F" becomes "F1", with length 2.
        EXPECT_EQ(t->item(c.riga, c.colonna)->text().size(), c.colonna == 3 || (c.griglia == 1 && c.colonna == 0) ? 1 : 2);
        finestra->close();
        // The window is destroyed now, so the next case does not find the text and total of this
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TastieraGriglie, CancellareSullaCellaColFuocoNonLaSvuota)
{
    for (const Griglia& g : Griglie) {
        // Neither key is a printable character, so on a cell with just the focus frame they must
        // not start an edit. The stored text stays and no editor opens.
        for (const Qt::Key tasto : { Qt::Key_Delete, Qt::Key_Backspace }) {
            SCOPED_TRACE(testing::Message() << g.nome << " " << QTest::toString(tasto));
            QWidget* finestra = nullptr;
            QTableWidget* t = mostra(g, finestra);
            t->item(1, 1)->setText(QStringLiteral("1001"));
            t->setFocus();
            t->setCurrentCell(1, 1);
            // Sent to the table and not to an editor; inside an open editor these keys would edit
            // the text as usual.
            QTest::keyClick(t, tasto);
            EXPECT_EQ(t->item(1, 1)->text(), QStringLiteral("1001"));
            EXPECT_EQ(editorAperto(t), nullptr);
            finestra->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(TastieraGriglie, TabNellaGrigliaApreLaPrimaCella)
{
    for (const Griglia& g : Griglie) {
        SCOPED_TRACE(g.nome);
        QWidget* finestra = nullptr;
        QTableWidget* t = mostra(g, finestra);
        t->item(0, 0)->setText(QStringLiteral("Q"));
        // A cell away from the first one, so that ending at (0,0) proves the grid moved there and
        // did not simply reopen the current cell.
        t->setCurrentCell(5, 3); // where the frame stood before
        // The control before the grid in the tab order, on the same page.
        QWidget* prima = t->previousInFocusChain();
        // The focus chain is a ring, so walking backwards ends at the grid again if nothing fits;
        // the test for t stops the loop there. Hidden or disabled widgets and those without Tab
        // focus are skipped, as Tab would skip them.
        while (prima != t && !(prima->isVisible() && prima->isEnabled() && (prima->focusPolicy() & Qt::TabFocus)))
            prima = prima->previousInFocusChain();
        ASSERT_NE(prima, t);
        // The focus is placed without a Tab reason, so the key press below is the only Tab in the
        // test.
        prima->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), prima);

        QTest::keyClick(prima, Qt::Key_Tab);
        // The editor need not be open when keyClick returns, so the test waits for it. The wait
        // ends as soon as the editor appears; the 30 seconds are just the upper limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editorAperto(t) != nullptr; }, 30000));
        EXPECT_EQ(t->currentRow(), 0);
        EXPECT_EQ(t->currentColumn(), 0);
        QLineEdit* e = editorAperto(t);
        EXPECT_EQ(e->selectedText(), QStringLiteral("Q")); // whole text selected: the key replaces it
        QTest::keyClick(e, 'E');
        EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("E"));
        finestra->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
