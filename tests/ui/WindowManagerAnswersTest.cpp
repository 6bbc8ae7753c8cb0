// A window manager that keeps a window where it is (a tiling one holds each window at
// its tile) answers a request with the window's present rectangle. The window takes
// that answer, so that its layout and the sheets centred on it are where the window
// is; but never one it cannot take without asking again, and never one a newer
// request or report has passed.
#include "ui/WindowManagerAnswers.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

TEST(WindowManagerAnswersTest, TakesTheAnswerOnlyWhereTheWindowSystemHoldsTheWindowThere)
{
    const QRect tile(642, 20, 636, 778), asked(22, 40, 617, 660), elsewhere(700, 20, 636, 778);
    const QSize least(617, 119), greatest(16000, 16000);
    struct Case
    {
        std::string name;
        QRect server, native, window;
        QSize least, greatest;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"the window manager kept the tile", tile, tile, asked, least, greatest, true},
        {"the window has the answer already", tile, tile, tile, least, greatest, false},
        {"a newer request since the answer", tile, asked, asked, least, greatest, false},
        {"the server has moved on", elsewhere, tile, asked, least, greatest, false},
        {"a tile narrower than the window can be", tile, tile, asked, QSize(700, 119), greatest, false},
        {"a tile taller than the window can be", tile, tile, asked, least, QSize(16000, 700), false},
        {"a tile exactly the window's least size", tile, tile, asked, tile.size(), greatest, true},
    };
    for (const Case& c : cases)
    {
        const std::optional<QRect> taken = AnswerToTake(tile, c.server, c.native, c.window, c.least, c.greatest);
        EXPECT_EQ(taken.has_value(), c.taken) << c.name;
        if (taken)
            EXPECT_EQ(*taken, tile) << c.name;
    }
}

class WindowManagerAnswersDesktopTest : public TestEnvironment
{
};

// A window manager keeps a window maximised one way at the height it gave it: asked
// for another height, it answers with the window's present rectangle, as a tiling
// window manager answers every request.
TEST_F(WindowManagerAnswersDesktopTest, AHeightTheWindowManagerKeepsIsTheWindowsHeight)
{
    ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Tall"));
    window->setGeometry(area.left() + 100, area.top() + 100, 400, 320);
    TakeWindowManagerAnswers(window.get());
    window->show();
    ASSERT_FALSE(WaitForFrame(window.get()).isEmpty());
    ASSERT_TRUE(WaitForWindowManager(window.get()));
    const desktop_detail::ToolRun tall = desktop_detail::RunTool(
        QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), desktop_detail::WindowId(window.get()),
                                   QStringLiteral("-b"), QStringLiteral("add,maximized_vert")});
    ASSERT_TRUE(tall.ok) << "wmctrl -b: " << tall.output.toStdString();
    ASSERT_WAIT(window->height() > 320);
    ASSERT_TRUE(WaitForWindowManager(window.get()));
    const QRect held = window->geometry();

    window->resize(held.width(), held.height() - 50);
    EXPECT_WAIT_EQ(window->geometry(), held);
    EXPECT_TRUE(WaitForWindowManager(window.get())) << desktop_detail::AnswerState(window.get());
    EXPECT_EQ(window->geometry(), held);
}

} // namespace
} // namespace vexil::test
