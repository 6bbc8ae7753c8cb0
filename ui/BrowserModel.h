#pragma once
// The item model behind a list control: the item ids in row order, the columns and
// the sort. Cell contents are never stored: each is asked of the list's owner when
// the view needs it. Main thread only.

#include "ui/BrowserTypes.h"

#include <QAbstractItemModel>

#include <functional>
#include <unordered_map>
#include <vector>

class BBrowser;

namespace vexil {

class BrowserModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The list's owner is looked up on each request through view (its wrapper).
    BrowserModel(QWidget* view);

    struct Column
    {
        DataBrowserPropertyDesc property;
        DataBrowserListViewHeaderDesc header;
    };

    // ---- Items
    int32_t ItemCount() const { return int32_t(mRows.size()); }
    // 0 when out of range.
    DataBrowserItemID ItemAt(int32_t row) const;
    // -1 when absent.
    int32_t RowOf(DataBrowserItemID item) const;
    const std::vector<DataBrowserItemID>& Items() const { return mRows; }
    // Ids of 0 and ids already present are skipped; answers how many were added.
    int32_t Add(const DataBrowserItemID* ids, int32_t count);
    // All items when ids is nullptr; answers how many went.
    int32_t Remove(const DataBrowserItemID* ids, int32_t count);
    // Moves item to row; false when either is invalid.
    bool Move(DataBrowserItemID item, int32_t row);
    // Re-sorts by the sort column with less (the order applied by the caller); keeps the selection.
    void Sort(const std::function<bool(DataBrowserItemID, DataBrowserItemID)>& less);
    // Marks the rows of the items (all when ids is nullptr) as changed.
    void Refresh(const DataBrowserItemID* ids, int32_t count);

    // ---- Columns (model order; the header keeps the display order)
    int32_t ColumnCount() const { return int32_t(mColumns.size()); }
    // -1 when absent.
    int32_t ColumnOf(DataBrowserPropertyID column) const;
    const Column& ColumnAt(int32_t index) const { return mColumns[size_t(index)]; }
    Column& ColumnAt(int32_t index) { return mColumns[size_t(index)]; }
    void InsertColumn(const Column& column);
    void RemoveColumn(int32_t index);
    void HeaderChanged(int32_t index);

    DataBrowserPropertyID sortProperty = 0;
    DataBrowserSortOrder sortOrder = kDataBrowserOrderIncreasing;
    int32_t rowHeight = 18;
    // false after the callbacks were cleared: the owner is asked for nothing.
    bool callbacks = true;

    // ---- QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    BBrowser* Owner() const;
    void RebuildRowIndex();

    QWidget* mView;
    std::vector<DataBrowserItemID> mRows;
    std::unordered_map<DataBrowserItemID, int32_t> mRowOf;
    std::vector<Column> mColumns;
};

} // namespace vexil
