/*
 * Drives BMouseTrackingLoop with synthetic mouse input and records what it reports. Track blocks
 * in an event loop, so input is queued on a zero timer beforehand and delivered from inside that
 * loop, which calls TrackStep for movement and TrackEnd when it is over. The fixture's view sits
 * at (20, 30) in its window, the difference between view points and the root points expected here.
 * One gesture can also span two trackings, when the input left over from the first is handed to
 * the second before it starts.
 */
#include "ui/BMouseTrackingLoop.h"

#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

struct StepRecord
{
    bool first;
    float dx, dy;           // delta
    float previousX;        // previous delta x
    float rootX, rootY;     // current point in window coordinates
};

class RecordingTracking : public BMouseTrackingLoop
{
public:
    std::vector<StepRecord> steps;
    int ends = 0;
    bool throwOnMove = false;
    bool endWhenDragged = false;   // as the first stage of a two-anchor placing

    void TrackStep(bool first) override
    {
        // Throws before recording, and spares the opening step, so a step made at the start does
        // not fail.
        if (throwOnMove && !first)
            throw std::runtime_error("step failed");
        steps.push_back(StepRecord{first, mDelta.x, mDelta.y, mPreviousDelta.x, mCurrentRootPoint.x,
                                   mCurrentRootPoint.y});
        // Ends on 5 pixels or more of sideways movement in either direction; vertical movement
        // alone does not end it.
        if (endWhenDragged && !first && std::abs(mDelta.x) >= 5)
            EndTracking();
    }
    void TrackEnd() override { ++ends; }
};

// A move without a button, as between the two clicks of a two-click placement.
void HoverTo(QWidget* view, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

// Mouse input given to the view at once, as the window system hands over a quick
// hand's gesture that was already waiting.
void SendAtOnce(QWidget* view, const std::vector<std::pair<QEvent::Type, QPoint>>& input)
{
    for (const auto& [type, p] : input) {
        // As in Qt's own events, a move names no button as its cause but still lists the left one
        // as held, while a release names the button and lists none as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(p), view->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
}

// WithApplication is a base because bases are built before members: the QWidget member needs an
// application to exist already.
class TrackingTest : private vexil::test::WithApplication, public ::testing::Test
{
protected:
    void SetUp() override
    {
        vexil::test::EnsureApplication();
        window.resize(200, 200);
        MakeView();
        window.show();
    }

    void MakeView()
    {
        view = new QWidget(&window);
        view->setGeometry(20, 30, 100, 100);
        // A child added after its window is on screen stays hidden until shown, as when a test
        // makes the view anew.
        view->show();
    }

    // Runs the script from inside the tracking's event loop.
    bool Track(const std::function<void()>& script, bool stepAtStart, bool endOnMouseDown)
    {
        // The zero timer cannot fire until Track below runs its event loop; sent directly, the
        // input would arrive before the tracking had begun.
        QTimer::singleShot(0, &window, script);
        return tracking.Track(view, HIPoint{10, 10}, stepAtStart, endOnMouseDown);
    }

    QWidget window;
    QPointer<QWidget> view;
    RecordingTracking tracking;
};

TEST_F(TrackingTest, StepsPerMoveAndEndsOnceOnMouseUp)
{
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    const bool completed = Track(
        [this] {
            QTest::mouseMove(view, QPoint(15, 12));
            QTest::mouseMove(view, QPoint(20, 20));
            QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 20));
        },
        true, false);
    EXPECT_TRUE(completed);
    ASSERT_EQ(tracking.steps.size(), 3u);
    // Deltas are measured from the starting point (10, 10), not from the move before: the second
    // move, to (20, 20), gives 10 and 10, with 5 as the previous x. Its root point is 20 + 20 and
    // 30 + 20. The release at the same place adds no fourth step.
    const StepRecord expected[] = {
        {true, 0, 0, 0, 30, 40},
        {false, 5, 2, 0, 35, 42},
        {false, 10, 10, 5, 40, 50},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tracking.steps[i].first, expected[i].first) << i;
        EXPECT_EQ(tracking.steps[i].dx, expected[i].dx) << i;
        EXPECT_EQ(tracking.steps[i].dy, expected[i].dy) << i;
        EXPECT_EQ(tracking.steps[i].previousX, expected[i].previousX) << i;
        EXPECT_EQ(tracking.steps[i].rootX, expected[i].rootX) << i;
        EXPECT_EQ(tracking.steps[i].rootY, expected[i].rootY) << i;
    }
    EXPECT_EQ(tracking.ends, 1);
}

TEST_F(TrackingTest, EndsAsTheScriptSays)
{
    struct Case { const char* what; bool endOnMouseDown; std::function<void(QWidget*)> script; bool completed;
                  size_t steps; };
    // No step is made at the start, so the step counts are the moves alone. Escape or a deleted
    // view makes Track return false and a second press makes it return true, but TrackEnd is
    // expected once in each case.
    const Case cases[] = {
        {"cancel key", false,
         [](QWidget* v) {
             QTest::mouseMove(v, QPoint(12, 12));
             QTest::keyClick(v, Qt::Key_Escape);
         },
         false, 1},
        {"second click", true,
         [](QWidget* v) {
             HoverTo(v, QPoint(30, 30));
             QTest::mousePress(v, Qt::LeftButton, {}, QPoint(30, 30));
         },
         true, 1},
        {"view goes away", false, [](QWidget* v) { delete v; }, false, 0},
    };
    for (const Case& c : cases) {
        if (view == nullptr)
            MakeView();
        tracking.steps.clear();
        tracking.ends = 0;
        window.setCursor(Qt::CrossCursor);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
        // In the two-click form the first click is finished before tracking starts, so that the
        // next press is the one that ends it.
        if (c.endOnMouseDown)
            QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(Track([this, &c] { c.script(view); }, false, c.endOnMouseDown), c.completed) << c.what;
        EXPECT_EQ(tracking.steps.size(), c.steps) << c.what;
        EXPECT_EQ(tracking.ends, 1) << c.what;
        if (!c.completed && view != nullptr)
        {
            // A tracking that was broken off puts the arrow back in place of the cross set above.
            EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor) << c.what;
        }
        QTest::mouseRelease(view != nullptr ? view.data() : &window, Qt::LeftButton, {}, QPoint(10, 10));
        delete view;
    }
}

// Two stages of one gesture, the first ending itself once the mouse drags (or at the
// release of a click): whatever was already waiting when it ended goes to the second,
// which takes it before anything new and so ends where the gesture ended.
TEST_F(TrackingTest, InputWaitingWhenAStageEndsGoesToTheNextStage)
{
    using Kind = BMouseTrackingLoop::Input::Kind;
    struct Case
    {
        const char* what;
        std::vector<std::pair<QEvent::Type, QPoint>> input;
        std::vector<Kind> leftOver;
        bool nextEndsOnMouseDown;
        std::optional<size_t> nextSteps;   // none: a step to where it already is may come or not
        HIPoint nextLast;   // window coordinates
    };
    // In the first row the move to (20, 10) ends the first stage, so the next move and the release
    // remain, and the last point (32, 16) is (52, 46) in the window. A release away from the press
    // is passed on, and the next stage ends with it, while the release of a plain click at (10,
    // 10) is used up in ending the first stage.
    const Case cases[] = {
        {"a drag released at once",
         {{QEvent::MouseMove, {20, 10}}, {QEvent::MouseMove, {30, 15}}, {QEvent::MouseButtonRelease, {32, 16}}},
         {Kind::Move, Kind::Release}, false, 2, {52, 46}},
        {"a release away from the press, no move before it",
         {{QEvent::MouseButtonRelease, {25, 10}}}, {Kind::Release}, false, std::nullopt, {45, 40}},
        {"a click, a move and the second click",
         {{QEvent::MouseButtonRelease, {10, 10}}, {QEvent::MouseMove, {30, 15}}, {QEvent::MouseButtonPress, {30, 15}}},
         {Kind::Move, Kind::Press}, true, 1, {50, 45}},
    };
    // Points are kept in screen coordinates between the stages: the window stays put.
    ASSERT_TRUE(vexil::test::WaitUntilFramed({&window}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTracking first;
        first.endWhenDragged = true;
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
        QTimer::singleShot(0, &window, [this, &c] { SendAtOnce(view, c.input); });
        EXPECT_TRUE(first.Track(view, HIPoint{10, 10}, true, false));
        EXPECT_EQ(first.ends, 1);

        std::vector<BMouseTrackingLoop::Input> leftOver = first.TakeLeftOverInput();
        std::vector<Kind> kinds;
        for (const auto& input : leftOver)
            kinds.push_back(input.kind);
        EXPECT_EQ(kinds, c.leftOver);
        // Taking the input empties the store, so a second call finds nothing.
        EXPECT_TRUE(first.TakeLeftOverInput().empty());

        // Nothing more comes: the next stage ends on what it was given.
        RecordingTracking next;
        next.SetPendingInput(std::move(leftOver));
        EXPECT_TRUE(next.Track(view, first.GetCurrentPoint(), false, c.nextEndsOnMouseDown));
        EXPECT_EQ(next.ends, 1);
        if (c.nextSteps)
        {
            EXPECT_EQ(next.steps.size(), *c.nextSteps);
        }
        EXPECT_EQ(next.GetCurrentRootPoint().x, c.nextLast.x);
        EXPECT_EQ(next.GetCurrentRootPoint().y, c.nextLast.y);
        EXPECT_TRUE(next.TakeLeftOverInput().empty());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 10));
    }
}

TEST_F(TrackingTest, FailingStepLeavesTheLoopAndPassesOn)
{
    tracking.throwOnMove = true;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    // Without a step at the start even the first move counts as a later step, so it throws. The
    // exception passes through Track to the caller, and the mouse must not stay grabbed
    // afterwards.
    EXPECT_THROW(Track([this] { QTest::mouseMove(view, QPoint(11, 11)); }, false, false), std::runtime_error);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 10));
}

} // namespace
