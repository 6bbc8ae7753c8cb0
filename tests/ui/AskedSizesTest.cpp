// Telling the window system's late answers to a window's earlier sizes from sizes the
// window keeps: a split or a layout rule applied to a late answer stays after the
// window has settled at the size asked last. A busy window manager may leave the
// window at a late answer: a late answer has the window ask its last size again, at
// most as often as sizes were asked before it, so that it never fights the window
// manager or a user.
#include "ui/AskedSizes.h"

#include <gtest/gtest.h>

#include <QSize>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

TEST(AskedSizesTest, OnlyAnswersToSizesAskedBeforeTheLastAreLateAndAskTheLastAgain)
{
    const QSize run(547, 241), least(636, 320), results(636, 650), user(700, 500), saved(700, 600);
    using A = AskedSizes::Answer;
    constexpr A own = A::Own, late = A::Late, again = A::LateAskAgain;
    // Each step: ask has the program set the window to the size, else the window
    // system reports it, taken as answer.
    struct Step { bool ask; QSize size; A answer; };
    constexpr bool ask = true, report = false;
    struct Case { std::string name; std::vector<Step> steps; };
    const std::vector<Case> cases = {
        {"a hand-over answered in turn",
         {{ask, least, own}, {ask, results, own}, {report, run, again}, {report, least, again},
          {report, results, own}}},
        {"late answers after the last one was answered: asked again as often as sizes were asked before it",
         {{ask, least, own}, {ask, results, own}, {report, results, own}, {report, least, again},
          {ask, results, own}, {report, results, own}, {report, least, again}, {report, results, own},
          {report, least, late}}},
        {"answers come in turn: one before the last seen is the user's",
         {{ask, least, own}, {ask, results, own}, {report, least, again}, {report, run, own}}},
        {"a size the window manager chose ends the wait",
         {{ask, least, own}, {ask, results, own}, {report, user, own}, {report, least, own}}},
        {"a user's size after the last was answered ends the wait",
         {{ask, least, own}, {ask, results, own}, {report, results, own}, {report, user, own},
          {report, least, own}}},
        {"the last size asked is the window's own though asked before too",
         {{ask, results, own}, {ask, least, own}, {ask, results, own}, {report, results, own}}},
        {"a size asked again after an answer",
         {{ask, least, own}, {report, least, own}, {ask, results, own}, {report, least, again}}},
        {"a new ask is asked again anew",
         {{ask, least, own}, {report, run, again}, {report, run, late}, {ask, saved, own}, {report, run, again},
          {report, least, again}, {report, least, late}, {report, saved, own}}},
        {"nothing asked: every report is the window's own", {{report, least, own}, {report, run, own}}},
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
                EXPECT_EQ(sizes.Report(step.size), step.answer) << c.name << ", step " << i;
        }
    }
}

} // namespace
} // namespace vexil::test
