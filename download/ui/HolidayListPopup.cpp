/*
 * Keeps a pop-up of holiday lists in step with its menu model and remembers the last real choice
 * in mItem. Build sets both up, and HandleHit compares each hit with mItem, so Attach and Build
 * come first.
 */
#include "download/ui/HolidayListPopup.h"

#include "download/ui/DialDataForms.h"
#include "quotes/QuoteMenus.h"
#include "ui/BCarbonEvent.h"

void HolidayListPopup::Attach(int32_t id, WindowRef window)
{
    mPopup.AttachByID(id, window);
    mPopup.InstallHitHandler();
}

void HolidayListPopup::Build(const BCFString& selected)
{
    mMenu = BuildHolidayFilesMenu(true, true);
    mPopup.SetOwnedMenuRefData(vexil::MakePopupMenuFrom(mMenu));
    mItem = 1;
    if (selected.IsNotEmpty())
    {
        for (int32_t item = 2; item <= mMenu.GetCount(); ++item)
        {
            const vexil::MenuItem* entry = mMenu.GetItem(item - 1);
            // Separators and command items are passed over, so a list name equal to a command's
            // text cannot select the command.
            if (entry != nullptr && !entry->separator && entry->command == 0 && entry->text == selected)
            {
                mItem = uint16_t(item);
                break;
            }
        }
    }
    mPopup.SetSelectedItem(mItem);
}

bool HolidayListPopup::HandleHit(ControlRef control)
{
    if (control != mPopup.GetControlRef())
        return false;
    const int32_t chosen = mPopup.GetSelectedItem();
    // Pop-up items count from 1, the menu's from 0.
    const int32_t kept = ResolveFilesMenuChoice(mMenu, mItem - 1, chosen - 1) + 1;
    if (kept != chosen)
    {
        const vexil::MenuItem* entry = mMenu.GetItem(chosen - 1);
        mPopup.SetSelectedItem(uint16_t(kept));
        if (entry != nullptr && entry->command != 0)
            BCarbonEvent::ProcessCommand(entry->command);
    }
    mItem = uint16_t(kept);
    return true;
}

BCFString HolidayListPopup::GetSelectedList() const
{
    const int32_t item = mPopup.GetSelectedItem();
    const vexil::MenuItem* entry = mMenu.GetItem(item - 1);
    return item <= 1 || entry == nullptr || entry->separator || entry->command != 0 ? BCFString() : entry->text;
}
