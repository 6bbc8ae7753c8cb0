// Mouse gestures over a real chart window, with the real trackings and undo actions:
// synthetic events are delivered while each tracking's loop runs.
#include "tests/charts/ui/ChartWindowFixture.h"

#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartTrackings.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "foundation/BAction.h"
#include "foundation/BVectorStream.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

// The real actions, with the codes of those made recorded.
struct RecordingViewActions : ChartViewActionFactory
{
    std::vector<std::string> made;
    std::unique_ptr<BAction> MakeLineStudyAddAction(CChartView& view, const CLineStudy& study, int32_t pane,
                                                    int32_t mode) override
    {
        made.emplace_back("LSAd");
        return ChartViewActionFactory::MakeLineStudyAddAction(view, study, pane, mode);
    }
    std::unique_ptr<BAction> MakePaneReorderAction(CChartView& view, int32_t from, int32_t to) override
    {
        made.emplace_back("PnOr");
        return ChartViewActionFactory::MakePaneReorderAction(view, from, to);
    }
};

struct Step
{
    enum Kind { Move, Release, Press, Escape } kind;
    QPointF at;
};

// After delay ms (that is, inside the tracking loop then running) the steps are
// delivered to view, at points of its coordinates.
void Schedule(QWidget* view, int delay, std::vector<Step> steps)
{
    QTimer::singleShot(delay, view, [view, steps] {
        for (const Step& s : steps) {
            const QPointF global = view->mapToGlobal(s.at);
            if (s.kind == Step::Escape) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(view, &key);
                continue;
            }
            const QEvent::Type type = s.kind == Step::Move      ? QEvent::MouseMove
                                      : s.kind == Step::Release ? QEvent::MouseButtonRelease
                                                                : QEvent::MouseButtonPress;
            const Qt::MouseButton button = s.kind == Step::Move ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, s.at, s.at, global, button, s.kind == Step::Release ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    });
}

// A press on view at that point; returns once the gesture it starts has ended.
void Press(QWidget* view, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(at), view->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
}

class ChartWindowTrackingTest : public ChartWindowFixture
{
protected:
    ChartWindowTrackingTest()
    {
        SetChartActionFactory(mActions);
        RegisterChartTrackings();
    }
    ~ChartWindowTrackingTest() override
    {
        SetChartTrackingFactory(nullptr);
        SetChartActionFactory(nullptr);
    }

    // One chart, drawn once so that its bars have their positions.
    CChartView& OpenChart()
    {
        CChartWindow& window = OpenSuite({"AAAA"}, FourCharCode("CL11"), 0);
        window.GetWindowRef()->grab();
        return *window.GetChartView(0);
    }
    static QWidget* Body(CChartView& chart, int32_t pane)
    {
        return chart.GetPaneViews().items[size_t(pane)].bodyClick->GetView();
    }
    static int32_t StudyCount(CChartView& chart)
    {
        int32_t count = 0;
        for (const auto& pane : chart.GetChart().panes.items)
            for (const auto& axis : pane->axes.items)
                count += axis->lineStudies.size();
        return count;
    }

    std::shared_ptr<RecordingViewActions> mActions = std::make_shared<RecordingViewActions>();
};

TEST_F(ChartWindowTrackingTest, DrawingATrendLineAddsItAndSelectsIt)
{
    CChartView& chart = OpenChart();
    chart.SetTool(2, 5);
    QWidget* body = Body(chart, 0);
    const QPoint start(body->width() / 3, body->height() / 2);
    const QPoint end(body->width() * 2 / 3, body->height() / 3);
    // Pressed and released for the first anchor; moved, then clicked for the second.
    Schedule(body, 0, {{Step::Move, start + QPoint(2, 1)}, {Step::Release, start + QPoint(2, 1)}});
    Schedule(body, 80, {{Step::Move, end}, {Step::Press, end}});
    Press(body, start);

    ASSERT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
    ASSERT_EQ(StudyCount(chart), 1);
    const std::shared_ptr<CLineStudy> study = chart.GetChart().panes.items[0]->axes.items[0]->lineStudies.items[0];
    EXPECT_EQ(study->typeCode, kTrendLine);
    EXPECT_NE(study->dates[0], study->dates[1]);
    EXPECT_GT(study->prices[1].GetDouble(), study->prices[0].GetDouble());   // the second point lies higher
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectLineStudy);
    EXPECT_EQ(chart.GetSelectionId(), study->id);
    EXPECT_EQ(chart.GetToolMode(), 1);   // back to the crosshairs
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ChartWindowTrackingTest, EscapeWhilePlacingAddsNothing)
{
    CChartView& chart = OpenChart();
    chart.SetTool(2, 5);
    QWidget* body = Body(chart, 0);
    const QPoint start(body->width() / 3, body->height() / 2);
    Schedule(body, 0, {{Step::Release, start}});
    Schedule(body, 80, {{Step::Move, start + QPoint(40, -20)}, {Step::Escape, {}}});
    Press(body, start);

    EXPECT_TRUE(mActions->made.empty());
    EXPECT_EQ(StudyCount(chart), 0);
    EXPECT_FALSE(chart.GetChart().HasActions());
    EXPECT_EQ(chart.GetToolMode(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ChartWindowTrackingTest, CrosshairsLeaveTheChartUntouched)
{
    CChartView& chart = OpenChart();
    QWidget* body = Body(chart, 0);
    const QPoint start(body->width() / 2, body->height() / 4);
    BVector<CChartPaneSizeRec> before;
    chart.GetChart().GetPaneSizes(before);
    const int32_t selection = chart.GetSelectionKind();
    Schedule(body, 0, {{Step::Move, start + QPoint(30, 10)}, {Step::Release, start + QPoint(30, 10)}});
    Press(body, start);

    BVector<CChartPaneSizeRec> after;
    chart.GetChart().GetPaneSizes(after);
    EXPECT_TRUE(after.IsEqual(before));
    EXPECT_FALSE(chart.GetChart().HasActions());
    EXPECT_TRUE(mActions->made.empty());
    EXPECT_EQ(StudyCount(chart), 0);
    EXPECT_EQ(chart.GetSelectionKind(), selection);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ChartWindowTrackingTest, DraggingAPaneHeadingOntoAnotherReordersThePanes)
{
    CChartView& chart = OpenChart();
    CIndicatorIdentityRec rsi;
    rsi.typeCode = FourCharCode("RSIn");
    chart.GetChart().InsertIndicator(CreateDefaultIndicator(rsi, chart.GetEventTarget(), true), -1, -1, -1);
    chart.RebuildViews(-1, -1);
    chart.ApplySettingsToViews();
    chart.GetView()->window()->grab();
    ASSERT_EQ(chart.GetPaneViews().size(), 2);
    const auto first = chart.GetChart().panes.items[0];
    QWidget* heading = chart.GetPaneViews().items[0].heading->GetView();
    const CChartPaneViewsRec& second = chart.GetPaneViews().items[1];
    const QPoint start(heading->width() / 2, 4);
    // The middle of the second pane, in the heading's coordinates.
    QWidget* secondBody = second.bodyClick->GetView();
    const QPoint inWindow =
        secondBody->mapTo(secondBody->window(), QPoint(heading->width() / 2, secondBody->height() / 2));
    const QPoint target = heading->mapFrom(heading->window(), inWindow);
    Schedule(heading, 0, {{Step::Move, start + QPoint(0, 30)}, {Step::Move, target}, {Step::Release, target}});
    Press(heading, start);

    EXPECT_EQ(mActions->made, std::vector<std::string>{"PnOr"});
    EXPECT_EQ(chart.GetChart().panes.items[1], first);
}

} // namespace
} // namespace vexil::test
