/*
 * Presents a tree of item ids and a list of columns to a Qt view, while the cell contents stay
 * with the owning BBrowser, which data asks and setData informs. Each node knows its parent and
 * its ordered children; the flat row list and the position numbers are derived from these and
 * rebuilt by Reindex on demand. Each model index carries the item's id as its internal id, so an
 * item can be found again after its position changed. Structural edits follow one order: announce
 * to Qt, change the children lists, call Changed, then tell Qt the edit is complete.
 */
#include "ui/BrowserModel.h"

#include "ui/BBrowser.h"
#include "ui/QtStrings.h"

#include <QIcon>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace vexil {

// The view serves twice: as the QObject parent, which deletes the model with it, and as the
// control through which Owner finds the list.
BrowserModel::BrowserModel(QWidget* view) : QAbstractItemModel(view), mView(view) {}

// Compares RowHeight() before and after rather than the font heights, so true means the height in
// effect has changed.
bool BrowserModel::SetFontRowHeight(int32_t height)
{
    const int32_t before = RowHeight();
    mFontRowHeight = height;
    return RowHeight() != before;
}

// Null while no callbacks are set; data then returns no cell contents and setData refuses.
BBrowser* BrowserModel::Owner() const
{
    return callbacks ? BBrowser::FromControl(mView) : nullptr;
}

const BrowserModel::Node* BrowserModel::Find(DataBrowserItemID item) const
{
    const auto it = mNodes.find(item);
    return it == mNodes.end() ? nullptr : &it->second;
}

// at() throws for an unknown container, so callers must make sure it exists first. ChildrenOf is
// the lookup that tolerates unknown ids.
std::vector<DataBrowserItemID>& BrowserModel::Children(DataBrowserItemID container)
{
    return container == kDataBrowserNoItem ? mTop : mNodes.at(container).children;
}

const std::vector<DataBrowserItemID>& BrowserModel::ChildrenOf(DataBrowserItemID container) const
{
    // Static, so that the returned reference outlives the call.
    static const std::vector<DataBrowserItemID> none;
    if (container == kDataBrowserNoItem)
        return mTop;
    const Node* node = Find(container);
    return node == nullptr ? none : node->children;
}

// Rebuilds mRows and gives each node two numbers: row, its position in the depth-first list, and
// place, its position among its siblings. With A holding C, followed by B, the rows are A 0, C 1,
// B 2 and the places A 0, C 0, B 1. It is const because lookups trigger it; while mDirty is false
// it costs nothing.
void BrowserModel::Reindex() const
{
    if (!mDirty)
        return;
    mDirty = false;
    mRows.clear();
    mRows.reserve(mNodes.size());
    // Depth first with an explicit stack: (children, next place).
    std::vector<std::pair<const std::vector<DataBrowserItemID>*, size_t>> stack{{&mTop, 0}};
    while (!stack.empty()) {
        auto& [children, next] = stack.back();
        if (next == children->size()) {
            stack.pop_back();
            continue;
        }
        const DataBrowserItemID id = (*children)[next];
        Node& node = mNodes.at(id);
        // next refers into the stack, so it must be advanced before emplace_back below, which may
        // move the stack's storage.
        node.place = int32_t(next++);
        node.row = int32_t(mRows.size());
        mRows.push_back(id);
        if (!node.children.empty())
            stack.emplace_back(&node.children, 0);
    }
}

DataBrowserItemID BrowserModel::ItemAt(int32_t row) const
{
    Reindex();
    return row >= 0 && size_t(row) < mRows.size() ? mRows[size_t(row)] : kDataBrowserNoItem;
}

int32_t BrowserModel::RowOf(DataBrowserItemID item) const
{
    Reindex();
    const Node* node = Find(item);
    return node == nullptr ? -1 : node->row;
}

// The reference shows the list as of this call; a caller that changes the model while iterating
// needs a copy.
const std::vector<DataBrowserItemID>& BrowserModel::Items() const
{
    Reindex();
    return mRows;
}

int32_t BrowserModel::PlaceOf(DataBrowserItemID item) const
{
    Reindex();
    const Node* node = Find(item);
    return node == nullptr ? -1 : node->place;
}

DataBrowserItemID BrowserModel::ParentOf(DataBrowserItemID item) const
{
    const Node* node = Find(item);
    return node == nullptr ? kDataBrowserNoItem : node->parent;
}

// Parents are named by their column 0 index, in keeping with index() and rowCount(), which give
// children to that column alone. The top level is the invalid index.
QModelIndex BrowserModel::ParentIndex(DataBrowserItemID container) const
{
    return container == kDataBrowserNoItem ? QModelIndex() : createIndex(PlaceOf(container), 0, quintptr(container));
}

QModelIndex BrowserModel::IndexOf(DataBrowserItemID item, int32_t column) const
{
    const int32_t place = PlaceOf(item);
    if (place < 0 || column < 0 || column >= ColumnCount())
        return QModelIndex();
    return createIndex(place, column, quintptr(item));
}

// With rows A, C, D, B, where A holds C and C holds D, asking recursively for A climbs from C and
// from D to A and takes both; B climbs to the top without meeting A and ends the walk. An unknown
// container gives an empty list either way.
std::vector<DataBrowserItemID> BrowserModel::ItemsUnder(DataBrowserItemID container, bool recurse) const
{
    if (!recurse)
        return ChildrenOf(container);
    if (container == kDataBrowserNoItem)
        return Items();
    const int32_t row = RowOf(container);
    if (row < 0)
        return {};
    // The descendants are the rows that follow the container, up to its next sibling's row.
    std::vector<DataBrowserItemID> ids;
    // mRows can be read directly here because RowOf has just brought it up to date.
    for (size_t r = size_t(row) + 1; r < mRows.size(); ++r) {
        DataBrowserItemID up = mRows[r];
        while (up != kDataBrowserNoItem && up != container)
            up = ParentOf(up);
        if (up != container)
            break;
        ids.push_back(mRows[r]);
    }
    return ids;
}

bool BrowserModel::IsContainer(DataBrowserItemID item) const
{
    const Node* node = Find(item);
    return node != nullptr && node->container;
}

void BrowserModel::SetContainer(DataBrowserItemID item, bool container)
{
    if (const auto it = mNodes.find(item); it != mNodes.end())
        it->second.container = container;
}

bool BrowserModel::IsOpen(DataBrowserItemID item) const
{
    const Node* node = Find(item);
    return node != nullptr && node->open;
}

// Only a real change moves mOpenCount; counting a repeated call would upset parent(), which treats
// a count of zero as "no nesting". For the same reason a container has to be marked open before it
// holds children.
void BrowserModel::SetOpen(DataBrowserItemID item, bool open)
{
    if (const auto it = mNodes.find(item); it != mNodes.end() && it->second.open != open) {
        it->second.open = open;
        mOpenCount += open ? 1 : -1;
    }
}

// Appends the new ids at the end of the container's children and returns how many were added. The
// "no item" id and ids already present are skipped: 5, 5, 7 with 7 present adds only 5 and returns
// 1. A null list, a count below 1 or an unknown container adds nothing.
int32_t BrowserModel::Add(const DataBrowserItemID* ids, int32_t count, DataBrowserItemID container,
                          const std::function<bool(DataBrowserItemID)>& isContainer)
{
    if (ids == nullptr || count <= 0 || (container != kDataBrowserNoItem && !Contains(container)))
        return 0;
    std::vector<DataBrowserItemID> fresh;
    fresh.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const DataBrowserItemID id = ids[i];
        if (id != kDataBrowserNoItem && !Contains(id) && id != container) {
            Node node;
            node.parent = container;
            // Asked before the rows appear, so the view shows the triangles at once.
            node.container = isContainer && isContainer(id);
            // Entered at once, so a repeat of the id later in the same list is recognised. The
            // view does not see the item until it joins the children below.
            mNodes.emplace(id, std::move(node));
            fresh.push_back(id);
        }
    }
    if (fresh.empty())
        return 0;
    std::vector<DataBrowserItemID>& children = Children(container);
    const int first = int(children.size());
    beginInsertRows(ParentIndex(container), first, first + int(fresh.size()) - 1);
    children.insert(children.end(), fresh.begin(), fresh.end());
    // Must come before endInsertRows, during which views already query the model for the new rows.
    Changed();
    endInsertRows();
    return int32_t(fresh.size());
}

// Removes the item and its descendants from mNodes, with a list of pending ids instead of
// recursion. The parent's children list is left alone; Remove shortens it afterwards.
void BrowserModel::EraseSubtree(DataBrowserItemID item)
{
    std::vector<DataBrowserItemID> pending{item};
    while (!pending.empty()) {
        const DataBrowserItemID id = pending.back();
        pending.pop_back();
        const auto it = mNodes.find(id);
        if (it == mNodes.end())
            continue;
        // The children are noted before the node that holds their list is erased.
        pending.insert(pending.end(), it->second.children.begin(), it->second.children.end());
        if (it->second.open)
            --mOpenCount;
        mNodes.erase(it);
    }
}

// Null ids empties the whole model. Otherwise the result counts the distinct known ids that were
// passed; descendants that disappear without being named are not included.
int32_t BrowserModel::Remove(const DataBrowserItemID* ids, int32_t count)
{
    if (ids == nullptr) {
        const int32_t n = ItemCount();
        if (n == 0)
            return 0;
        beginResetModel();
        mTop.clear();
        mNodes.clear();
        mRows.clear();
        // An empty row list is already right for an empty tree, so no rebuild is needed.
        mDirty = false;
        mOpenCount = 0;
        endResetModel();
        return n;
    }
    // The ids by container, each as its places there; an id inside another one that
    // goes is counted but needs no removal of its own.
    std::unordered_map<DataBrowserItemID, std::vector<int32_t>> places;
    // All places are read before the first removal. Removing from one container does not shift the
    // places in another, so the lists stay usable throughout.
    for (int32_t i = 0; i < count; ++i)
        if (const int32_t place = PlaceOf(ids[i]); place >= 0)
            places[ParentOf(ids[i])].push_back(place);
    int32_t removed = 0;
    for (auto& [container, rows] : places) {
        std::sort(rows.begin(), rows.end());
        // An id passed twice would otherwise be counted twice and break up the runs below.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        removed += int32_t(rows.size());
        if (container != kDataBrowserNoItem && !Contains(container))
            continue;   // went with an enclosing container
        // Contiguous runs from the bottom up, so the places above keep their numbers.
        for (size_t end = rows.size(); end > 0;) {
            // Places 1, 2, 5 are removed as the run 5 to 5 and then 1 to 2, each with its own
            // notice to Qt, which accepts only contiguous ranges.
            size_t begin = end - 1;
            while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
                --begin;
            std::vector<DataBrowserItemID>& children = Children(container);
            beginRemoveRows(ParentIndex(container), rows[begin], rows[end - 1]);
            // The ids are read from children, so the subtrees go before the list is shortened.
            for (int32_t r = rows[begin]; r <= rows[end - 1]; ++r)
                EraseSubtree(children[size_t(r)]);
            children.erase(children.begin() + rows[begin], children.begin() + rows[end - 1] + 1);
            Changed();
            endRemoveRows();
            end = begin;
        }
    }
    return removed;
}

// row is the place the item has after the move. An unknown item or a row outside the siblings
// returns false; an item already there returns true without notifying the view.
bool BrowserModel::Move(DataBrowserItemID item, int32_t row)
{
    const int32_t from = PlaceOf(item);
    const DataBrowserItemID container = ParentOf(item);
    std::vector<DataBrowserItemID>& siblings = Children(container);
    if (from < 0 || row < 0 || row >= int32_t(siblings.size()) || row == from)
        return from >= 0 && row == from;
    const QModelIndex parentIndex = ParentIndex(container);
    // Qt counts the destination before the move: moving down names the row after the target.
    if (!beginMoveRows(parentIndex, from, from, parentIndex, row > from ? row + 1 : row))
        return false;
    // Once the item is taken out, inserting at row is right in both directions: moving a to 2 in a
    // b c d leaves b c d, then gives b c a d.
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + row, item);
    Changed();
    endMoveRows();
    return true;
}

// A null container sorts the whole tree, whatever recurse says. With a container, only its direct
// children are sorted unless recurse is set. less must be a strict ordering, false for equal
// items, as the standard sorts require.
void BrowserModel::Sort(const std::function<bool(DataBrowserItemID, DataBrowserItemID)>& less,
                        const DataBrowserItemID* container, bool recurse)
{
    if (mNodes.size() < 2 || (container != nullptr && *container != kDataBrowserNoItem && !Contains(*container)))
        return;
    // From here on the function must reach EndReorder, which sends the matching layoutChanged; an
    // early return in between would leave the views waiting.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Children are sorted among their siblings only: a child never leaves its container.
    std::vector<std::vector<DataBrowserItemID>*> pending{&Children(container != nullptr ? *container : 0)};
    while (!pending.empty()) {
        std::vector<DataBrowserItemID>* children = pending.back();
        pending.pop_back();
        // Stable, so items that compare equal keep the order they had from an earlier sort.
        std::stable_sort(children->begin(), children->end(), less);
        if (container == nullptr || recurse)
            for (DataBrowserItemID id : *children)
                if (Node& node = mNodes.at(id); !node.children.empty())
                    pending.push_back(&node.children);
    }
    EndReorder();
}

// Sorts the last count children into the ones before them, sparing a full sort after an append.
// The earlier children must already be in the order of less, because the binary search relies on
// it. Children 2 5 9 7 3 with count 2 become 2 3 5 7 9.
void BrowserModel::PlaceLastChildren(const std::function<bool(DataBrowserItemID, DataBrowserItemID)>& less,
                                     DataBrowserItemID container, int32_t count)
{
    if (container != kDataBrowserNoItem && !Contains(container))
        return;
    std::vector<DataBrowserItemID>& children = Children(container);
    if (count <= 0 || size_t(count) > children.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<DataBrowserItemID> fresh(children.end() - count, children.end());
    children.resize(children.size() - size_t(count));
    std::stable_sort(fresh.begin(), fresh.end(), less);
    std::vector<DataBrowserItemID> placed;
    placed.reserve(children.size() + fresh.size());
    auto from = children.begin();
    for (const DataBrowserItemID item : fresh) {
        // Equal keys keep their order: a newcomer goes after the children equal to it.
        const auto at = std::upper_bound(from, children.end(), item, less);
        placed.insert(placed.end(), from, at);
        placed.push_back(item);
        // The newcomers are sorted too, so the next one cannot belong before this point and the
        // search goes on from here.
        from = at;
    }
    placed.insert(placed.end(), from, children.end());
    children = std::move(placed);
    EndReorder();
}

// Ends a reorder begun with layoutAboutToBeChanged. Changed has to come first, since IndexOf below
// must work out the new places.
void BrowserModel::EndReorder()
{
    Changed();
    // The selection and current row follow their items.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& old : persistent)
        moved.push_back(IndexOf(DataBrowserItemID(old.internalId()), old.column()));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Announces changed contents without altering the structure: for all items when ids is null, else
// for those listed, with unknown ids passed over. The check for columns keeps the last column
// number from becoming -1.
void BrowserModel::Refresh(const DataBrowserItemID* ids, int32_t count)
{
    if (mNodes.empty() || mColumns.empty())
        return;
    if (ids == nullptr) {
        // Every container's rows, the top level's included.
        std::vector<DataBrowserItemID> containers{kDataBrowserNoItem};
        // Only containers that have children are listed, so last below is at least 0.
        for (const auto& [id, node] : mNodes)
            if (!node.children.empty())
                containers.push_back(id);
        for (DataBrowserItemID container : containers) {
            const QModelIndex parentIndex = ParentIndex(container);
            const int last = int(ChildrenOf(container).size()) - 1;
            emit dataChanged(index(0, 0, parentIndex), index(last, ColumnCount() - 1, parentIndex));
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        if (const QModelIndex first = IndexOf(ids[i]); first.isValid())
            emit dataChanged(first, first.siblingAtColumn(ColumnCount() - 1));
}

int32_t BrowserModel::ColumnOf(DataBrowserPropertyID column) const
{
    for (size_t i = 0; i < mColumns.size(); ++i)
        if (mColumns[i].property.propertyID == column)
            return int32_t(i);
    return -1;
}

void BrowserModel::InsertColumn(const Column& column)
{
    // A new column always goes to the end, whatever property it shows.
    const int at = ColumnCount();
    beginInsertColumns(QModelIndex(), at, at);
    mColumns.push_back(column);
    endInsertColumns();
}

// The index is used unchecked and must name an existing column.
void BrowserModel::RemoveColumn(int32_t index)
{
    beginRemoveColumns(QModelIndex(), index, index);
    mColumns.erase(mColumns.begin() + index);
    endRemoveColumns();
}

void BrowserModel::HeaderChanged(int32_t index) { emit headerDataChanged(Qt::Horizontal, index, index); }

// Builds an index only for a cell that exists; a bad row, a bad column or a parent outside column
// 0 gives the invalid index. row counts among the parent's children, not in the flat list of
// mRows.
QModelIndex BrowserModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= ColumnCount() || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    const std::vector<DataBrowserItemID>& children =
        ChildrenOf(parent.isValid() ? DataBrowserItemID(parent.internalId()) : kDataBrowserNoItem);
    if (row < 0 || size_t(row) >= children.size())
        return QModelIndex();
    return createIndex(row, column, quintptr(children[size_t(row)]));
}

QModelIndex BrowserModel::parent(const QModelIndex& child) const
{
    // Without an open container every item is at the top level.
    if (!child.isValid() || mOpenCount == 0)
        return QModelIndex();
    return ParentIndex(ParentOf(DataBrowserItemID(child.internalId())));
}

int BrowserModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(ChildrenOf(parent.isValid() ? DataBrowserItemID(parent.internalId()) : kDataBrowserNoItem).size());
}

int BrowserModel::columnCount(const QModelIndex&) const { return ColumnCount(); }

bool BrowserModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !mTop.empty();
    // A container shows its triangle while closed too; its children come when it opens.
    return parent.column() == 0 && IsContainer(DataBrowserItemID(parent.internalId()));
}

// Size and alignment are answered first, from the model alone, so they also work for columns
// without contents and without an owner. Contents are then fetched from the owner on each request
// and not cached.
QVariant BrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Column& column = ColumnAt(index.column());
    // The width of -1 states no preference; only the row height matters.
    if (role == Qt::SizeHintRole)
        return QSize(-1, RowHeight());
    if (role == Qt::TextAlignmentRole) {
        const int16_t j = column.header.justification;
        const Qt::Alignment h = j == kTextCenter ? Qt::AlignHCenter : j == kTextFlushRight ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    const OSType type = column.property.propertyType;
    if (type == kDataBrowserCustomType || column.property.propertyID <= kMaxDataBrowserPredefinedProperty)
        return {};
    // Settled before the owner is asked, so the many other roles a view queries, such as fonts and
    // colours, cost no callback. Icons and check marks are given only by the column types that
    // have them.
    const bool wanted = role == Qt::DisplayRole || role == Qt::EditRole ||
                        (role == Qt::DecorationRole && type == kDataBrowserIconAndTextType) ||
                        (role == Qt::CheckStateRole && type == kDataBrowserCheckboxType);
    BBrowser* owner = Owner();
    if (!wanted || owner == nullptr)
        return {};
    DataBrowserItemData cell;
    cell.property = column.property.propertyID;
    owner->GetItemData(DataBrowserItemID(index.internalId()), cell.property, &cell);
    switch (role) {
    case Qt::DecorationRole:
        return cell.icon != nullptr ? QVariant(*cell.icon) : QVariant();
    case Qt::CheckStateRole:
        // 0 is unchecked, 1 checked, and other values show the mixed state.
        return cell.value == 0 ? Qt::Unchecked : cell.value == 1 ? Qt::Checked : Qt::PartiallyChecked;
    default:
        // Text takes precedence when the owner supplied both text and a number.
        if (cell.hasText)
            return ToQString(cell.text);
        return cell.hasValue ? QVariant(cell.value) : QVariant();
    }
}

// Passes an edited text or a toggled check box to the owner; the model stores nothing itself. The
// dataChanged at the end makes the view read the cell again, so it shows what the owner now
// reports.
bool BrowserModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    BBrowser* owner = Owner();
    if (!index.isValid() || owner == nullptr || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    const Column& column = ColumnAt(index.column());
    if (column.property.propertyID <= kMaxDataBrowserPredefinedProperty)
        return false;
    // Escape during the edit: the value the editor hands over is dropped.
    if (owner->GetIgnoreEdit()) {
        // The flag is good for one edit: left set, it would also swallow the next value entered.
        owner->SetIgnoreEdit(false);
        return false;
    }
    DataBrowserItemData cell;
    cell.property = column.property.propertyID;
    // Only Checked becomes 1; the mixed state is sent as 0.
    if (role == Qt::CheckStateRole)
        cell.SetValue(value.toInt() == Qt::Checked ? 1 : 0);
    else
        cell.SetText(ToBCFString(value.toString()));
    owner->SetItemData(DataBrowserItemID(index.internalId()), cell.property, &cell);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags BrowserModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the area outside the items, where drops are accepted too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const Column& column = ColumnAt(index.column());
    if (column.property.propertyType == kDataBrowserCheckboxType)
        f |= Qt::ItemIsUserCheckable;
    // One of the editable bits is enough to let the view open an editor.
    if ((column.property.propertyFlags & kDataBrowserPropertyEditableBits) != 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant BrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount())
        return {};
    const Column& column = ColumnAt(section);
    if (role == Qt::DisplayRole)
        return ToQString(column.header.titleString);
    if (role == Qt::TextAlignmentRole) {
        const int16_t j = column.header.justification;
        return QVariant::fromValue((j == kTextCenter ? Qt::AlignHCenter : j == kTextFlushRight ? Qt::AlignRight
                                                                                               : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    }
    return {};
}

} // namespace vexil
