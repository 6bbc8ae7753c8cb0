#pragma once
// The saved view of a typed list (scroll position and copies of the selected
// records), and the selection operations both typed list templates share: they
// need of the list only its FindItem, GetItemsVector and MakeItemIDVectorFromItems.

#include "containers/BVector.h"
#include "ui/BBrowser.h"

#include <algorithm>
#include <cstdint>

// A value: copying it copies the records.
template <class T>
struct TBrowserState
{
    // Scroll position in pixels.
    uint32_t top = 0;
    uint32_t left = 0;
    // Copies of the selected records, in the order the list gave their ids.
    BVector<T> records{1};
};

namespace vexil::browser_detail {

// Finds rec; when found the selection becomes that item alone. With reveal the list
// scrolls to its selection (to the top when none) whether found or not. The id or 0.
template <class List, class T>
DataBrowserItemID FindAndSetSelection(List& list, const T& rec, bool reveal)
{
    const DataBrowserItemID item = list.FindItem(rec);
    if (item != kDataBrowserNoItem)
        list.SelectItem(item, false);
    if (reveal)
        list.RevealSelection(true);
    return item;
}

// FindAndSetSelection with reveal, then an edit of the found item in column (0: the
// column shown first).
template <class List, class T>
DataBrowserItemID FindAndStartEdit(List& list, const T& rec, DataBrowserPropertyID column)
{
    const DataBrowserItemID item = FindAndSetSelection(list, rec, true);
    if (item != kDataBrowserNoItem)
        list.SetEditItem(item, column != 0 ? column : list.GetColumnProperty(0));
    return item;
}

// The selection becomes exactly the rows of the records found; none found leaves it.
template <class List, class T>
OSStatus SetSelectionFromItemsVector(List& list, const BVector<T>& records, bool reveal)
{
    BVector<uint32_t> ids(1);
    list.MakeItemIDVectorFromItems(records, ids);
    OSStatus status = noErr;
    if (!ids.empty())
        status = list.SetSelectedItems(ids.GetCount(), ids.data(), false);
    if (reveal)
        list.RevealSelection(true);
    return status;
}

template <class List, class T>
TBrowserState<T> GetSelectionState(const List& list)
{
    TBrowserState<T> state;
    list.GetScrollPosition(state.top, state.left);
    state.records = list.GetItemsVector(kDataBrowserItemIsSelected, 0, false);
    return state;
}

// Nothing for an empty list. A saved top beyond the list's greatest is lowered to
// it, in state too; then the scroll position and the selection are restored.
template <class List, class T>
OSStatus SetSelectionState(List& list, TBrowserState<T>& state)
{
    if (list.GetItemCount() == 0)
        return noErr;
    const int32_t maxTop = list.GetMaxScrollTop();
    if (int64_t(state.top) > int64_t(maxTop))
        state.top = uint32_t(std::max(maxTop, int32_t(0)));
    list.SetScrollPosition(state.top, state.left);
    return SetSelectionFromItemsVector(list, state.records, false);
}

} // namespace vexil::browser_detail
