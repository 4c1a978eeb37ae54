/*
 * Keeps a tree of shared nodes under mRoot and, beside it, mRows, a flat list of names for the
 * nodes currently showing. Editing operations clear the error state, check names and indexes, link
 * or unlink the node and then bring the rows up to date, through Rebuild or by adding a single
 * row; RemoveItem by pointer leaves that to its caller. Rows store text only, so going from a row
 * to its node or back means walking the tree again in the order that produced the rows. Initialise
 * has to run first, because without a root there is nothing to edit.
 */
#include "navigation/FGSourceListModel.h"

#include <algorithm>

namespace
{

// The deepest level the rows show: sections are 0, items 1 to 3.
constexpr int ProfonditaMassima = 3;

QString tra_virgolette(const QString& nome)
{
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// Section names are matched without regard to case, both for lookup and for uniqueness: "Posta"
// and "POSTA" are the same section.
bool stesso_nome(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Collects a node and its visible descendants in depth-first order. It must skip null nodes and
// stop at the same places as AddToSourceList, or row numbers would point at the wrong nodes.
void aggiungi_visibili(const FGSourceListItem::Ptr& nodo, int profondita, QList<FGSourceListItem::Ptr>& ordine)
{
    if (!nodo)
        return;
    ordine.append(nodo);
    // The node is already in the list when this test runs, so a node at depth 3 is listed but its
    // children are not.
    if (profondita >= ProfonditaMassima || !nodo->Expanded() || nodo->Children.isEmpty())
        return;
    for (const auto& figlio : nodo->Children)
        aggiungi_visibili(figlio, profondita + 1, ordine);
}

} // namespace

void FGSourceListModel::Initialise()
{
    // The root carries no row of its own; it only holds the sections, and RemoveItem refuses to
    // remove it.
    mRoot = std::make_shared<FGSourceListItem>();
    mRoot->Name = QStringLiteral("root");
}

void FGSourceListModel::ResetErrors()
{
    mErrorCode = 0;
    mErrorMessage.clear();
}

void FGSourceListModel::SetError(qint64 code, const QString& message)
{
    mErrorCode = code;
    mErrorMessage = message;
}

QString FGSourceListModel::EjectIcon()
{
    return QString(QChar(0x23CF));
}

QString FGSourceListModel::RowText(qint64 row) const
{
    // A row out of range gives an empty string and leaves the error state alone, unlike
    // ItemAtRowNumber.
    if (row < 0 || row >= mRows.size())
        return {};
    return mRows.at(row);
}

void FGSourceListModel::AppendRow(const QString& text)
{
    mRows.append(text);
    // The hook runs after the text is stored, so an override can already read it with RowText.
    // With 5 rows present, the new one is reported as row 5.
    RowInserted(mRows.size() - 1);
}

// ---------------------------------------------------------------- sections

qint64 FGSourceListModel::SectionCount()
{
    // Even this query clears the last error. The lookups that call it clear it too, so an
    // operation has to call SetError after its last lookup or the code would be lost.
    ResetErrors();
    return mRoot ? mRoot->Children.size() : 0;
}

bool FGSourceListModel::SectionWithNameExists(const QString& name)
{
    if (SectionCount() == 0)
        return false;
    return FirstSectionNamed(name) != nullptr;
}

// Searches without touching the error state, which makes it usable after a check has already been
// made. The first match in display order wins; null means no match or no tree.
FGSourceListModel::Ptr FGSourceListModel::FirstSectionNamed(const QString& name) const
{
    if (!mRoot)
        return nullptr;
    for (const Ptr& sezione : mRoot->Children) {
        if (sezione && stesso_nome(sezione->Name, name))
            return sezione;
    }
    return nullptr;
}

FGSourceListModel::Ptr FGSourceListModel::GetSection(const QString& name)
{
    ResetErrors();
    if (!SectionWithNameExists(name)) {
        SetError(4, QStringLiteral("There is no section named ") + tra_virgolette(name) + QStringLiteral("."));
        return nullptr;
    }
    return FirstSectionNamed(name);
}

FGSourceListModel::Ptr FGSourceListModel::NuovaSezione(const QString& name, bool collapsible)
{
    if (!mRoot)
        return nullptr;
    // The name is checked before the caller checks its index, so when both are bad the name error
    // is the one reported.
    if (name.isEmpty()) {
        SetError(3, QStringLiteral("Section names cannot be nil."));
        return nullptr;
    }
    if (SectionWithNameExists(name)) {
        SetError(1, QStringLiteral("Section names must be unique within a source list."));
        return nullptr;
    }
    auto sezione = std::make_shared<FGSourceListItem>();
    sezione->Name = name;
    sezione->Collapsible = collapsible;
    // A new node starts out collapsed, which would hide items added to the section later.
    sezione->SetExpanded(true);
    sezione->Level = 0;
    // The link to the root is set here, but the root does not hold the section yet. Until the
    // caller adds it to Children, the returned handle is its only owner.
    sezione->Parent = mRoot;
    sezione->Section = true;
    return sezione;
}

void FGSourceListModel::AppendSection(const QString& name, bool collapsible, bool allowChildDragReordering)
{
    ResetErrors();
    auto sezione = NuovaSezione(name, collapsible);
    if (!sezione)
        return;
    sezione->AllowChildDragReordering = allowChildDragReordering;
    mRoot->Children.append(sezione);
    // The new, empty section is the last node of the depth-first order.
    AppendRow(name);
    // Set only once the section is in place, so a refused call keeps the index of the previous
    // one.
    mLastItemIndex = mRoot->Children.size() - 1;
}

void FGSourceListModel::InsertEmptySection(const QString& name, qint64 index, bool collapsible)
{
    ResetErrors();
    auto sezione = NuovaSezione(name, collapsible);
    if (!sezione)
        return;
    // An index equal to the number of sections is allowed and adds the section at the end.
    if (index < 0 || index > mRoot->Children.size()) {
        SetError(10, QStringLiteral("Cannot insert section as specified index is invalid."));
        return;
    }
    // The section must be in the tree before its row is looked up, since the row number comes from
    // walking the tree. With section A open over two items and then section B, inserting at index
    // 1 gives the order A, its two items, the new section, B, so the new row is 3.
    mRoot->Children.insert(index, sezione);
    // Rows that no longer match the tree (a removal not yet rebuilt) must not
    // send the new row past the end of the list.
    const qint64 riga = std::clamp<qint64>(RowNumberOfItem(sezione.get()), 0, mRows.size());
    mRows.insert(riga, name);
    RowInserted(riga);
    mLastItemIndex = index;
}

// Places a section the caller has built, together with any children it already has. Those children
// may be visible at once, so the rows are rebuilt as a whole rather than one being inserted as in
// InsertEmptySection.
void FGSourceListModel::InsertSection(const Ptr& section, qint64 index)
{
    ResetErrors();
    if (!mRoot)
        return;
    if (!section) {
        SetError(5, QStringLiteral("Unable to insert the passed section as section = nil."));
        return;
    }
    if (section->Name.isEmpty()) {
        SetError(3, QStringLiteral("Section names cannot be nil."));
        return;
    }
    if (SectionWithNameExists(section->Name)) {
        SetError(1, QStringLiteral("Section names must be unique within a source list."));
        return;
    }
    if (index < 0 || index > mRoot->Children.size()) {
        SetError(10, QStringLiteral("Cannot insert section as specified index is invalid."));
        return;
    }
    // These fields are overwritten whatever the caller had set, because the depth of a row and
    // MySection depend on them. Collapsible and the expanded state stay as the caller left them.
    section->Level = 0;
    section->Parent = mRoot;
    section->Section = true;
    mRoot->Children.insert(index, section);
    mLastItemIndex = index;
    Rebuild();
}

void FGSourceListModel::RemoveSection(const QString& name)
{
    ResetErrors();
    if (!SectionWithNameExists(name)) {
        SetError(4,
            QStringLiteral("Cannot remove section named ") + tra_virgolette(name)
                + QStringLiteral(" as it does not exist in the source list."));
        return;
    }
    // This handle keeps the section alive until the method returns, even if the tree was its only
    // other owner.
    const Ptr sezione = FirstSectionNamed(name);
    mRoot->Children.removeOne(sezione);
    Rebuild();
}

// ---------------------------------------------------------------- items

void FGSourceListModel::AppendItem(const Ptr& item, const QString& sectionName, qint64 level1Index, qint64 level2Index)
{
    ResetErrors();
    if (!item) {
        SetError(5, QStringLiteral("Unable to append the passed item as item = nil."));
        return;
    }
    if (item->Name.isEmpty()) {
        SetError(8, QStringLiteral("Invalid item name."));
        return;
    }
    if (item->Icon.isNull()) {
        SetError(9, QStringLiteral("You must specify an icon for this item."));
        return;
    }
    if (!SectionWithNameExists(sectionName)) {
        SetError(4,
            QStringLiteral("Unable to append the passed item to the section named ") + tra_virgolette(sectionName)
                + QStringLiteral(" as this section does not exist in the source list."));
        return;
    }
    const Ptr sezione = GetSection(sectionName);
    Ptr genitore;
    // The indexes name the parent, not the position, and the item goes after the parent's last
    // child. Both -1 means the section itself; 2 and -1 the third level 1 item; 2 and 0 the first
    // child of that item.
    if (level1Index == -1 && level2Index == -1) {
        item->Level = 1;
        item->Collapsible = true;
        genitore = sezione;
    } else if (level2Index == -1) {
        if (level1Index < 0 || level1Index >= sezione->Children.size()) {
            SetError(7, QStringLiteral("Invalid Level1Index parameter."));
            return;
        }
        genitore = sezione->Children.at(level1Index);
        if (!genitore) {
            SetError(7, QStringLiteral("Invalid Level1Index parameter."));
            return;
        }
        item->Level = 2;
        item->Section = false;
        item->Collapsible = true;
        // An item placed on level 2 arrives without children, so whatever it held before is
        // dropped. Its own children are to be added through this method with both indexes given.
        item->Children.clear();
    } else {
        // A level2Index without a level1Index also lands here and is refused, because -1 is not a
        // valid parent position.
        if (level1Index < 0 || level1Index >= sezione->Children.size()) {
            SetError(7, QStringLiteral("Invalid Level1Index parameter."));
            return;
        }
        const Ptr livello1 = sezione->Children.at(level1Index);
        if (!livello1 || level2Index < 0 || level2Index >= livello1->Children.size()) {
            SetError(7, QStringLiteral("Invalid Level2Index parameter."));
            return;
        }
        genitore = livello1->Children.at(level2Index);
        if (!genitore) {
            SetError(7, QStringLiteral("Invalid Level2Index parameter."));
            return;
        }
        item->Level = 3;
        item->Section = false;
        // Level 3 is the deepest level shown, so an item there has nothing to open or close.
        item->Collapsible = false;
        item->Children.clear();
    }
    // The parent link and the entry in Children must always change together: MySection and
    // IndexInParent climb the link, while the rows come from Children.
    item->Parent = genitore;
    genitore->Children.append(item);
    mLastItemIndex = genitore->Children.size() - 1;
    Rebuild();
}

// Here the last index that is not -1 gives the position, and the ones before it pick the parent. A
// level3Index is looked at only when level2Index is given. Unlike AppendItem, this sets neither
// Collapsible nor LastItemIndex and does not ask for an icon.
void FGSourceListModel::InsertItem(
    const Ptr& item, const QString& sectionName, qint64 level1Index, qint64 level2Index, qint64 level3Index)
{
    ResetErrors();
    if (!SectionWithNameExists(sectionName)) {
        SetError(4,
            QStringLiteral("Unable to insert item as the section named ") + tra_virgolette(sectionName)
                + QStringLiteral(" does not exist in the source list."));
        return;
    }
    const Ptr sezione = GetSection(sectionName);
    if (!item) {
        SetError(5, QStringLiteral("Unable to insert the passed item as item = nil."));
        return;
    }
    if (item->Name.isEmpty()) {
        SetError(8, QStringLiteral("Unable to insert item as it's name is invalid"));
        return;
    }
    Ptr genitore;
    qint64 posizione = 0;
    if (level2Index == -1) {
        // A position may equal the number of children, which adds at the end, whereas an index
        // that picks a parent must name an existing item. In a section with 2 items, level1Index 2
        // is accepted here but refused below, where a child is to go under it.
        if (level1Index < 0 || level1Index > sezione->Children.size()) {
            SetError(10, QStringLiteral("Unable to insert item as Level1Index is invalid."));
            return;
        }
        genitore = sezione;
        posizione = level1Index;
        item->Level = 1;
    } else {
        if (level1Index < 0 || level1Index >= sezione->Children.size()) {
            SetError(7, QStringLiteral("Invalid Level1Index."));
            return;
        }
        const Ptr livello1 = sezione->Children.at(level1Index);
        if (level3Index == -1) {
            if (!livello1 || level2Index < 0 || level2Index > livello1->Children.size()) {
                SetError(10, QStringLiteral("Unable to insert item as Level2Index is invalid."));
                return;
            }
            genitore = livello1;
            posizione = level2Index;
            item->Level = 2;
        } else {
            // Here level2Index picks a parent, so the bound is stricter than in the branch above.
            if (!livello1 || level2Index < 0 || level2Index >= livello1->Children.size()) {
                SetError(11, QStringLiteral("There is no item at the specified Level2Index."));
                return;
            }
            const Ptr livello2 = livello1->Children.at(level2Index);
            if (!livello2 || level3Index < 0 || level3Index > livello2->Children.size()) {
                SetError(10, QStringLiteral("Unable to insert item as Level3Index is invalid."));
                return;
            }
            genitore = livello2;
            posizione = level3Index;
            item->Level = 3;
        }
    }
    item->Parent = genitore;
    genitore->Children.insert(posizione, item);
    Rebuild();
}

// Indexes are read as in InsertItem, but the last one must name an existing item, so an index
// equal to the number of children is refused. The item's whole subtree leaves the tree with it.
void FGSourceListModel::RemoveItem(
    const QString& sectionName, qint64 level1Index, qint64 level2Index, qint64 level3Index)
{
    ResetErrors();
    if (!SectionWithNameExists(sectionName)) {
        SetError(4,
            QStringLiteral("Unable to remove item as the section named ") + tra_virgolette(sectionName)
                + QStringLiteral(" does not exist in the source list."));
        return;
    }
    const Ptr sezione = GetSection(sectionName);
    Ptr genitore;
    qint64 posizione = 0;
    if (level2Index == -1) {
        if (level1Index < 0 || level1Index >= sezione->Children.size()) {
            SetError(11, QStringLiteral("There is no item at the specified Level1Index."));
            return;
        }
        genitore = sezione;
        posizione = level1Index;
    } else {
        if (level1Index < 0 || level1Index >= sezione->Children.size()) {
            SetError(7, QStringLiteral("Invalid Level1Index."));
            return;
        }
        const Ptr livello1 = sezione->Children.at(level1Index);
        if (!livello1 || level2Index < 0 || level2Index >= livello1->Children.size()) {
            SetError(11, QStringLiteral("There is no item at the specified Level2Index."));
            return;
        }
        if (level3Index == -1) {
            genitore = livello1;
            posizione = level2Index;
        } else {
            const Ptr livello2 = livello1->Children.at(level2Index);
            if (!livello2 || level3Index < 0 || level3Index >= livello2->Children.size()) {
                SetError(11, QStringLiteral("There is no item at the specified Level3Index."));
                return;
            }
            genitore = livello2;
            posizione = level3Index;
        }
    }
    genitore->Children.removeAt(posizione);
    Rebuild();
}

void FGSourceListModel::RemoveItem(const FGSourceListItem* item)
{
    ResetErrors();
    if (!mRoot)
        return;
    if (!item) {
        SetError(5, QStringLiteral("Unable to remove item from source list as item = nil."));
        return;
    }
    // Compared by address before the search, because RemoveChild looks only below the root and
    // would report the root as not found.
    if (item == mRoot.get()) {
        SetError(12, QStringLiteral("You cannot remove the root item."));
        return;
    }
    // The tree gives up its handle here, so the node is destroyed unless someone else holds one; a
    // caller that still needs it must keep its own. Until Rebuild runs, mRows still contains the
    // removed rows.
    const qint64 esito = mRoot->RemoveChild(item);
    if (esito == 13)
        SetError(13, QStringLiteral("Unable to remove item as the source list is empty."));
    else if (esito == 14)
        SetError(14, QStringLiteral("Unable to remove item as it is not present in the source list."));
}

void FGSourceListModel::Clear()
{
    if (!mRoot)
        return;
    // The root itself stays, so sections can be added again without calling Initialise.
    mRoot->Children.clear();
    Rebuild();
}

// ---------------------------------------------------------------- rows

void FGSourceListModel::Rebuild()
{
    if (!mRoot)
        return;
    // The rows are emptied before the hook runs, so an override sees a list of length 0. Each row
    // is then reported again through RowInserted.
    mRows.clear();
    RowsCleared();
    if (SectionCount() == 0)
        return;
    // The loop runs over a copy, since AppendRow calls a virtual hook and an override that changed
    // the tree would otherwise disturb the iteration. QList shares its data, so the copy costs
    // little.
    const QList<Ptr> sezioni = mRoot->Children;
    for (const Ptr& sezione : sezioni)
        AddToSourceList(sezione, 0);
}

void FGSourceListModel::AddToSourceList(const Ptr& node, int depth)
{
    if (!node)
        return;
    // The text is copied at this moment; renaming a node later does not show in RowText until the
    // next Rebuild.
    AppendRow(node->Name);
    // The rows follow the same order, and stop at the same depth, as the
    // mapping between rows and nodes, so that the two always agree.
    if (!node->Expanded() || depth >= ProfonditaMassima)
        return;
    const QList<Ptr> figli = node->Children;
    for (const Ptr& figlio : figli)
        AddToSourceList(figlio, depth + 1);
}

// The order is worked out from the tree on each call and not stored, so it reflects the current
// expansion state even when mRows has not been rebuilt yet. Each lookup by row or by node
// therefore costs a walk over the visible nodes.
QList<FGSourceListModel::Ptr> FGSourceListModel::VisibleOrder() const
{
    QList<Ptr> ordine;
    if (!mRoot)
        return ordine;
    for (const Ptr& sezione : mRoot->Children)
        aggiungi_visibili(sezione, 0, ordine);
    return ordine;
}

qint64 FGSourceListModel::RowNumberOfItem(const FGSourceListItem* item)
{
    ResetErrors();
    if (!item) {
        SetError(2, QStringLiteral("RowNumberOfItem: item = nil."));
        return -1;
    }
    if (SectionCount() == 0)
        return -1;
    const QList<Ptr> ordine = VisibleOrder();
    for (qsizetype i = 0; i < ordine.size(); ++i) {
        if (ordine.at(i).get() == item)
            return i;
    }
    // A node inside a collapsed parent, or one that is not in the tree, gives -1 without an error;
    // only a null pointer sets code 2.
    return -1;
}

FGSourceListModel::Ptr FGSourceListModel::ItemAtRowNumber(qint64 row)
{
    ResetErrors();
    if (row < 0 || row >= mRows.size()) {
        SetError(2, QStringLiteral("ItemAtRowNumber: invalid row number"));
        return nullptr;
    }
    if (SectionCount() == 0)
        return nullptr;
    const QList<Ptr> ordine = VisibleOrder();
    // The range check above used mRows, which can be longer than the tree after RemoveItem by
    // pointer. With 5 rows and 4 visible nodes left, row 4 passes that check and gives null here.
    return row < ordine.size() ? ordine.at(row) : nullptr;
}

// ---------------------------------------------------------------- expanding and collapsing

void FGSourceListModel::ToggleAtRow(qint64 row, Azione azione)
{
    // The node has to be found before Rebuild, because changing its state shifts the rows that
    // follow. The handle also keeps it alive for the hook.
    const Ptr nodo = ItemAtRowNumber(row);
    if (nodo)
        nodo->SetExpanded(azione == Azione::Espandi);
    Rebuild();
    // The hook runs last, when the rows already show the new state. It also runs when no node was
    // found, with a null pointer, so an override must check for that.
    if (azione == Azione::Espandi)
        RaiseExpandedItem(nodo.get());
    else
        RaiseCollapsedItem(nodo.get());
}

void FGSourceListModel::ExpandItemAtRow(qint64 row)
{
    ToggleAtRow(row, Azione::Espandi);
}

void FGSourceListModel::CollapseItemAtRow(qint64 row)
{
    ToggleAtRow(row, Azione::Comprimi);
}

void FGSourceListModel::ExpandSection(const QString& name)
{
    ResetErrors();
    if (!SectionWithNameExists(name)) {
        SetError(4,
            QStringLiteral("Unable to expand section ") + tra_virgolette(name)
                + QStringLiteral(" as there is no section with this name in the source list."));
        return;
    }
    const Ptr sezione = FirstSectionNamed(name);
    // No check of Collapsible is needed here: a node of either kind can be set to expanded.
    sezione->SetExpanded(true);
    Rebuild();
    RaiseExpandedItem(sezione.get());
}

void FGSourceListModel::CollapseSection(const QString& name)
{
    ResetErrors();
    if (!SectionWithNameExists(name)) {
        SetError(4,
            QStringLiteral("Unable to collapse section ") + tra_virgolette(name)
                + QStringLiteral(" as there is no section with this name in the source list."));
        return;
    }
    const Ptr sezione = FirstSectionNamed(name);
    // Checked first because SetExpanded(false) on such a section would store true, and the hook
    // would announce a collapse that did not happen.
    if (!sezione->Collapsible) {
        SetError(6, QStringLiteral("Section ") + tra_virgolette(name) + QStringLiteral(" is not collapsible."));
        return;
    }
    sezione->SetExpanded(false);
    Rebuild();
    RaiseCollapsedItem(sezione.get());
}

// Reaches an item on level 1, or on level 2 when level2Index is given; items on level 3 are leaves
// and cannot be addressed. No hook for expanding or collapsing is raised, only those for the
// rebuilt rows.
void FGSourceListModel::ToggleAtIndex(
    Azione azione, bool allDescendants, const QString& sectionName, qint64 level1Index, qint64 level2Index)
{
    ResetErrors();
    if (!SectionWithNameExists(sectionName)) {
        SetError(4,
            QStringLiteral("There is no section named ") + tra_virgolette(sectionName)
                + QStringLiteral(" in the source list."));
        return;
    }
    const Ptr sezione = GetSection(sectionName);
    if (level1Index < 0 || level1Index >= sezione->Children.size()) {
        SetError(10, QStringLiteral("Invalid Level1Index."));
        return;
    }
    Ptr bersaglio = sezione->Children.at(level1Index);
    if (level2Index != -1) {
        if (!bersaglio || level2Index < 0 || level2Index >= bersaglio->Children.size()) {
            SetError(10, QStringLiteral("Invalid Level1Index."));
            return;
        }
        bersaglio = bersaglio->Children.at(level2Index);
    }
    // An empty place in the tree is passed over quietly, with no error and no rebuild.
    if (!bersaglio)
        return;
    if (azione == Azione::Espandi) {
        bersaglio->SetExpanded(true);
        if (allDescendants)
            bersaglio->ExpandChildren();
    } else {
        bersaglio->SetExpanded(false);
        // Closing the descendants makes no difference to the rows now, as the target already hides
        // them. It shows later: when the target is opened again, its collapsible children appear
        // closed.
        if (allDescendants)
            bersaglio->CollapseChildren();
    }
    Rebuild();
}

void FGSourceListModel::ExpandItemAtIndex(
    bool allDescendants, const QString& sectionName, qint64 level1Index, qint64 level2Index)
{
    ToggleAtIndex(Azione::Espandi, allDescendants, sectionName, level1Index, level2Index);
}

void FGSourceListModel::CollapseItemAtIndex(
    bool allDescendants, const QString& sectionName, qint64 level1Index, qint64 level2Index)
{
    ToggleAtIndex(Azione::Comprimi, allDescendants, sectionName, level1Index, level2Index);
}
