#pragma once
// Finding and opening the menus of a window's menu bar the way a user does: a menu
// is opened (so the status of its items runs) before its actions are looked at.

#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BImageButtonView.h"
#include "ui/BToolbarItemView.h"
#include "ui/BViewController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QtTest/QTest>
#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace vexil::test {

// The menu of the bar with that title; nullptr when none.
// A click as the user gives it: a framework view that follows the mouse while pressed
// (a toolbar item without a menu) gets the release from within its loop.
inline void ClickAsTheUserDoes(QWidget* item)
{
    const QPoint center = item->rect().center();
    const QPointer<QWidget> guard(item);
    bool released = false;
    {
        const QObject whilePressed;
        QTimer::singleShot(0, &whilePressed, [&guard, &released, center] {
            if (guard != nullptr && QWidget::mouseGrabber() == guard)
            {
                released = true;
                QTest::mouseRelease(guard, Qt::LeftButton, {}, center);
            }
        });
        QTest::mousePress(item, Qt::LeftButton, {}, center);
    }
    if (!released && guard != nullptr)
        QTest::mouseRelease(guard, Qt::LeftButton, {}, center);
    QCoreApplication::processEvents();
}

// Whether a click on the widget may pop up a menu: a toolbar item or image button
// that holds one or has no command of its own (its menu is made by the click), or a
// control that says it pops one up (an action button, a database pop-up).
inline bool MayPopUpAMenu(QWidget* widget)
{
    if (widget->property("popsUpMenu").toBool())
        return true;
    const uint32_t command = widget->property("commandID").value<uint32_t>();
    BViewController* view = BViewController::GetFromView(widget);
    if (auto* item = dynamic_cast<BToolbarItemView*>(view))
        return item->GetMenu() != nullptr || command == 0;
    if (auto* button = dynamic_cast<BImageButtonView*>(view))
        return button->GetMenu() != nullptr || command == 0;
    return false;
}

inline QMenu* BarMenu(QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions())
    {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// The item of that menu whose text is text, or starts with it when prefix is set.
inline QAction* FindMenuAction(QMenuBar& bar, const QString& title, const QString& text, bool prefix = false)
{
    QMenu* menu = BarMenu(bar, title);
    if (menu == nullptr)
        return nullptr;
    for (QAction* action : menu->actions())
    {
        if (action->text() == text || (prefix && action->text().startsWith(text)))
            return action;
    }
    return nullptr;
}

// Opens the menu under its title; it stays open until closed.
inline QMenu* OpenBarMenu(QMenuBar& bar, const QString& title)
{
    QMenu* menu = BarMenu(bar, title);
    if (menu != nullptr)
        menu->popup(bar.mapToGlobal(bar.actionGeometry(menu->menuAction()).bottomLeft()));
    return menu;
}

// Opens the menu and finds the item in it as the user now sees it.
inline QAction* OpenMenuAndFind(QMenuBar& bar, const QString& title, const QString& text, bool prefix = false)
{
    return OpenBarMenu(bar, title) == nullptr ? nullptr : FindMenuAction(bar, title, text, prefix);
}

// Closes the menu; the window gets the keyboard back (without a window manager
// nobody else gives it back). A window the command opened takes the keyboard as the
// window manager maps it, which under load can come after a plain request for this
// window: the shared helper lets the windows shown so far be mapped first. A window
// manager may still give a new window the keys a while after it has mapped it, once
// the request is in (fluxbox): the window is brought to the front once more then, as
// a user would.
inline void CloseBarMenu(QMenuBar& bar, const QString& title)
{
    if (QMenu* menu = BarMenu(bar, title))
        menu->hide();
    QWidget* window = bar.window();
    EXPECT_TRUE(BringToFront(window) || BringToFront(window)) << FrontState(window);
}

// Chooses the item from the window's menu bar as a user does: the menu opened (so
// its status runs), the item enabled, its action triggered, the menu closed again.
inline void ChooseFromMenuBar(QWidget* window, const char* menu, const char* item)
{
    QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    QAction* action = OpenMenuAndFind(*bar, menu, item);
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
    QCoreApplication::processEvents();
    CloseBarMenu(*bar, menu);
}

// Sheets and dialogs that a command left open (the About box included) are
// cancelled, as a user would; none outlives its test.
inline void DismissDialogs()
{
    for (int round = 0; round < 3; ++round)
    {
        bool any = false;
        for (const QPointer<QWidget>& widget : WatchedTopLevelWidgets())
        {
            if (auto* dialog = qobject_cast<QDialog*>(widget.data()); dialog != nullptr && dialog->isVisible())
            {
                dialog->reject();
                any = true;
            }
        }
        QCoreApplication::processEvents();
        if (!any)
            break;
    }
}

// The window's menu bar, with the application's six menus, in a row of its own: no
// visible control of the window reaches into it. Answers the bar (nullptr: none).
inline QMenuBar* ExpectMenuBarInItsOwnRow(QWidget& window)
{
    auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_NE(bar, nullptr);
    if (bar == nullptr)
        return nullptr;
    EXPECT_EQ(bar->actions().size(), 6);
    const QRect barRect = bar->geometry();
    EXPECT_GT(barRect.height(), 0);
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        if (child == bar || child->isWindow() || !child->isVisible())
            continue;
        EXPECT_FALSE(child->geometry().intersects(barRect))
            << child->metaObject()->className() << " at " << child->geometry().y() << " under a bar to "
            << barRect.bottom();
    }
    return bar;
}

} // namespace vexil::test
