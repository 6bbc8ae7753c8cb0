#include "ui/BPopupMenu.h"

#include "ui/QtStrings.h"

#include <QComboBox>
#include <QIcon>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

namespace {

constexpr OSType kPopupMenuHandleTag = FourCharCode("mhan");

// Rebuilds the rows of a pop-up from menu, one row per item, separators included,
// keeping the current row where it still exists. No signal reaches the hit handler.
bool IsSeparatorRow(const QComboBox& popup, int row)
{
    return popup.itemData(row, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator");
}

// Whether the pop-up already lists the menu's items as FollowMenu would.
bool ListsMenu(const QComboBox& popup, MenuRef menu)
{
    const uint16_t count = BMenu::CountMenuRefItems(menu);
    if (popup.count() != count)
        return false;
    const auto* rows = qobject_cast<const QStandardItemModel*>(popup.model());
    for (uint16_t i = 0; i < count; ++i) {
        const vexil::MenuItem& item = *menu->GetItem(i);
        if (item.separator != IsSeparatorRow(popup, i))
            return false;
        if (item.separator)
            continue;
        if (popup.itemText(i) != vexil::ToQString(item.text) ||
            (rows != nullptr && rows->item(i)->isEnabled() != item.enabled))
            return false;
        const QIcon shown = popup.itemIcon(i);
        if (item.icon != nullptr ? shown.cacheKey() != std::static_pointer_cast<const QIcon>(item.icon)->cacheKey()
                                 : !shown.isNull())
            return false;
    }
    return true;
}

void FollowMenu(QComboBox& popup, MenuRef menu)
{
    // Filling the pop-up again would repaint it and drop its open list for nothing.
    if (ListsMenu(popup, menu))
        return;
    const QSignalBlocker blocker(popup);
    const int current = popup.currentIndex();
    popup.clear();
    const uint16_t count = BMenu::CountMenuRefItems(menu);
    for (uint16_t i = 1; i <= count; ++i) {
        const vexil::MenuItem& item = *menu->GetItem(i - 1);
        if (item.separator) {
            popup.insertSeparator(popup.count());
            continue;
        }
        popup.addItem(vexil::ToQString(item.text));
        // Menus whose items are pictures (marker shapes) show them in the pop-up too.
        if (item.icon != nullptr)
            popup.setItemIcon(popup.count() - 1, *std::static_pointer_cast<const QIcon>(item.icon));
        if (auto* rows = qobject_cast<QStandardItemModel*>(popup.model()); rows != nullptr && !item.enabled)
            rows->item(popup.count() - 1)->setEnabled(false);
    }
    popup.setCurrentIndex(std::min(current, popup.count() - 1));
}

} // namespace

void BPopupMenu::SetSelectedItem(uint16_t index)
{
    UpdateRange();
    // An index past the items selects none; the value held is the one remembered.
    SetValue(index, false);
    SetPreviousValue(GetValue());
    BMenu::CheckOnlyMenuRefItem(GetMenuRefData(), GetSelectedItem());
}

void BPopupMenu::ClearSelection()
{
    UpdateRange();
    SetMinimum(0);
    SetValue(0, true);
}

MenuRef BPopupMenu::GetMenuRefData() const
{
    return vexil::GetControlMenu(*this, kPopupMenuHandleTag);
}

void BPopupMenu::SetOwnedMenuRefData(MenuRef menu)
{
    vexil::KeepControlMenu(*this, kPopupMenuHandleTag, menu, true);
}

void BPopupMenu::SetMenuHandleData(MenuRef menu)
{
    vexil::KeepControlMenu(*this, kPopupMenuHandleTag, menu, false);
}

void BPopupMenu::UpdateRange()
{
    MenuRef menu = GetMenuRefData();
    if (auto* popup = qobject_cast<QComboBox*>(GetControlRef()))
        FollowMenu(*popup, menu);
    const uint16_t count = BMenu::CountMenuRefItems(menu);
    SetMinMax(count > 0 ? 1 : 0, count);
}
