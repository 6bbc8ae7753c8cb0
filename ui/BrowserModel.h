#pragma once
// The item model behind a list control: the items as a tree of stable ids (the top
// level and the children of open containers), the columns and the sort. A closed
// container holds no children: they are asked of the list's owner each time it
// opens. Rows are the shown rows in display order (depth first). Cell contents are
// never stored: each is asked of the list's owner when the view needs it. Main
// thread only.

#include "ui/BrowserTypes.h"

#include <QAbstractItemModel>

#include <algorithm>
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

    // ---- Items: rows count every shown item, depth first
    int32_t ItemCount() const { return int32_t(mNodes.size()); }
    // 0 when out of range.
    DataBrowserItemID ItemAt(int32_t row) const;
    // -1 when absent.
    int32_t RowOf(DataBrowserItemID item) const;
    // Every item in row order.
    const std::vector<DataBrowserItemID>& Items() const;
    bool Contains(DataBrowserItemID item) const { return mNodes.count(item) != 0; }
    // The container of an item (0: the top level, also for an absent item).
    DataBrowserItemID ParentOf(DataBrowserItemID item) const;
    // The children of a container (0: the top level); empty for an absent or closed one.
    const std::vector<DataBrowserItemID>& ChildrenOf(DataBrowserItemID container) const;
    // The items under a container in row order: its children, with recurse their
    // descendants too.
    std::vector<DataBrowserItemID> ItemsUnder(DataBrowserItemID container, bool recurse) const;
    // The model index of an item's cell; invalid when either is absent.
    QModelIndex IndexOf(DataBrowserItemID item, int32_t column = 0) const;

    // Appends the ids to the container's children (0: the top level); ids of 0 and
    // ids already anywhere in the tree are skipped; isContainer (when given) is asked
    // once per new item. Nothing is added under an absent container. Answers how many
    // were added.
    int32_t Add(const DataBrowserItemID* ids, int32_t count, DataBrowserItemID container = 0,
                const std::function<bool(DataBrowserItemID)>& isContainer = {});
    // Removes the items with everything under them (all items when ids is nullptr);
    // answers how many of the ids went.
    int32_t Remove(const DataBrowserItemID* ids, int32_t count);
    // Moves item to the row among its siblings' rows; false when either is invalid.
    bool Move(DataBrowserItemID item, int32_t row);
    // Re-sorts the children of every container (only those of container when given,
    // and below it when recurse) with less; keeps the selection.
    void Sort(const std::function<bool(DataBrowserItemID, DataBrowserItemID)>& less,
              const DataBrowserItemID* container = nullptr, bool recurse = true);
    // Places the last count children of container among those before them, which are
    // in less's order already: the newcomers are sorted, then each goes after the last
    // child it is not less than (about count x log(children) comparisons, where a
    // sort of all would take children x log(children)). Keeps the selection.
    void PlaceLastChildren(const std::function<bool(DataBrowserItemID, DataBrowserItemID)>& less,
                           DataBrowserItemID container, int32_t count);
    // Marks the rows of the items (all when ids is nullptr) as changed.
    void Refresh(const DataBrowserItemID* ids, int32_t count);

    // ---- Containers
    bool IsContainer(DataBrowserItemID item) const;
    void SetContainer(DataBrowserItemID item, bool container);
    bool IsOpen(DataBrowserItemID item) const;
    // Only the flag: the children come and go through Add and Remove.
    void SetOpen(DataBrowserItemID item, bool open);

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
    // Rows are as high as their owner asks (18, made for the standard font, unless
    // it asks another) and never lower than the list's font needs for a cell's text
    // (SetFontRowHeight): the one height every reader of the rows (the view, scrolling,
    // row snapping, fitting a window to its rows, printing) takes.
    int32_t RowHeight() const { return std::max(mAskedRowHeight, mFontRowHeight); }
    void SetRowHeight(int32_t height) { mAskedRowHeight = height; }
    // Answers whether the rows' height changed.
    bool SetFontRowHeight(int32_t height);
    // false after the callbacks were cleared: the owner is asked for nothing.
    bool callbacks = true;
    // The column showing the disclosure triangles; 0 for a flat list.
    DataBrowserPropertyID disclosureColumn = 0;

    // ---- QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int32_t mAskedRowHeight = 18;
    int32_t mFontRowHeight = 0;

    struct Node
    {
        DataBrowserItemID parent = 0;
        bool container = false;
        bool open = false;
        std::vector<DataBrowserItemID> children;
        // Caches, valid while the tree is unchanged: the place among the siblings and the row.
        int32_t place = 0;
        int32_t row = 0;
    };

    BBrowser* Owner() const;
    const Node* Find(DataBrowserItemID item) const;
    std::vector<DataBrowserItemID>& Children(DataBrowserItemID container);
    // The model index of a container's children (invalid for the top level).
    QModelIndex ParentIndex(DataBrowserItemID container) const;
    int32_t PlaceOf(DataBrowserItemID item) const;
    // Rebuilds the places and rows after a change of the tree.
    void Reindex() const;
    void EraseSubtree(DataBrowserItemID item);
    void Changed() { mDirty = true; }
    // Ends a reordering begun with layoutAboutToBeChanged; the selection follows its items.
    void EndReorder();

    QWidget* mView;
    std::vector<DataBrowserItemID> mTop;
    mutable std::unordered_map<DataBrowserItemID, Node> mNodes;
    mutable std::vector<DataBrowserItemID> mRows;
    mutable bool mDirty = false;
    int32_t mOpenCount = 0;
    std::vector<Column> mColumns;
};

} // namespace vexil
