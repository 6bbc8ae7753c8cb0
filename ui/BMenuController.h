#pragma once
// The menu side of a control that carries a menu (a pop-up button, a bevel button
// with a menu): it keeps the control's selected item, its range and the menu's check
// marks consistent while items are added, inserted, copied or deleted. The control
// supplies where the menu is kept and how the selection is read and set. Selecting
// from the program never reports a user edit. Main thread only.

#include "foundation/BCFString.h"
#include "ui/BMenu.h"

#include <cstdint>

class BControl;

namespace vexil {

// Where a menu-bearing control keeps its menu: a menu referred to under referTag
// (which wins) or one it owns under 'omrf', released when the control ends or owns another.
MenuRef GetControlMenu(const BControl& control, OSType referTag);
// Keeps menu under referTag (owned false) or 'omrf' (owned true) and clears the other.
void KeepControlMenu(BControl& control, OSType referTag, MenuRef menu, bool owned);

} // namespace vexil

class BMenuController
{
public:
    virtual ~BMenuController() = default;

    BMenu GetMenu() const { return BMenu(GetControlMenuRef()); }
    MenuRef GetMenuRef() const { return GetControlMenuRef(); }
    MenuRef GetMenuRefAlt() const { return GetControlMenuRef(); }
    // The selected item from 1; 0 none.
    virtual uint16_t GetSelectedIndex() const = 0;
    // Empty when nothing is selected.
    BCFString GetSelectedItemText() const { return GetMenu().GetItemText(GetSelectedIndex()); }
    uint16_t CountItems() const { return GetMenu().CountItems(); }

    // The control takes the menu over (and releases it when it ends), then selects.
    virtual void AttachMenu(const BMenu& menu, uint16_t selected);
    // The control only refers to the menu, which stays the caller's.
    virtual void AttachMenuNotOwned(const BMenu& menu, uint16_t selected);
    // A menu of the interface file, owned by the control; throws as BMenu::LoadFromNib.
    virtual void LoadMenuFromNib(const BCFString& nibName, const BCFString& menuName, uint16_t selected);
    // The menu was changed directly: the control follows it.
    virtual void MenuChanged() { UpdateAfterChange(); }
    virtual void SetSelectedIndex(uint16_t index) = 0;
    // Selects the first item whose text equals text ignoring case and answers true;
    // otherwise selects fallback and answers false.
    bool SelectItemByText(const BCFString& text, uint16_t fallback);

    // Item changes that keep the same item selected where it moves; deleting the
    // selected item selects item 1. Statuses as BMenu's.
    OSStatus AppendItem(const BCFString& text);
    OSStatus InsertItem(const BCFString& text, uint16_t after);
    void DeleteItem(uint16_t index);
    OSStatus SetItemText(uint16_t index, const BCFString& text);
    // Answers the selected index.
    uint16_t SetItemEnabled(uint16_t index, bool enabled);
    OSStatus CopyItemsFrom(MenuRef source, uint16_t first, uint16_t count, uint16_t after);
    OSStatus DeleteItems(uint16_t first, uint16_t count);
    void SetAllEnabled(bool enabled) { GetMenu().SetAllEnabled(enabled); }

    void SetOwnedMenuRef(MenuRef menu, uint16_t selected);
    void SetMenuRefNotOwned(MenuRef menu, uint16_t selected);

    // ---- Supplied by the control
    virtual MenuRef GetControlMenuRef() const = 0;
    virtual void KeepOwnedMenuRef(MenuRef menu) = 0;
    virtual void KeepMenuRef(MenuRef menu) = 0;
    virtual void UpdateAfterChange() = 0;
};
