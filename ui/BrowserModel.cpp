#include "ui/BrowserModel.h"

#include "ui/BBrowser.h"
#include "ui/QtStrings.h"

#include <QIcon>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace vexil {

BrowserModel::BrowserModel(QWidget* view) : QAbstractItemModel(view), mView(view) {}

BBrowser* BrowserModel::Owner() const
{
    return callbacks ? BBrowser::FromControl(mView) : nullptr;
}

DataBrowserItemID BrowserModel::ItemAt(int32_t row) const
{
    return row >= 0 && size_t(row) < mRows.size() ? mRows[size_t(row)] : kDataBrowserNoItem;
}

int32_t BrowserModel::RowOf(DataBrowserItemID item) const
{
    const auto it = mRowOf.find(item);
    return it == mRowOf.end() ? -1 : it->second;
}

void BrowserModel::RebuildRowIndex()
{
    mRowOf.clear();
    mRowOf.reserve(mRows.size());
    for (size_t i = 0; i < mRows.size(); ++i)
        mRowOf.emplace(mRows[i], int32_t(i));
}

int32_t BrowserModel::Add(const DataBrowserItemID* ids, int32_t count)
{
    if (ids == nullptr || count <= 0)
        return 0;
    std::vector<DataBrowserItemID> fresh;
    fresh.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const DataBrowserItemID id = ids[i];
        if (id != kDataBrowserNoItem && mRowOf.find(id) == mRowOf.end() &&
            mRowOf.emplace(id, int32_t(mRows.size() + fresh.size())).second)
            fresh.push_back(id);
    }
    if (fresh.empty())
        return 0;
    const int first = int(mRows.size());
    beginInsertRows(QModelIndex(), first, first + int(fresh.size()) - 1);
    mRows.insert(mRows.end(), fresh.begin(), fresh.end());
    endInsertRows();
    return int32_t(fresh.size());
}

int32_t BrowserModel::Remove(const DataBrowserItemID* ids, int32_t count)
{
    if (ids == nullptr) {
        const int32_t n = ItemCount();
        if (n == 0)
            return 0;
        beginResetModel();
        mRows.clear();
        mRowOf.clear();
        endResetModel();
        return n;
    }
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < count; ++i)
        if (int32_t row = RowOf(ids[i]); row >= 0)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Contiguous runs from the bottom up, so the rows above keep their numbers.
    for (size_t end = rows.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        beginRemoveRows(QModelIndex(), rows[begin], rows[end - 1]);
        mRows.erase(mRows.begin() + rows[begin], mRows.begin() + rows[end - 1] + 1);
        endRemoveRows();
        end = begin;
    }
    if (!rows.empty())
        RebuildRowIndex();
    return int32_t(rows.size());
}

bool BrowserModel::Move(DataBrowserItemID item, int32_t row)
{
    const int32_t from = RowOf(item);
    if (from < 0 || row < 0 || row >= ItemCount() || row == from)
        return from >= 0 && row == from;
    // Qt counts the destination before the move: moving down names the row after the target.
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), row > from ? row + 1 : row))
        return false;
    mRows.erase(mRows.begin() + from);
    mRows.insert(mRows.begin() + row, item);
    endMoveRows();
    RebuildRowIndex();
    return true;
}

void BrowserModel::Sort(const std::function<bool(DataBrowserItemID, DataBrowserItemID)>& less)
{
    if (mRows.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::stable_sort(mRows.begin(), mRows.end(), less);
    const std::unordered_map<DataBrowserItemID, int32_t> before = std::move(mRowOf);
    RebuildRowIndex();
    // The selection and current row follow their items.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& old : persistent) {
        const DataBrowserItemID id = DataBrowserItemID(old.internalId());
        moved.push_back(index(RowOf(id), old.column()));
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void BrowserModel::Refresh(const DataBrowserItemID* ids, int32_t count)
{
    if (mRows.empty() || mColumns.empty())
        return;
    if (ids == nullptr) {
        emit dataChanged(index(0, 0), index(ItemCount() - 1, ColumnCount() - 1));
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        if (int32_t row = RowOf(ids[i]); row >= 0)
            emit dataChanged(index(row, 0), index(row, ColumnCount() - 1));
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
    const int at = ColumnCount();
    beginInsertColumns(QModelIndex(), at, at);
    mColumns.push_back(column);
    endInsertColumns();
}

void BrowserModel::RemoveColumn(int32_t index)
{
    beginRemoveColumns(QModelIndex(), index, index);
    mColumns.erase(mColumns.begin() + index);
    endRemoveColumns();
}

void BrowserModel::HeaderChanged(int32_t index) { emit headerDataChanged(Qt::Horizontal, index, index); }

QModelIndex BrowserModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= ItemCount() || column < 0 || column >= ColumnCount())
        return QModelIndex();
    return createIndex(row, column, quintptr(mRows[size_t(row)]));
}

QModelIndex BrowserModel::parent(const QModelIndex&) const { return QModelIndex(); }

int BrowserModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ItemCount(); }

int BrowserModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount(); }

QVariant BrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Column& column = ColumnAt(index.column());
    if (role == Qt::SizeHintRole)
        return QSize(-1, rowHeight);
    if (role == Qt::TextAlignmentRole) {
        const int16_t j = column.header.justification;
        const Qt::Alignment h = j == kTextCenter ? Qt::AlignHCenter : j == kTextFlushRight ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    const OSType type = column.property.propertyType;
    if (type == kDataBrowserCustomType || column.property.propertyID <= kMaxDataBrowserPredefinedProperty)
        return {};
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
        return cell.value == 0 ? Qt::Unchecked : cell.value == 1 ? Qt::Checked : Qt::PartiallyChecked;
    default:
        if (cell.hasText)
            return ToQString(cell.text);
        return cell.hasValue ? QVariant(cell.value) : QVariant();
    }
}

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
        owner->SetIgnoreEdit(false);
        return false;
    }
    DataBrowserItemData cell;
    cell.property = column.property.propertyID;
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
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const Column& column = ColumnAt(index.column());
    if (column.property.propertyType == kDataBrowserCheckboxType)
        f |= Qt::ItemIsUserCheckable;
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
