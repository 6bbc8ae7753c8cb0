/*
 * Builds pop-up menus from folders on disk and fills their submenus lazily. The three builders at
 * the end list a single level and give each entry that needs a submenu a menu holding one
 * placeholder item. When the status of that placeholder is requested, the handler calls
 * FillPendingSubmenu, which decodes the placeholder, removes it and appends the next level through
 * the same helpers the builders use. State between the two moments lives in the menu items
 * themselves: file reference, reference constant and an encoded record.
 */
#include "app/ui/DatabaseMenus.h"

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "quotes/CFileBrowserCatalogInfoRec.h"
#include "ui/BCarbonEvent.h"
#include "ui/BEventHandler.h"
#include "ui/BMenu.h"
#include "ui/QtEventTarget.h"

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a placeholder item says about the submenu it stands in: the folder to list is
// its file reference, the builder's command its reference constant, the rest here.
constexpr OSType kFillRecordProperty = FourCharCode("FBfl");

// Stored as the first byte of an encoded record. Values start at 1, so a zero byte is rejected
// when decoding.
enum class FillKind : uint8_t
{
    kFolderTree = 1,
    kDocumentTree = 2,
};

// Travels through an item property as bytes, so a field added here must also be added to
// EncodeFill and DecodeFill.
struct FillRecord
{
    FillKind kind = FillKind::kFolderTree;
    OSType documentType = 0;
    bool smallFont = false;
    // The folder to show disabled in a folder tree; left empty for document trees, which disable
    // nothing.
    fs::path currentFolder;
};

// Layout: byte 0 kind, bytes 1 to 4 document type with the high byte first, byte 5 font flag, then
// the path without a terminator. A type of 0x41424344 is stored as 41 42 43 44.
std::vector<uint8_t> EncodeFill(const FillRecord& fill)
{
    std::vector<uint8_t> bytes{uint8_t(fill.kind),
                               uint8_t(fill.documentType >> 24),
                               uint8_t(fill.documentType >> 16),
                               uint8_t(fill.documentType >> 8),
                               uint8_t(fill.documentType),
                               uint8_t(fill.smallFont ? 1 : 0)};
    const std::string& folder = fill.currentFolder.native();
    bytes.insert(bytes.end(), folder.begin(), folder.end());
    return bytes;
}

bool DecodeFill(const std::vector<uint8_t>& bytes, FillRecord& fill)
{
    // Six bytes are the fixed part, so a record of exactly six is valid and yields an empty path.
    // On failure fill is left untouched.
    if (bytes.size() < 6 || (bytes[0] != uint8_t(FillKind::kFolderTree) && bytes[0] != uint8_t(FillKind::kDocumentTree)))
        return false;
    fill.kind = FillKind(bytes[0]);
    // Each byte is widened to OSType before shifting, since a shift by 24 in plain int could reach
    // the sign bit.
    fill.documentType = OSType(bytes[1]) << 24 | OSType(bytes[2]) << 16 | OSType(bytes[3]) << 8 | OSType(bytes[4]);
    fill.smallFont = bytes[5] != 0;
    fill.currentFolder = fs::path(std::string(bytes.begin() + 6, bytes.end()));
    return true;
}

// Returns the position of the new item counted from 1: it was appended last, so the item count is
// its number. Ignoring metacharacters keeps characters such as "/" or "(" in a file name as plain
// text.
uint16_t AppendNamed(BMenu& menu, const BCFString& text, OSType command)
{
    menu.AppendItem(text, command, kMenuItemAttrIgnoreMeta);
    return menu.CountItems();
}

// The folder listing in name order; a folder that cannot be read gives what was read.
BVectorSorted<CFileBrowserCatalogInfoRec> ListSorted(const fs::path& folder)
{
    BVectorSorted<CFileBrowserCatalogInfoRec> items(0);
    try
    {
        ListFolderCatalog(folder, items);
    }
    catch (const BException&)
    {
    }
    return items;
}

// Reads the folder's listing, so building one level of a folder tree lists that folder and each of
// its direct subfolders, but nothing deeper.
bool HasSubfolder(const fs::path& folder)
{
    for (const CFileBrowserCatalogInfoRec& item : ListSorted(folder))
        if (item.isFolder)
            return true;
    return false;
}

// Answers the status requests of submenu placeholders by filling their submenus: the
// menu adapter asks for every item's status just before a menu shows.
class SubmenuFiller : public BEventHandler
{
public:
    OSStatus HandleEvent(vexil::Event& event) override
    {
        const HICommand command = BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject);
        // Other commands are reported as not handled, so that their own handlers still get the
        // status request.
        if (command.commandID != vexil::kFillSubmenuCommand || command.menu == nullptr)
            return eventNotHandledErr;
        vexil::FillPendingSubmenu(command.menu);
        return 0;
    }
};

// One filler per process context, on the application's target (which the context
// made first, so the filler goes before it).
struct SubmenuFillerSlot
{
    SubmenuFillerSlot()
    {
        filler.InstallOne(vexil::GetApplicationEventTarget(), kEventClassCommand, kEventCommandUpdateStatus);
    }
    SubmenuFiller filler;
};

// A new submenu holding only the placeholder that describes how to fill it.
MenuRef NewPendingSubmenu(const fs::path& folder, OSType command, const FillRecord& fill)
{
    // Makes sure the filler is installed before a placeholder exists that depends on it.
    vexil::ProcessContext::Current().Get<SubmenuFillerSlot>();
    MenuRef submenu = BMenu::NewMenuRef(0, 0);
    BMenu target(submenu);
    // The menu is new, so the placeholder is item 1, the number used by the calls below.
    target.AppendItem(BCFString(), vexil::kFillSubmenuCommand, kMenuItemAttrDisabled);
    SetMenuItemFileRef(submenu, 1, folder);
    target.SetItemRefCon(1, command);
    const std::vector<uint8_t> bytes = EncodeFill(fill);
    target.SetItemProperty(1, kFillRecordProperty, uint32_t(bytes.size()), bytes.data());
    return submenu;
}

// Each header brings its own separator, so a null header leaves no stray line. The first is a mere
// label with command 0.
void AppendHeaders(BMenu& menu, OSType command, const BCFString* first, const BCFString* second)
{
    if (first != nullptr)
    {
        AppendNamed(menu, *first, 0);
        menu.AppendSeparator();
    }
    if (second != nullptr)
    {
        menu.SetItemRefCon(AppendNamed(menu, *second, vexil::kShowDatabaseCommand), command);
        menu.AppendSeparator();
    }
}

void AppendFolderSubmenus(const fs::path& folder, const fs::path& current, MenuRef menu, OSType command,
                          bool smallFont)
{
    BMenu target(menu);
    for (const CFileBrowserCatalogInfoRec& item : ListSorted(folder))
    {
        if (!item.isFolder)
            continue;
        const uint16_t index = AppendNamed(target, item.name, command);
        SetMenuItemFileRef(menu, index, item.fileRef);
        // A leaf needs no submenu and is itself the choice, so this is where the current folder
        // gets disabled.
        if (!HasSubfolder(item.fileRef))
        {
            if (IsSameFSRef(item.fileRef, current))
                target.DisableItem(index);
            continue;
        }
        const FillRecord fill{FillKind::kFolderTree, 0, smallFont, current};
        target.SetItemSubmenu(index, NewPendingSubmenu(item.fileRef, command, fill), true);
    }
    if (smallFont)
        target.SetSmallSystemFont();
}

void AppendDocumentItems(const fs::path& folder, OSType documentType, MenuRef menu, OSType command,
                         bool smallFont)
{
    BMenu target(menu);
    const BVectorSorted<CFileBrowserCatalogInfoRec> items = ListSorted(folder);
    // Two passes over one listing put documents before folders while keeping name order in both
    // groups: folder A, document B, document C become B, C, A.
    for (const CFileBrowserCatalogInfoRec& item : items)
        if (!item.isFolder && item.fileType == documentType)
            SetMenuItemFileRef(menu, AppendNamed(target, item.name, command), item.fileRef);
    const FillRecord fill{FillKind::kDocumentTree, documentType, smallFont, {}};
    // The folder's item has command 0 because it only opens its submenu; the real command waits in
    // the placeholder for the documents below.
    for (const CFileBrowserCatalogInfoRec& item : items)
        if (item.isFolder)
            target.SetItemSubmenu(AppendNamed(target, item.name, 0), NewPendingSubmenu(item.fileRef, command, fill),
                                  true);
    if (smallFont)
        target.SetSmallSystemFont();
}

} // namespace

namespace vexil {

// Fills one level only, as the submenus it appends are pending in turn. Without a placeholder, or
// with a record that does not decode, the menu stays unchanged.
void FillPendingSubmenu(MenuRef menu)
{
    if (menu == nullptr)
        return;
    const int32_t placeholder = menu->FindCommand(kFillSubmenuCommand);
    if (placeholder < 0)
        return;
    const MenuItem* item = menu->GetItem(placeholder);
    const auto found = item->properties.find(kFillRecordProperty);
    FillRecord fill;
    if (found == item->properties.end() || !DecodeFill(found->second, fill))
        return;
    // FindCommand counts from 0 and file references from 1, so placeholder 0 is item 1. Folder and
    // command are copied out here because the item is removed next.
    const fs::path folder = GetMenuItemFileRefAt(menu, uint16_t(placeholder + 1));
    const OSType command = item->refCon;
    // Removing the placeholder first lets the real items start at the top, and makes a later call
    // for this menu return early.
    menu->RemoveItem(placeholder);
    if (fill.kind == FillKind::kDocumentTree)
    {
        AppendDocumentItems(folder, fill.documentType, menu, command, fill.smallFont);
        return;
    }
    // A folder with subfolders is chosen through the first item of its own submenu.
    BMenu target(menu);
    SetMenuItemFileRef(menu, AppendNamed(target, GetFSRefName(folder), command), folder);
    target.AppendSeparator();
    AppendFolderSubmenus(folder, fill.currentFolder, menu, command, fill.smallFont);
    if (fill.smallFont)
        target.SetSmallSystemFont();
}

} // namespace vexil

MenuRef MakeFolderPathMenu(const fs::path& root, const fs::path& folder, OSType command, bool smallFont)
{
    std::vector<fs::path> chain;
    // Collects from the folder upwards: for root /d and folder /d/a/b the chain is b, a, d, which
    // the reversed loop below turns into d, a, b. The top of the volume is its own parent, so that
    // test ends the walk when root is never met.
    for (fs::path at = folder; IsFolderRef(at); at = at.parent_path())
    {
        chain.push_back(at);
        if (IsSameFSRef(at, root) || at.parent_path() == at)
            break;
    }
    MenuRef menu = BMenu::NewMenuRef(0, 0);
    BMenu target(menu);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        SetMenuItemFileRef(menu, AppendNamed(target, GetFSRefName(*it), command), *it);
    if (smallFont)
        target.SetSmallSystemFont();
    return menu;
}

MenuRef MakeFolderTreeMenu(const fs::path& root, const fs::path& currentFolder, OSType command,
                           const BCFString* firstHeader, const BCFString* secondHeader, bool smallFont)
{
    MenuRef menu = BMenu::NewMenuRef(0, 0);
    BMenu target(menu);
    AppendHeaders(target, command, firstHeader, secondHeader);
    // When root is not a folder the menu holds just the headers.
    if (IsFolderRef(root))
    {
        const uint16_t rootItem = AppendNamed(target, GetFSRefName(root), command);
        SetMenuItemFileRef(menu, rootItem, root);
        if (IsSameFSRef(root, currentFolder))
            target.DisableItem(rootItem);
        target.AppendSeparator();
        AppendFolderSubmenus(root, currentFolder, menu, command, smallFont);
    }
    // Still needed after AppendFolderSubmenus, which sets the font itself but is skipped when root
    // is not a folder.
    if (smallFont)
        target.SetSmallSystemFont();
    return menu;
}

MenuRef MakeDocumentTreeMenu(const fs::path& root, OSType documentType, OSType command,
                             const BCFString* firstHeader, const BCFString* secondHeader, bool smallFont)
{
    MenuRef menu = BMenu::NewMenuRef(0, 0);
    BMenu target(menu);
    AppendHeaders(target, command, firstHeader, secondHeader);
    AppendDocumentItems(root, documentType, menu, command, smallFont);
    if (smallFont)
        target.SetSmallSystemFont();
    return menu;
}

bool GetMenuItemFileRef(const HICommand& command, fs::path& ref)
{
    // The command's index counts from 0 and a negative one means no item, hence the added 1 below.
    // On false, ref keeps its old value.
    if (command.menu == nullptr || command.menuItemIndex < 0)
        return false;
    fs::path found = GetMenuItemFileRefAt(command.menu, uint16_t(command.menuItemIndex + 1));
    if (found.empty())
        return false;
    ref = found;
    return true;
}

fs::path GetMenuItemFileRefAt(MenuRef menu, uint16_t item)
{
    uint32_t size = 0;
    const BMenu wrapper(menu);
    // The first call asks only for the size, the second fetches that many bytes. A missing
    // property gives the empty path, which GetMenuItemFileRef takes as no reference.
    if (menu == nullptr || wrapper.GetItemProperty(item, vexil::kMenuItemFileRefProperty, 0, nullptr, &size) != 0)
        return fs::path();
    std::string bytes(size, '\0');
    wrapper.GetItemProperty(item, vexil::kMenuItemFileRefProperty, size, bytes.data(), nullptr);
    return fs::path(bytes);
}

void SetMenuItemFileRef(MenuRef menu, uint16_t item, const fs::path& ref)
{
    // The bytes are stored without a terminator; the property's size alone gives the path's length
    // when it is read back.
    const std::string& bytes = ref.native();
    BMenu(menu).SetItemProperty(item, vexil::kMenuItemFileRefProperty, uint32_t(bytes.size()), bytes.data());
}
