#pragma once
// Editing of the payment-row grids of the form windows (a QTableWidget whose
// cells are edited in place, one at a time, only when the window opens them).
//
// The delegate gives every cell a one-line editor that:
// - opens with the cell's whole text selected, so the first key typed
//   replaces it;
// - in the marked columns takes one typed character at most, without ever
//   cutting a longer text already held by the cell (a stored form loaded);
// - hands Tab, Shift+Tab and Shift with an arrow key to the window before the
//   editor or the view can act on them: the window moves the editing and says
//   whether the key is consumed;
// - writes its text back to the cell on every change, so that a total built
//   from the cells follows each keystroke;
// - ends the editing on Return, also of a marked cell holding a longer text.
//
// On a view given as its parent the delegate also makes the grid ready for
// the keyboard: Tab into the grid opens its first cell, whole text selected.
// (A printable key on the cell holding the focus frame starts its editing
// with that character: the grids' edit trigger "any key pressed"; Delete and
// Backspace there do nothing.)
//
// The moves shared by the grids (Tab to the next cell, at the end of a row to
// column 1 of the next row; Shift+Tab to the previous cell, at the start of a
// row to the last-but-one column of the previous row; Shift+arrow one cell in
// the arrow's direction) are computed by `mossa`.

#include <QSet>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;
class QTableWidget;

class DelegatoGriglia : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The keys handed to the window.
    enum class Tasto { Tab, Giu, Su, Sinistra, Destra };

    // Called while cell (riga, colonna) is edited and one of the keys above
    // arrives (`shift`: Shift held; Shift+Tab comes as Tab with `shift`).
    // Returns true when the key is consumed (the editor never sees it), false
    // to leave it to the editor.
    using GestoreTasti = std::function<bool(int riga, int colonna, Tasto tasto, bool shift)>;

    // `colonneUnCarattere`: the columns whose editor takes one typed
    // character at most. `parent`: the grid, usually.
    explicit DelegatoGriglia(QSet<int> colonneUnCarattere, QObject* parent = nullptr);

    void impostaGestoreTasti(GestoreTasti gestore);

    // Where a key moves the editing of a grid of `righe` rows and `colonne`
    // columns from cell (riga, colonna).
    struct Mossa
    {
        bool sposta = false; // the editing moves to (riga, colonna)
        int riga = -1;
        int colonna = -1;
        bool consumato = false; // the key is consumed
    };
    static Mossa mossa(int riga, int colonna, Tasto tasto, bool shift, int righe, int colonne);

    // Starts the editing of cell (riga, colonna) of `vista`, whose delegate
    // opens it with the whole text selected; an editing in progress in
    // another cell ends, its text kept. False, with nothing done, when the
    // cell lies outside the grid.
    static bool apriCella(QAbstractItemView* vista, int riga, int colonna);

    // Text of cell (riga, colonna) of a grid; empty outside it.
    static QString testoCella(const QTableWidget* griglia, int riga, int colonna);
    // Sets the whole text of a cell, as a change of the cell; nothing
    // outside the grid.
    static void impostaTestoCella(QTableWidget* griglia, int riga, int colonna, const QString& testo);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QSet<int> m_colonneUnCarattere;
    QAbstractItemView* m_vista = nullptr; // the grid it was made for, or none
    GestoreTasti m_gestore;
};
