#pragma once
// A node of the source-list tree: the invisible root, a section, or an item on
// level 1 to 3 below a section.
//
// Nodes are shared objects: the owner creates one with std::make_shared, fills
// in Name, Icon and Tag and hands it to the control, which keeps that very
// object. Every signal of the control hands the same object back (as a plain
// pointer; FGSourceListItem::shared_from_this() gives the shared handle back).
// The link to the parent is weak, so a child never keeps its parent alive.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class FGSourceListItem : public std::enable_shared_from_this<FGSourceListItem>
{
public:
    using Ptr = std::shared_ptr<FGSourceListItem>;

    FGSourceListItem() = default;
    virtual ~FGSourceListItem() = default;
    FGSourceListItem(const FGSourceListItem&) = delete;
    FGSourceListItem& operator=(const FGSourceListItem&) = delete;

    // True for a section; false for the root and for items.
    bool Section = false;
    // Children in display order.
    QList<Ptr> Children;
    // 0 for the root and the sections; 1, 2 or 3 for an item.
    qint64 Level = 0;
    // The text of the row; sections are looked up by it.
    QString Name;
    // Drawn left of the name.
    QImage Icon;
    // The node's own badge number.
    qint64 BadgeCount = 0;
    // The node whose Children hold this node; empty for the root.
    std::weak_ptr<FGSourceListItem> Parent;
    // The node can be expanded and collapsed.
    bool Collapsible = false;
    // The owner's data; the control never reads it.
    QVariant Tag;
    // The badge is drawn when there is a number to show.
    bool ShowBadge = true;
    // The item shows a custom button drawn from ButtonImage.
    bool Button = false;
    QImage ButtonImage;
    QImage ButtonHoverImage;
    // A click on the custom button is reported.
    bool ButtonActive = true;
    // The children may be reordered by dragging.
    bool AllowChildDragReordering = true;

    // Whether the children are shown. A node that is not collapsible can only
    // be set to expanded: writing false on it stores true. Writing changes no
    // row; the control's expand and collapse operations do that.
    bool Expanded() const { return mExpanded; }
    void SetExpanded(bool valore);

    // Number of all descendants, at every depth, collapsed ones included.
    qint64 NumberOfChildren() const;

    // Fill colour of the badge; black (the initial value) reads as #99AAC5.
    QColor BadgeColor() const;
    void SetBadgeColor(const QColor& colore) { mBadgeColor = colore; }

    // Width in pixels of the node's badge; 0 when it has none to show.
    qint64 BadgeWidth() const;

    // The item shows an eject button instead of its badge.
    bool EjectButton() const { return mEjectButton; }
    void SetEjectButton(bool valore) { mEjectButton = valore; }

    // The node's own BadgeCount plus the TotalBadgeCount of each child.
    qint64 TotalBadgeCount() const;
    // Sets every descendant expanded (collapsed); the node itself is left alone.
    void ExpandChildren();
    void CollapseChildren();
    // Removes the node from anywhere below this one: 0 removed, 5 no node
    // given, 13 this node has no children, 14 not found.
    qint64 RemoveChild(const FGSourceListItem* nodo);
    // The section holding the item, by its level; null for sections, the root
    // and nodes with broken links.
    Ptr MySection() const;
    // The node's index among its parent's children, or -1.
    qint64 IndexInParent() const;

private:
    QColor mBadgeColor = QColor(0, 0, 0);
    bool mExpanded = false;
    bool mEjectButton = false;
};
