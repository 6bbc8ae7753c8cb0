#pragma once
// File-level operations on the items of a document database folder: a proposed new
// name, rename, duplicate, delete and move. In the portfolios database a portfolio
// file's companion suite (same folder, the portfolio's full name + " - (Suite)")
// follows every such operation, and failures on the suite are ignored. No operation
// ever deletes the item it works on, nor reaches outside the folders it is given.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "quotes/CFileBrowserCatalogInfoRec.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vexil {

// The suffix that names a portfolio's companion suite.
inline constexpr const char* kCompanionSuiteSuffix = " - (Suite)";
// The longest name a user may give a database item.
inline constexpr int32_t kMaxItemNameLength = 240;

// The rules of one database.
struct DatabaseItemRules
{
    bool companionSuites = false;      // the portfolios database
    std::filesystem::path fixedFolder; // may not be renamed, moved, deleted or replaced (empty: none)
};

// What happened to one item.
enum class ItemOutcome
{
    kDone,
    kRefusedFixed, // the fixed folder was involved: the caller beeps
    kNothingToDo,  // renamed to its own name, or moved into its own folder
};

// documentName + " - (Suite)".
BCFString CompanionSuiteName(const BCFString& documentName);
// The companion suite beside item (it need not exist).
std::filesystem::path CompanionSuitePath(const std::filesystem::path& item);
// True when item is the rules' fixed folder.
bool IsFixedItem(const std::filesystem::path& item, const DatabaseItemRules& rules);

// base, or the first numbered name after it (" 1", " 2", ...) that no listed item
// holds, names compared ignoring case.
BCFString ProposeUnusedName(const BCFString& base, const BVector<CFileBrowserCatalogInfoRec>& items,
                            int32_t maxLength = kMaxItemNameLength);
// True when folder holds an item named exactly name (case-sensitive).
bool ItemNamedExists(const std::filesystem::path& folder, const BCFString& name);

// Renames item to newName in its folder. An item already named exactly newName (never
// item itself) is deleted first, with its suite. Throws BException (-37 for a name that
// is empty, "." or "..", or holds '/', NUL or ':'); renamed receives the paths renamed,
// the item's last.
ItemOutcome RenameDatabaseItem(const std::filesystem::path& item, const BCFString& newName,
                               const DatabaseItemRules& rules, std::vector<std::filesystem::path>* renamed);

// Copies item into its own folder as "Name 1.ext" .. "Name 9.ext" and gives a copied
// file a new fingerprint; a suite is copied beside it as the copy's name + " - (Suite)".
// Throws BException when the item cannot be copied; answers the copy.
std::filesystem::path DuplicateDatabaseItem(const std::filesystem::path& item, const DatabaseItemRules& rules);

// Deletes item permanently (a folder with its whole tree), and its suite. Throws BException.
ItemOutcome DeleteDatabaseItem(const std::filesystem::path& item, const DatabaseItemRules& rules);

// The number of items whose name an entry of destination holds (case ignored), an item
// never clashing with itself. A destination that cannot be listed has no entries.
int32_t CountMoveConflicts(const std::vector<std::filesystem::path>& items,
                           const std::filesystem::path& destination);

// Moves item into destination, with its suite. A clashing entry (case ignored) is
// deleted first with its suite when replacing, else the move throws -48; a clashing
// entry that is, or holds, the item or the fixed folder is never deleted: the move then
// throws -48. A folder moved into its own tree throws -1234.
ItemOutcome MoveDatabaseItem(const std::filesystem::path& item, const std::filesystem::path& destination,
                             bool replacing, const DatabaseItemRules& rules);

} // namespace vexil
