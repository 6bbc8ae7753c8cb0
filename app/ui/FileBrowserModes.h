#pragma once
// The file browser's databases ("modes") and the rules that do not need its window:
// which folder and document type a mode shows, which items a listing keeps, the order
// of the list, and the state each mode keeps in the preferences between sessions.
// Main thread only.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BStream.h"
#include "foundation/MacTypes.h"
#include "quotes/CFileBrowserCatalogInfoRec.h"
#include "quotes/CDataFoldersRec.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vexil {

// The mode shown when none was ever saved.
inline constexpr OSType kDefaultFileBrowserMode = FourCharCode("FBCM");
// The list's name and date columns.
inline constexpr OSType kFileBrowserNameColumn = FourCharCode("COLA");
inline constexpr OSType kFileBrowserDateColumn = FourCharCode("COLB");
// The window is exactly this wide and at least this tall.
inline constexpr int16_t kFileBrowserWidth = 320;
inline constexpr int16_t kFileBrowserMinHeight = 262;
inline constexpr int16_t kFileBrowserMaxHeight = 16000;

// One database the file browser can show.
struct FileBrowserMode
{
    OSType mode;
    std::filesystem::path CDataFoldersRec::*root; // the database's folder in the data tree
    OSType documentType;
    OSType toolbarCommand; // the toolbar item shown selected
    int16_t choiceGroup;   // control id of the database-choice group shown; 0: none
    int16_t choiceValue;   // its value for this mode
    const char* titleKey;  // key of the window title in the table "FileBrowser"
    const char* settingsPrefix;
    OSType changedEvent;       // database-changed event kind (class 'CRVN')
    OSType secondChangedEvent; // sent after it; 0: none
};

// The mode's row; nullptr for any other value.
const FileBrowserMode* FindFileBrowserMode(OSType mode);
// The mode whose database holds documents of fileType; nullptr for any other type.
const FileBrowserMode* FindFileBrowserModeOfDocumentType(OSType fileType);
// Sends the mode's database-changed event, then its second one if any, to the
// application, whose every pop-up and window listing that database follows it.
void AnnounceDatabaseChanged(const FileBrowserMode& mode);
// A document was saved at file: announces the change of the database its type
// belongs to; nothing for a file of no database (its type read as ReadFileType does).
void AnnounceSavedDocumentDatabase(const std::filesystem::path& file);
// The mode of a database-choice group's value; 0 for an unknown group or value.
OSType FileBrowserModeForChoice(int16_t group, int16_t value);
// False for the databases whose documents have no window of their own (chart
// templates, portfolio views): they cannot be opened or made from the browser.
bool FileBrowserModeOpensDocuments(OSType mode);
// The mode's settings prefix; empty for any other value.
BCFString GetFileBrowserSettingsPrefix(OSType mode);

// The mode a new file browser starts in: requested unless 0, else the saved mode,
// else (nothing saved, or a value that is no mode) the default.
OSType LoadFileBrowserStartMode(OSType requested);
// Remembers mode as the one the next file browser starts in.
void SaveFileBrowserMode(OSType mode);

// What a mode restores when it is entered.
struct FileBrowserModeState
{
    std::filesystem::path folder; // the folder listed: the saved one, else the root
    BVector<BCFString> selection; // names of the items to select
    uint32_t scroll = 0;          // vertical scroll position
};

// The saved state of mode over root. A saved folder that is missing, is no folder or
// lies outside root gives root with no selection and no scroll; so does a missing key,
// and the keys after it are then not read.
FileBrowserModeState LoadFileBrowserModeState(OSType mode, const std::filesystem::path& root);
// Stores folder, selection and scroll as mode's saved state; nothing for an unknown mode.
void SaveFileBrowserModeState(OSType mode, const FileBrowserModeState& state);

// The entries of folder the list shows: subfolders and documents of documentType,
// never "." or "..". Throws BException when the folder cannot be read.
std::vector<std::unique_ptr<CFileBrowserCatalogInfoRec>> ListFileBrowserFolder(const std::filesystem::path& folder,
                                                                               OSType documentType);

// The list's order: documents stand above folders in either direction (so a folder is
// "less" only when descending); items of one kind compare by name (case ignored) in
// the name column, by date in the date column, and never in any other column.
bool FileBrowserItemLess(const CFileBrowserCatalogInfoRec& a, const CFileBrowserCatalogInfoRec& b, OSType column,
                         bool ascending);
// True when a change from (lastAscending, lastColumn) to (ascending, column) only
// flipped the order: the list must then sort all items again, because reversing
// would put the folders above the documents.
bool FileBrowserNeedsFullResort(bool lastAscending, OSType lastColumn, bool ascending, OSType column);

// The question asked before a move replaces items of destination: about the one item
// name when count is 1, else about conflicts of the count items (table "File Browser").
BCFString MoveConflictMessage(const BCFString& name, int32_t conflicts, int32_t count);

// frame moved, size kept, so that its top and right edges lie on available's.
Rect TopRightPlacement(const Rect& available, const Rect& frame);
// True the first time it is asked on an installation (the placement key is then stored).
bool TakeFileBrowserFirstPlacement();

} // namespace vexil
