#pragma once
// Menus of a document database's folder tree: the path of a folder up to the
// database's root, the tree of its folders (to choose a folder) and the tree of
// its documents of one type (to choose a document). Folder and document items
// carry their file reference; submenus are filled only when first shown, so that
// rebuilding a pop-up after a database change lists one folder, not the whole tree.
// Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <filesystem>

struct HICommand;

namespace vexil {

// The item property holding a file reference (the path's bytes).
inline constexpr OSType kMenuItemFileRefProperty = FourCharCode("IFRf");
// The command of the placeholder item a submenu holds until it is first shown.
inline constexpr OSType kFillSubmenuCommand = FourCharCode("FBLz");
// The command of the header item that shows the database in the file browser; its
// reference constant is the builder's command.
inline constexpr OSType kShowDatabaseCommand = FourCharCode("Shfb");

// Fills a submenu still waiting for its first showing; nothing for any other menu.
void FillPendingSubmenu(MenuRef menu);

} // namespace vexil

// A new menu of folder and its ancestors up to root (root first, folder last),
// every item with command and its folder. Stops at the top of the volume when
// folder lies outside root; empty when folder is not a folder.
MenuRef MakeFolderPathMenu(const std::filesystem::path& root, const std::filesystem::path& folder, OSType command,
                           bool smallFont);

// A new menu: the optional headers, root (disabled when it is the current folder),
// a separator, then root's subfolders in name order. A subfolder that has subfolders
// opens a submenu that starts with the subfolder itself (so that it can be chosen)
// and a separator; a leaf subfolder is a plain item, disabled when it is the current
// folder. Every folder item carries command and its folder.
MenuRef MakeFolderTreeMenu(const std::filesystem::path& root, const std::filesystem::path& currentFolder,
                           OSType command, const BCFString* firstHeader, const BCFString* secondHeader,
                           bool smallFont);

// A new menu: the optional headers, then at every level the documents of
// documentType in name order (command and file reference), then the subfolders in
// name order, each opening a submenu of the same form; empty submenus stay.
MenuRef MakeDocumentTreeMenu(const std::filesystem::path& root, OSType documentType, OSType command,
                             const BCFString* firstHeader, const BCFString* secondHeader, bool smallFont);

// True, with ref, when the command came from a menu item that carries a file reference.
bool GetMenuItemFileRef(const HICommand& command, std::filesystem::path& ref);
// The file reference stored with item (numbered from 1); the empty path when it has none.
std::filesystem::path GetMenuItemFileRefAt(MenuRef menu, uint16_t item);
// Stores a file reference with item (numbered from 1); nothing for a missing item.
void SetMenuItemFileRef(MenuRef menu, uint16_t item, const std::filesystem::path& ref);
