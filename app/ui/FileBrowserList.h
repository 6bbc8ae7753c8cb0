#pragma once
// The file browser's list: one folder of a database as rows of owned catalog records,
// documents always above subfolders whichever way a column is sorted. Main thread only.

#include "app/ui/FileBrowserModes.h"
#include "ui/TBrowser.h"

#include <filesystem>

namespace vexil {

class FileBrowserList : public TBrowser<CFileBrowserCatalogInfoRec>
{
public:
    using TBrowser<CFileBrowserCatalogInfoRec>::TBrowser;

    // Empties the list, then shows folder's subfolders and its documents of
    // documentType. Listing again the folder listed last keeps the selection (by name)
    // and the scroll position; another folder starts at the top with nothing selected.
    // A listing error throws BException and leaves the list empty.
    void ListFolder(const std::filesystem::path& folder, OSType documentType);
    // The folder listed last; empty before the first listing.
    const std::filesystem::path& LastFolder() const { return mLastFolder; }

    // After the user changed the sort: a flip of the order on the same column sorts
    // every item again (a plain reversal would put folders above documents); then the
    // order and column are remembered.
    void ResortIfOrderChanged();

    // The names of the selected items, in the order they are shown.
    BVector<BCFString> SelectedNames() const;
    // Selects the items named in names (case ignored) and scrolls to top.
    void SelectNames(const BVector<BCFString>& names, uint32_t top);

    bool ItemCompareImp(DataBrowserItemID item1, DataBrowserItemID item2, DataBrowserPropertyID column) override;

private:
    std::filesystem::path mLastFolder;
    bool mLastAscending = true;
    DataBrowserPropertyID mLastColumn = 0;
};

} // namespace vexil
