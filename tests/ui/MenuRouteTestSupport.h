#pragma once
// How a user sends a window's command: a menu item's round trip while the window is
// the active one, as the menu bar makes it (the status along the command path first,
// which may set the item's text and enabled state, then, if enabled, the command
// along the same path), or a click on the control that carries the command.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtPlatformTypes.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <cstdint>

#include <string>

namespace vexil::test {

struct MenuRouteResult
{
    bool enabled = false;
    std::string text;                         // the item's text after the status ran
    OSStatus status = eventNotHandledErr;   // of the command; not sent while disabled
};

inline MenuRouteResult SendThroughMenuRoute(QWidget* window, OSType command)
{
    window->show();
    window->activateWindow();
    MenuRouteResult result;
    if (!QTest::qWaitForWindowActive(window))
        return result;
    MenuModel menu;
    HICommand status;
    status.commandID = command;
    status.menuItemIndex = menu.AppendItem(BCFString("Item"), command);
    status.menu = &menu;
    BCarbonEvent::ProcessCommandStatus(status, kMenuContextPullDown, 1);
    result.enabled = menu.GetItem(status.menuItemIndex)->enabled;
    result.text = menu.GetItem(status.menuItemIndex)->text.ToUTF8();
    if (result.enabled)
        result.status = BCarbonEvent::ProcessCommand(command);
    return result;
}

// The visible widget below root that sends command when clicked (a toolbar item, a
// button with a "commandID"), or nullptr.
inline QWidget* FindCommandSender(QWidget* root, uint32_t command)
{
    for (QWidget* child : root->findChildren<QWidget*>())
        if (child->property("commandID").value<uint32_t>() == command && child->isVisibleTo(root))
            return child;
    return nullptr;
}

// Clicks the middle of the widget that sends command; false when there is none.
inline bool ClickCommandSender(QWidget* root, uint32_t command)
{
    QWidget* sender = FindCommandSender(root, command);
    if (sender == nullptr)
        return false;
    const QPoint point = sender->rect().center();
    if (qobject_cast<QAbstractButton*>(sender) != nullptr) {
        QTest::mouseClick(sender, Qt::LeftButton, {}, point);
        return true;
    }
    // A framework view tracks the press in a loop of its own until the release.
    QWidget* window = sender->window();
    const QPoint release = sender->mapTo(window, point);
    QTimer::singleShot(0, window, [window, release] { QTest::mouseRelease(window, Qt::LeftButton, {}, release); });
    QTest::mousePress(sender, Qt::LeftButton, {}, point);
    QCoreApplication::processEvents();
    return true;
}

} // namespace vexil::test
