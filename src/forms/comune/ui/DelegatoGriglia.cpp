#include "forms/comune/ui/DelegatoGriglia.h"

#include "forms/f24/ui/LimiteDigitazione.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

namespace
{

const char* const ProprietaRiga = "rigaGriglia";
const char* const ProprietaColonna = "colonnaGriglia";

// The view that owns an editor: the editor lies on the view's viewport.
QAbstractItemView* vistaDi(QWidget* editor)
{
    for (QWidget* w = editor ? editor->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* vista = qobject_cast<QAbstractItemView*>(w))
            return vista;
    }
    return nullptr;
}

} // namespace

DelegatoGriglia::DelegatoGriglia(QSet<int> colonneUnCarattere, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_colonneUnCarattere(std::move(colonneUnCarattere))
    , m_vista(qobject_cast<QAbstractItemView*>(parent))
{
    if (m_vista)
        m_vista->installEventFilter(this);
}

void DelegatoGriglia::impostaGestoreTasti(GestoreTasti gestore)
{
    m_gestore = std::move(gestore);
}

DelegatoGriglia::Mossa DelegatoGriglia::mossa(int riga, int colonna, Tasto tasto, bool shift, int righe, int colonne)
{
    const int ultimaRiga = righe - 1;
    const int ultimaColonna = colonne - 1;
    auto verso = [](int r, int c) { return Mossa{true, r, c, true}; };
    switch (tasto) {
    case Tasto::Tab:
        if (!shift) {
            if (colonna < ultimaColonna)
                return verso(riga, colonna + 1);
            if (riga < ultimaRiga)
                return verso(riga + 1, 1);
        } else {
            if (colonna > 0)
                return verso(riga, colonna - 1);
            if (riga > 0)
                return verso(riga - 1, colonne - 2);
        }
        return Mossa{false, riga, colonna, true};
    case Tasto::Giu:
        if (shift && riga < ultimaRiga)
            return verso(riga + 1, colonna);
        break;
    case Tasto::Su:
        if (shift && riga > 0)
            return verso(riga - 1, colonna);
        break;
    case Tasto::Sinistra:
        if (shift && colonna > 0)
            return verso(riga, colonna - 1);
        break;
    case Tasto::Destra:
        if (shift && colonna < ultimaColonna)
            return verso(riga, colonna + 1);
        break;
    }
    return Mossa{false, riga, colonna, false};
}

QWidget* DelegatoGriglia::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setProperty(ProprietaRiga, index.row());
    editor->setProperty(ProprietaColonna, index.column());
    if (m_colonneUnCarattere.contains(index.column()))
        LimiteDigitazione::applica(editor, 1);
    // Every change made by the user reaches the cell at once.
    auto* self = const_cast<DelegatoGriglia*>(this);
    connect(editor, &QLineEdit::textEdited, self, [self, editor] { emit self->commitData(editor); });
    return editor;
}

void DelegatoGriglia::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* campo = qobject_cast<QLineEdit*>(editor);
    if (!campo)
        return QStyledItemDelegate::setEditorData(editor, index);
    const QString testo = index.data(Qt::EditRole).toString();
    // The view gives the editor the cell's text again after each change the
    // editor itself wrote back: leave caret and selection alone then.
    if (campo->text() == testo)
        return;
    campo->setText(testo);
    campo->setSelection(0, int(testo.size()));
}

void DelegatoGriglia::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* campo = qobject_cast<QLineEdit*>(editor);
    if (!campo)
        return QStyledItemDelegate::setModelData(editor, model, index);
    if (index.data(Qt::EditRole).toString() != campo->text())
        model->setData(index, campo->text(), Qt::EditRole);
}

bool DelegatoGriglia::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (m_vista && oggetto == m_vista) {
        // Tab into the grid: its first cell, ready to type. Opened once the
        // focus has settled on the grid, and only while it is still there.
        if (evento->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(evento)->reason() == Qt::TabFocusReason) {
            QAbstractItemView* vista = m_vista;
            QTimer::singleShot(0, vista, [vista] {
                if (vista->hasFocus())
                    apriCella(vista, 0, 0);
            });
        }
        // Only a printable key starts an editing on the focused cell: Delete
        // and Backspace, which would open it only to empty it, do nothing.
        // (The view sees keys only while no editor of its holds the focus.)
        if (evento->type() == QEvent::KeyPress) {
            const int tasto = static_cast<QKeyEvent*>(evento)->key();
            if (tasto == Qt::Key_Delete || tasto == Qt::Key_Backspace)
                return true;
        }
        return false; // the view is no editor: nothing of it is the base class's
    }
    auto* editor = qobject_cast<QLineEdit*>(oggetto);
    if (!editor || evento->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(oggetto, evento);

    auto* e = static_cast<QKeyEvent*>(evento);
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !editor->hasAcceptableInput()) {
        // A longer text loaded into a one-character cell is no input the
        // limit accepts, so the toolkit would keep the editor open: Return
        // ends the editing all the same, the text kept as it is.
        const QPointer<QLineEdit> resta(editor);
        emit commitData(editor);
        if (resta)
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
    }
    bool shift = e->modifiers() & Qt::ShiftModifier;
    Tasto tasto;
    switch (e->key()) {
    case Qt::Key_Tab: tasto = Tasto::Tab; break;
    case Qt::Key_Backtab:
        tasto = Tasto::Tab;
        shift = true;
        break;
    case Qt::Key_Down: tasto = Tasto::Giu; break;
    case Qt::Key_Up: tasto = Tasto::Su; break;
    case Qt::Key_Left: tasto = Tasto::Sinistra; break;
    case Qt::Key_Right: tasto = Tasto::Destra; break;
    default: return QStyledItemDelegate::eventFilter(oggetto, evento);
    }
    // An arrow the window leaves alone stays inside the editor (caret,
    // selection): the view never gets it, so it never leaves the cell.
    auto soloEditor = [editor, e] {
        static_cast<QObject*>(editor)->event(e);
        e->accept();
        return true;
    };
    if (tasto != Tasto::Tab && !shift)
        return soloEditor();

    const int riga = editor->property(ProprietaRiga).toInt();
    const int colonna = editor->property(ProprietaColonna).toInt();
    // The text typed so far belongs to the cell before the editing moves.
    emit commitData(editor);
    QPointer<QLineEdit> resta(editor);
    bool consumato = false;
    if (m_gestore) {
        consumato = m_gestore(riga, colonna, tasto, shift);
    } else if (QAbstractItemView* vista = vistaDi(editor); vista && vista->model()) {
        const Mossa m = mossa(riga, colonna, tasto, shift, vista->model()->rowCount(), vista->model()->columnCount());
        if (m.sposta)
            apriCella(vista, m.riga, m.colonna);
        consumato = m.consumato;
    } else {
        consumato = tasto == Tasto::Tab;
    }
    // A moved editing closes this editor (deleted later); a key not consumed
    // is the editor's own.
    if (consumato || !resta)
        return true;
    return soloEditor();
}

bool DelegatoGriglia::apriCella(QAbstractItemView* vista, int riga, int colonna)
{
    QAbstractItemModel* modello = vista->model();
    if (!modello || riga < 0 || colonna < 0 || riga >= modello->rowCount() || colonna >= modello->columnCount())
        return false;
    const QModelIndex indice = modello->index(riga, colonna);
    vista->setCurrentIndex(indice);
    if (auto* aperto = qobject_cast<QLineEdit*>(vista->indexWidget(indice))) {
        // Already being edited: the whole text is selected again.
        aperto->setSelection(0, int(aperto->text().size()));
        aperto->setFocus();
        return true;
    }
    vista->edit(indice);
    return true;
}

QString DelegatoGriglia::testoCella(const QTableWidget* griglia, int riga, int colonna)
{
    const QTableWidgetItem* item = griglia->item(riga, colonna);
    return item ? item->text() : QString();
}

void DelegatoGriglia::impostaTestoCella(QTableWidget* griglia, int riga, int colonna, const QString& testo)
{
    if (QTableWidgetItem* item = griglia->item(riga, colonna))
        item->setText(testo);
}
