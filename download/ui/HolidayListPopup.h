#pragma once
// A holiday-list pop-up: "None", the holidays database's lists, and "Show Holidays
// Window", whose choice opens that window and keeps the previous choice. A list that
// is gone shows as "None". Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"
#include "ui/BPopupMenu.h"

class HolidayListPopup
{
public:
    // Binds the pop-up control id of window and listens to its hits.
    void Attach(int32_t id, WindowRef window);
    // Rebuilds the menu from the database and selects the list named selected
    // (ignoring case), else "None".
    void Build(const BCFString& selected);
    // A hit of control: true when it was this pop-up (the choice is handled).
    bool HandleHit(ControlRef control);
    // The chosen list's name; empty for "None".
    BCFString GetSelectedList() const;
    BPopupMenu& GetPopup() { return mPopup; }

private:
    BPopupMenu mPopup;
    vexil::MenuModel mMenu;
    uint16_t mItem = 1;
};
