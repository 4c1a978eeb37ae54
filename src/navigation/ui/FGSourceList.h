#pragma once
// The source-list control: a sidebar list of bold section headings and, under
// each, items on up to three levels with icon, name, disclosure triangle and
// optional badge, eject button and custom button. Every row is drawn here
// (three looks, chosen by Style 0, 1 or 2); the tree and its operations come
// from FGSourceListModel.
//
// Rows are 20 pixels high, one per visible node. When the rows overflow the
// control it scrolls vertically (wheel, arrow and page keys, and a scroll bar
// shown only while they overflow); every coordinate the handlers get is the
// viewport's, the scroll offset added where rows are found.
// The owner builds the tree (AppendSection/AppendItem) from its constructor or
// from the Open signal, sent once when the control is first shown, and learns
// what the user did through the signals below. Every node a signal carries may
// be null.
#include "navigation/FGSourceListModel.h"

#include <QAbstractScrollArea>

class QPainter;

class FGSourceList : public QAbstractScrollArea, public FGSourceListModel
{
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool EnableDrag READ EnableDrag WRITE SetEnableDrag)
    Q_PROPERTY(bool EnableDragReorder READ EnableDragReorder WRITE SetEnableDragReorder)
    Q_PROPERTY(bool AllowAutoDeactivate READ AllowAutoDeactivate WRITE SetAllowAutoDeactivate)

public:
    explicit FGSourceList(QWidget* parent = nullptr);
    ~FGSourceList() override;

    // Drawing style: 0, 1 (the main window's) or 2. Any other value draws no
    // section headers, indents nothing and highlights in black.
    int Style() const { return mStyle; }
    void SetStyle(int style);

    // Row dragging, and reordering of sibling items by dropping a dragged row
    // on a sibling's row. Both off unless switched on.
    bool EnableDrag() const { return mEnableDrag; }
    void SetEnableDrag(bool valore) { mEnableDrag = valore; }
    bool EnableDragReorder() const { return mEnableDragReorder; }
    void SetEnableDragReorder(bool valore) { mEnableDragReorder = valore; }

    // When true (the default) the control counts as inactive while its window
    // is in the background, and shows its unfocused colours.
    bool AllowAutoDeactivate() const { return mAllowAutoDeactivate; }
    void SetAllowAutoDeactivate(bool valore);

    int DefaultRowHeight() const { return mRowHeight; }
    void SetDefaultRowHeight(int altezza);

    // Selection: one row at most; -1 when none.
    qint64 ListIndex() const { return mListIndex; }
    void SetListIndex(qint64 row);
    bool Selected(qint64 row) const { return row >= 0 && row == mListIndex; }
    void SetSelected(qint64 row, bool selected);

    // Redraws one row; -1 redraws every row.
    void InvalidateCell(qint64 row, qint64 column);

    // Handlers of the list's events, public so that tests can drive them.
    // The Boolean answers say whether the event is finished here.
    bool Event_CellBackgroundPaint(QPainter& g, qint64 row, qint64 column);
    bool Event_CellTextPaint(QPainter& g, qint64 row, qint64 column, int x, int y);
    void Event_MouseMove(int x, int y);
    bool Event_CellClick(qint64 row, qint64 column, int x, int y);
    void Event_MouseExit();
    void Event_MouseEnter();
    void Event_DoubleClick();
    bool Event_DragRow(qint64 row);
    bool Event_DragReorderRows(qint64 newPosition, qint64 parentRow);
    void Event_GotFocus();
    void Event_LostFocus();
    bool Event_MouseDown(int x, int y);
    // Whether the click being handled asks for a context menu.
    bool IsContextualClick() const { return mContextualClick; }
    void SetContextualClick(bool valore) { mContextualClick = valore; }

    // The node under the last tracked mouse position, or null.
    Ptr ItemUnderMouse();
    // Whether the selection is drawn in its focused colours.
    bool IsFocused() const;

    QSize sizeHint() const override;

    // The scroll offset in pixels (0: first row at the top).
    int Scorrimento() const;
    // Scrolls the least needed to show row `row` whole.
    void MostraRiga(qint64 row);

signals:
    void CellBackgroundPaint(QPainter* g, qint64 row, qint64 column);
    void LostFocus();
    void GotFocus();
    void CellTextPaint(QPainter* g, qint64 row, qint64 column, int x, int y);
    void MouseMove(int x, int y);
    void SelectedItem(FGSourceListItem* item);
    void CollapsedItem(FGSourceListItem* item);
    void ExpandedItem(FGSourceListItem* item);
    void Open();
    void ClickedEjectButton(FGSourceListItem* item);
    void ClickedButton(FGSourceListItem* item);
    void DoubleClickedItem(FGSourceListItem* item);
    void DraggingItem(FGSourceListItem* item);
    void MouseEnter();
    void MouseExit();
    void ContextualClickedItem(FGSourceListItem* item);

protected:
    void RaiseExpandedItem(FGSourceListItem* item) override;
    void RaiseCollapsedItem(FGSourceListItem* item) override;
    void RowsCleared() override;
    void RowInserted(qint64 row) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void InitialiseList();
    // Fits the scroll bar's range to the rows and the viewport's height; run
    // once the event loop is back after rows change, at once on resize.
    void AggiornaScorrimento();
    void AggiornaScorrimentoDopo();
    bool mScorrimentoInAttesa = false;
    void DrawSection(const FGSourceListItem& section, QPainter& g, qint64 row);
    void DrawItem(const FGSourceListItem& item, QPainter& g, qint64 row);
    void HighlightRow(QPainter& g);
    void DrawEjectButton(QPainter& g, const FGSourceListItem& item, bool selected);
    void DrawBadge(const FGSourceListItem& item, QPainter& g, bool selected);
    void DrawCustomButton(QPainter& g, const FGSourceListItem& item);
    int Indent(const FGSourceListItem& node) const;
    bool IsActive() const;
    qint64 RowAt(int y) const;
    void Press(QMouseEvent* event);
    bool DeselectAndFinish(qint64 row);

    int mStyle = 0;
    bool mHasFocus = false;
    int mMouseX = 0;
    int mMouseY = 0;
    qint64 mLastRowInvalidated = 0;
    Ptr mLastItemClicked;
    Ptr mItemBeingDragged;
    int mRowHeight = 20;
    qint64 mListIndex = -1;
    bool mEnableDrag = false;
    bool mEnableDragReorder = false;
    bool mAllowAutoDeactivate = true;
    bool mContextualClick = false;
    bool mOpened = false;
    // Row pressed and selected, from which a drag may start.
    qint64 mPressRow = -1;
    QPoint mPressPos;
    bool mDragging = false;
};
