#pragma once
// Pop-up menus in tests: the pop-up seam takes the place of the waiting showing, each
// menu is shown with its submenus (so that the status of every item runs), its
// commands are recorded and a chosen item may be triggered; a dialog or menu that a
// command runs modally is cancelled at once. Main thread only.

#include "foundation/MenuModel.h"
#include "ui/MenuPopUp.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QtTest/QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace vexil::test {

// Every command of the model and its submenus.
inline void CollectMenuCommands(const MenuModel& model, std::set<OSType>& codes)
{
    for (int32_t index = 0; index < model.GetCount(); ++index)
    {
        const MenuItem* item = model.GetItem(index);
        if (item->command != 0)
            codes.insert(item->command);
        if (item->submenu != nullptr)
            CollectMenuCommands(*item->submenu, codes);
    }
}

// One item the user sees in a pop-up menu: its texts from the top menu down.
struct PopUpItem
{
    QStringList path;
    bool enabled = false;
    // The command the item says it sends (0: none, or a menu not made from a model).
    OSType command = 0;
};

// Shows the menu and each of its submenus in turn, so that the status of every item
// runs and the menus that status fills are filled; the submenus close again. The
// items (path: the menu's own) are read while their menu shows: a menu that closes
// arms its actions again for their keys, so that what a closed menu holds is not
// what the user saw.
inline void ShowMenuAndSubmenus(QMenu& menu, std::vector<PopUpItem>* items = nullptr, const QStringList& path = {},
                                int depth = 0)
{
    menu.popup(menu.pos());
    QCoreApplication::processEvents();
    if (items != nullptr)
        for (QAction* action : menu.actions())
            if (!action->isSeparator() && action->isVisible() && action->menu() == nullptr)
                items->push_back({QStringList(path) << action->text(), action->isEnabled(),
                                  action->property("menuItemCommand").value<uint32_t>()});
    if (depth < 3)
        for (QAction* action : menu.actions())
            if (QMenu* sub = action->menu(); sub != nullptr && action->isVisible())
                ShowMenuAndSubmenus(*sub, items, QStringList(path) << action->text(), depth + 1);
    if (depth > 0)
        menu.hide();
}

// The action at the path, nullptr when the menu shows none.
inline QAction* FindPopUpAction(QMenu& menu, const QStringList& path)
{
    QMenu* current = &menu;
    for (qsizetype step = 0; step < path.size(); ++step)
    {
        QAction* found = nullptr;
        for (QAction* action : current->actions())
            if (action->text() == path[step] && action->isVisible())
                found = action;
        if (found == nullptr)
            return nullptr;
        if (step + 1 == path.size())
            return found;
        current = found->menu();
        if (current == nullptr)
            return nullptr;
    }
    return nullptr;
}

// Installs itself as the pop-up seam while it lives.
class PopUpRecorder
{
public:
    PopUpRecorder()
    {
        SetPopUpMenuHook([this](QMenu& menu, const std::shared_ptr<MenuModel>& model) {
            ++popUps;
            const QPointer<QWidget> active = QApplication::activeWindow();
            // The menu being read is not closed under it: a closed menu arms its
            // actions again, which is not what the user sees.
            mWatchdog.stop();
            lastItems.clear();
            ShowMenuAndSubmenus(menu, &lastItems);
            CollectMenuCommands(*model, commands);
            QAction* chosen = choose ? choose(menu, *model) : nullptr;
            // As a chosen menu does, the menu closes before its item acts, and the
            // window that was active gets the keyboard back (without a window
            // manager nobody else gives it back).
            menu.hide();
            QCoreApplication::processEvents();
            if (active != nullptr)
            {
                active->activateWindow();
                static_cast<void>(QTest::qWaitForWindowActive(active));
            }
            mWatchdog.start(20);
            if (chosen != nullptr)
                chosen->trigger();
        });
        QObject::connect(&mWatchdog, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            {
                ++modalsClosed;
                dialog->reject();
            }
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        mWatchdog.start(20);
    }
    ~PopUpRecorder() { SetPopUpMenuHook(nullptr); }

    // While a menu of the test's own is read, the watchdog leaves it open: a closed
    // menu arms its actions again.
    void PauseWatchdog() { mWatchdog.stop(); }
    void ResumeWatchdog() { mWatchdog.start(20); }
    PopUpRecorder(const PopUpRecorder&) = delete;
    PopUpRecorder& operator=(const PopUpRecorder&) = delete;

    int popUps = 0;
    // Modal dialogs the watchdog cancelled so far.
    int modalsClosed = 0;
    // The commands of every menu popped up so far.
    std::set<OSType> commands;
    // The items of the last menu popped up.
    std::vector<PopUpItem> lastItems;
    // Called with each menu popped up, after its showing; the action it answers is
    // triggered once the menu has closed (nullptr: none).
    std::function<QAction*(QMenu&, MenuModel&)> choose;

private:
    QTimer mWatchdog;
};

} // namespace vexil::test
