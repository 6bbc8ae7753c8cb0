#pragma once
// A list whose rows are records it owns: each record added is kept by the list
// under a key of its own, which is the row's item id, and destroyed when its row is
// removed through this template or when the list goes, so a window that forgets to
// remove its rows leaks nothing. Rows removed with the plain BBrowser operations
// keep their records until the list goes. T needs copying, == and < (through
// vexil::VectorTraits). Main thread only.

#include "containers/BVector.h"
#include "ui/BBrowser.h"
#include "ui/TBrowserState.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

template <class T>
class TBrowser : public BBrowser
{
public:
    using BBrowser::BBrowser;
    TBrowser(const TBrowser&) = delete;
    TBrowser& operator=(const TBrowser&) = delete;

    // Takes the records and adds one row for each, in their order, then sorts by
    // preSortProperty; answers their item ids (0 for a null record, which is skipped).
    std::vector<DataBrowserItemID> AddRecords(std::vector<std::unique_ptr<T>> records,
                                              DataBrowserPropertyID preSortProperty = 0)
    {
        std::vector<DataBrowserItemID> ids;
        ids.reserve(records.size());
        std::vector<DataBrowserItemID> added;
        for (std::unique_ptr<T>& record : records)
        {
            if (!record)
            {
                ids.push_back(kDataBrowserNoItem);
                continue;
            }
            const DataBrowserItemID id = NextFreeID();
            mRecords.emplace(id, std::move(record));
            ids.push_back(id);
            added.push_back(id);
        }
        AddItems(int32_t(added.size()), added.data(), preSortProperty);
        return ids;
    }
    // AddRecords of one record.
    DataBrowserItemID AddRecord(std::unique_ptr<T> record, DataBrowserPropertyID preSortProperty = 0)
    {
        std::vector<std::unique_ptr<T>> one;
        one.push_back(std::move(record));
        return AddRecords(std::move(one), preSortProperty).front();
    }
    // The record of an item; nullptr when the list holds none under that id.
    T* GetRecord(DataBrowserItemID item) const
    {
        const auto p = mRecords.find(item);
        return p == mRecords.end() ? nullptr : p->second.get();
    }

    // The id of the first row, in row order, whose record equals rec; 0 when none.
    DataBrowserItemID FindItem(const T& rec) const
    {
        for (DataBrowserItemID id : GetItems())
            if (const T* record = GetRecord(id); record && vexil::VectorTraits<T>::Equal(*record, rec))
                return id;
        return kDataBrowserNoItem;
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

    // Copies of the records of the items in the state, in the order the list gives
    // their ids (duplicates kept).
    BVector<T> GetItemsVector(DataBrowserItemState state, DataBrowserItemID container = 0, bool recurse = false) const
    {
        return CopiesOf(GetItems(state, container, recurse));
    }
    // Copies of the selected records in the order the rows are shown.
    BVector<T> GetGUISortedSelectedItemsVector() const
    {
        std::vector<DataBrowserItemID> ids = GetSelectedItems();
        std::sort(ids.begin(), ids.end(),
                  [this](DataBrowserItemID a, DataBrowserItemID b) { return GetItemRow(a) < GetItemRow(b); });
        return CopiesOf(ids);
    }

    // Empties ids, then for each record in order adds the first row not yet taken
    // whose record equals it; records not found are skipped.
    void MakeItemIDVectorFromItems(const BVector<T>& records, BVector<uint32_t>& ids) const
    {
        ids.clear();
        if (records.empty())
            return;
        const std::vector<DataBrowserItemID> rows = GetItems();
        std::vector<bool> used(rows.size(), false);
        for (const T& rec : records)
        {
            for (size_t i = 0; i < rows.size(); ++i)
            {
                const T* record = GetRecord(rows[i]);
                if (!used[i] && record && vexil::VectorTraits<T>::Equal(*record, rec))
                {
                    used[i] = true;
                    ids.push_back(rows[i]);
                    break;
                }
            }
        }
    }

    // See vexil::browser_detail::SetSelectionFromItemsVector.
    OSStatus SetSelectionFromItemsVector(const BVector<T>& records, bool reveal)
    {
        return vexil::browser_detail::SetSelectionFromItemsVector(*this, records, reveal);
    }
    // The scroll position and copies of the selected records.
    TBrowserState<T> GetSelectionState() const { return vexil::browser_detail::GetSelectionState<TBrowser, T>(*this); }
    // See vexil::browser_detail::SetSelectionState.
    OSStatus SetSelectionState(TBrowserState<T>& state) { return vexil::browser_detail::SetSelectionState(*this, state); }

    // The records' own order, which the window may replace by answering 'BrIC'.
    bool ItemCompareImp(DataBrowserItemID item1, DataBrowserItemID item2, DataBrowserPropertyID column) override
    {
        const T* a = GetRecord(item1);
        const T* b = GetRecord(item2);
        bool result = a && b && vexil::VectorTraits<T>::Less(*a, *b);
        BCarbonEvent event = NewBrowserEvent(FourCharCode("BrIC"));
        event.SetUInt32Param(FourCharCode("BrIt"), item1);
        event.SetUInt32Param(FourCharCode("BrI2"), item2);
        event.SetUInt32Param(FourCharCode("BrPr"), column);
        event.SetPtrParam(FourCharCode("BrRs"), &result);
        SendToOwner(event);
        return result;
    }

    // Removes the rows of ids (0 skipped; nullptr: every row) and destroys their records.
    OSStatus RemoveAndDeleteItems(int32_t count, const DataBrowserItemID* ids, DataBrowserPropertyID preSortProperty = 0,
                                  DataBrowserItemID container = 0)
    {
        // The rows go first, so nothing can ask for a record while it is destroyed.
        const OSStatus status = RemoveItems(count, ids, preSortProperty, container);
        if (!ids)
            mRecords.clear();
        else
            for (int32_t i = 0; i < count; ++i)
                if (ids[i] != kDataBrowserNoItem)
                    mRecords.erase(ids[i]);
        return status;
    }
    OSStatus RemoveAndDeleteAllSelectedItems()
    {
        const std::vector<DataBrowserItemID> ids = GetSelectedItems();
        if (ids.empty())
            return noErr;
        return RemoveAndDeleteItems(int32_t(ids.size()), ids.data());
    }

private:
    BVector<T> CopiesOf(const std::vector<DataBrowserItemID>& ids) const
    {
        BVector<T> result(1);
        for (DataBrowserItemID id : ids)
            if (const T* record = GetRecord(id))
                result.push_back(*record);
        return result;
    }

    // Keys count up from 1; after a wrap, 0 and keys still held are passed over.
    DataBrowserItemID NextFreeID()
    {
        do {
            ++mLastID;
        } while (mLastID == kDataBrowserNoItem || mRecords.count(mLastID) != 0);
        return mLastID;
    }

    std::unordered_map<DataBrowserItemID, std::unique_ptr<T>> mRecords;
    DataBrowserItemID mLastID = 0;
};
