#pragma once
// Menus as engines build them; the window framework turns a model into the
// toolkit's menu. Items are numbered from 0.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vexil {

class MenuModel;

// A key equivalent, free of any toolkit: a character (an upper-case letter, a digit or
// punctuation) with modifiers. The window layer maps the command modifier to the
// desktop's primary one (Ctrl here).
struct MenuKey
{
    static constexpr uint8_t kCommand = 1;
    static constexpr uint8_t kShift = 2;
    static constexpr uint8_t kOption = 4;

    char16_t character = 0;               // 0: no key
    uint8_t modifiers = kCommand;

    friend bool operator==(const MenuKey&, const MenuKey&) = default;
};

struct MenuItem
{
    BCFString text;
    OSType command = 0;                   // 0: no command
    bool enabled = true;
    bool checked = false;
    bool separator = false;               // a separator line; the other fields are unused
    std::shared_ptr<MenuModel> submenu;   // shared: the same submenu may hang under several items
    bool showLiterally = false;           // the text has no mnemonics ('&' shows as itself)
    bool smallFont = false;
    uint32_t refCon = 0;                  // the owner's own value for the item
    std::map<OSType, std::vector<uint8_t>> properties;   // tagged data the owner keeps with the item
    std::shared_ptr<const void> icon;     // the window layer's icon, opaque here; null: none
    std::vector<MenuKey> keys;            // key equivalents, the first one shown in the menu
    bool keysShownOnly = false;           // the first key is shown but not taken: another item of the
                                          // window with the same command takes it (a key on two
                                          // actions of one window fires neither)
    bool hidden = false;                  // kept in the model (and asked its status) but not shown
};

class MenuModel
{
public:
    // Number of items, separators included.
    int32_t GetCount() const { return int32_t(mItems.size()); }
    // Appends an item; answers its index.
    int32_t AppendItem(const BCFString& text, OSType command = 0);
    // Appends a separator; answers its index.
    int32_t AppendSeparator();
    // Appends an item that opens submenu; answers its index.
    int32_t AppendSubmenu(const BCFString& text, std::shared_ptr<MenuModel> submenu);
    // Inserts before index (cut to 0..count); answers the index used.
    int32_t InsertItem(int32_t index, MenuItem item);
    // Removes the item; nothing for an invalid index.
    void RemoveItem(int32_t index);
    // Removes every item.
    void Clear() { mItems.clear(); }

    // The item, nullptr for an invalid index.
    MenuItem* GetItem(int32_t index);
    const MenuItem* GetItem(int32_t index) const;
    // The first item with the command, -1 when none (or command is 0).
    int32_t FindCommand(OSType command) const;
    // Setters of one field; nothing for an invalid index.
    void SetItemText(int32_t index, const BCFString& text);
    void SetItemEnabled(int32_t index, bool enabled);
    void SetItemChecked(int32_t index, bool checked);
    void SetItemHidden(int32_t index, bool hidden);
    void SetItemKeys(int32_t index, std::vector<MenuKey> keys);

    // Whether every item shows in the small menu font.
    bool UsesSmallFont() const { return mSmallFont; }
    void SetSmallFont(bool small) { mSmallFont = small; }

    // The menu's id, which status requests for its items carry; 0 until set.
    int16_t GetMenuID() const { return mMenuID; }
    void SetMenuID(int16_t menuID) { mMenuID = menuID; }

private:
    std::vector<MenuItem> mItems;
    int16_t mMenuID = 0;
    bool mSmallFont = false;
};

} // namespace vexil

// A command as the toolkit delivers it: its code and, when it came from a menu,
// that menu and the item's index in it.
struct HICommand
{
    OSType commandID = 0;
    vexil::MenuModel* menu = nullptr;   // nullptr: not from a menu
    int32_t menuItemIndex = -1;
};
