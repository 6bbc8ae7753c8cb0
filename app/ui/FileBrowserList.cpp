/*
 * Fills the rows from a folder listing and keeps selection, scroll position and sort order
 * consistent across refills. ListFolder uses the remembered folder to choose between restoring the
 * state and starting at the top, while ResortIfOrderChanged compares against the remembered order
 * and column. Comparisons are left to FileBrowserItemLess.
 */
#include "app/ui/FileBrowserList.h"

#include <utility>

namespace vexil {

void FileBrowserList::ListFolder(const std::filesystem::path& folder, OSType documentType)
{
    // Taken before the rows are removed, because the selection disappears with them.
    TBrowserState<CFileBrowserCatalogInfoRec> state = GetSelectionState();
    RemoveAndDeleteItems(0, nullptr);
    AddRecords(ListFileBrowserFolder(folder, documentType));
    if (folder == mLastFolder)
    {
        SetSelectionState(state);
        return;
    }
    SetScrollPosition(0, 0);
    mLastFolder = folder;
}

void FileBrowserList::ResortIfOrderChanged()
{
    const bool ascending = GetSortOrder() != kDataBrowserOrderDecreasing;
    const DataBrowserPropertyID column = GetSortProperty();
    if (FileBrowserNeedsFullResort(mLastAscending, mLastColumn, ascending, column))
    {
        // Going through column 0 makes setting the same column a real change, which sorts the
        // items again.
        SetSortProperty(0);
        SetSortProperty(column);
    }
    mLastAscending = ascending;
    mLastColumn = column;
}

BVector<BCFString> FileBrowserList::SelectedNames() const
{
    BVector<BCFString> names(1);
    for (const CFileBrowserCatalogInfoRec& rec : GetGUISortedSelectedItemsVector())
        names.push_back(rec.name);
    return names;
}

void FileBrowserList::SelectNames(const BVector<BCFString>& names, uint32_t top)
{
    TBrowserState<CFileBrowserCatalogInfoRec> state;
    state.top = top;
    for (const BCFString& name : names)
    {
        CFileBrowserCatalogInfoRec rec;
        rec.name = name;
        state.records.push_back(std::move(rec));
    }
    SetSelectionState(state);
}

bool FileBrowserList::ItemCompareImp(DataBrowserItemID item1, DataBrowserItemID item2, DataBrowserPropertyID column)
{
    const CFileBrowserCatalogInfoRec* a = GetRecord(item1);
    const CFileBrowserCatalogInfoRec* b = GetRecord(item2);
    // A missing record is never less than another.
    return a && b && FileBrowserItemLess(*a, *b, column, GetSortOrder() != kDataBrowserOrderDecreasing);
}

} // namespace vexil
