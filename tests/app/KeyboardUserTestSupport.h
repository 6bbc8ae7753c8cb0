#pragma once
// Windows and controls reached as a user with the keyboard reaches them on a desktop,
// through the X server: the front window of a kind once framed and activated, and
// Tab pressed until a control has the keys.

#include "tests/ui/DesktopTestSupport.h"
#include "ui/BWindowController.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace vexil::test {

// The window of that kind, framed and activated as a click on its title bar does;
// nullptr when none opens.
inline QWidget* FramedActiveWindowOfKind(OSType kind)
{
    if (!QTest::qWaitFor([kind] { return BWindowController::FindWindowControllerOfKind(kind) != nullptr; }))
        return nullptr;
    QWidget* window = BWindowController::FindWindowControllerOfKind(kind)->GetWindowRef();
    WaitForFrame(window);
    WmActivate(window);
    EXPECT_WAIT(window->isActiveWindow());
    return window;
}

// Presses Tab until the widget has the keys (at most 30 times); answers whether it has.
inline bool TabUntilFocused(QWidget* widget)
{
    for (int tab = 0; tab < 30 && !widget->hasFocus(); ++tab) {
        QWidget* focus = QApplication::focusWidget();
        XKey(QStringLiteral("Tab"));
        (void)VEXIL_WAIT_FOR(QApplication::focusWidget() != focus);
    }
    return widget->hasFocus();
}

} // namespace vexil::test
