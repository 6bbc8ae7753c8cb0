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

// A window manager may report where it holds a window before it reads the window's
// newer requests (as it frames it, at the place it was made at): that report answers an
// earlier request, and the answer to the last one is still to come. A refusal answers
// with the rectangle the window held before it asked, which it never asked itself.
TEST(WindowManagerAnswersTest, AReportOfAnEarlierRequestIsNoRefusal)
{
    const QRect made(30, 40, 500, 400), moved(60, 20, 500, 400), wider(30, 40, 600, 400), tile(642, 20, 636, 778);
    // What the program asks and what the window system reports, in turn.
    struct Step
    {
        bool reported;
        QRect rect;
    };
    const auto ask = [](const QRect& rect) { return Step{false, rect}; };
    const auto report = [](const QRect& rect) { return Step{true, rect}; };
    struct Case
    {
        std::string name;
        std::vector<Step> steps;
        QRect answer;
        bool earlier;
    };
    const std::vector<Case> cases = {
        {"the place the window was made at, after a move", {ask(made), ask(moved)}, made, true},
        {"the size the window was made at, after a resize", {ask(made), ask(wider)}, made, true},
        {"the tile, kept against the one request", {ask(tile), report(tile), ask(made)}, tile, false},
        {"the tile, kept against two requests", {ask(tile), report(tile), ask(made), ask(moved)}, tile, false},
        {"the place kept, against a resize at that place", {ask(made), report(made), ask(wider)}, made, false},
        {"the last request answered, then a new one",
         {ask(made), ask(moved), report(moved), ask(wider)}, moved, false},
        {"an earlier request answered in turn, the next still to come",
         {ask(made), ask(moved), ask(wider), report(made)}, moved, true},
        {"the window manager's own choice ends every request",
         {ask(made), ask(moved), ask(wider), report(tile)}, moved, false},
    };
    for (const Case& c : cases)
    {
        AwaitedRequests requests;
        for (const Step& step : c.steps)
            if (step.reported)
                requests.Report(step.rect);
            else
                requests.Ask(step.rect);
        EXPECT_EQ(requests.AnswersAnEarlierRequest(c.answer), c.earlier) << c.name;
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
