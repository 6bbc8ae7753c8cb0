#include "ui/BMouseTrackingLoop.h"

#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>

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

    void TrackStep(bool first) override
    {
        if (throwOnMove && !first)
            throw std::runtime_error("step failed");
        steps.push_back(StepRecord{first, mDelta.x, mDelta.y, mPreviousDelta.x, mCurrentRootPoint.x,
                                   mCurrentRootPoint.y});
    }
    void TrackEnd() override { ++ends; }
};

// A move without a button, as between the two clicks of a two-click placement.
void HoverTo(QWidget* view, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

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
        view->show();
    }

    // Runs the script from inside the tracking's event loop.
    bool Track(const std::function<void()>& script, bool stepAtStart, bool endOnMouseDown)
    {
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
        if (c.endOnMouseDown)
            QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(Track([this, &c] { c.script(view); }, false, c.endOnMouseDown), c.completed) << c.what;
        EXPECT_EQ(tracking.steps.size(), c.steps) << c.what;
        EXPECT_EQ(tracking.ends, 1) << c.what;
        if (!c.completed && view != nullptr)
        {
            EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor) << c.what;
        }
        QTest::mouseRelease(view != nullptr ? view.data() : &window, Qt::LeftButton, {}, QPoint(10, 10));
        delete view;
    }
}

TEST_F(TrackingTest, FailingStepLeavesTheLoopAndPassesOn)
{
    tracking.throwOnMove = true;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_THROW(Track([this] { QTest::mouseMove(view, QPoint(11, 11)); }, false, false), std::runtime_error);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(10, 10));
}

} // namespace
