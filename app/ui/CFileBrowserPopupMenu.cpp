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

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPoint>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kPopupNoneStringID = 110012;

// The toolkit's pop-up lists items flat; a click or the space key opens the
// database's menu with its submenus instead.
class ClickFilter : public QObject
{
public:
    explicit ClickFilter(std::function<void()> show) : mShow(std::move(show)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool opens = event->type() == QEvent::MouseButtonPress ||
                           (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
        if (opens)
            mShow();
        return opens;
    }

private:
    std::function<void()> mShow;
};

} // namespace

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
        mClickFilter = std::make_unique<ClickFilter>([this] { ShowMenu(); });
        popup->installEventFilter(mClickFilter.get());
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

void CFileBrowserPopupMenu::SetFirstItemText(const BCFString& text)
{
    if (mPopup.GetMenuRefData() != nullptr)
        mPopup.SetItemText(1, text);
}
