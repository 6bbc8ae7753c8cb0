#pragma once
// A document window saved while maximised: reopened from its file it comes back
// maximised, and un-maximised it takes the size and place the user gave it.

#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BWindowController.h"

#include <QCoreApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <Qt>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace vexil::test {

// save writes the window's document; reopen closes nothing, opens the saved file
// and answers the new window.
inline void ExpectMaximisedRoundTrip(BWindowController* window, const std::function<void(BWindowController*)>& save,
                                     const std::function<BWindowController*()>& reopen)
{
    ASSERT_NE(window, nullptr);
    QWidget* widget = window->GetWindowRef();
    widget->show();
    // A window manager frames the window and carries out each change a little later;
    // a window that changed hands (from a fixed size to a size the user can change) is
    // framed anew for its new limits. Un-maximising returns to the frame it has once
    // the window manager has answered the place and size the user gave it.
    ASSERT_TRUE(WaitForWindowManager(widget));
    const QRect user(QPoint(90, 70), widget->size());
    widget->setGeometry(user);
    ASSERT_TRUE(WaitForWindowManager(widget));
    ASSERT_EQ(widget->geometry(), user);
    widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget->isMaximized() && widget->geometry() != user; }));
    save(window);
    BWindowController::CloseAllWindows();
    QCoreApplication::processEvents();
    FlushDeferredDeletes();

    BWindowController* reopened = reopen();
    ASSERT_NE(reopened, nullptr);
    QWidget* again = reopened->GetWindowRef();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again->isMaximized(); }));
    again->setWindowState(again->windowState() & ~Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !again->isMaximized() && again->geometry() == user; }));
    EXPECT_FALSE(again->isMaximized());
    EXPECT_EQ(again->geometry(), user);
}

} // namespace vexil::test
