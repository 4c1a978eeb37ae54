/*
 * Draws and drives a one-column list of sections and nested items with rows of equal height, where
 * everything is placed by hand in pixels. Qt events are turned into Event_ handlers: a press goes
 * through Event_MouseMove, Event_MouseDown and Event_CellClick in that order, and the first of the
 * last two to return true ends it before the row is selected. Painting runs per row, background
 * first and then content, and reads the same state the handlers write: pointer position, selected
 * row, focus flag, style and scroll offset. Hit zones in Event_CellClick and drawing positions are
 * separate pixel sums, so a layout change has to be made in both.
 */
#include "navigation/ui/FGSourceList.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Colours of the highlight: top and bottom of the gradient, and the top line.
struct ColoriEvidenza {
    QColor alto;
    QColor basso;
    QColor lineaAlta;
};

// The alpha byte is ignored, so a plain 0xRRGGBB value comes out opaque: 0xD1D7DF gives red 209,
// green 215, blue 223.
QColor rgb(unsigned valore)
{
    return QColor::fromRgb(static_cast<QRgb>(valore));
}

// The drawing colour: lines, fills and text.
void colore(QPainter& g, const QColor& c)
{
    g.setPen(QPen(c, 1));
    g.setBrush(c);
}

// Starts from the painter's current font, so the family already set there is kept; DrawEjectButton
// relies on this by setting its families first. The size is in pixels because the rows are laid
// out in pixels.
void carattere(QPainter& g, int pixel, bool grassetto)
{
    QFont f = g.font();
    f.setPixelSize(pixel);
    f.setBold(grassetto);
    g.setFont(f);
}

// Measures the font that is on the painter now, so carattere has to be called before it.
int altezzaRiga(const QPainter& g)
{
    return g.fontMetrics().height();
}

// Fills with the painter's current brush, so colore has to come first. The save and restore keep
// the missing pen and the antialiasing from reaching the lines and text drawn afterwards.
void triangolo(QPainter& g, const QList<int>& punti)
{
    // Element 0 is not a coordinate; the points start at element 1.
    QPolygonF poligono;
    for (qsizetype i = 1; i + 1 < punti.size(); i += 2)
        poligono << QPointF(punti.at(i), punti.at(i + 1));
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(Qt::NoPen);
    g.drawPolygon(poligono);
    g.restore();
}

// Points down. With an offset of 16 the corners are (19,6), (27,6) and (23,14), which for items is
// the box that Event_CellClick tests.
QList<int> ExpandedDisclosedTriangle(int o)
{
    return { 0, o + 3, 6, o + 11, 6, o + 7, 14 };
}

// Points right and fills the same 8 by 8 box as the expanded form, so the click zone need not
// depend on the state.
QList<int> CollapsedDisclosedTriangle(int o)
{
    return { 0, o + 3, 6, o + 3, 14, o + 11, 10 };
}

// "Lucida Grande" where the system has it; otherwise a family whose glyphs
// include the eject symbol.
QStringList famiglieEject()
{
    // The search can walk through every installed family, so it runs once, on the first call, and
    // the result is kept for the life of the process.
    static const QStringList famiglie = [] {
        const QString lucida = QStringLiteral("Lucida Grande");
        if (QFontDatabase::hasFamily(lucida))
            return QStringList { lucida };
        QStringList candidate { QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols"),
            QStringLiteral("Noto Sans Symbols 2"), QStringLiteral("FreeSans"), QStringLiteral("Symbola") };
        // The named families are tried first because they stand at the front; the full list of
        // installed ones is the last resort.
        candidate += QFontDatabase::families();
        for (const QString& famiglia : std::as_const(candidate)) {
            if (!QFontDatabase::hasFamily(famiglia))
                continue;
            // The first family with the glyph wins. The preferred name stays at the head of the
            // list, as Qt moves on to the next family when one is not available.
            if (QFontMetrics(QFont(famiglia)).inFontUcs4(0x23CF))
                return QStringList { lucida, famiglia };
        }
        return QStringList { lucida };
    }();
    return famiglie;
}

} // namespace

FGSourceList::FGSourceList(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the hover effects would
    // not follow the pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // paintEvent fills each row itself, including the area below the last row, so no automatic
    // background is needed.
    viewport()->setAutoFillBackground(false);
    InitialiseList();
}

FGSourceList::~FGSourceList() = default;

void FGSourceList::InitialiseList()
{
    Initialise();
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mRowHeight = 20;
    // Starts as true, so a selected row has the focused colours until the first focus-out event
    // arrives.
    mHasFocus = true;
}

QSize FGSourceList::sizeHint() const
{
    return { 200, 400 };
}

void FGSourceList::SetStyle(int style)
{
    mStyle = style;
    viewport()->update();
}

void FGSourceList::SetAllowAutoDeactivate(bool valore)
{
    mAllowAutoDeactivate = valore;
    viewport()->update();
}

void FGSourceList::SetDefaultRowHeight(int altezza)
{
    // A height of zero would make RowAt divide by zero, so the smallest row is one pixel.
    mRowHeight = std::max(1, altezza);
    AggiornaScorrimento();
    viewport()->update();
}

// ---------------------------------------------------------------- scrolling

int FGSourceList::Scorrimento() const
{
    return verticalScrollBar()->value();
}

void FGSourceList::AggiornaScorrimento()
{
    // Clearing the flag cancels a fit that is still queued: the timer finds it false and does
    // nothing.
    mScorrimentoInAttesa = false;
    const qint64 totale = ListCount() * mRowHeight;
    const int visibile = viewport()->height();
    QScrollBar* barra = verticalScrollBar();
    // The maximum is what does not fit: 100 rows of 20 pixels in a viewport of 400 give 0 to 1600.
    // A list shorter than the viewport gives a negative number, which becomes 0 and lets the bar
    // disappear.
    barra->setRange(0, static_cast<int>(std::clamp<qint64>(totale - visibile, 0, std::numeric_limits<int>::max())));
    barra->setPageStep(std::max(1, visibile));
    barra->setSingleStep(mRowHeight);
}

void FGSourceList::AggiornaScorrimentoDopo()
{
    // A collapse clears the rows and inserts them again: the range is fitted
    // once they are all back, so the offset is not lost on the way.
    if (mScorrimentoInAttesa)
        return;
    mScorrimentoInAttesa = true;
    // Passing this as the context drops the call if the widget is destroyed first. The flag is
    // tested again inside because a direct AggiornaScorrimento may have run in the meantime.
    QTimer::singleShot(0, this, [this] {
        if (mScorrimentoInAttesa)
            AggiornaScorrimento();
    });
}

void FGSourceList::MostraRiga(qint64 row)
{
    if (row < 0 || row >= ListCount())
        return;
    // The range is fitted first, since setValue clamps to the old maximum and a row inserted a
    // moment ago might stay out of reach.
    AggiornaScorrimento();
    // Scrolls by the least amount that shows the whole row. Row 25 at height 20 spans 500 to 520;
    // with offset 0 and a viewport of 400 the new offset is 120. A row already in view moves
    // nothing.
    const int cima = static_cast<int>(row) * mRowHeight;
    QScrollBar* barra = verticalScrollBar();
    if (cima < barra->value())
        barra->setValue(cima);
    else if (cima + mRowHeight > barra->value() + viewport()->height())
        barra->setValue(cima + mRowHeight - viewport()->height());
}

void FGSourceList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    AggiornaScorrimento();
}

// Replaces the default shifting of the viewport: the offset is applied in paintEvent, so a full
// repaint is enough. MouseMove is emitted from here too, although the pointer itself stood still.
void FGSourceList::scrollContentsBy(int, int)
{
    // Another row is now under the pointer.
    if (mMouseX >= 0 && mMouseY >= 0)
        Event_MouseMove(mMouseX, mMouseY);
    viewport()->update();
}

// ---------------------------------------------------------------- selection and rows

void FGSourceList::SetListIndex(qint64 row)
{
    // A row outside the list means no selection. This comes before the comparison, so clearing
    // twice does nothing the second time.
    if (row < 0 || row >= ListCount())
        row = -1;
    if (row == mListIndex)
        return;
    const qint64 prima = mListIndex;
    mListIndex = row;
    // Both the old and the new row need repainting. No signal is sent from here; SelectedItem
    // comes from Event_CellClick, so moving the selection by key or by code is silent.
    if (prima >= 0)
        InvalidateCell(prima, 0);
    if (row >= 0)
        InvalidateCell(row, 0);
}

// Deselecting a row that is not the selected one leaves the selection alone.
void FGSourceList::SetSelected(qint64 row, bool selected)
{
    if (selected)
        SetListIndex(row);
    else if (row >= 0 && row == mListIndex)
        SetListIndex(-1);
}

// A negative row repaints the whole viewport. Otherwise the row is converted to viewport
// coordinates: row 5 at height 20 with an offset of 30 starts at 70.
void FGSourceList::InvalidateCell(qint64 row, qint64 /*column*/)
{
    if (row < 0)
        viewport()->update();
    else
        viewport()->update(
            QRect(0, static_cast<int>(row) * mRowHeight - Scorrimento(), viewport()->width(), mRowHeight));
}

// Waits with the scroll range instead of fitting it to an empty list, which would throw the offset
// back to 0.
void FGSourceList::RowsCleared()
{
    mListIndex = -1;
    AggiornaScorrimentoDopo();
    viewport()->update();
}

// Keeps the selection on the same item: with row 4 selected, an insertion at 2 moves it to 5,
// while one at 5 leaves it. With nothing selected the index is -1 and stays so.
void FGSourceList::RowInserted(qint64 row)
{
    if (mListIndex >= row)
        ++mListIndex;
    AggiornaScorrimentoDopo();
    viewport()->update();
}

void FGSourceList::RaiseExpandedItem(FGSourceListItem* item)
{
    emit ExpandedItem(item);
}

void FGSourceList::RaiseCollapsedItem(FGSourceListItem* item)
{
    emit CollapsedItem(item);
}

// Takes a viewport coordinate. The floor matters above the top edge: y of -5 with no offset gives
// -1, where integer division would give row 0. The result can also lie past the last row, so
// callers check it against ListCount.
qint64 FGSourceList::RowAt(int y) const
{
    return static_cast<qint64>(std::floor(static_cast<double>(y + Scorrimento()) / mRowHeight));
}

// Used for both drawing and hit testing, so the triangle and its click zone move together. Levels
// 1 to 3 give 0, 16 and 32 in styles 0 and 1, and 15, 29 and 45 in style 2; sections, other levels
// and other styles give 0.
int FGSourceList::Indent(const FGSourceListItem& node) const
{
    if (node.Section || node.Level < 1 || node.Level > 3)
        return 0;
    if (mStyle == 0 || mStyle == 1)
        return static_cast<int>(node.Level - 1) * 16;
    if (mStyle == 2) {
        static const int rientri[] = { 15, 29, 45 };
        return rientri[node.Level - 1];
    }
    return 0;
}

bool FGSourceList::IsActive() const
{
    // With auto-deactivation turned off, the list looks active even when its window is not.
    return !mAllowAutoDeactivate || isActiveWindow();
}

// Chooses the colours of the highlight and of a selected badge's number. It does not ask Qt for
// the focus but relies on mHasFocus, kept by the two focus handlers.
bool FGSourceList::IsFocused() const
{
    return IsActive() && isEnabled() && mHasFocus;
}

// ---------------------------------------------------------------- mouse, focus, keys

FGSourceList::Ptr FGSourceList::ItemUnderMouse()
{
    // Negative coordinates mean that the pointer is outside, as Event_MouseExit leaves them.
    if (mMouseX < 0 || mMouseY < 0)
        return nullptr;
    const qint64 riga = RowAt(mMouseY);
    if (riga > ListCount() - 1)
        return nullptr;
    return ItemAtRowNumber(riga);
}

// Stores the position that ItemUnderMouse and the drawing methods read later. Hover effects are
// worked out at paint time, so all that is needed here is to request a repaint.
void FGSourceList::Event_MouseMove(int x, int y)
{
    mMouseX = x;
    mMouseY = y;
    const qint64 riga = RowAt(y);
    if (riga <= ListCount() - 1) {
        // The row left behind is repainted as well, otherwise its hover word or button picture
        // would remain on screen.
        InvalidateCell(mLastRowInvalidated, 0);
        InvalidateCell(riga, 0);
        mLastRowInvalidated = riga;
    }
    emit MouseMove(x, y);
}

void FGSourceList::Event_MouseEnter()
{
    const Ptr nodo = ItemUnderMouse();
    InvalidateCell(RowNumberOfItem(nodo.get()), 0);
    emit MouseEnter();
}

void FGSourceList::Event_MouseExit()
{
    const Ptr nodo = ItemUnderMouse();
    InvalidateCell(RowNumberOfItem(nodo.get()), 0);
    // The position is forgotten after the lookup above; done earlier, ItemUnderMouse would find
    // nothing and the row being left could not be identified.
    mMouseX = -1;
    mMouseY = -1;
    emit MouseExit();
}

void FGSourceList::Event_GotFocus()
{
    mHasFocus = true;
    for (qint64 r = 0; r < ListCount(); ++r)
        InvalidateCell(r, 0);
    emit GotFocus();
}

void FGSourceList::Event_LostFocus()
{
    mHasFocus = false;
    for (qint64 r = 0; r < ListCount(); ++r)
        InvalidateCell(r, 0);
    emit LostFocus();
}

// Returns true when the press is finished: below the last row or on a section that cannot
// collapse, the item clicked before is selected again if it still has a row. The arguments are
// unused because the item comes from the tracked position, which Press updates beforehand.
bool FGSourceList::Event_MouseDown(int /*x*/, int /*y*/)
{
    const Ptr nodo = ItemUnderMouse();
    if (!nodo || (nodo->Section && !nodo->Collapsible)) {
        const qint64 riga = RowNumberOfItem(mLastItemClicked.get());
        if (riga >= 0)
            SetSelected(riga, true);
        return true;
    }
    return false;
}

// Always returns true, which stops Press before it selects the row. Used where a click acts on
// part of a row rather than choosing it.
bool FGSourceList::DeselectAndFinish(qint64 row)
{
    SetSelected(row, false);
    InvalidateCell(row, 0);
    return true;
}

// Returns true if the click was used up and false if Press should go on to select the row. Here x
// is a viewport coordinate, while y counts from the top of the row. The disclosure zone is tested
// first, then the eject button, then the custom button, and plain selection is what remains.
bool FGSourceList::Event_CellClick(qint64 row, qint64 /*column*/, int x, int y)
{
    const Ptr nodo = ItemAtRowNumber(row);
    if (!nodo)
        return false;
    // Remembered before any zone is tested, so a double click on a button or triangle still refers
    // to this item.
    mLastItemClicked = nodo;
    const int rientro = Indent(*nodo);
    const int W = width();
    const bool contestuale = mContextualClick;

    if (nodo->Section && nodo->Collapsible) {
        if (mStyle == 0) {
            // The zone of the Show or Hide word: at a width of 200, x from 169 to 194. There is no
            // return after the toggle, so the section row goes on to become the list index, though
            // sections are not drawn highlighted.
            if (W - 32 < x && x < W - 5 && !contestuale) {
                if (nodo->Expanded())
                    CollapseSection(nodo->Name);
                else
                    ExpandSection(nodo->Name);
            }
        } else if (mStyle == 1 || mStyle == 2) {
            const int sinistra = mStyle == 1 ? 3 : 9;
            const bool sulTriangolo = sinistra <= x && x <= sinistra + 8 && 6 <= y && y <= 14;
            if (sulTriangolo && !contestuale) {
                if (nodo->Expanded())
                    CollapseItemAtRow(row);
                else
                    ExpandItemAtRow(row);
                return DeselectAndFinish(row);
            }
            if (x <= 0)
                return DeselectAndFinish(row);
        }
    } else if (!nodo->Section && nodo->Collapsible) {
        // At level 2 in style 0 the indent is 16, so the zone is x from 19 to 27 and y from 6 to
        // 14, both ends included.
        const bool sulTriangolo = rientro + 3 <= x && x <= rientro + 11 && 6 <= y && y <= 14;
        if (sulTriangolo && !contestuale) {
            if (nodo->Expanded())
                CollapseItemAtRow(row);
            else
                ExpandItemAtRow(row);
            return DeselectAndFinish(row);
        }
        // A click in the empty space left of an indented item deselects it instead of selecting
        // it.
        if (x <= rientro)
            return DeselectAndFinish(row);
    }

    if (nodo->EjectButton() && W - 21 < x && x < W - 5 && !contestuale) {
        emit ClickedEjectButton(nodo.get());
        return DeselectAndFinish(row);
    }

    // The three cases follow the same order as in DrawCustomButton and must be changed together.
    // With W of 200 and a picture 16 wide, the open interval is 158 to 174 beside an eject button,
    // 144 to 160 beside a badge 30 wide, and 179 to 195 when alone.
    if (nodo->Button && !nodo->ButtonImage.isNull() && nodo->ButtonActive && !contestuale) {
        const int w = nodo->ButtonImage.width();
        int da = 0;
        int a = 0;
        if (nodo->EjectButton()) {
            da = W - w - 26;
            a = W - 26;
        } else if (nodo->ShowBadge && nodo->BadgeCount > 0) {
            const int B = static_cast<int>(nodo->BadgeWidth());
            da = W - w - B - 10;
            a = W - B - 10;
        } else {
            da = W - w - 5;
            a = W - 5;
        }
        if (da < x && x < a) {
            emit ClickedButton(nodo.get());
            return DeselectAndFinish(row);
        }
    }

    // SelectedItem is emitted before Press moves the index, so a slot that asks for the selection
    // still sees the previous one.
    if (!contestuale) {
        if (!nodo->Section)
            emit SelectedItem(nodo.get());
        return false;
    }
    // A contextual click reports the item and then leaves nothing selected; returning true keeps
    // Press from selecting the row again.
    emit ContextualClickedItem(nodo.get());
    SetSelected(row, false);
    SetListIndex(-1);
    InvalidateCell(row, 0);
    return true;
}

void FGSourceList::Event_DoubleClick()
{
    if (mLastItemClicked) {
        // The copy holds the item while the slots run, even if one of them causes mLastItemClicked
        // to change.
        const Ptr nodo = mLastItemClicked;
        emit DoubleClickedItem(nodo.get());
    }
}

bool FGSourceList::Event_DragRow(qint64 row)
{
    mItemBeingDragged = ItemAtRowNumber(row);
    const Ptr nodo = mItemBeingDragged;
    emit DraggingItem(nodo.get());
    return true;
}

// Moves the dragged item to the place of the item it is dropped on. It works among siblings only,
// and both the section and the direct parent must allow it; in every other case nothing changes.
bool FGSourceList::Event_DragReorderRows(qint64 newPosition, qint64 /*parentRow*/)
{
    const Ptr trascinato = mItemBeingDragged;
    if (!trascinato || trascinato->Section)
        return true;
    const Ptr sezione = trascinato->MySection();
    if (!sezione || !sezione->AllowChildDragReordering)
        return true;
    const Ptr genitore = trascinato->Parent.lock();
    if (!genitore || !genitore->AllowChildDragReordering)
        return true;
    const Ptr bersaglio = ItemAtRowNumber(newPosition);
    if (!bersaglio || bersaglio == trascinato)
        return true;
    if (bersaglio->MySection() != sezione)
        return true;
    if (bersaglio->Parent.lock() != genitore)
        return true;

    // Read before the removal, so the dragged item takes the target's old position. With children
    // A, B, C, D, dropping A on C gives index 2 and the order B, C, A, D; dropping D on B gives A,
    // D, B, C.
    const qint64 indice = bersaglio->IndexInParent();
    RemoveItem(trascinato.get());
    // After a failed removal the insertion is skipped, otherwise the item could end up in the list
    // twice.
    if (ErrorCode() != 0)
        return true;
    genitore->Children.insert(std::clamp<qint64>(indice, 0, genitore->Children.size()), trascinato);
    mItemBeingDragged.reset();
    // Children was edited directly, so the rows have to be made again from the tree.
    Rebuild();
    return true;
}

void FGSourceList::Press(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
#ifdef Q_OS_MACOS
    // On macOS Qt reports the Control key as MetaModifier and the Command key as ControlModifier,
    // so the test for a Control-click differs there.
    const Qt::KeyboardModifier tastoControllo = Qt::MetaModifier;
#else
    const Qt::KeyboardModifier tastoControllo = Qt::ControlModifier;
#endif
    // Kept in a member because Event_CellClick reads it from there. It has to be set before the
    // handlers below run.
    mContextualClick = event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && event->modifiers().testFlag(tastoControllo));
    // Every press starts with no drag armed; the early returns below leave it that way.
    mPressRow = -1;
    mDragging = false;
    // A press where no move was reported (a touch, a window that opened under
    // the pointer) first tracks its own position, so that it acts on the row
    // under it.
    if (pos.x() != mMouseX || pos.y() != mMouseY)
        Event_MouseMove(pos.x(), pos.y());
    if (Event_MouseDown(pos.x(), pos.y()))
        return;
    const qint64 riga = RowAt(pos.y());
    if (riga < 0 || riga >= ListCount())
        return;
    // Turns the viewport position into one within the row: y of 77 with an offset of 30 and height
    // 20 is row 5, 7 pixels down.
    if (Event_CellClick(riga, 0, pos.x(), pos.y() + Scorrimento() - static_cast<int>(riga) * mRowHeight))
        return;
    SetListIndex(riga);
    // Only a left press that nothing consumed can begin a drag, so pulling from a triangle or a
    // button does not move the item.
    if (event->button() == Qt::LeftButton && !mContextualClick) {
        mPressRow = riga;
        mPressPos = pos;
    }
}

void FGSourceList::mousePressEvent(QMouseEvent* event)
{
    Press(event);
    event->accept();
}

void FGSourceList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click arrives as this event only: it is a
    // click like the first, then the double click is reported.
    Press(event);
    if (event->button() == Qt::LeftButton)
        Event_DoubleClick();
    event->accept();
}

void FGSourceList::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    Event_MouseMove(pos.x(), pos.y());
    // The pointer must first travel the platform's drag distance, so a slightly shaky click is not
    // a drag. Once mDragging is set, DraggingItem is not sent again for the same press.
    if (mEnableDrag && !mDragging && mPressRow >= 0 && event->buttons().testFlag(Qt::LeftButton)
        && (pos - mPressPos).manhattanLength() >= QApplication::startDragDistance())
        mDragging = Event_DragRow(mPressRow);
    event->accept();
}

void FGSourceList::mouseReleaseEvent(QMouseEvent* event)
{
    if (mDragging) {
        // Cleared before the reordering, and also when reordering is disabled, so the drag ends
        // with the release in either case.
        mDragging = false;
        if (mEnableDragReorder)
            Event_DragReorderRows(RowAt(event->position().toPoint().y()), -1);
    }
    mPressRow = -1;
    event->accept();
}

void FGSourceList::enterEvent(QEnterEvent* event)
{
    QAbstractScrollArea::enterEvent(event);
    Event_MouseEnter();
}

void FGSourceList::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    Event_MouseExit();
}

void FGSourceList::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    Event_GotFocus();
}

void FGSourceList::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    Event_LostFocus();
}

void FGSourceList::keyPressEvent(QKeyEvent* event)
{
    // The list moves its selection with the arrow keys; the control itself
    // reports nothing for it.
    // The page keys, Home and End only scroll.
    QScrollBar* barra = verticalScrollBar();
    // Up on the first row, or with nothing selected, matches no branch and ends up ignored. Down
    // with nothing selected starts from -1 and picks row 0. Section rows are not skipped.
    if (event->key() == Qt::Key_Up && mListIndex > 0) {
        SetListIndex(mListIndex - 1);
        MostraRiga(mListIndex);
    } else if (event->key() == Qt::Key_Down && mListIndex < ListCount() - 1) {
        SetListIndex(mListIndex + 1);
        MostraRiga(mListIndex);
    } else if (event->key() == Qt::Key_PageUp) {
        barra->triggerAction(QAbstractSlider::SliderPageStepSub);
    } else if (event->key() == Qt::Key_PageDown) {
        barra->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else if (event->key() == Qt::Key_Home) {
        barra->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->key() == Qt::Key_End) {
        barra->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        // Ignoring the event lets Qt offer the key to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

void FGSourceList::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!mOpened) {
        // Set before the signal, so Open is sent once even if a slot hides and shows the list
        // again.
        mOpened = true;
        emit Open();
    }
}

void FGSourceList::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The window's activation and the enabled state both choose colours while painting, and
    // neither goes through InvalidateCell.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        viewport()->update();
}

// ---------------------------------------------------------------- painting

void FGSourceList::paintEvent(QPaintEvent* event)
{
    QPainter g(viewport());
    const QRect zona = event->rect();
    const int larghezza = viewport()->width();
    const int altezza = viewport()->height();
    const QFontMetrics metrica(font());
    // Baseline that centres the widget's own font: height 20, ascent 12 and descent 3 give 14. It
    // is handed on to the CellTextPaint signal; DrawItem and DrawSection place their text
    // themselves.
    const int testoY = (mRowHeight + metrica.ascent() - metrica.descent()) / 2;
    const int scarto = Scorrimento();
    // Covers just the rows that touch the damaged area. The loop does not stop at ListCount,
    // because the space below the last row needs its background too.
    for (qint64 riga = std::max<qint64>(0, RowAt(zona.top()));
         riga * mRowHeight - scarto <= zona.bottom() && riga * mRowHeight - scarto < altezza; ++riga) {
        const int cima = static_cast<int>(riga) * mRowHeight - scarto;
        for (int passo = 0; passo < 2; ++passo) {
            // Empty rows past the end have a background but no item, so the second pass is left
            // out for them.
            if (passo == 1 && riga >= ListCount())
                break;
            g.save();
            // The origin moves to the row's corner, so the cell methods draw as if each row began
            // at 0,0. The clip keeps them from spilling into the next row, and the restore undoes
            // both.
            g.translate(0, cima);
            g.setClipRect(QRect(0, 0, larghezza, mRowHeight));
            g.setFont(font());
            g.setPen(QPen(Qt::black, 1));
            g.setBrush(Qt::black);
            if (passo == 0)
                Event_CellBackgroundPaint(g, riga, 0);
            else
                Event_CellTextPaint(g, riga, 0, 0, testoY);
            g.restore();
        }
    }
}

bool FGSourceList::Event_CellBackgroundPaint(QPainter& g, qint64 row, qint64 column)
{
    const int cw = viewport()->width();
    const int ch = mRowHeight;
    g.fillRect(QRect(0, 0, cw, ch), (IsActive() && isEnabled()) ? rgb(0xD1D7DF) : rgb(0xEDEDED));
    if (Selected(row)) {
        const Ptr nodo = ItemAtRowNumber(row);
        if (nodo && !nodo->Section)
            HighlightRow(g);
    }
    // Drawn after the highlight so that the border on the right also shows on the selected row.
    colore(g, rgb(0x9F9F9F));
    g.drawLine(cw - 1, 0, cw - 1, ch - 1);
    // Sent last, so slots can draw over the standard background. The painter lives on the stack of
    // paintEvent, so they must be connected directly.
    emit CellBackgroundPaint(&g, row, column);
    return true;
}

bool FGSourceList::Event_CellTextPaint(QPainter& g, qint64 row, qint64 column, int x, int y)
{
    const Ptr nodo = ItemAtRowNumber(row);
    if (!nodo) {
        SetError(2, QStringLiteral("CellTextPaint: item = nil."));
        return true;
    }
    if (nodo->Section)
        DrawSection(*nodo, g, row);
    else
        DrawItem(*nodo, g, row);
    emit CellTextPaint(&g, row, column, x, y);
    return true;
}

// Builds the gradient from horizontal lines, weighting the top colour by H - y and the bottom one
// by y. In style 0 with focus, red runs from 91 to 28, so at y of 10 in a 20-pixel row it is 59.5,
// cut to 59. The separate top line then covers the first one.
void FGSourceList::HighlightRow(QPainter& g)
{
    const bool fuoco = IsFocused();
    ColoriEvidenza c;
    switch (mStyle) {
    case 0:
    case 1:
        c = fuoco ? ColoriEvidenza { rgb(0x5B92D5), rgb(0x1C58AE), rgb(0x4580C8) }
                  : (mStyle == 0 ? ColoriEvidenza { rgb(0xB0BED6), rgb(0x8498B6), rgb(0xA2B0CA) }
                                 : ColoriEvidenza { rgb(0xC2C2C2), rgb(0x9B9B9B), rgb(0xA8A8A8) });
        break;
    case 2:
        c = fuoco ? ColoriEvidenza { rgb(0xADBBD4), rgb(0x8296B6), rgb(0xA2B0C9) }
                  : ColoriEvidenza { rgb(0xBEBEBE), rgb(0x9C9C9C), rgb(0xA8A8A8) };
        break;
    default:
        c = ColoriEvidenza { rgb(0x000000), rgb(0x000000), rgb(0x000000) };
        break;
    }
    const int cw = viewport()->width();
    const int H = mRowHeight;
    const auto mescola = [H](int basso, int alto, int y) {
        return static_cast<int>(basso * static_cast<double>(y) / H + alto * static_cast<double>(H - y) / H);
    };
    for (int y = 0; y <= H; ++y) {
        const QColor riga(mescola(c.basso.red(), c.alto.red(), y), mescola(c.basso.green(), c.alto.green(), y),
            mescola(c.basso.blue(), c.alto.blue(), y));
        colore(g, riga);
        g.drawLine(0, y, cw, y);
    }
    colore(g, c.lineaAlta);
    g.drawLine(0, 0, cw, 0);
}

void FGSourceList::DrawSection(const FGSourceListItem& section, QPainter& g, qint64 /*row*/)
{
    const int cw = viewport()->width();
    const QColor nome = rgb(0x515F6E);
    switch (mStyle) {
    case 0: {
        carattere(g, 11, true);
        colore(g, nome);
        g.drawText(QPointF(1, altezzaRiga(g) + 2), section.Name);
        // The word appears only while the pointer is over this section, which is why
        // Event_MouseMove repaints rows as the pointer passes.
        if (section.Collapsible && ItemUnderMouse().get() == &section) {
            colore(g, rgb(0x727481));
            carattere(g, 10, true);
            const QString parola = section.Expanded() ? QStringLiteral("Hide") : QStringLiteral("Show");
            const int larghezza = g.fontMetrics().horizontalAdvance(parola);
            g.drawText(QPointF(cw - larghezza - 5, altezzaRiga(g) + 2), parola);
        }
        break;
    }
    case 1:
    case 2: {
        // Style 2 shifts the triangle by 3 pixels. The name starts at 15 or 18 when there is a
        // triangle to clear, and at 1 or 7 otherwise.
        const int scarto = mStyle == 1 ? 0 : 3;
        int x = mStyle == 1 ? 1 : 7;
        if (section.Collapsible) {
            colore(g, rgb(0x818F9D));
            triangolo(g, section.Expanded() ? ExpandedDisclosedTriangle(scarto) : CollapsedDisclosedTriangle(scarto));
            x = mStyle == 1 ? 15 : 18;
        }
        carattere(g, 11, true);
        colore(g, nome);
        g.drawText(QPointF(x, altezzaRiga(g) + 1), section.Name);
        break;
    }
    default:
        break;
    }
}

void FGSourceList::DrawItem(const FGSourceListItem& item, QPainter& g, qint64 row)
{
    const int rientro = Indent(item);
    const bool selezionata = Selected(row);
    if (item.NumberOfChildren() > 0) {
        colore(g, selezionata ? rgb(0xE5EEF7) : rgb(0x818F9D));
        triangolo(g, item.Expanded() ? ExpandedDisclosedTriangle(rientro) : CollapsedDisclosedTriangle(rientro));
    }
    if (item.EjectButton())
        DrawEjectButton(g, item, selezionata);
    // The badge and the eject button share the right edge of the row, so the eject button takes
    // precedence.
    if (item.TotalBadgeCount() > 0 && item.ShowBadge && !item.EjectButton())
        DrawBadge(item, g, selezionata);
    if (item.Button)
        DrawCustomButton(g, item);

    // Has to follow the eject button and the badge, since both change the size, weight and colour
    // on this same painter.
    carattere(g, 11, selezionata);
    colore(g, selezionata ? rgb(0xFFFFFF) : rgb(0x000000));
    if (!item.Icon.isNull())
        g.drawImage(QPointF(rientro + 14, 2), item.Icon);

    const qint64 W = width();
    const qint64 immagine = item.ButtonImage.isNull() ? 0 : item.ButtonImage.width();
    // Each case subtracts the indent, the widths of what is drawn at the right, and a fixed
    // margin. With W of 200, indent 16 and a badge width of 30 the name gets 107 pixels; a picture
    // 16 wide beside the badge brings it down to 83.
    qint64 disponibile = 0;
    if (item.EjectButton() && item.Button && immagine > 0)
        disponibile = W - rientro - immagine - 65;
    else if (item.EjectButton())
        disponibile = W - rientro - 65;
    else if (item.ShowBadge && item.Button && immagine > 0)
        disponibile = W - rientro - item.BadgeWidth() - immagine - 55;
    else if (item.ShowBadge)
        disponibile = W - rientro - item.BadgeWidth() - 47;
    else if (item.Button && immagine > 0)
        disponibile = W - rientro - immagine - 45;
    else
        disponibile = W - rientro;
    // A very narrow list can make the space negative, so it is raised to 0; the upper bound keeps
    // the conversion to int in range.
    const QString testo = g.fontMetrics().elidedText(
        item.Name, Qt::ElideRight, static_cast<int>(std::clamp<qint64>(disponibile, 0, 1 << 20)));
    g.drawText(QPointF(rientro + 35, 14), testo);
}

void FGSourceList::DrawEjectButton(QPainter& g, const FGSourceListItem& item, bool selected)
{
    QFont f = g.font();
    // The families come before carattere, which keeps them and changes size and weight alone.
    // Styles other than 0, 1 and 2 return below without drawing.
    f.setFamilies(famiglieEject());
    g.setFont(f);
    if (mStyle == 0)
        carattere(g, 12, g.font().bold());
    else if (mStyle == 1 || mStyle == 2)
        carattere(g, 14, g.font().bold());
    else
        return;

    const int W = width();
    const int cw = viewport()->width();
    // At a width of 200 the button counts as hovered for x from 181 to 192, and only while the
    // pointer is on this very item.
    const bool sopra = ItemUnderMouse().get() == &item && W - 20 < mMouseX && mMouseX < W - 7;
    QColor cerchio;
    QColor glifo;
    if (mStyle == 0) {
        if (!selected) {
            cerchio = sopra ? rgb(0x6482A0) : rgb(0x99AAC5);
            glifo = rgb(0xFFFFFF);
        } else {
            cerchio = sopra ? rgb(0x1C58AE) : rgb(0xFFFFFF);
            glifo = sopra ? rgb(0xFFFFFF) : rgb(0x1C58AE);
        }
    } else if (sopra) {
        cerchio = selected ? rgb(0x365A7C) : rgb(0x7F8285);
        glifo = rgb(0xFFFFFF);
    } else {
        glifo = selected ? rgb(0xD3E3F2) : rgb(0x4D4F51);
    }
    // The colour stays invalid when styles 1 and 2 are not hovered, and then the symbol stands
    // without a circle.
    if (cerchio.isValid()) {
        colore(g, cerchio);
        g.save();
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setPen(Qt::NoPen);
        if (mStyle == 0)
            g.drawEllipse(QRectF(cw - 21, 3, 14, 14));
        else
            g.drawEllipse(QRectF(cw - 22, 1, 18, 18));
        g.restore();
    }
    colore(g, glifo);
    g.drawText(QPointF(cw - 19, altezzaRiga(g) - (mStyle == 0 ? 1 : 2)), EjectIcon());
}

void FGSourceList::DrawBadge(const FGSourceListItem& item, QPainter& g, bool selected)
{
    // An expanded item shows its own count, a collapsed one the total. DrawItem tests the total,
    // so an expanded item with a total of 5 but none of its own does get here, and the zero check
    // stops it.
    const qint64 numero = item.Expanded() ? item.BadgeCount : item.TotalBadgeCount();
    if (numero == 0)
        return;
    // Set before the height is taken, as altezzaRiga measures this font.
    carattere(g, 11, true);
    const int larghezza = static_cast<int>(item.BadgeWidth());
    const int altezza = static_cast<int>(altezzaRiga(g) + 1);
    if (larghezza <= 0 || altezza <= 0)
        return;

    // The badge is prepared as a separate picture and later used as a brush, so that the rounded
    // shape cuts the fill and the digits alike.
    QImage immagine(larghezza, altezza, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::white);
    if (!selected)
        immagine.fill(item.BadgeColor());
    {
        QPainter p(&immagine);
        QFont f(QStringList { QStringLiteral("Arial"), QStringLiteral("Liberation Sans") });
        f.setBold(true);
        f.setPixelSize(11);
        p.setFont(f);
        QColor testo = rgb(0xFFFFFF);
        if (selected) {
            const bool fuoco = IsFocused();
            switch (mStyle) {
            case 0:
                testo = fuoco ? rgb(0x1C58AE) : rgb(0x8498B6);
                break;
            case 1:
                testo = fuoco ? rgb(0x1C58AE) : rgb(0x9B9B9B);
                break;
            case 2:
                testo = fuoco ? rgb(0x8296B6) : rgb(0x9C9C9C);
                break;
            default:
                testo = rgb(0x000000);
                break;
            }
        }
        p.setPen(testo);
        const QString cifre = QString::number(numero);
        const double larghezzaTesto = std::trunc(p.fontMetrics().horizontalAdvance(cifre));
        // Centres the digits: a badge 30 wide with text 13 wide starts at 8.5, and a height of 14
        // puts the baseline at 11.5.
        p.drawText(QPointF(larghezza / 2.0 - larghezzaTesto / 2.0, 11.0 / 2.0 + altezza / 2.0 - 1.0), cifre);
    }

    // Only a rounded rectangle with 13-pixel corner ellipses is opaque.
    const double x = viewport()->width() - larghezza - 5;
    const double y = mRowHeight / 2.0 - altezza / 2.0;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(Qt::NoPen);
    g.setBrush(QBrush(immagine));
    // A texture brush repeats from its origin, so the origin must be the badge's corner; otherwise
    // the picture would be shifted inside the shape and the number cut.
    g.setBrushOrigin(QPointF(x, y));
    g.drawRoundedRect(QRectF(x, y, larghezza, altezza), 6.5, 6.5);
    g.restore();
}

void FGSourceList::DrawCustomButton(QPainter& g, const FGSourceListItem& item)
{
    if (item.ButtonImage.isNull())
        return;
    const int W = width();
    const int cw = viewport()->width();
    const int w = item.ButtonImage.width();
    int da = 0;
    int a = 0;
    int destra = 0; // distance of the picture's right edge from the cell's
    // Same order of cases as the hit test in Event_CellClick: the button sits left of the eject
    // button, else left of a badge with a count, else at the edge.
    if (item.EjectButton()) {
        da = W - w - 26;
        a = W - 26;
        destra = 26;
    } else if (item.BadgeCount > 0 && item.ShowBadge) {
        const int B = static_cast<int>(item.BadgeWidth());
        da = W - w - B - 10;
        a = W - B - 10;
        destra = B + 10;
    } else {
        da = W - w - 5;
        a = W - 5;
        destra = 5;
    }
    const bool sopra
        = !item.ButtonHoverImage.isNull() && ItemUnderMouse().get() == &item && da < mMouseX && mMouseX < a;
    const QImage& immagine = sopra ? item.ButtonHoverImage : item.ButtonImage;
    // Placed from the right edge using the width of the picture chosen, so a hover picture of
    // another width keeps that edge: in a 200-pixel cell, a picture 20 wide beside an eject button
    // starts at 154.
    g.drawImage(QPointF(cw - immagine.width() - destra, 2), immagine);
}
