#include "app/ui/CFileBrowserPopupMenu.h"

#include "app/ui/DatabaseMenus.h"
#include "app/ui/DocumentOpeners.h"
#include "foundation/AliasRecord.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/MenuPopUp.h"
#include "ui/QtEventTarget.h"
#include "ui/QtStrings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kPopupNoneStringID = 110012;
// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

// An item of the pop-up's menu that makes a choice: a document or folder carrying
// the pop-up's command and its file reference, or the item that clears the choice
// (its reference empty).
struct ChoosableItem
{
    vexil::MenuModel* menu = nullptr;
    int32_t index = 0;
    fs::path ref;
};

// The choosable items of menu and its submenus, in the order the menu shows them;
// submenus still waiting for their first showing are filled on the way. An item that
// opens a submenu is chosen through its submenu's items.
void CollectChoosable(vexil::MenuModel* menu, OSType command, std::vector<ChoosableItem>& items, int depth = 0)
{
    if (menu == nullptr || depth > 32)
        return;
    vexil::FillPendingSubmenu(menu);
    for (int32_t index = 0; index < menu->GetCount(); ++index)
    {
        const vexil::MenuItem& item = *menu->GetItem(index);
        if (item.separator || item.hidden)
            continue;
        if (item.submenu != nullptr)
        {
            CollectChoosable(item.submenu.get(), command, items, depth + 1);
            continue;
        }
        if (!item.enabled)
            continue;
        if (item.command == command)
        {
            fs::path ref = GetMenuItemFileRefAt(menu, uint16_t(index + 1));
            if (!ref.empty())
                items.push_back({menu, index, std::move(ref)});
        }
        else if (item.command == kChooseNoFileCommand && item.refCon == command)
            items.push_back({menu, index, fs::path()});
    }
}

// The position of the chosen item among items; -1 when it is not one of them.
int32_t ChosenPosition(const std::vector<ChoosableItem>& items, Handle chosen)
{
    const fs::path current = chosen != nullptr ? ResolveAliasToFSRef(chosen) : fs::path();
    for (size_t at = 0; at < items.size(); ++at)
        if (items[at].ref.empty() ? current.empty() : !current.empty() && IsSameFSRef(items[at].ref, current))
            return int32_t(at);
    return -1;
}

// The item's command, sent as a choice from the menu sends it.
void SendChoice(const ChoosableItem& item)
{
    HICommand command;
    command.commandID = item.menu->GetItem(item.index)->command;
    command.menu = item.menu;
    command.menuItemIndex = item.index;
    BCarbonEvent::ProcessCommand(command);
}

} // namespace

// The toolkit's pop-up lists items flat and changes its face by itself. Here a click,
// the space key, F4 or Alt with an arrow open the database's menu with its submenus;
// the arrows, the wheel and typed letters choose an item of that menu through its
// command, as the menu does, so the face never shows anything but the choice.
// Return, Enter, Escape and Tab go on to the window (a sheet's buttons, the focus).
class CFileBrowserPopupMenu::ControlFilter : public QObject
{
public:
    explicit ControlFilter(CFileBrowserPopupMenu& owner) : mOwner(owner) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            mOwner.ShowMenu();
            return true;
        case QEvent::Wheel:
            Wheel(*static_cast<QWheelEvent*>(event));
            return true;
        case QEvent::KeyPress:
            return Key(*static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    void Wheel(const QWheelEvent& wheel)
    {
        const QPoint delta = wheel.angleDelta();
        mWheel += delta.y() != 0 ? delta.y() : delta.x();
        const int notches = mWheel / kWheelNotch;
        mWheel -= notches * kWheelNotch;
        // Turned away from the user, the wheel goes up the list.
        if (notches != 0)
            mOwner.ChooseByStep(-notches);
    }

    bool Key(const QKeyEvent& key)
    {
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        const bool alt = modifiers == Qt::AltModifier;
        const bool plain = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
        switch (key.key())
        {
        case Qt::Key_Space:
        case Qt::Key_F4:
        case Qt::Key_Select:
            if (!plain)
                return false;
            mOwner.ShowMenu();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (alt)
                mOwner.ShowMenu();
            else if (plain)
                mOwner.ChooseByStep(key.key() == Qt::Key_Down ? 1 : -1);
            return alt || plain;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (plain)
                mOwner.ChooseByStep(key.key() == Qt::Key_PageDown ? 1 : -1);
            return plain;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (plain)
                mOwner.ChooseByStep(key.key() == Qt::Key_End ? std::numeric_limits<int32_t>::max()
                                                             : std::numeric_limits<int32_t>::min());
            return plain;
        default:
            break;
        }
        const QString text = key.text();
        if (!plain || text.isEmpty() || !text.at(0).isPrint())
            return false;
        Type(text);
        return true;
    }

    // Letters typed in quick succession name one item; after a pause they start again.
    void Type(const QString& text)
    {
        const bool goesOn = mTyping.isValid() && mTyping.elapsed() < QApplication::keyboardInputInterval();
        mTyping.start();
        mTyped = goesOn ? mTyped + text : text;
        if (mOwner.ChooseByPrefix(vexil::ToBCFString(mTyped), mTyped.size() > 1))
            return;
        // A letter that does not continue the name starts a new one.
        mTyped = text;
        if (goesOn)
            mOwner.ChooseByPrefix(vexil::ToBCFString(mTyped), false);
    }

    CFileBrowserPopupMenu& mOwner;
    int mWheel = 0;
    QString mTyped;
    QElapsedTimer mTyping;
};

CFileBrowserPopupMenu::CFileBrowserPopupMenu() = default;

CFileBrowserPopupMenu::~CFileBrowserPopupMenu()
{
    mDatabaseHandler.Remove();
    mCommandHandler.Remove();
}

void CFileBrowserPopupMenu::AttachToControl(ControlRef popup, Handle chosenAlias, bool saveLocation, OSType command)
{
    mPopup.Attach(popup);
    mChosen.Adopt(StHandleHolder::Duplicate(chosenAlias));
    mSaveLocation = saveLocation;
    mCommand = command;
    UpdatePopupTitle();
    if (popup != nullptr)
    {
        mControlFilter = std::make_unique<ControlFilter>(*this);
        popup->installEventFilter(mControlFilter.get());
        // Shown so that a look over the window's controls finds what pops up a menu.
        popup->setProperty("popsUpMenu", true);
        if (EventTargetRef target = vexil::GetWindowEventTarget(popup->window()))
        {
            mCommandHandler.Set(this, &CFileBrowserPopupMenu::HandleCommand);
            mCommandHandler.InstallOne(*target, kEventClassCommand, kEventCommandProcess);
        }
    }
    mDatabaseHandler.Set(this, &CFileBrowserPopupMenu::HandleDatabaseChanged);
    mDatabaseHandler.InstallOne(vexil::GetApplicationEventTarget(), kEventClassCRVN, GetDatabaseCode());
}

void CFileBrowserPopupMenu::ChooseFolder(const fs::path& ref)
{
    std::error_code ec;
    if (!ref.empty() && fs::exists(fs::symlink_status(ref, ec)))
    {
        mChosen.Adopt(vexil::NewAliasRecordHandle(ref));
        SetFirstItemText(GetFSRefName(ref));
    }
    else
    {
        mChosen.Adopt(nullptr);
        SetFirstItemText(GetLabel());
    }
    mPopup.SetSelectedItem(1);
    if (ControlRef control = mPopup.GetControlRef())
        BControl::SendHitAndEdited(control);
}

void CFileBrowserPopupMenu::ShowDatabase()
{
    vexil::ShowFileBrowser(0);
}

MenuRef CFileBrowserPopupMenu::MakeMenu(const BCFString&)
{
    return BMenu::NewMenuRef(0, 0);
}

MenuRef CFileBrowserPopupMenu::FillMenu(const BCFString&, const fs::path*)
{
    return BMenu::NewMenuRef(0, 0);
}

MenuRef CFileBrowserPopupMenu::MakePopup(const BCFString& shownName)
{
    if (!mSaveLocation)
        return MakeMenu(shownName);
    MenuRef menu = FillMenu(shownName, nullptr);
    BMenu(menu).InsertItem(LocalizedString("File Browser", "Choose Save Location:"), 4, 0,
                           kMenuItemAttrIgnoreMeta | kMenuItemAttrDisabled);
    return menu;
}

void CFileBrowserPopupMenu::UpdatePopupTitle()
{
    BCFString shown = mChosen.Get() != nullptr ? GetAliasFileName(mChosen.Get()) : BCFString();
    if (shown.GetLength() == 0)
        shown = GetLabel();
    MenuRef menu = MakePopup(shown);
    if (mPopup.GetControlRef() == nullptr)
    {
        BMenu::ReleaseMenuRef(menu);
        return;
    }
    mPopup.SetOwnedMenuRef(menu, 1);
    mPopup.Draw();
}

BCFString CFileBrowserPopupMenu::GetLabel()
{
    return GetCommonString(kPopupNoneStringID);
}

namespace {

// Whether menu is root or one of its submenus, at any depth.
bool MenuHolds(const vexil::MenuModel* root, const vexil::MenuModel* menu, int depth = 0)
{
    if (root == nullptr || depth > 32)
        return false;
    if (root == menu)
        return true;
    for (int32_t index = 0; index < root->GetCount(); ++index)
        if (const vexil::MenuItem* item = root->GetItem(index); item != nullptr && item->submenu != nullptr)
            if (MenuHolds(item->submenu.get(), menu, depth + 1))
                return true;
    return false;
}

} // namespace

OSStatus CFileBrowserPopupMenu::HandleCommand(vexil::Event& event)
{
    const HICommand command = BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject);
    if (command.menu == nullptr)
        return eventNotHandledErr;
    // Every pop-up of a window hears the command of any one's item, and pop-ups of
    // different databases can share their commands: each takes only its own items.
    if (!MenuHolds(mPopup.GetMenuRefData(), command.menu))
        return eventNotHandledErr;
    const vexil::MenuItem* item = command.menu->GetItem(command.menuItemIndex);
    const uint32_t refCon = item != nullptr ? item->refCon : 0;
    if (command.commandID == mCommand)
    {
        fs::path ref;
        if (GetMenuItemFileRef(command, ref))
            ChooseFolder(ref);
        return 0;
    }
    if (command.commandID == kChooseNoFileCommand && refCon == mCommand)
    {
        ChooseFolder(fs::path());
        return 0;
    }
    if (command.commandID == vexil::kShowDatabaseCommand && refCon == mCommand)
    {
        ShowDatabase();
        return 0;
    }
    return eventNotHandledErr;
}

OSStatus CFileBrowserPopupMenu::HandleDatabaseChanged(vexil::Event& event)
{
    if (event.GetKind() == GetDatabaseCode())
        UpdatePopupTitle();
    // Every pop-up of every window follows the same change.
    return eventNotHandledErr;
}

void CFileBrowserPopupMenu::ShowMenu()
{
    ControlRef control = mPopup.GetControlRef();
    MenuRef menu = mPopup.GetMenuRefData();
    if (control == nullptr || menu == nullptr)
        return;
    const QPoint below = control->mapToGlobal(QPoint(0, control->height()));
    vexil::PopUpMenuModel(BMenu::ShareMenuRef(menu), Point{int16_t(below.y()), int16_t(below.x())});
}

void CFileBrowserPopupMenu::ChooseByStep(int32_t step)
{
    std::vector<ChoosableItem> items;
    CollectChoosable(mPopup.GetMenuRefData(), mCommand, items);
    if (items.empty())
        return;
    const int64_t last = int64_t(items.size()) - 1;
    const int64_t chosen = ChosenPosition(items, mChosen.Get());
    if (chosen < 0 && step < 0)
        return;
    const int64_t target = chosen < 0 ? std::min<int64_t>(step - 1, last) : std::clamp(chosen + step, int64_t(0), last);
    if (target != chosen)
        SendChoice(items[size_t(std::max<int64_t>(target, 0))]);
}

bool CFileBrowserPopupMenu::ChooseByPrefix(const BCFString& prefix, bool includeChosen)
{
    std::vector<ChoosableItem> items;
    CollectChoosable(mPopup.GetMenuRefData(), mCommand, items);
    const size_t count = items.size();
    const int32_t chosen = ChosenPosition(items, mChosen.Get());
    const size_t first = chosen < 0 ? 0 : size_t(chosen) + (includeChosen ? 0 : 1);
    const QString wanted = vexil::ToQString(prefix);
    for (size_t step = 0; step < count; ++step)
    {
        const ChoosableItem& item = items[(first + step) % count];
        if (!vexil::ToQString(item.menu->GetItem(item.index)->text).startsWith(wanted, Qt::CaseInsensitive))
            continue;
        if (int32_t((first + step) % count) != chosen)
            SendChoice(item);
        return true;
    }
    return false;
}

void CFileBrowserPopupMenu::SetFirstItemText(const BCFString& text)
{
    if (mPopup.GetMenuRefData() != nullptr)
        mPopup.SetItemText(1, text);
}
