// Telling the window system's late answers to a window's earlier sizes from sizes the
// window keeps: a split or a layout rule applied to a late answer stays after the
// window has settled at the size asked last.
#include "ui/AskedSizes.h"

#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/WindowFrame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

TEST(AskedSizesTest, OnlyAnswersToSizesAskedBeforeTheLastAreLate)
{
    const QSize run(547, 241), least(636, 320), results(636, 650), user(700, 500);
    // Each step: true asks the size, false has the window system report it (with
    // whether that report is late).
    struct Step { bool ask; QSize size; bool late; };
    struct Case { std::string name; std::vector<Step> steps; };
    const std::vector<Case> cases = {
        {"a hand-over answered in turn",
         {{true, least, false}, {true, results, false}, {false, run, true}, {false, least, true},
          {false, results, false}}},
        {"the answers to the earlier asks passed over", {{true, least, false}, {true, results, false},
                                                         {false, results, false}, {false, least, false}}},
        {"answers come in turn: one before the last seen is the user's",
         {{true, least, false}, {true, results, false}, {false, least, true}, {false, run, false}}},
        {"a size the window manager chose ends the wait",
         {{true, least, false}, {true, results, false}, {false, user, false}, {false, least, false}}},
        {"the last size asked is the window's own though asked before too",
         {{true, results, false}, {true, least, false}, {true, results, false}, {false, results, false}}},
        {"a size asked again after an answer",
         {{true, least, false}, {false, least, false}, {true, results, false}, {false, least, true}}},
        {"nothing asked: every report is the window's own", {{false, least, false}, {false, run, false}}},
    };
    for (const Case& c : cases)
    {
        AskedSizes sizes(run);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const Step& step = c.steps[i];
            if (step.ask)
                sizes.Ask(step.size);
            else
                EXPECT_EQ(sizes.Report(step.size), step.late) << c.name << ", step " << i;
        }
    }
}

// Two sizes asked before the window system answers either: its answers reach the native
// window once the window reads the last one, so the window itself hears of neither. A
// size the window system gives it afterwards (the first of them again, as a user may)
// is the window's own, not a late answer to the first ask.
TEST(AskedSizesTest, AnswersTheWindowAlreadyReadsEndTheWaitForThem)
{
    EnsureApplication();
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(WaitForWindowManager(&window));
    WatchAskedSizes(&window);
    window.resize(320, 220);
    window.resize(340, 240);
    ASSERT_TRUE(WaitForWindowManager(&window));
    EXPECT_FALSE(AnswersEarlierAskedSize(&window));

    window.windowHandle()->resize(320, 220);
    EXPECT_WAIT_EQ(window.size(), QSize(320, 220));
    EXPECT_FALSE(AnswersEarlierAskedSize(&window));
}

} // namespace
} // namespace vexil::test
