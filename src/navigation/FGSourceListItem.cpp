/*
 * Answers questions about a tree of nodes by recursion: downwards through Children for counts,
 * badge totals, expansion and removal, and upwards through the weak Parent links for the section
 * and the index. Null entries in Children are skipped throughout. Expansion also decides which
 * badge number a node shows, since an open node leaves its descendants to show their own.
 */
#include "navigation/FGSourceListItem.h"

#include <QFont>
#include <QFontMetricsF>

void FGSourceListItem::SetExpanded(bool valore)
{
    mExpanded = Collapsible ? valore : true;
}

qint64 FGSourceListItem::NumberOfChildren() const
{
    qint64 totale = 0;
    for (const Ptr& figlio : Children) {
        if (figlio)
            totale += 1 + figlio->NumberOfChildren();
    }
    return totale;
}

QColor FGSourceListItem::BadgeColor() const
{
    // The mask drops the alpha byte, so black of any opacity selects the default colour.
    if (!mBadgeColor.isValid() || (mBadgeColor.rgb() & 0xFFFFFF) == 0)
        return QColor(0x99, 0xAA, 0xC5);
    return mBadgeColor;
}

qint64 FGSourceListItem::BadgeWidth() const
{
    const qint64 totale = TotalBadgeCount();
    if (totale == 0)
        return 0;
    // An open node shows only its own count. With own count 0 and children totalling 7, the width
    // is 0 while open and that of "7" plus 15 while closed.
    if (Expanded() && BadgeCount == 0)
        return 0;
    const qint64 numero = (Expanded() && BadgeCount > 0) ? BadgeCount : totale;
    // Measured with the default font, as a fresh picture would draw it.
    const QFontMetricsF metrica { QFont() };
    return static_cast<qint64>(metrica.horizontalAdvance(QString::number(numero)) + 15.0);
}

qint64 FGSourceListItem::TotalBadgeCount() const
{
    qint64 totale = BadgeCount;
    for (const Ptr& figlio : Children) {
        if (figlio)
            totale += figlio->TotalBadgeCount();
    }
    return totale;
}

void FGSourceListItem::ExpandChildren()
{
    for (const Ptr& figlio : Children) {
        if (!figlio)
            continue;
        figlio->SetExpanded(true);
        figlio->ExpandChildren();
    }
}

void FGSourceListItem::CollapseChildren()
{
    for (const Ptr& figlio : Children) {
        if (!figlio)
            continue;
        figlio->SetExpanded(false);
        figlio->CollapseChildren();
    }
}

qint64 FGSourceListItem::RemoveChild(const FGSourceListItem* nodo)
{
    if (!nodo)
        return 5;
    if (Children.isEmpty())
        return 13;
    for (qsizetype i = 0; i < Children.size(); ++i) {
        // This refers into the list, so it must not be used after removeAt.
        const Ptr& figlio = Children.at(i);
        if (figlio.get() == nodo) {
            Children.removeAt(i);
            return 0;
        }
        // Codes 13 and 14 from a subtree only mean "not here", so the search goes on with the next
        // child.
        if (figlio && figlio->RemoveChild(nodo) == 0)
            return 0;
    }
    return 14;
}

FGSourceListItem::Ptr FGSourceListItem::MySection() const
{
    if (Section)
        return nullptr;
    Ptr genitore = Parent.lock();
    if (!genitore)
        return nullptr;
    // Level equals the number of Parent steps up to the section: one for level 1, three for level
    // 3.
    switch (Level) {
    case 1:
        return genitore;
    case 2:
        return genitore->Parent.lock();
    case 3: {
        Ptr nonno = genitore->Parent.lock();
        return nonno ? nonno->Parent.lock() : nullptr;
    }
    default:
        return nullptr;
    }
}

qint64 FGSourceListItem::IndexInParent() const
{
    const Ptr genitore = Parent.lock();
    if (!genitore || genitore->Children.isEmpty())
        return -1;
    for (qsizetype i = 0; i < genitore->Children.size(); ++i) {
        if (genitore->Children.at(i).get() == this)
            return i;
    }
    return -1;
}
