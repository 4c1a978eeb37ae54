#pragma once
// The source-list control without its widget: the tree of sections and items,
// the rows made from it (one per visible node, depth first), the operations
// that build, edit, expand and collapse the tree, and the error state.
//
// Operations never throw and never tell the user: a refused operation leaves a
// code (0-14) and an English message in ErrorCode/ErrorMessage and changes
// nothing else. Indexes count from 0; -1 means that a level is not used.
//
// The widget (navigation/ui/FGSourceList.h) derives from this class and turns
// the Raise... hooks into signals.
#include "navigation/FGSourceListItem.h"

#include <QStringList>

class FGSourceListModel
{
public:
    using Ptr = FGSourceListItem::Ptr;

    FGSourceListModel() = default;
    virtual ~FGSourceListModel() = default;
    FGSourceListModel(const FGSourceListModel&) = delete;
    FGSourceListModel& operator=(const FGSourceListModel&) = delete;

    // Makes a new root named "root" (replacing any earlier one). Until this
    // has run there is no tree and the operations below do nothing.
    void Initialise();
    const Ptr& Root() const { return mRoot; }

    // Building (no signals are raised).
    void AppendSection(const QString& name, bool collapsible, bool allowChildDragReordering);
    qint64 SectionCount();
    bool SectionWithNameExists(const QString& name);
    Ptr GetSection(const QString& name);
    void AppendItem(const Ptr& item, const QString& sectionName, qint64 level1Index, qint64 level2Index);
    void RemoveSection(const QString& name);
    void RemoveItem(const QString& sectionName, qint64 level1Index, qint64 level2Index, qint64 level3Index);
    void InsertEmptySection(const QString& name, qint64 index, bool collapsible);
    void InsertSection(const Ptr& section, qint64 index);
    void InsertItem(
        const Ptr& item, const QString& sectionName, qint64 level1Index, qint64 level2Index, qint64 level3Index);
    // Takes the node out of the tree; the rows are not rebuilt (call Rebuild).
    void RemoveItem(const FGSourceListItem* item);
    void Clear();

    // Rows and their nodes.
    void Rebuild();
    Ptr ItemAtRowNumber(qint64 row);
    qint64 RowNumberOfItem(const FGSourceListItem* item);

    // Expanding and collapsing; the first four raise ExpandedItem/CollapsedItem.
    void ExpandItemAtRow(qint64 row);
    void CollapseItemAtRow(qint64 row);
    void ExpandSection(const QString& name);
    void CollapseSection(const QString& name);
    void ExpandItemAtIndex(bool allDescendants, const QString& sectionName, qint64 level1Index, qint64 level2Index);
    void CollapseItemAtIndex(bool allDescendants, const QString& sectionName, qint64 level1Index, qint64 level2Index);

    qint64 ErrorCode() const { return mErrorCode; }
    QString ErrorMessage() const { return mErrorMessage; }
    // Position among its parent's children of the node last placed by
    // AppendSection, AppendItem, InsertEmptySection or InsertSection.
    qint64 LastItemIndex() const { return mLastItemIndex; }
    // The eject glyph, U+23CF.
    static QString EjectIcon();

    // The rows of the list, each holding the name its node had when it was added.
    qint64 ListCount() const { return mRows.size(); }
    QString RowText(qint64 row) const;

protected:
    void ResetErrors();
    void SetError(qint64 code, const QString& message);

    // Hooks for the widget.
    virtual void RaiseExpandedItem(FGSourceListItem* /*item*/) { }
    virtual void RaiseCollapsedItem(FGSourceListItem* /*item*/) { }
    virtual void RowsCleared() { }
    virtual void RowInserted(qint64 /*row*/) { }

private:
    enum class Azione { Espandi, Comprimi };
    void AddToSourceList(const Ptr& node, int depth);
    void AppendRow(const QString& text);
    QList<Ptr> VisibleOrder() const;
    Ptr FirstSectionNamed(const QString& name) const;
    // A new, expanded section checked for a non-empty, unique name (null
    // with the error set otherwise); not yet part of the tree.
    Ptr NuovaSezione(const QString& name, bool collapsible);
    void ToggleAtRow(qint64 row, Azione azione);
    void ToggleAtIndex(
        Azione azione, bool allDescendants, const QString& sectionName, qint64 level1Index, qint64 level2Index);

    Ptr mRoot;
    qint64 mErrorCode = 0;
    QString mErrorMessage;
    qint64 mLastItemIndex = 0;
    QStringList mRows;
};
