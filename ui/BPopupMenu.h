#pragma once
// A pop-up button: its value is the selected item from 1 (0 none), its range spans
// the menu's items (1 to count, or 0 to 0 for an empty menu), and its rows follow
// the menu after every change made through its BMenuController side.

#include "ui/BControl.h"
#include "ui/BMenuController.h"

class BPopupMenu : public BControl, public BMenuController
{
public:
    using BControl::BControl;

    // Whether the current item carries a check mark (control data 'chck').
    void SetCheckCurrent(bool check) { SetBoolData(FourCharCode("chck"), check); }
    // The control value as an unsigned 16-bit item index (0 none).
    uint16_t GetSelectedItem() const { return uint16_t(GetValue()); }
    // Selects index without reporting it and checks only that item.
    void SetSelectedItem(uint16_t index);
    // No item selected, not reported.
    void ClearSelection();
    // The menu referred to ('mhan'), else the owned one ('omrf'); nullptr for none.
    MenuRef GetMenuRefData() const;
    // The control takes menu over (the menu it owned before is released).
    void SetOwnedMenuRefData(MenuRef menu);
    // The control refers to menu, which stays the caller's.
    void SetMenuHandleData(MenuRef menu);
    // The rows follow the menu; minimum 1 and maximum the item count, or both 0.
    void UpdateRange();

    int32_t GetTrackedValue() const override { return GetSelectedItem(); }

    uint16_t GetSelectedIndex() const override { return GetSelectedItem(); }
    void SetSelectedIndex(uint16_t index) override { SetSelectedItem(index); }
    MenuRef GetControlMenuRef() const override { return GetMenuRefData(); }
    void KeepOwnedMenuRef(MenuRef menu) override { SetOwnedMenuRefData(menu); }
    void KeepMenuRef(MenuRef menu) override { SetMenuHandleData(menu); }
    void UpdateAfterChange() override { UpdateRange(); }
};
