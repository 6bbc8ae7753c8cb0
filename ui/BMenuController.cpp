/*
 * Edits the menu carried by a control and keeps the control's selection on the same item. An edit
 * goes to the menu returned by GetMenu, UpdateAfterChange then lets the control follow, and
 * SetSelectedIndex runs last where the selected item may have moved. Methods that shift items read
 * the old selection and count before the edit, since both are needed to work out the new index.
 * Ownership rests on a child object of the control's widget that holds one menu reference.
 */
#include "ui/BMenuController.h"

#include "ui/BControl.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

constexpr OSType kOwnedMenuTag = FourCharCode("omrf");
constexpr char kOwnerName[] = "vexil.OwnedMenu";

// A child of the control holding one reference to the menu it owns.
class OwnedMenu : public QObject
{
public:
    // Retains nothing: the caller's reference passes to this object.
    OwnedMenu(QWidget* control, MenuRef menu) : QObject(control), mMenu(menu)
    {
        setObjectName(QLatin1String(kOwnerName));
    }
    // Runs when Qt deletes the widget's children or when KeepControlMenu replaces the owner.
    ~OwnedMenu() override { BMenu::ReleaseMenuRef(mMenu); }

private:
    MenuRef mMenu;
};

MenuRef ReadMenu(const BControl& control, OSType tag)
{
    // The status of GetData is ignored, so null is the answer when nothing is written.
    MenuRef menu = nullptr;
    control.GetData(tag, sizeof(menu), &menu, nullptr);
    return menu;
}

} // namespace

namespace vexil {

MenuRef GetControlMenu(const BControl& control, OSType referTag)
{
    MenuRef referred = ReadMenu(control, referTag);
    return referred != nullptr ? referred : ReadMenu(control, kOwnedMenuTag);
}

void KeepControlMenu(BControl& control, OSType referTag, MenuRef menu, bool owned)
{
    QWidget* widget = control.GetControlRef();
    if (widget == nullptr)
        return;
    MenuRef none = nullptr;
    // Read before the slots are overwritten; afterwards the old owned menu could not be compared.
    const MenuRef previous = ReadMenu(control, kOwnedMenuTag);
    control.SetData(owned ? referTag : kOwnedMenuTag, sizeof(none), &none);
    control.SetData(owned ? kOwnedMenuTag : referTag, sizeof(menu), &menu);
    // Taking over the owned menu again keeps the one reference it already holds.
    if (owned && previous == menu)
        return;
    // Giving up ownership also passes here, so the former owned menu loses its reference even when
    // the new one is only referred to.
    delete widget->findChild<OwnedMenu*>(QLatin1String(kOwnerName), Qt::FindDirectChildrenOnly);
    if (owned && menu != nullptr)
        new OwnedMenu(widget, menu);
}

} // namespace vexil

void BMenuController::AttachMenu(const BMenu& menu, uint16_t selected)
{
    SetOwnedMenuRef(menu.GetMenuRef(), selected);
}

void BMenuController::AttachMenuNotOwned(const BMenu& menu, uint16_t selected)
{
    SetMenuRefNotOwned(menu.GetMenuRef(), selected);
}

void BMenuController::LoadMenuFromNib(const BCFString& nibName, const BCFString& menuName, uint16_t selected)
{
    // The temporary BMenu owns nothing, so the new menu outlives it and its one reference goes to
    // the control.
    SetOwnedMenuRef(BMenu(nibName, menuName).GetMenuRef(), selected);
}

bool BMenuController::SelectItemByText(const BCFString& text, uint16_t fallback)
{
    const BMenu menu = GetMenu();
    for (uint16_t i = 1; i <= menu.CountItems(); ++i) {
        if (menu.GetItemText(i).IsEqual(text, false)) {
            SetSelectedIndex(i);
            return true;
        }
    }
    SetSelectedIndex(fallback);
    return false;
}

OSStatus BMenuController::AppendItem(const BCFString& text)
{
    // The literal attribute keeps a text of "-" an ordinary item. Appending shifts no index, so no
    // reselection follows.
    const OSStatus status = GetMenu().AppendItem(text, 0, kMenuItemAttrIgnoreMeta);
    UpdateAfterChange();
    return status;
}

OSStatus BMenuController::InsertItem(const BCFString& text, uint16_t after)
{
    const uint16_t selected = GetSelectedIndex();
    const OSStatus status = GetMenu().InsertItem(text, after, 0, kMenuItemAttrIgnoreMeta);
    UpdateAfterChange();
    // With item 3 selected, inserting after 2 moves it to 4, while inserting after 3 leaves it.
    if (status == 0 && after < selected)
        SetSelectedIndex(uint16_t(selected + 1));
    return status;
}

void BMenuController::DeleteItem(uint16_t index)
{
    const uint16_t selected = GetSelectedIndex();
    const uint16_t before = CountItems();
    GetMenu().DeleteItem(index);
    // An unchanged count means no item was deleted, so the selection must not shift.
    if (CountItems() >= before)
        return;
    UpdateAfterChange();
    if (index < selected)
        SetSelectedIndex(uint16_t(selected - 1));
    else if (index == selected)
        SetSelectedIndex(1);
}

OSStatus BMenuController::SetItemText(uint16_t index, const BCFString& text)
{
    // Checked here because the menu's SetItemText reports no status.
    if (index == 0 || index > CountItems())
        return -50;
    GetMenu().SetItemText(index, text);
    UpdateAfterChange();
    return 0;
}

uint16_t BMenuController::SetItemEnabled(uint16_t index, bool enabled)
{
    GetMenu().SetItemEnabled(index, enabled);
    UpdateAfterChange();
    return GetSelectedIndex();
}

OSStatus BMenuController::CopyItemsFrom(MenuRef source, uint16_t first, uint16_t count, uint16_t after)
{
    const uint16_t selected = GetSelectedIndex();
    const uint16_t before = CountItems();
    GetMenu().CopyItemsFrom(source, first, count, after);
    const uint16_t now = CountItems();
    if (now != before) {
        UpdateAfterChange();
        // The shift is the real growth, not count: with 5 selected, asking for 10 after 2 when
        // only 3 get copied selects 8.
        if (after < selected)
            SetSelectedIndex(uint16_t(selected + (now - before)));
    }
    return 0;
}

OSStatus BMenuController::DeleteItems(uint16_t first, uint16_t count)
{
    const uint16_t selected = GetSelectedIndex();
    const uint16_t before = CountItems();
    GetMenu().DeleteItems(first, count);
    const uint16_t now = CountItems();
    if (now == before)
        return 0;
    UpdateAfterChange();
    // The range as the menu clamped it.
    const uint16_t deleted = uint16_t(before - now);
    const uint16_t from = std::min<uint16_t>(first == 0 ? 1 : first, before);
    const uint16_t last = uint16_t(from + deleted - 1);
    // Deleting 4 from item 3 gives last 6: selection 8 becomes 4, 5 falls back to 1, and 2 stays.
    if (last < selected)
        SetSelectedIndex(uint16_t(selected - deleted));
    else if (from <= selected)
        SetSelectedIndex(1);
    return 0;
}

void BMenuController::SetOwnedMenuRef(MenuRef menu, uint16_t selected)
{
    // Stored first, so the update and the selection act on the new menu.
    KeepOwnedMenuRef(menu);
    UpdateAfterChange();
    SetSelectedIndex(selected);
}

void BMenuController::SetMenuRefNotOwned(MenuRef menu, uint16_t selected)
{
    KeepMenuRef(menu);
    UpdateAfterChange();
    SetSelectedIndex(selected);
}
