// The desktop pass's own tools on plain windows: the frame the window manager draws,
// its move, resize, activation and close, and XTest clicks and keys reaching the
// widget under them. The window tests lean on these, so a tool that stopped acting
// shows here first.
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// A window that counts the closes it is asked for.
class CountingWindow : public QWidget
{
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

class DesktopSupportDesktopTest : public ::testing::Test, public WithApplication
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(RequireDesktop()); }

    // A shown window of the size asked for, framed by the window manager.
    static void ShowAndFrame(QWidget& window, const QString& title)
    {
        window.setWindowTitle(title);
        window.resize(320, 200);
        window.show();
        WaitForFrame(&window);
    }
};

TEST_F(DesktopSupportDesktopTest, TheFrameHoldsTheContentUnderATitleBarAndMovesWhereItIsAsked)
{
    CountingWindow window;
    ShowAndFrame(window, QStringLiteral("Framed"));
    const QRect frame = WaitForFrame(&window);
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_WAIT_EQ(window.frameGeometry(), frame);
    EXPECT_TRUE(frame.contains(window.geometry()));
    EXPECT_GE(window.geometry().top() - frame.top(), 10) << "a title bar above the content";

    for (const QRect wanted : {QRect(100, 120, 420, 300), QRect(40, 60, 360, 250)})
    {
        WmMoveResize(&window, wanted);
        EXPECT_EQ(WaitForFrame(&window), wanted);
        EXPECT_WAIT_EQ(window.frameGeometry(), wanted);
    }

    WmClose(&window);
    EXPECT_WAIT_EQ(window.closes, 1);
    EXPECT_WAIT(!window.isVisible());
}

TEST_F(DesktopSupportDesktopTest, ActivationClicksAndKeysReachTheWindowAUserWouldReach)
{
    QWidget first;
    auto* edit = new QLineEdit(&first);
    auto* button = new QPushButton(QStringLiteral("Press"), &first);
    auto* layout = new QVBoxLayout(&first);
    layout->addWidget(edit);
    layout->addWidget(button);
    ShowAndFrame(first, QStringLiteral("First"));
    QWidget second;
    ShowAndFrame(second, QStringLiteral("Second"));

    WmActivate(&second);
    EXPECT_WAIT(second.isActiveWindow());
    WmActivate(&first);
    EXPECT_WAIT(first.isActiveWindow());

    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&presses] { ++presses; });
    XClick(button->mapToGlobal(button->rect().center()));
    EXPECT_WAIT_EQ(presses, 1);

    XClick(edit->mapToGlobal(edit->rect().center()));
    EXPECT_WAIT(edit->hasFocus());
    XKey(QStringLiteral("a b shift+c"));
    EXPECT_WAIT_EQ(edit->text(), QStringLiteral("abC"));
    XKey(QStringLiteral("ctrl+a BackSpace"));
    EXPECT_WAIT_EQ(edit->text(), QString());
}

// Bringing a window to the front first waits for the windows shown before it, and the
// events handled in that wait may delete other windows (a closed window's deferred
// delete): those are passed by, not read.
TEST_F(DesktopSupportDesktopTest, BringingAWindowForwardPassesWindowsDeletedWhileItWaits)
{
    QWidget front;
    ShowAndFrame(front, QStringLiteral("Front"));
    // Left for the event loop to delete; the hash of top-level widgets puts some after
    // the window waited for.
    for (int i = 0; i < 32; ++i)
        (new QWidget)->deleteLater();
    QWidget late;
    late.setWindowTitle(QStringLiteral("Late"));
    late.resize(200, 120);
    late.show();
    EXPECT_TRUE(BringToFront(&front));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&late));
}

} // namespace
} // namespace vexil::test
