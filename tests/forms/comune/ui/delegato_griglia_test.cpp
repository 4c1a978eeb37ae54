// The grid delegate: the moves of its keys on both grid shapes, and a real
// grid edited with keys: whole text selected on opening, one typed character
// in the marked columns without cutting a longer text, every keystroke
// written back, Tab and Shift+arrows caught before the view.
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/comune/ui/DelegatoGriglia.h"

namespace
{

using T = DelegatoGriglia::Tasto;

struct CasoMossa
{
    int righe, colonne, riga, colonna;
    T tasto;
    bool shift;
    // When this is false the two target fields are not compared. They just repeat the starting
    // cell in the table.
    bool sposta;
    int versoRiga, versoColonna;
    // Independent of sposta: Tab in the last cell moves nowhere and is still consumed, while
    // Shift+Down in the last row moves nowhere and is left to others.
    bool consumato;
};

TEST(DelegatoGriglia, MosseDeiTastiSuEntrambeLeGriglie)
{
    // Tab wraps to column 1 of the next row, not column 0: (2,12) goes to (3,1). Shift+Tab from
    // column 0 wraps to the last column but one of the row above: (3,0) goes to (2,11) with 13
    // columns and to (2,3) with 5. At the first and last cell Tab is consumed without a move.
    // Shift+arrow moves one cell and is not consumed at an edge; a plain arrow is neither moved
    // nor consumed.
    const CasoMossa casi[] = {
        // 10 rows x 13 columns
        {10, 13, 2, 12, T::Tab, false, true, 3, 1, true},
        {10, 13, 2, 5, T::Tab, false, true, 2, 6, true},
        {10, 13, 9, 12, T::Tab, false, false, 9, 12, true},
        {10, 13, 3, 0, T::Tab, true, true, 2, 11, true},
        {10, 13, 3, 4, T::Tab, true, true, 3, 3, true},
        {10, 13, 0, 0, T::Tab, true, false, 0, 0, true},
        {10, 13, 4, 4, T::Giu, true, true, 5, 4, true},
        {10, 13, 9, 4, T::Giu, true, false, 9, 4, false},
        {10, 13, 4, 4, T::Su, true, true, 3, 4, true},
        {10, 13, 0, 4, T::Su, true, false, 0, 4, false},
        {10, 13, 4, 0, T::Sinistra, true, false, 4, 0, false},
        {10, 13, 4, 12, T::Destra, true, false, 4, 12, false},
        {10, 13, 4, 11, T::Destra, true, true, 4, 12, true},
        {10, 13, 4, 4, T::Giu, false, false, 4, 4, false},
        {10, 13, 4, 4, T::Destra, false, false, 4, 4, false},
        // 28 rows x 5 columns
        {28, 5, 3, 4, T::Tab, false, true, 4, 1, true},
        {28, 5, 3, 0, T::Tab, true, true, 2, 3, true},
        {28, 5, 27, 4, T::Tab, false, false, 27, 4, true},
        {28, 5, 27, 2, T::Giu, true, false, 27, 2, false},
        {28, 5, 5, 1, T::Sinistra, true, true, 5, 0, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.righe << "x" << c.colonne << " (" << c.riga << "," << c.colonna
                                        << ") tasto " << int(c.tasto) << " shift " << c.shift);
        // The move is computed from numbers alone, with no table or editor, so both grid sizes can
        // be checked without a window.
        const auto m = DelegatoGriglia::mossa(c.riga, c.colonna, c.tasto, c.shift, c.righe, c.colonne);
        EXPECT_EQ(m.sposta, c.sposta);
        if (c.sposta) {
            EXPECT_EQ(m.riga, c.versoRiga);
            EXPECT_EQ(m.colonna, c.versoColonna);
        }
        EXPECT_EQ(m.consumato, c.consumato);
    }
}

// A grid of `righe` x `colonne` empty cells edited only through the delegate.
class Griglia : public testing::Test
{
protected:
    void crea(int righe, int colonne, QSet<int> unCarattere)
    {
        tabella = std::make_unique<QTableWidget>(righe, colonne);
        // The view must not open editors by itself; in these tests a cell is opened by apriCella
        // or by a move of the delegate.
        tabella->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A view does not take ownership of its item delegate, so the table is given as parent and
        // deletes it. The set lists the columns that take one character.
        delegato = new DelegatoGriglia(std::move(unCarattere), tabella.get());
        tabella->setItemDelegate(delegato);
        // A QTableWidget has no item in a cell until one is set, and item() would return null
        // there. Filling the grid lets testo() and the tests use item() without a check.
        for (int r = 0; r < righe; ++r)
            for (int c = 0; c < colonne; ++c)
                tabella->setItem(r, c, new QTableWidgetItem);
        tabella->resize(800, 400);
        tabella->show();
        // The editor is found through the application's focus widget, which needs this window to
        // be the active one.
        QApplication::setActiveWindow(tabella.get());
        // Connected after the cells are filled, so cambi does not start with an entry for each new
        // item. From here on a setText made by a test is recorded too.
        QObject::connect(tabella.get(), &QTableWidget::itemChanged, tabella.get(),
                         [this](QTableWidgetItem* it) { cambi.push_back({it->row(), it->column(), it->text()}); });
    }
    // Gives null when the focus is not on a line edit, which is how the tests notice that no cell
    // is being edited. It asks for the focus anew each time, because a move to another cell brings
    // another editor.
    QLineEdit* editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    void apri(int r, int c)
    {
        ASSERT_TRUE(DelegatoGriglia::apriCella(tabella.get(), r, c));
        QApplication::processEvents();
        ASSERT_NE(editor(), nullptr);
    }
    QString testo(int r, int c) { return tabella->item(r, c)->text(); }
    // Pending events run first, so a move or an opening that the key left in the queue is already
    // reflected in the current cell.
    QModelIndex aperta()
    {
        QApplication::processEvents();
        return tabella->currentIndex();
    }

    // One recorded change of a cell: where it happened and the text it left. The defaulted
    // comparison lets whole sequences be compared in order.
    struct Cambio
    {
        int riga, colonna;
        QString testo;
        bool operator==(const Cambio&) const = default;
    };
    std::unique_ptr<QTableWidget> tabella;
    DelegatoGriglia* delegato = nullptr;
    std::vector<Cambio> cambi;
};

TEST_F(Griglia, ApreConTuttoIlTestoSelezionatoEScriveOgniTasto)
{
    crea(10, 13, {3, 4, 5, 6});
    tabella->item(1, 11)->setText(QStringLiteral("123,45"));
    // The setText above was itself recorded; without this the expected list would need a first
    // entry with "123,45".
    cambi.clear();
    apri(1, 11);
    EXPECT_EQ(editor()->text(), QStringLiteral("123,45"));
    EXPECT_EQ(editor()->selectedText(), QStringLiteral("123,45"));
    // The loaded text is fully selected, so "5" replaces "123,45" and "7" is then appended: two
    // changes, "5" and "57".
    QTest::keyClicks(editor(), QStringLiteral("57"));
    // Each keystroke reached the cell while the editor is still open.
    EXPECT_EQ(cambi, (std::vector<Cambio>{{1, 11, QStringLiteral("5")}, {1, 11, QStringLiteral("57")}}));
    EXPECT_EQ(editor()->text(), QStringLiteral("57"));
}

TEST_F(Griglia, ColonneMarcatePrendonoUnCarattereSenzaTagliareIlCaricato)
{
    crea(10, 13, {3, 4, 5, 6});
    // Two characters in a marked column, put there through the item and not typed, as a loaded
    // form could do.
    tabella->item(0, 5)->setText(QStringLiteral("AB"));
    struct Caso
    {
        int colonna;
        QString digitato;
        QString atteso;
    } casi[] = {
        {3, QStringLiteral("XYZ"), QStringLiteral("X")},
        {6, QStringLiteral("12"), QStringLiteral("1")},
        {7, QStringLiteral("1234"), QStringLiteral("1234")},
        {0, QStringLiteral("ABC"), QStringLiteral("ABC")},
    };
    // Columns 3 and 6 are marked and keep the first key: "XYZ" leaves "X". Columns 7 and 0 are not
    // in the set and take the whole text.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.colonna);
        apri(0, c.colonna);
        QTest::keyClicks(editor(), c.digitato);
        EXPECT_EQ(testo(0, c.colonna), c.atteso);
    }
    // A longer text loaded in a marked column opens whole and stays whole;
    // typing over the selection replaces it by one character.
    apri(0, 5);
    EXPECT_EQ(editor()->text(), QStringLiteral("AB"));
    // Tab leaves the cell without any typing, so the edit ends with the text it opened with. The
    // one-character limit must not shorten it to "A" on the way out.
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(testo(0, 5), QStringLiteral("AB"));
    apri(0, 5);
    // "Q" replaces the selected "AB" and fills the column's single place, so "R" is refused.
    QTest::keyClicks(editor(), QStringLiteral("QR"));
    EXPECT_EQ(testo(0, 5), QStringLiteral("Q"));
}

TEST_F(Griglia, InvioChiudeLaCellaConUnTestoCaricatoPiuLungo)
{
    crea(10, 13, {3, 4, 5, 6});
    struct Caso
    {
        int colonna;
        QString caricato;
        QString digitato; // before Return
        QString atteso;
    } casi[] = {
        {5, QStringLiteral("AB"), QString(), QStringLiteral("AB")}, // kept unchanged
        {5, QStringLiteral("ABC"), QStringLiteral("Q"), QStringLiteral("Q")},
        {4, QStringLiteral("X"), QString(), QStringLiteral("X")},
        {8, QStringLiteral("1234"), QString(), QStringLiteral("1234")},
    };
    // An empty digitato means Return is pressed on the untouched text. "AB" in column 5 is longer
    // than the column accepts from the keyboard, and Return must close the cell all the same.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.colonna);
        tabella->item(2, c.colonna)->setText(c.caricato);
        apri(2, c.colonna);
        if (!c.digitato.isEmpty())
            QTest::keyClicks(editor(), c.digitato);
        QTest::keyClick(editor(), Qt::Key_Return);
        // Closing on Return can be queued, so events run before the editor is looked for.
        QApplication::processEvents();
        // No widget on the cell means the editor is really closed, and the focus must be back on
        // the table itself so that the keyboard goes on working there.
        EXPECT_EQ(tabella->indexWidget(tabella->model()->index(2, c.colonna)), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), tabella.get());
        EXPECT_EQ(testo(2, c.colonna), c.atteso);
    }
}

TEST_F(Griglia, TastiPassanoAllaFinestraPrimaDellaVista)
{
    crea(10, 13, {3, 4, 5, 6});
    struct Riportato
    {
        int riga, colonna;
        DelegatoGriglia::Tasto tasto;
        bool shift;
        bool operator==(const Riportato&) const = default;
    };
    std::vector<Riportato> riportati;
    bool consuma = true;
    // The lambda captures by reference, so the test can change consuma later and the handler
    // already installed answers differently.
    delegato->impostaGestoreTasti([&](int r, int c, DelegatoGriglia::Tasto t, bool s) {
        riportati.push_back({r, c, t, s});
        return consuma;
    });
    apri(2, 3);
    QTest::keyClick(editor(), Qt::Key_Tab);
    // Backtab is reported as Tab with shift set, so a handler has a single Tab key to deal with.
    QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(editor(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(editor(), Qt::Key_Left); // plain arrow: the editor's own
    QTest::keyClicks(editor(), QStringLiteral("Z"));
    // Five key calls give three reports: the plain Left and the letter go straight to the editor.
    EXPECT_EQ(riportati, (std::vector<Riportato>{{2, 3, T::Tab, false}, {2, 3, T::Tab, true}, {2, 3, T::Giu, true}}));
    // Consumed: no tab in the text, the editing stays where it is.
    EXPECT_EQ(testo(2, 3), QStringLiteral("Z"));
    EXPECT_EQ(aperta(), tabella->model()->index(2, 3));
    // Not consumed: the editor takes Shift+Left and extends its selection.
    consuma = false;
    // The cursor stands after the typed "Z", so Shift+Left selects exactly that letter. An empty
    // selection would mean the key was lost although the handler had refused it.
    QTest::keyClick(editor(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor()->selectedText(), QStringLiteral("Z"));
}

TEST_F(Griglia, SenzaGestoreSpostaDaSolo)
{
    crea(10, 13, {3, 4, 5, 6});
    struct Caso
    {
        int riga, colonna;
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        int versoRiga, versoColonna;
    } casi[] = {
        {2, 12, Qt::Key_Tab, Qt::NoModifier, 3, 1},
        {3, 0, Qt::Key_Backtab, Qt::ShiftModifier, 2, 11},
        {9, 12, Qt::Key_Tab, Qt::NoModifier, 9, 12},
        {0, 0, Qt::Key_Backtab, Qt::ShiftModifier, 0, 0},
        {4, 4, Qt::Key_Up, Qt::ShiftModifier, 3, 4},
        {4, 4, Qt::Key_Up, Qt::NoModifier, 4, 4},
        {4, 4, Qt::Key_Down, Qt::NoModifier, 4, 4},
        {9, 4, Qt::Key_Down, Qt::ShiftModifier, 9, 4},
        {4, 0, Qt::Key_Left, Qt::NoModifier, 4, 0},
    };
    // With no handler set, the delegate carries out the moves itself: Tab from (2,12) opens (3,1),
    // and Tab in the last cell (9,12) stays there. Plain arrows must not leave the cell either.
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.riga << "," << c.colonna << " " << c.tasto);
        apri(c.riga, c.colonna);
        QTest::keyClick(editor(), c.tasto, c.mod);
        EXPECT_EQ(aperta(), tabella->model()->index(c.versoRiga, c.versoColonna));
        // An editor must be open after each key, whether the cell changed or not, so that typing
        // can continue at once.
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->parentWidget(), tabella->viewport());
        // The starting cell is still empty, which shows that Tab did not end up in it as a
        // character.
        EXPECT_EQ(testo(c.riga, c.colonna), QString());
    }
    // Valid rows are 0 to 9 and columns 0 to 12, so 10 and 13 are the first values outside. The
    // call answers false and opens nothing.
    EXPECT_FALSE(DelegatoGriglia::apriCella(tabella.get(), 10, 0));
    EXPECT_FALSE(DelegatoGriglia::apriCella(tabella.get(), 0, 13));
}

} // namespace
