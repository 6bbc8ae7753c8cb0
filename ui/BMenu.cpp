/*
 * Wraps menu models behind bare MenuRef pointers and shows them as Qt pop-up menus. A retain table
 * in the process context holds the owner of each menu made here with a count of references; Adopt
 * enters a menu with a count of 1 and ReleaseMenuRef drops it at 0. Item numbers run from 1, and
 * ItemAt turns them into the model's positions from 0. The BMenu methods act on mMenu, partly
 * through the static MenuRef functions. To pop up, a temporary QMenu is filled from the model and
 * run, and the chosen action is mapped back to its item number.
 */
#include "ui/BMenu.h"

#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "ui/BNibRegistry.h"
#include "ui/MenuPopUp.h"
#include "ui/QtMenuAdapter.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPoint>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

using vexil::MenuItem;
using vexil::MenuModel;

namespace {

using vexil::kParamErr;
constexpr OSStatus kMenuPropertyNotFoundErr = -5603;
using vexil::kFnfErr;

// The menus made here, each with its owner and the number of references given out.
struct MenuRetainTable
{
    // The count is kept apart from the shared_ptr's own: it follows the bare references alone, and
    // dropping the entry ends the model unless an item or an open menu still shares it.
    struct Entry
    {
        std::shared_ptr<MenuModel> owner;
        int32_t count = 0;
    };
    std::unordered_map<MenuModel*, Entry> entries;
};

MenuRetainTable& RetainTable()
{
    return vexil::ProcessContext::Current().Get<MenuRetainTable>();
}

MenuRef Adopt(std::shared_ptr<MenuModel> owner)
{
    MenuModel* menu = owner.get();
    if (menu != nullptr)
        RetainTable().entries[menu] = MenuRetainTable::Entry{std::move(owner), 1};
    return menu;
}

// The item from 1; nullptr when missing.
MenuItem* ItemAt(MenuRef menu, uint16_t index)
{
    return menu != nullptr && index > 0 ? menu->GetItem(int32_t(index) - 1) : nullptr;
}

// A lone "-" stands for a separator unless kMenuItemAttrIgnoreMeta is set. A separator is never
// enabled and drops the text and command it was given.
MenuItem NewItem(const BCFString& text, OSType command, uint32_t attributes)
{
    MenuItem item;
    const bool literal = (attributes & kMenuItemAttrIgnoreMeta) != 0;
    item.separator = (attributes & kMenuItemAttrSeparator) != 0 || (!literal && text == BCFString("-"));
    item.enabled = !item.separator && (attributes & kMenuItemAttrDisabled) == 0;
    if (!item.separator) {
        item.text = text;
        item.command = command;
        item.showLiterally = literal;
    }
    return item;
}

// Whether command is met first in menu itself (true), first in a submenu (false), or
// nowhere (nullopt); a submenu is searched where its item hangs.
std::optional<bool> FindCommandInOrder(const MenuModel& menu, OSType command, int32_t& index, int32_t depth)
{
    // A menu hung under one of its own descendants would loop forever.
    constexpr int32_t kMaxDepth = 16;
    // The first hit in reading order settles it. If item 1 has a submenu holding the command and
    // item 2 has it too, the answer is false, and FindItemByCommand gives 0.
    for (int32_t i = 0; i < menu.GetCount(); ++i) {
        const MenuItem& item = *menu.GetItem(i);
        if (item.separator)
            continue;
        if (item.command == command) {
            index = i;
            return true;
        }
        if (item.submenu != nullptr && depth < kMaxDepth) {
            int32_t ignored = 0;
            if (FindCommandInOrder(*item.submenu, command, ignored, depth + 1).has_value())
                return false;
        }
    }
    return std::nullopt;
}

// first and count limited to the c items of from, as copying and deleting take them.
bool ClampRange(uint16_t c, uint16_t& first, uint16_t& count)
{
    // Items count from 1, and 0 is taken as 1. Of 5 items, first 4 and count 10 give 4 + 10 - 1 =
    // 13 > 5, so count becomes 2; first 9 becomes 5.
    if (first == 0)
        first = 1;
    first = std::min(first, c);
    // Summed in 32 bits, since first and count together can pass 65535.
    if (int32_t(first) + count - 1 > c)
        count = uint16_t(c - first + 1);
    // On an empty menu first ends at 0, so the caller must stop on false.
    return c > 0 && count > 0;
}

// A Qt menu of the model's items; actions()[i] stands for item i + 1.
void FillMenu(QMenu& qmenu, const std::shared_ptr<MenuModel>& model)
{
    for (int32_t i = 0; i < model->GetCount(); ++i) {
        const MenuItem& item = *model->GetItem(i);
        if (item.separator) {
            qmenu.addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (item.submenu != nullptr) {
            auto* submenu = new QMenu(vexil::MenuItemTitle(item), &qmenu);
            vexil::BindMenu(*submenu, item.submenu);
            action = submenu->menuAction();
            qmenu.addAction(action);
        } else {
            action = qmenu.addAction(vexil::MenuItemTitle(item));
        }
        action->setEnabled(item.enabled);
        // Checkable comes first, because setChecked does nothing on an action that isn't;
        // unchecked items stay plain actions.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        vexil::SetMenuItemIcon(*action, item);
    }
}

// Gives 0 when nothing was chosen, and also when the action belongs to a submenu, since the top
// level's actions alone are searched.
uint16_t ChosenItem(const QMenu& qmenu, const QAction* chosen)
{
    const qsizetype index = chosen != nullptr ? qmenu.actions().indexOf(chosen) : -1;
    return index >= 0 ? uint16_t(index + 1) : 0;
}

} // namespace

BMenu::BMenu(const BCFString& nibName, const BCFString& menuName) : mMenu(nullptr)
{
    LoadFromNib(nibName, menuName);
}

void BMenu::LoadFromNib(const BCFString& nibName, const BCFString& menuName)
{
    std::shared_ptr<MenuModel> menu = BNib::CreateMenu(nibName, menuName);
    if (menu == nullptr)
        BException::Throw(kFnfErr);
    mMenu = Adopt(std::move(menu));
}

uint16_t BMenu::FindItemByCommand(OSType command) const
{
    int32_t index = 0;
    // Command 0 marks an item without one, so searching for it would hit the first plain item.
    if (mMenu == nullptr || command == 0)
        return 0;
    const std::optional<bool> own = FindCommandInOrder(*mMenu, command, index, 0);
    return own.value_or(false) ? uint16_t(index + 1) : 0;
}

OSType BMenu::GetItemCommandID(uint16_t index) const
{
    const MenuItem* item = ItemAt(mMenu, index);
    return item != nullptr ? item->command : 0;
}

OSStatus BMenu::SetItemCommandID(uint16_t index, OSType command)
{
    MenuItem* item = ItemAt(mMenu, index);
    if (item == nullptr)
        return kParamErr;
    item->command = command;
    return 0;
}

uint32_t BMenu::GetItemRefCon(uint16_t index) const
{
    const MenuItem* item = ItemAt(mMenu, index);
    return item != nullptr ? item->refCon : 0;
}

OSStatus BMenu::SetItemRefCon(uint16_t index, uint32_t refCon)
{
    MenuItem* item = ItemAt(mMenu, index);
    if (item == nullptr)
        return kParamErr;
    item->refCon = refCon;
    return 0;
}

OSStatus BMenu::GetItemProperty(uint16_t index, OSType tag, uint32_t size, void* buffer, uint32_t* actualSize) const
{
    const MenuItem* item = ItemAt(mMenu, index);
    if (item == nullptr)
        return kParamErr;
    const auto found = item->properties.find(tag);
    if (found == item->properties.end())
        return kMenuPropertyNotFoundErr;
    // Copies at most size bytes but reports the full length. For 12 bytes stored and a size of 4,
    // 4 are copied and actualSize is 12; a call with a null buffer asks for the length alone.
    const auto& bytes = found->second;
    if (buffer != nullptr)
        std::memcpy(buffer, bytes.data(), std::min<size_t>(size, bytes.size()));
    if (actualSize != nullptr)
        *actualSize = uint32_t(bytes.size());
    return 0;
}

OSStatus BMenu::SetItemProperty(uint16_t index, OSType tag, uint32_t size, const void* data)
{
    MenuItem* item = ItemAt(mMenu, index);
    // Null data is accepted with size 0, which stores an empty property; GetItemProperty then
    // finds it with length 0.
    if (item == nullptr || (data == nullptr && size > 0))
        return kParamErr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    item->properties[tag].assign(bytes, bytes + size);
    return 0;
}

IconRef BMenu::GetItemIconHandle(uint16_t index) const
{
    const MenuItem* item = ItemAt(mMenu, index);
    // The cast isn't checked at run time, so an item's icon must really hold a QIcon, as
    // SetItemIconRef stores.
    return item == nullptr ? nullptr : std::static_pointer_cast<const QIcon>(item->icon);
}

OSStatus BMenu::SetItemIconRef(uint16_t index, IconRef icon)
{
    MenuItem* item = ItemAt(mMenu, index);
    if (item == nullptr)
        return kParamErr;
    item->icon = std::move(icon);
    return 0;
}

void BMenu::Retain()
{
    RetainMenuRef(mMenu);
}

void BMenu::Release()
{
    ReleaseMenuRef(mMenu);
}

void BMenu::SetThemeFont(uint16_t themeFont)
{
    if (mMenu == nullptr)
        return;
    // The whole menu, items added later included.
    mMenu->SetSmallFont(themeFont == kThemeSmallSystemFont || themeFont == kThemeSmallEmphasizedSystemFont);
}

OSStatus BMenu::AppendItem(const BCFString& text, OSType command, uint32_t attributes)
{
    return AppendMenuRefItem(mMenu, text, command, attributes);
}

void BMenu::AppendItems(const std::vector<BCFString>& texts)
{
    for (const BCFString& text : texts) {
        // Empty text makes a separator, while the attribute keeps a text of "-" as an ordinary
        // item.
        if (!text.IsNotEmpty())
            AppendSeparator();
        else
            AppendItem(text, 0, kMenuItemAttrIgnoreMeta);
    }
}

OSStatus BMenu::InsertItem(const BCFString& text, uint16_t after, OSType command, uint32_t attributes)
{
    return InsertMenuRefItem(mMenu, text, after, command, attributes);
}

void BMenu::SetItemSubmenu(uint16_t index, MenuRef submenu, bool release)
{
    MenuItem* item = ItemAt(mMenu, index);
    if (item == nullptr || submenu == mMenu)
        return;
    // Shared before the release: for a menu in the retain table the item then holds the owner
    // itself, so giving up the caller's reference doesn't end the submenu.
    item->submenu = submenu != nullptr ? ShareMenuRef(submenu) : nullptr;
    if (release)
        ReleaseMenuRef(submenu);
}

void BMenu::CheckItem(uint16_t index, bool checked)
{
    if (MenuItem* item = ItemAt(mMenu, index))
        item->checked = checked;
}

uint16_t BMenu::PopUpSelect(int16_t top, int16_t left, uint16_t initialItem)
{
    if (mMenu == nullptr)
        return 0;
    QMenu qmenu;
    // Keeps a menu from the retain table alive while it is open, should a command release it.
    const std::shared_ptr<MenuModel> model = ShareMenuRef(mMenu);
    FillMenu(qmenu, model);
    const QList<QAction*> actions = qmenu.actions();
    QAction* initial = initialItem > 0 && initialItem <= actions.size() ? actions[initialItem - 1] : nullptr;
    return ChosenItem(qmenu, vexil::ExecPopUpMenu(qmenu, model, QPoint(left + 1, top), initial));
}

uint16_t BMenu::PopUpContextual(float x, float y, bool release)
{
    if (mMenu == nullptr)
        return 0;
    // Set inside the block, so the QMenu and the shared model are gone before Release may end the
    // menu.
    uint16_t chosen = 0;
    {
        QMenu qmenu;
        const std::shared_ptr<MenuModel> model = ShareMenuRef(mMenu);
        FillMenu(qmenu, model);
        chosen = ChosenItem(qmenu, vexil::ExecPopUpMenu(qmenu, model, QPoint(int(x), int(y))));
    }
    if (release)
        Release();
    return chosen;
}

// ---- Bare menus

MenuRef BMenu::NewMenuRef(int16_t menuID, uint32_t)
{
    auto menu = std::make_shared<MenuModel>();
    menu->SetMenuID(menuID);
    return Adopt(std::move(menu));
}

uint16_t BMenu::CountMenuRefItems(MenuRef menu)
{
    return menu != nullptr ? uint16_t(std::min<int32_t>(menu->GetCount(), UINT16_MAX)) : 0;
}

BCFString BMenu::GetMenuRefItemText(MenuRef menu, uint16_t index)
{
    const MenuItem* item = ItemAt(menu, index);
    return item != nullptr && !item->separator ? item->text : BCFString();
}

void BMenu::AppendMenuRefSeparator(MenuRef menu)
{
    AppendMenuRefItem(menu, BCFString("-"), 0, 0);
}

void BMenu::DeleteMenuRefItem(MenuRef menu, uint16_t index)
{
    if (ItemAt(menu, index) != nullptr)
        menu->RemoveItem(int32_t(index) - 1);
}

// Writes the text alone: "-" doesn't turn the item into a separator, as it would through NewItem.
void BMenu::SetMenuRefItemText(MenuRef menu, uint16_t index, const BCFString& text)
{
    if (MenuItem* item = ItemAt(menu, index))
        item->text = text;
}

void BMenu::CheckOnlyMenuRefItem(MenuRef menu, uint16_t index)
{
    if (menu == nullptr)
        return;
    // i + 1 is the item number, so index 3 checks the third item and unchecks the rest, and 0
    // unchecks all.
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        menu->GetItem(i)->checked = i + 1 == index;
}

void BMenu::UncheckMenuRefItem(MenuRef menu, uint16_t index)
{
    if (MenuItem* item = ItemAt(menu, index))
        item->checked = false;
}

void BMenu::DisableMenuRefItem(MenuRef menu, uint16_t index)
{
    SetMenuRefItemEnabled(menu, index, false);
}

void BMenu::EnableMenuRefItem(MenuRef menu, uint16_t index)
{
    SetMenuRefItemEnabled(menu, index, true);
}

void BMenu::SetMenuRefItemEnabled(MenuRef menu, uint16_t index, bool enabled)
{
    if (MenuItem* item = ItemAt(menu, index))
        item->enabled = enabled;
}

int16_t BMenu::GetMenuRefID(MenuRef menu)
{
    return menu != nullptr ? menu->GetMenuID() : 0;
}

void BMenu::SetMenuRefID(MenuRef menu, int16_t id)
{
    if (menu != nullptr)
        menu->SetMenuID(id);
}

OSStatus BMenu::AppendMenuRefItem(MenuRef menu, const BCFString& text, OSType command, uint32_t attributes)
{
    // Inserting after the last item appends; a null menu counts 0 items and is refused there.
    return InsertMenuRefItem(menu, text, CountMenuRefItems(menu), command, attributes);
}

OSStatus BMenu::InsertMenuRefItem(MenuRef menu, const BCFString& text, uint16_t after, OSType command,
                                  uint32_t attributes)
{
    if (menu == nullptr)
        return kParamErr;
    // The number of the item before is the new item's position from 0: after 2 makes item 3, after
    // 0 item 1.
    menu->InsertItem(int32_t(after), NewItem(text, command, attributes));
    return 0;
}

void BMenu::InsertMenuRefSeparator(MenuRef menu, uint16_t after)
{
    InsertMenuRefItem(menu, BCFString("-"), after, 0, 0);
}

void BMenu::CopyMenuRefItems(MenuRef source, MenuRef destination, uint16_t first, uint16_t count, uint16_t after)
{
    if (source == nullptr || destination == nullptr || !ClampRange(CountMenuRefItems(source), first, count))
        return;
    after = std::min(after, CountMenuRefItems(destination));
    // Copied first, so that copying a menu into itself reads the items as they were.
    std::vector<MenuItem> items;
    for (uint16_t i = 0; i < count; ++i)
        items.push_back(*source->GetItem(int32_t(first) - 1 + i));
    // Each insert goes one place further, which keeps the order: three items after 2 become items
    // 3, 4 and 5.
    for (uint16_t i = 0; i < count; ++i)
        destination->InsertItem(int32_t(after) + i, std::move(items[i]));
}

void BMenu::DeleteMenuRefItems(MenuRef menu, uint16_t first, uint16_t count)
{
    if (menu == nullptr || !ClampRange(CountMenuRefItems(menu), first, count))
        return;
    // The items behind move up, so the same position is removed each time: deleting 2 items from 3
    // on takes 3 and the former 4.
    for (uint16_t i = 0; i < count; ++i)
        menu->RemoveItem(int32_t(first) - 1);
}

void BMenu::DisableAllMenuRefItems(MenuRef menu)
{
    for (uint16_t i = 1; i <= CountMenuRefItems(menu); ++i)
        DisableMenuRefItem(menu, i);
}

void BMenu::EnableAllMenuRefItems(MenuRef menu)
{
    for (uint16_t i = 1; i <= CountMenuRefItems(menu); ++i)
        EnableMenuRefItem(menu, i);
}

void BMenu::RetainMenuRef(MenuRef menu)
{
    auto& entries = RetainTable().entries;
    if (auto it = entries.find(menu); it != entries.end())
        ++it->second.count;
}

void BMenu::ReleaseMenuRef(MenuRef menu)
{
    auto& entries = RetainTable().entries;
    // Dropping the entry lets go of the table's hold; the pointer must not be used afterwards
    // unless something else shares the model.
    if (auto it = entries.find(menu); it != entries.end() && --it->second.count <= 0)
        entries.erase(it);
}

std::shared_ptr<MenuModel> BMenu::ShareMenuRef(MenuRef menu)
{
    auto& entries = RetainTable().entries;
    if (auto it = entries.find(menu); it != entries.end())
        return it->second.owner;
    // A menu not in the table isn't owned here, so the pointer deletes nothing and its maker must
    // keep it alive as long as it is shared.
    return std::shared_ptr<MenuModel>(menu, [](MenuModel*) {});
}

MenuRef vexil::MakePopupMenuFrom(const MenuModel& model)
{
    // The copy goes into the new model in place, so its address, the key in the retain table,
    // stays the same.
    BMenu menu(BMenu::NewMenuRef(0, 0));
    *menu.GetMenuRef() = model;
    return menu.GetMenuRef();
}
