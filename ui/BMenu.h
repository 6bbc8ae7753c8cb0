#pragma once
// A thin wrapper of one menu model, made on the stack and copied freely; it owns
// nothing. Items are numbered from 1 (0 = none). A menu made by NewMenuRef or
// LoadFromNib lives while it is retained: Release gives up one reference, and a menu
// hung under an item as a submenu is kept by that item too. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"
#include "ui/BIconRegistry.h"
#include "ui/BTextLayout.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>
#include <vector>

// Item attributes: disabled, a separator, and the text shown literally (no '-'
// separator rule and no mnemonics).
constexpr uint32_t kMenuItemAttrDisabled = 0x1;
constexpr uint32_t kMenuItemAttrSeparator = 0x40;
constexpr uint32_t kMenuItemAttrIgnoreMeta = 0x100;

class BMenu
{
public:
    explicit BMenu(MenuRef menu = nullptr) : mMenu(menu) {}
    // LoadFromNib.
    BMenu(const BCFString& nibName, const BCFString& menuName);
    virtual ~BMenu() = default;
    BMenu(const BMenu&) = default;
    BMenu& operator=(const BMenu&) = default;

    MenuRef GetMenuRef() const { return mMenu; }
    MenuRef* GetMenuRefAddress() { return &mMenu; }
    void SetMenuRef(MenuRef menu) { mMenu = menu; }
    // The held menu becomes a new retained menu from the interface file; throws
    // BException -43 when the file has no such menu.
    void LoadFromNib(const BCFString& nibName, const BCFString& menuName);

    // Empty when the item does not exist.
    BCFString GetItemText(uint16_t index) const { return GetMenuRefItemText(mMenu, index); }
    uint16_t CountItems() const { return CountMenuRefItems(mMenu); }
    int16_t GetMenuID() const { return GetMenuRefID(mMenu); }
    void SetMenuID(int16_t id) { SetMenuRefID(mMenu, id); }
    // The first item of this menu with the command; 0 when there is none or when the
    // first one met (submenus searched where they hang) lies in a submenu.
    uint16_t FindItemByCommand(OSType command) const;
    // 0 for a missing item.
    OSType GetItemCommandID(uint16_t index) const;
    // 0, or -50 for a missing item.
    OSStatus SetItemCommandID(uint16_t index, OSType command);
    // The owner's value of the item; 0 for a missing item.
    uint32_t GetItemRefCon(uint16_t index) const;
    OSStatus SetItemRefCon(uint16_t index, uint32_t refCon);
    // Tagged item data: Get copies up to size bytes and stores the property's own
    // size in *actualSize (when given); -5603 when the item has no such property,
    // -50 for a missing item.
    OSStatus GetItemProperty(uint16_t index, OSType tag, uint32_t size, void* buffer, uint32_t* actualSize) const;
    OSStatus SetItemProperty(uint16_t index, OSType tag, uint32_t size, const void* data);
    // The item's icon; null for none or a missing item. Set and Clear answer -50 for
    // a missing item.
    IconRef GetItemIconHandle(uint16_t index) const;
    OSStatus SetItemIconRef(uint16_t index, IconRef icon);
    OSStatus ClearItemIcon(uint16_t index) { return SetItemIconRef(index, nullptr); }

    // One more reference to a menu made by NewMenuRef or LoadFromNib; nothing for others.
    void Retain();
    // Gives up one reference; the last one ends the menu (unless a submenu item keeps it).
    void Release();
    // Small fonts (1 and 2) make every present item small; any other font makes them regular.
    void SetThemeFont(uint16_t themeFont);
    void SetSmallSystemFont() { SetThemeFont(kThemeSmallSystemFont); }

    // Item changes; a missing item is left alone (statuses: 0, or -50).
    OSStatus AppendItem(const BCFString& text, OSType command, uint32_t attributes);
    void AppendSeparator() { AppendMenuRefSeparator(mMenu); }
    // An empty text appends a separator, any other an item shown literally without a command.
    void AppendItems(const std::vector<BCFString>& texts);
    // After item after (0: at the top; past the end: at the end).
    OSStatus InsertItem(const BCFString& text, uint16_t after, OSType command, uint32_t attributes);
    void InsertSeparator(uint16_t after) { InsertMenuRefSeparator(mMenu, after); }
    void DeleteItem(uint16_t index) { DeleteMenuRefItem(mMenu, index); }
    void SetItemText(uint16_t index, const BCFString& text) { SetMenuRefItemText(mMenu, index, text); }
    // The item opens submenu; release gives up the caller's reference (the item keeps its own).
    void SetItemSubmenu(uint16_t index, MenuRef submenu, bool release);
    void CheckItem(uint16_t index, bool checked);
    // Checks index and unchecks every other item; 0 unchecks all.
    void CheckOnlyItem(uint16_t index) { CheckOnlyMenuRefItem(mMenu, index); }
    void UncheckItem(uint16_t index) { UncheckMenuRefItem(mMenu, index); }
    void DisableItem(uint16_t index) { DisableMenuRefItem(mMenu, index); }
    void EnableItem(uint16_t index) { EnableMenuRefItem(mMenu, index); }
    void SetItemEnabled(uint16_t index, bool enabled) { SetMenuRefItemEnabled(mMenu, index, enabled); }
    // Copies count items from first of source after item after; the range is clamped
    // (first 0 means 1; count cut at the source's end; after cut at this menu's end).
    void CopyItemsFrom(MenuRef source, uint16_t first, uint16_t count, uint16_t after)
    {
        CopyMenuRefItems(source, mMenu, first, count, after);
    }
    // Deletes count items from first, clamped as CopyItemsFrom.
    void DeleteItems(uint16_t first, uint16_t count) { DeleteMenuRefItems(mMenu, first, count); }
    void DisableAll() { DisableAllMenuRefItems(mMenu); }
    void EnableAll() { EnableAllMenuRefItems(mMenu); }
    void SetAllEnabled(bool enabled) { enabled ? EnableAll() : DisableAll(); }

    // Shows the menu at (left + 1, top) global with the initial item under the mouse;
    // answers the chosen item (0 none). Runs a nested event loop.
    uint16_t PopUpSelect(int16_t top, int16_t left, uint16_t initialItem);
    // A contextual menu at the global point; answers the chosen item (0 none) and
    // releases the menu afterwards when asked.
    uint16_t PopUpContextual(float x, float y, bool release);

    // ---- The same operations on a bare menu (nullptr: nothing, 0 or empty)
    // A new retained, empty menu.
    static MenuRef NewMenuRef(int16_t menuID, uint32_t attributes);
    static uint16_t CountMenuRefItems(MenuRef menu);
    static BCFString GetMenuRefItemText(MenuRef menu, uint16_t index);
    static void AppendMenuRefSeparator(MenuRef menu);
    static void DeleteMenuRefItem(MenuRef menu, uint16_t index);
    static void SetMenuRefItemText(MenuRef menu, uint16_t index, const BCFString& text);
    static void CheckOnlyMenuRefItem(MenuRef menu, uint16_t index);
    static void UncheckMenuRefItem(MenuRef menu, uint16_t index);
    static void DisableMenuRefItem(MenuRef menu, uint16_t index);
    static void EnableMenuRefItem(MenuRef menu, uint16_t index);
    static void SetMenuRefItemEnabled(MenuRef menu, uint16_t index, bool enabled);
    static int16_t GetMenuRefID(MenuRef menu);
    static void SetMenuRefID(MenuRef menu, int16_t id);
    // The text "-" without kMenuItemAttrIgnoreMeta makes a separator.
    static OSStatus AppendMenuRefItem(MenuRef menu, const BCFString& text, OSType command, uint32_t attributes);
    static OSStatus InsertMenuRefItem(MenuRef menu, const BCFString& text, uint16_t after, OSType command,
                                      uint32_t attributes);
    static void InsertMenuRefSeparator(MenuRef menu, uint16_t after);
    static void CopyMenuRefItems(MenuRef source, MenuRef destination, uint16_t first, uint16_t count,
                                 uint16_t after);
    static void DeleteMenuRefItems(MenuRef menu, uint16_t first, uint16_t count);
    static void DisableAllMenuRefItems(MenuRef menu);
    static void EnableAllMenuRefItems(MenuRef menu);
    // ---- Reference counting of the bare menu (see Retain and Release)
    static void RetainMenuRef(MenuRef menu);
    static void ReleaseMenuRef(MenuRef menu);
    // A shared owner of a menu: the retained menu's own owner, else one that never deletes it.
    static std::shared_ptr<vexil::MenuModel> ShareMenuRef(MenuRef menu);

private:
    MenuRef mMenu;
};

namespace vexil {

// A new pop-up menu holding a copy of model; the pop-up that takes it owns it.
MenuRef MakePopupMenuFrom(const MenuModel& model);

} // namespace vexil
