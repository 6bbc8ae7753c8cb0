#pragma once
// A list whose rows are the elements of a vector its window owns and sorts: the
// item id of element k (from 0) is k + 1. The window sets the vector, and calls
// Refresh after every change of its size and before the list is read again, so the
// list always holds exactly the ids 1 ... N. T needs copying, == and < (through
// vexil::VectorTraits). Main thread only.

#include "containers/BVector.h"
#include "containers/BVectorSorted.h"
#include "ui/BBrowser.h"
#include "ui/BrowserRecordSupport.h"
#include "ui/TBrowserState.h"

#include <cstdint>
#include <vector>

template <class T>
class TVectorBrowser : public BBrowser
{
public:
    using BBrowser::BBrowser;

    // The window's vector (not owned); nullptr shows nothing.
    void SetShownVector(BVector<T>* vector) { mShown = vector; }
    BVector<T>* GetShownVector() const { return mShown; }
    // The list's sort order (1 ascending, 2 descending) when the window last sorted its
    // vector; 0 until then. Rows compare by their positions read in this order.
    int32_t GetStoredSortOrder() const { return mStoredSortOrder; }
    void SetStoredSortOrder(int32_t order) { mStoredSortOrder = order; }

    // 1 + the index of the first element equal to rec; 0 when none.
    DataBrowserItemID FindItem(const T& rec) const
    {
        if (!mShown)
            return kDataBrowserNoItem;
        return DataBrowserItemID(mShown->FindItem(rec) + 1);
    }

    // See vexil::browser_detail::FindAndSetSelection.
    DataBrowserItemID FindAndSetSelection(const T& rec, bool reveal)
    {
        return vexil::browser_detail::FindAndSetSelection(*this, rec, reveal);
    }
    // Selects rec's row, reveals it and edits it in column (0: the first column).
    DataBrowserItemID FindAndStartEdit(const T& rec, DataBrowserPropertyID column)
    {
        return vexil::browser_detail::FindAndStartEdit(*this, rec, column);
    }

    // Copies of the elements of the items in the state, in the order the list gives
    // their ids (duplicates kept).
    BVector<T> GetItemsVector(DataBrowserItemState state, DataBrowserItemID container = 0, bool recurse = false) const
    {
        BVector<T> result(1);
        if (!mShown)
            return result;
        for (DataBrowserItemID id : GetItems(state, container, recurse))
            if (id >= 1 && int64_t(id) <= int64_t(mShown->GetCount()))
                result.push_back((*mShown)[int32_t(id - 1)]);
        return result;
    }

    // Empties ids, then adds the ids of the elements equal to records. Few records are
    // looked up one by one (ids in the records' order, only the first of equal
    // elements); many are sorted first and the vector is walked once (ids in vector
    // order, every equal element).
    void MakeItemIDVectorFromItems(const BVector<T>& records, BVector<uint32_t>& ids) const
    {
        ids.clear();
        const int32_t count = mShown ? mShown->GetCount() : 0;
        if (records.empty() || count == 0)
            return;
        if (vexil::UseSortedRecordLookup(count, records.GetCount()))
        {
            const BVectorSorted<T> sorted(records.items, 1);
            for (int32_t k = 0; k < count; ++k)
                if (sorted.FindItem((*mShown)[k]) != -1)
                    ids.push_back(uint32_t(k) + 1);
            return;
        }
        for (const T& rec : records)
            if (const DataBrowserItemID id = FindItem(rec))
                ids.push_back(id);
    }

    // See vexil::browser_detail::SetSelectionFromItemsVector.
    OSStatus SetSelectionFromItemsVector(const BVector<T>& records, bool reveal)
    {
        return vexil::browser_detail::SetSelectionFromItemsVector(*this, records, reveal);
    }
    // The scroll position and copies of the selected elements.
    TBrowserState<T> GetSelectionState() const { return vexil::browser_detail::GetSelectionState<TVectorBrowser, T>(*this); }
    // See vexil::browser_detail::SetSelectionState.
    OSStatus SetSelectionState(TBrowserState<T>& state) { return vexil::browser_detail::SetSelectionState(*this, state); }

    // Rows compare by position, in the stored order; the window has sorted the vector.
    bool ItemCompareImp(DataBrowserItemID item1, DataBrowserItemID item2, DataBrowserPropertyID column) override
    {
        return vexil::VectorRowPrecedes(item1, item2, column, mStoredSortOrder);
    }

    // Makes the list hold the ids 1 ... N of the vector's N elements: rows that stay
    // keep their ids; a change of the row count clears the selection. Always redraws.
    void Refresh()
    {
        const int32_t wanted = mShown ? mShown->GetCount() : 0;
        const vexil::BrowserRefreshPlan plan = vexil::PlanBrowserRefresh(GetItemCount(), wanted);
        if (plan.clearSelection)
            SelectItem(kDataBrowserNoItem, false);
        if (plan.removeAll)
            RemoveAllItems();
        else if (plan.firstID <= plan.lastID)
        {
            const std::vector<uint32_t> ids = vexil::SerialItemIDs(plan.firstID, plan.lastID);
            if (plan.adding)
                AddItems(int32_t(ids.size()), ids.data());
            else
                RemoveItems(int32_t(ids.size()), ids.data());
        }
        UpdateItems(0, nullptr);
    }

private:
    BVector<T>* mShown = nullptr;
    int32_t mStoredSortOrder = 0;
};
