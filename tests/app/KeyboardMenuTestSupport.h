#pragma once
// Menus walked the way a user does, through the X server: the menu bar's with the
// keyboard alone (Alt and the arrows along the bar, the arrows down a menu and into
// its submenus, Return), and the pop-up a click brings up.

#include "tests/app/MenuBarTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>

namespace vexil::test {

// The arrow presses that go from a menu's first enabled item to the item.
inline QString KeysDownTo(QMenu& menu, QAction& item)
{
    QString keys;
    for (QAction* action : menu.actions()) {
        if (action == &item)
            break;
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            keys += QStringLiteral("Down ");
    }
    return keys;
}

// Opens the bar's menu with that title from the keyboard: Alt, the arrows along the
// bar, then Down. Answers the menu once it shows.
inline QMenu* OpenMenuFromKeyboard(QMenuBar& bar, const QString& title)
{
    int steps = 0;
    for (QAction* action : bar.actions()) {
        if (action->text().remove(QLatin1Char('&')) == title)
            break;
        steps += action->isVisible() && !action->isSeparator() ? 1 : 0;
    }
    QString keys = QStringLiteral("alt");
    for (int i = 0; i < steps; ++i)
        keys += QStringLiteral(" Right");
    XKey(keys + QStringLiteral(" Down"));
    QMenu* menu = BarMenu(bar, title);
    if (menu == nullptr || !VEXIL_WAIT_FOR(menu->isVisible()))
        return nullptr;
    return menu;
}

// Chooses the item with Return after going down to it with the arrow keys (the first
// enabled item is active once the menu opens).
inline void ChooseWithKeys(QMenu& menu, QAction& item)
{
    XKey(KeysDownTo(menu, item) + QStringLiteral("Return"));
    EXPECT_WAIT(!menu.isVisible());
}

// Goes down to the item that holds a submenu and opens it with Right; answers the
// submenu once it shows.
inline QMenu* OpenSubmenuWithKeys(QMenu& menu, QAction& item)
{
    if (item.menu() == nullptr)
        return nullptr;
    XKey(KeysDownTo(menu, item) + QStringLiteral("Right"));
    return VEXIL_WAIT_FOR(item.menu()->isVisible()) ? item.menu() : nullptr;
}

// Clicks at the point through the X server and, once the pop-up menu it brings up
// shows, hands the menu to answer, which chooses (through the X server) or closes it.
// The pop-up runs its own loop inside the click.
inline void ClickAndAnswerPopUp(QPoint global, const std::function<void(QMenu&)>& answer)
{
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible())
            return;
        poll.stop();
        answer(*menu);
    });
    poll.start();
    XClick(global);
    EXPECT_WAIT(!poll.isActive() && QApplication::activePopupWidget() == nullptr);
}

// The item of the menu whose text, without mnemonic marks and the key shown after a
// tab, is text; nullptr when none.
inline QAction* ItemNamed(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == text)
            return action;
    return nullptr;
}

} // namespace vexil::test
