/*
 * Keeps the table of databases and derives from it the folder, document type, settings keys and
 * change events of each mode. Loading and saving a mode's state begin with its settings prefix,
 * and an empty prefix for an unknown mode ends them early. A saved folder is used only after it
 * has been resolved and found inside the database's root. The functions for listing, ordering,
 * messages and placement keep no state and work only on their arguments.
 */
#include "app/ui/FileBrowserModes.h"

#include "foundation/AliasRecord.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"
#include "foundation/Handles.h"
#include "foundation/XXPlaceholder.h"
#include "ui/BCarbonEvent.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace vexil {

namespace {

constexpr const char* kModeKey = "FileBrowserWindowMode";
constexpr const char* kInitPlacementKey = "FileBrowserWindowInitPlacement";

// Values follow the field order of FileBrowserMode. Modes that share a choice group also share a
// toolbar command: 'FBCM' and 'FBtM' are values 1 and 2 of group 1900. Only 'FBPM' has a second
// event, the one 'FBCM' sends as its first.
const FileBrowserMode kModes[] = {
    {FourCharCode("FBCM"), &CDataFoldersRec::charts, FourCharCode("VXLc"), FourCharCode("FBCM"), 1900, 1,
     "Dizaz Evidus Database", "BrowserSettingsCharts", FourCharCode("ChDB"), 0},
    {FourCharCode("FBtM"), &CDataFoldersRec::templates, FourCharCode("VXLe"), FourCharCode("FBCM"), 1900, 2,
     "Chart Templates Database", "BrowserSettingsTemplates", FourCharCode("TpDB"), 0},
    {FourCharCode("FBPM"), &CDataFoldersRec::portfolios, FourCharCode("VXLp"), FourCharCode("FBPM"), 1910, 1,
     "Portfolios Database", "BrowserSettingsPortfolio", FourCharCode("PtDB"), FourCharCode("ChDB")},
    {FourCharCode("FBvM"), &CDataFoldersRec::views, FourCharCode("VXLv"), FourCharCode("FBPM"), 1910, 2,
     "Portfolio Views Database", "BrowserSettingsViews", FourCharCode("VwDB"), 0},
    {FourCharCode("FBSY"), &CDataFoldersRec::tradingSystems, FourCharCode("VXLs"), FourCharCode("FBSY"), 1920, 1,
     "Trading Systems Database", "BrowserSettingsSystems", FourCharCode("SyDB"), 0},
    {FourCharCode("FBTM"), &CDataFoldersRec::systemTests, FourCharCode("VXLr"), FourCharCode("FBSY"), 1920, 2,
     "System Tests Database", "BrowserSettingsTests", FourCharCode("TsDB"), 0},
    {FourCharCode("FBIM"), &CDataFoldersRec::customIndicators, FourCharCode("VXLf"), FourCharCode("FBIM"), 0, 0,
     "Custom Indicators Database", "BrowserSettingsIndicators", FourCharCode("InDB"), 0},
    {FourCharCode("FBSM"), &CDataFoldersRec::scans, FourCharCode("VXLd"), FourCharCode("FBSM"), 0, 0,
     "Scans Database", "BrowserSettingsScans", FourCharCode("ScDB"), 0},
};

// "BrowserSettingsCharts" with "Scroll" gives "BrowserSettingsChartsScroll", so each mode has its
// own set of keys.
BCFString Key(const BCFString& prefix, const char* suffix)
{
    return BCFString::FromUTF8(prefix.ToUTF8() + suffix);
}

// True when item is root or lies anywhere below it, links resolved on both sides so
// that a saved path cannot step out of the database through ".." or a link.
bool IsInside(const fs::path& item, const fs::path& root)
{
    std::error_code ec;
    // canonical fails for a path that does not exist, and either failure counts as outside.
    const fs::path canonicalRoot = fs::canonical(root, ec);
    if (ec)
        return false;
    const fs::path canonicalItem = fs::canonical(item, ec);
    if (ec)
        return false;
    auto r = canonicalRoot.begin();
    auto i = canonicalItem.begin();
    // Whole path components are compared, so with root /data/charts the folder /data/charts2 is
    // outside, though its text starts the same. The item /data runs out of components first and is
    // outside too, while the root itself passes.
    for (; r != canonicalRoot.end(); ++r, ++i)
        if (i == canonicalItem.end() || *i != *r)
            return false;
    return true;
}

// The folder saved under key when it resolves to root or a folder inside it.
bool LoadSavedFolder(const BCFString& key, const fs::path& root, fs::path& folder)
{
    Handle alias = nullptr;
    if (!BUPrefs::LoadHandle(key, alias))
        return false;
    const fs::path resolved = ResolveAliasToFSRef(alias, false, nullptr, &root);
    // Disposed before the checks, so the handle is freed whichever way the function returns.
    DisposeHandle(alias);
    std::error_code ec;
    if (resolved.empty() || !fs::is_directory(root, ec) || !fs::is_directory(resolved, ec) ||
        !IsInside(resolved, root))
        return false;
    // Written only on success; the caller's folder, preset to the root, otherwise stays as it was.
    folder = resolved;
    return true;
}

} // namespace

// The result points into the static table, so it stays valid and must not be freed.
const FileBrowserMode* FindFileBrowserMode(OSType mode)
{
    const auto p = std::find_if(std::begin(kModes), std::end(kModes),
                                [mode](const FileBrowserMode& m) { return m.mode == mode; });
    return p == std::end(kModes) ? nullptr : p;
}

const FileBrowserMode* FindFileBrowserModeOfDocumentType(OSType fileType)
{
    // 0 means no type and must not match a database, whatever the table holds.
    if (fileType == 0)
        return nullptr;
    const auto p = std::find_if(std::begin(kModes), std::end(kModes),
                                [fileType](const FileBrowserMode& m) { return m.documentType == fileType; });
    return p == std::end(kModes) ? nullptr : p;
}

void AnnounceDatabaseChanged(const FileBrowserMode& mode)
{
    BCarbonEvent::SendSimpleToApplication(mode.changedEvent);
    if (mode.secondChangedEvent != 0)
        BCarbonEvent::SendSimpleToApplication(mode.secondChangedEvent);
}

void AnnounceSavedDocumentDatabase(const fs::path& file)
{
    if (const FileBrowserMode* mode = FindFileBrowserModeOfDocumentType(ReadFileType(file)))
        AnnounceDatabaseChanged(*mode);
}

OSType FileBrowserModeForChoice(int16_t group, int16_t value)
{
    for (const FileBrowserMode& m : kModes)
        if (m.choiceGroup != 0 && m.choiceGroup == group && m.choiceValue == value)
            return m.mode;
    return 0;
}

BCFString GetFileBrowserSettingsPrefix(OSType mode)
{
    const FileBrowserMode* m = FindFileBrowserMode(mode);
    return m ? BCFString(m->settingsPrefix) : BCFString();
}

OSType LoadFileBrowserStartMode(OSType requested)
{
    if (FindFileBrowserMode(requested))
        return requested;
    uint32_t saved = 0;
    // The saved value is checked against the table as well, so a stored number that is no mode
    // leads to the default.
    if (BUPrefs::LoadULong(BCFString(kModeKey), saved) && FindFileBrowserMode(saved))
        return saved;
    return kDefaultFileBrowserMode;
}

void SaveFileBrowserMode(OSType mode)
{
    BUPrefs::SaveULong(BCFString(kModeKey), mode);
}

FileBrowserModeState LoadFileBrowserModeState(OSType mode, const fs::path& root)
{
    FileBrowserModeState state;
    // Set first, so that each early return leaves a folder that can be listed.
    state.folder = root;
    const BCFString prefix = GetFileBrowserSettingsPrefix(mode);
    if (prefix.GetLength() == 0 || !LoadSavedFolder(Key(prefix, "FolderAlias"), root, state.folder))
        return state;
    // If the selection cannot be loaded, the saved folder is kept and only the scroll position
    // stays 0.
    if (!BUPrefs::LoadStringArray(Key(prefix, "Selection"), state.selection))
        return state;
    BUPrefs::LoadULong(Key(prefix, "Scroll"), state.scroll);
    return state;
}

void SaveFileBrowserModeState(OSType mode, const FileBrowserModeState& state)
{
    const BCFString prefix = GetFileBrowserSettingsPrefix(mode);
    if (prefix.GetLength() == 0)
        return;
    // The folder is stored as an alias, which LoadSavedFolder resolves again with the root as its
    // base. If no alias can be made, scroll and selection are still stored.
    if (Handle alias = NewAliasRecordHandle(state.folder))
    {
        BUPrefs::SaveHandle(Key(prefix, "FolderAlias"), alias);
        DisposeHandle(alias);
    }
    BUPrefs::SaveULong(Key(prefix, "Scroll"), state.scroll);
    BUPrefs::SaveStringArray(Key(prefix, "Selection"), state.selection);
}

std::vector<std::unique_ptr<CFileBrowserCatalogInfoRec>> ListFileBrowserFolder(const fs::path& folder,
                                                                               OSType documentType)
{
    BVector<CFileBrowserCatalogInfoRec> entries(1);
    ListFolderCatalog(folder, entries);
    std::vector<std::unique_ptr<CFileBrowserCatalogInfoRec>> kept;
    for (const CFileBrowserCatalogInfoRec& entry : entries)
    {
        const std::string name = entry.name.ToUTF8();
        if (name == "." || name == "..")
            continue;
        // Folders are kept whatever their file type. Each kept entry is copied to its own
        // allocation, which the caller then owns, because the local vector ends with this
        // function.
        if (entry.isFolder || entry.fileType == documentType)
            kept.push_back(std::make_unique<CFileBrowserCatalogInfoRec>(entry));
    }
    return kept;
}

bool FileBrowserItemLess(const CFileBrowserCatalogInfoRec& a, const CFileBrowserCatalogInfoRec& b, OSType column,
                         bool ascending)
{
    // A descending list shows the order reversed, so a folder must then count as less to end up
    // below the documents. This test comes before the columns, so neither name nor date can mix
    // the two kinds.
    if (bool(a.isFolder) != bool(b.isFolder))
        return ascending ? !a.isFolder : bool(a.isFolder);
    if (column == kFileBrowserNameColumn)
        return a.name < b.name;
    if (column == kFileBrowserDateColumn)
        return a.date < b.date;
    // No item is less than another here, so items of one kind count as equal in such a column.
    return false;
}

bool FileBrowserModeOpensDocuments(OSType mode)
{
    // Any value other than these two gives true, even one that is no mode.
    return mode != FourCharCode("FBtM") && mode != FourCharCode("FBvM");
}

bool FileBrowserNeedsFullResort(bool lastAscending, OSType lastColumn, bool ascending, OSType column)
{
    // Going from ascending to descending in the name column gives true. Changing to the date
    // column gives false, even if the direction changes as well.
    return lastAscending != ascending && lastColumn == column;
}

BCFString MoveConflictMessage(const BCFString& name, int32_t conflicts, int32_t count)
{
    // With a single item the conflict can only be that item, so its name is shown and conflicts is
    // not used.
    if (count == 1)
    {
        BCFStringMut text(LocalizedString("File Browser", "An item named xx already exists in the destination folder.  "
                                                          "Replace the existing item?"));
        return SetXXPlaceholder(text, name);
    }
    BCFStringMut text(LocalizedString("File Browser",
                                      "An item with the same name already exists in the destination folder for xx of "
                                      "the yy items you are attempting to move.  Replace the existing items?"));
    // Two placeholders are filled in turn: conflicts 2 and count 5 make the text say "for 2 of the
    // 5 items".
    SetXXPlaceholder(text, BCFString::FromUTF8(std::to_string(conflicts)));
    return text.Replace(BCFString("yy"), BCFString::FromUTF8(std::to_string(count)));
}

Rect TopRightPlacement(const Rect& available, const Rect& frame)
{
    Rect placed;
    placed.top = available.top;
    placed.right = available.right;
    // With available top 25 and right 1440, a frame 320 wide and 400 high gets bottom 425 and left
    // 1120. Nothing is clipped, so a taller frame reaches below the available area.
    placed.bottom = int16_t(available.top + (frame.bottom - frame.top));
    placed.left = int16_t(available.right - (frame.right - frame.left));
    return placed;
}

bool TakeFileBrowserFirstPlacement()
{
    bool placed = false;
    // Only whether the key is stored matters; the value read is not used, so a stored false also
    // counts as placed.
    if (BUPrefs::LoadBoolean(BCFString(kInitPlacementKey), placed))
        return false;
    BUPrefs::SaveBoolean(BCFString(kInitPlacementKey), true);
    return true;
}

} // namespace vexil
