// The chart's mouse trackings run for real over a chart view, driven by synthetic
// mouse events delivered while their loop runs.
#include "charts/ui/CChartTrackings.h"

#include "charts/ui/CChartCrosshairsTracking.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/ChartActionFactory.h"
#include "foundation/BAction.h"
#include "tests/charts/ui/ChartViewFixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

// Notes each request for a pane-size action and hands back none, so a test can tell whether a
// gesture got as far as asking for one.
class RecordingActions : public ChartActionFactory
{
public:
    // Pairs of action code and number, in the order asked for; still empty when a gesture was
    // cancelled.
    std::vector<std::pair<std::string, int32_t>> posted;
    std::unique_ptr<BAction> MakePaneSizesAction(CChartView&, const BVector<CChartPaneSizeRec>&,
                                                  const BVector<CChartPaneSizeRec>&) override
    {
        posted.emplace_back("PnSz", 0);
        return nullptr;
    }
};

// Once the tracking loop runs: moves to each point of view (its coordinates), then a
// release there or Escape.
void ScheduleGesture(QWidget* view, std::vector<QPointF> moves, bool escape)
{
    // The zero timer fires only when an event loop runs, so the gesture has to be scheduled before
    // the call that starts the tracking. The moves are copied into the lambda because this
    // function has returned by then, and view as the context drops the gesture if the widget is
    // destroyed first.
    QTimer::singleShot(0, view, [view, moves, escape] {
        QPointF last;
        for (const QPointF& p : moves) {
            const QPointF global = view->mapToGlobal(p);
            // A drag's move: no button changes, but the left one is held.
            QMouseEvent move(QEvent::MouseMove, p, p, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
            last = p;
        }
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(view, &key);
        } else {
            const QPointF global = view->mapToGlobal(last);
            // Here the left button is the one that changes and none stays held, so the two button
            // arguments trade places compared with the moves.
            QMouseEvent up(QEvent::MouseButtonRelease, last, last, global, Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
            QApplication::sendEvent(view, &up);
        }
    });
}

class ChartTrackingsTest : public ChartViewFixture
{
protected:
    ChartTrackingsTest()
    {
        // The member's initialiser has run before this body, so the recorder exists although it is
        // declared last.
        SetChartActionFactory(mActions);
        RegisterChartTrackings();
    }
    ~ChartTrackingsTest() override
    {
        // Both factories are global and would otherwise outlast the test.
        SetChartTrackingFactory(nullptr);
        SetChartActionFactory(nullptr);
    }

    CChartView& MakeChart()
    {
        CChartView& chart = CreateWalkChart(600, 400, true);
        return chart;
    }

    // Enters the tracking through the chart's own handler and comes back only when the gesture
    // scheduled beforehand has ended it.
    OSStatus Press(CChartView& chart, QWidget* view, HIPoint point)
    {
        ControlPartCode part = 1;
        return chart.DoViewTrack(BCarbonEvent(kEventClassCRVN, kEventViewTrack), view, point, 0, &part);
    }

    std::shared_ptr<RecordingActions> mActions = std::make_shared<RecordingActions>();
};

TEST_F(ChartTrackingsTest, SliderResizesLiveAndRestoresOnEscape)
{
    CChartView& chart = MakeChart();
    QWidget* click = chart.GetPaneViews().items[0].bodyClick->GetView();
    const float h = float(click->height());
    BVector<CChartPaneSizeRec> before;
    chart.GetChart().GetPaneSizes(before);
    const int16_t pixelsBefore = chart.GetPaneViews().items[0].height;

    // The press lies 3 pixels above the lower edge, and the drag takes it 10 and then 30 pixels
    // down before Escape.
    ScheduleGesture(click, {{50, h - 3 + 10}, {50, h - 3 + 30}}, true);
    Press(chart, click, HIPoint{50, h - 3});
    BVector<CChartPaneSizeRec> now;
    chart.GetChart().GetPaneSizes(now);
    EXPECT_TRUE(now.IsEqual(before));
    EXPECT_EQ(chart.GetPaneViews().items[0].height, pixelsBefore);
    EXPECT_TRUE(mActions->posted.empty());

    // The same drag ended by a release asks for exactly one action. As the recorder returns none,
    // the new height can only come from the live resizing.
    ScheduleGesture(click, {{50, h - 3 + 10}, {50, h - 3 + 30.5f}}, false);
    Press(chart, click, HIPoint{50, h - 3});
    ASSERT_EQ(mActions->posted.size(), 1u);
    EXPECT_EQ(mActions->posted[0].first, "PnSz");
    // h = old + 30.5 - 0.5 pixels.
    EXPECT_NEAR(chart.GetPaneViews().items[0].height, pixelsBefore + 30, 1);
}

TEST_F(ChartTrackingsTest, CrosshairsDrawInTheOverlayAndLeaveTheChartAlone)
{
    CChartView& chart = MakeChart();
    mParent.grab();   // bar positions come with the first drawing
    QWidget* click = chart.GetPaneViews().items[1].bodyClick->GetView();
    CChartOverlay overlay(chart, 1);
    const HIRect& c = overlay.GetChartRect();
    // The clip starts 27 pixels down and ends above the scroll bar, so the height loses both. Row
    // 26, tested below, is the last one above it.
    const HIRect clip{{c.origin.x, c.origin.y + 27}, {c.size.width, c.size.height - (chart.GetScrollBarWidth() + 27)}};
    overlay.SetClip(clip);
    // Tracking with an overlay owned by the test keeps the picture readable after the gesture has
    // ended.
    CChartCrosshairsTracking tracking(chart, 1, overlay, clip);
    ScheduleGesture(click, {{100, 20}, {140, 30}}, false);
    EXPECT_TRUE(tracking.Track(click, HIPoint{3, 1}, true, false));

    const QImage& image = overlay.GetImage();
    // The picture is compared in window coordinates, so the last mouse point is mapped there
    // first.
    const QPoint root = click->mapTo(click->window(), QPoint(140, 30));
    int32_t row = -1;   // the horizontal line lies one pixel below the mouse
    for (int y = root.y() - 3; y <= root.y() + 3; ++y)
        if (qAlpha(image.pixel(int(c.origin.x) + 5, y)) > 0)
            row = y;
    EXPECT_EQ(row, root.y() + 1);
    // Nothing over the main heading.
    for (int x = 0; x < image.width(); x += 3)
        EXPECT_EQ(qAlpha(image.pixel(x, int(c.origin.y) + 26)), 0) << x;
    EXPECT_GE(tracking.GetBarIndex(), 0);
    EXPECT_FALSE(chart.GetChart().HasActions());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);   // hidden inside, shown again
}

TEST_F(ChartTrackingsTest, EscapeCancelsCrosshairsWithNothingAdded)
{
    CChartView& chart = MakeChart();
    QWidget* click = chart.GetPaneViews().items[1].bodyClick->GetView();
    ScheduleGesture(click, {{100, 20}, {140, 30}}, true);
    // A cancelled gesture still counts as handled.
    EXPECT_EQ(Press(chart, click, HIPoint{3, 1}), 0);
    EXPECT_TRUE(mActions->posted.empty());
    EXPECT_FALSE(chart.GetChart().HasActions());
    // Override cursors are stacked for the whole application, so one left behind would also affect
    // later tests.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Only the chart window remains: the overlay went with the gesture.
    for (QWidget* child : mParent.findChildren<QWidget*>())
        EXPECT_FALSE(child->testAttribute(Qt::WA_TransparentForMouseEvents) && child->parentWidget() == &mParent);
}

TEST_F(ChartTrackingsTest, CrosshairReadoutShowsTheBarsDateAndValues)
{
    CChartView& chart = MakeChart();
    mParent.grab();
    chart.ShowCrosshairReadout(0, 1);
    const CChartPaneHeadingView& heading = *chart.GetPaneViews().items[1].heading;
    const std::string text = heading.GetLongHeading().GetText().ToUTF8();
    // Index 0 in the readout call counts from the first bar in view, not from the start of the
    // series.
    const int32_t bar = chart.GetFirstVisibleBar();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with the date.
    EXPECT_EQ(text.rfind(BDate(chart.GetQuoteSeries()[bar].date).Format().ToUTF8(), 0), 0u) << text;
    EXPECT_NE(text.find("  "), std::string::npos);
    EXPECT_TRUE(heading.GetElements().empty());
    // Building the heading again puts the legends back.
    chart.BuildPaneHeading(1);
    EXPECT_NE(std::string(heading.GetLongHeading().GetText().ToUTF8()), text);
}

} // namespace
} // namespace vexil::test
