/*
 * Stores a menu as a plain list of items addressed by position. The append methods fill a fresh
 * item and answer its index, while the setters go through GetItem, so its range check covers them
 * all. Inserting or removing shifts the items behind, so an index kept by a caller may then mean
 * another item.
 */
#include "foundation/MenuModel.h"

#include <algorithm>
#include <utility>

namespace vexil {

int32_t MenuModel::AppendItem(const BCFString& text, OSType command)
{
    MenuItem item;
    item.text = text;
    item.command = command;
    mItems.push_back(std::move(item));
    return GetCount() - 1;
}

int32_t MenuModel::AppendSeparator()
{
    MenuItem item;
    item.separator = true;
    // Items start out enabled, so a separator has to be switched off explicitly.
    item.enabled = false;
    mItems.push_back(std::move(item));
    return GetCount() - 1;
}

int32_t MenuModel::AppendSubmenu(const BCFString& text, std::shared_ptr<MenuModel> submenu)
{
    MenuItem item;
    item.text = text;
    item.submenu = std::move(submenu);
    mItems.push_back(std::move(item));
    return GetCount() - 1;
}

int32_t MenuModel::InsertItem(int32_t index, MenuItem item)
{
    // With 3 items, index 9 becomes 3 and appends, and -1 becomes 0 and goes to the front.
    index = std::clamp(index, 0, GetCount());
    mItems.insert(mItems.begin() + index, std::move(item));
    return index;
}

void MenuModel::RemoveItem(int32_t index)
{
    if (index >= 0 && index < GetCount())
        mItems.erase(mItems.begin() + index);
}

MenuItem* MenuModel::GetItem(int32_t index)
{
    // The pointer leads into the vector's storage, so it must not be kept across a call that adds
    // or removes items.
    return index >= 0 && index < GetCount() ? &mItems[size_t(index)] : nullptr;
}

const MenuItem* MenuModel::GetItem(int32_t index) const
{
    return index >= 0 && index < GetCount() ? &mItems[size_t(index)] : nullptr;
}

int32_t MenuModel::FindCommand(OSType command) const
{
    // 0 stands for no command and is what submenu items carry, so searching for it would find an
    // unrelated item.
    if (command == 0)
        return -1;
    // Disabled and hidden items are found too, but submenus are not searched.
    for (int32_t i = 0; i < GetCount(); ++i)
        if (!mItems[size_t(i)].separator && mItems[size_t(i)].command == command)
            return i;
    return -1;
}

void MenuModel::SetItemText(int32_t index, const BCFString& text)
{
    if (MenuItem* item = GetItem(index))
        item->text = text;
}

void MenuModel::SetItemEnabled(int32_t index, bool enabled)
{
    if (MenuItem* item = GetItem(index))
        item->enabled = enabled;
}

void MenuModel::SetItemChecked(int32_t index, bool checked)
{
    if (MenuItem* item = GetItem(index))
        item->checked = checked;
}

void MenuModel::SetItemHidden(int32_t index, bool hidden)
{
    if (MenuItem* item = GetItem(index))
        item->hidden = hidden;
}

void MenuModel::SetItemKeys(int32_t index, std::vector<MenuKey> keys)
{
    if (MenuItem* item = GetItem(index))
        item->keys = std::move(keys);
}

} // namespace vexil
