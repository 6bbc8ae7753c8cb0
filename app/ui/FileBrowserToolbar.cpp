/*
 * Ties the toolbar views and the folder pop-up to one browser window. Attach comes first: it
 * stores the browser, gives the views callbacks into it and binds the pop-up; until then Follow
 * does nothing. Follow compares the browser's mode and folder with the last shown ones and
 * refreshes the part that differs. A folder chosen in the pop-up goes back to the window as a
 * command event.
 */
#include "app/ui/FileBrowserToolbar.h"

#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/DatabaseMenus.h"
#include "app/ui/FileBrowserModes.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"
#include "ui/BIconRegistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QWidget>

namespace vexil {

void FileBrowserToolbar::Attach(CFileBrowserWindow& browser)
{
    // mBrowser doubles as the attached flag, so a second call cannot add another separator or
    // signal connection.
    if (mBrowser != nullptr)
        return;
    mBrowser = &browser;
    const WindowRef window = browser.GetWindowRef();
    FileBrowserToolbarHost host;
    host.window = window;
    host.target = browser.GetEventTarget();
    // This lambda and the next hold the browser by reference, so it must outlive the views that
    // keep them.
    host.clearSelection = [&browser] { browser.GetList().SetSelectedItems(0, nullptr, false); };
    host.makeActionMenu = [&browser] {
        // The button keeps the menu only while it needs it.
        const MenuRef menu = browser.MakeActionMenu();
        // Shared before the release below, since the menu may be gone once this function gives up
        // its own reference.
        std::shared_ptr<MenuModel> shared = BMenu::ShareMenuRef(menu);
        BMenu::ReleaseMenuRef(menu);
        return shared;
    };
    mViews.Attach(host);

    try
    {
        const IconRef up = GetRegisteredIconRef(BCFString("chart_prev")).Get();
        if (auto* button = qobject_cast<QAbstractButton*>(BHIView::FindByID(window, kFileBrowserUpButton).GetViewRef());
            button != nullptr && up != nullptr)
        {
            button->setIcon(*up);
            button->setText(QString());
        }
    }
    catch (...)
    {
        // Without the picture the up button keeps its text.
    }

    // The list grows with the window, between its two separator lines.
    BControl list(BHIView::FindByID(window, kFileBrowserListControl).GetViewRef());
    BHIView(list.GetControlRef())
        .SetLayout(kLayoutBindMin, kLayoutBindMax, kLayoutBindMin, kLayoutBindMax, nullptr, nullptr, nullptr, nullptr);
    list.CreateSeparator(true, false, false, true, 0, 0, 0, 0);

    mPathPopup.AttachByID(kFileBrowserPathPopup, window);
    // The popup is also the context object, so Qt drops the connection when the widget is
    // destroyed. The signal comes from user choices only, so refilling the menu does not send a
    // command.
    if (auto* popup = qobject_cast<QComboBox*>(mPathPopup.GetControlRef()))
        QObject::connect(popup, &QComboBox::activated, popup, [this](int index) { ChoosePathItem(index); });
}

void FileBrowserToolbar::Follow(OSType mode, const std::filesystem::path& root, const std::filesystem::path& folder)
{
    if (mBrowser == nullptr)
        return;
    if (mode != mShownMode)
        UpdateToolbarSelection(mode);
    if (root != mShownRoot || folder != mShownFolder)
        UpdatePathMenu(root, folder);
}

void FileBrowserToolbar::UpdateToolbarSelection(OSType mode)
{
    mShownMode = mode;
    const FileBrowserMode* row = FindFileBrowserMode(mode);
    // An unknown mode passes 0, which matches no item's command.
    mViews.UpdateToolbarSelection(row != nullptr ? row->toolbarCommand : 0);
}

void FileBrowserToolbar::UpdatePathMenu(const std::filesystem::path& root, const std::filesystem::path& folder)
{
    // Leaves before the folder is recorded, so the next Follow still sees a difference and tries
    // again.
    if (mPathPopup.GetControlRef() == nullptr)
        return;
    mShownRoot = root;
    mShownFolder = folder;
    const BMenu menu(MakeFolderPathMenu(root, folder, kFileBrowserPathCommand, false));
    // The current folder is the last item, so the count is its position: a root and two levels
    // below it make 3 items, and item 3 is shown.
    mPathPopup.AttachMenu(menu, menu.CountItems());
}

void FileBrowserToolbar::ChoosePathItem(int index)
{
    if (mBrowser == nullptr || index < 0)
        return;
    HICommand command;
    command.commandID = kFileBrowserPathCommand;
    command.menu = mPathPopup.GetMenuRef();
    command.menuItemIndex = index;
    BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
    event.SetHICommandParam(kEventParamDirectObject, command);
    event.SendToTarget(mBrowser->GetEventTarget());
}

} // namespace vexil
