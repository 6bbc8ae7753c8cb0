// Mouse gestures over a real chart window, with the real trackings and undo actions:
// synthetic events are delivered while each tracking's loop runs; on a desktop, a drag
// is also given through the X server, as a user's pointer gives it.
#include "tests/charts/ui/ChartWindowFixture.h"

#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ChartValueScale.h"
#include "charts/LineStudyFactory.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartTrackings.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "foundation/BAction.h"
#include "foundation/BVectorStream.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BSegmentedControl.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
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
    std::unique_ptr<BAction> MakeLineStudyEditAction(CChartView& view, const CLineStudy& after, int32_t id,
                                                     int32_t kind) override
    {
        made.emplace_back("LSEd");
        return ChartViewActionFactory::MakeLineStudyEditAction(view, after, id, kind);
    }
    std::unique_ptr<BAction> MakeLineStudyRemoveAction(CChartView& view, int32_t id, bool cut) override
    {
        made.emplace_back("LSRm");
        return ChartViewActionFactory::MakeLineStudyRemoveAction(view, id, cut);
    }
};

struct Step
{
    enum Kind { Move, Release, Press, Escape } kind;
    QPointF at;
};

// The steps delivered to view at once, at points of its coordinates.
void Deliver(QWidget* view, const std::vector<Step>& steps)
{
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
}

// After delay ms (that is, inside the tracking loop then running) the steps are
// delivered to view.
void Schedule(QWidget* view, int delay, std::vector<Step> steps)
{
    QTimer::singleShot(delay, view, [view, steps] { Deliver(view, steps); });
}

// Ends any tracking loop still running after half a minute, so that a gesture whose
// scripted events went astray fails instead of hanging the test. A sanitized gesture
// takes two to three seconds on a quiet machine, several times that under load.
class Watchdog
{
public:
    explicit Watchdog(QWidget* view)
    {
        mTimer.setInterval(30000);
        QObject::connect(&mTimer, &QTimer::timeout, view, [this, view] {
            fired = true;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(view, &key);
        });
        mTimer.start();
    }
    bool fired = false;

private:
    QTimer mTimer;
};

// Batches of steps delivered one per timer tick: a batch that ends one tracking loop
// (and so one stage of a gesture) is never followed, in the same pass of that loop,
// by the next batch, which belongs to the loop of the next stage. check, when set,
// runs after the first batch.
void Script(QWidget* view, std::vector<std::vector<Step>> batches, std::function<void()> check = {})
{
    auto* timer = new QTimer(view);
    timer->setInterval(20);
    auto next = std::make_shared<size_t>(0);
    QObject::connect(timer, &QTimer::timeout, view, [view, timer, batches, next, check] {
        Deliver(view, batches[*next]);
        if (*next == 0 && check)
            QTimer::singleShot(0, view, check);
        if (++*next == batches.size())
            timer->deleteLater();
    });
    timer->start();
}

// A press on view at that point; returns once the gesture it starts has ended.
void Press(QWidget* view, QPoint at)
{
    Watchdog watchdog(view);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(at), view->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    EXPECT_FALSE(watchdog.fired) << "the gesture did not end by itself";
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
    // The pixel row of value in the body view, as PointOfValue places it.
    static int RowOfValue(CChartView& chart, int32_t pane, BPrice value)
    {
        return PointOfValue(chart, pane, value, 0).y();
    }
    // A value near the top of the pane's first axis, above most bars.
    static BPrice HighValue(CChartView& chart, int32_t pane)
    {
        const auto& specs = chart.GetChart().panes.items[size_t(pane)]->axes.items[0]->specs;
        return BPrice::FromDouble(specs.minimum.GetDouble() + 0.85 * (specs.maximum - specs.minimum).GetDouble());
    }
    // A horizontal line at HighValue of the first pane, drawn and selected: selected,
    // it is the one tracked even where a bar lies under it too.
    static std::shared_ptr<CLineStudy> AddSelectedHorizontalLine(CChartView& chart)
    {
        auto line = CreateLineStudy(kHorizontalLine, nullptr, nullptr, nullptr, false);
        line->prices.items = {HighValue(chart, 0)};
        chart.GetChart().AddLineStudy(chart.GetQuoteSeries(), line, 0, 0, -1);
        chart.RebuildViews(-1, -1);
        chart.GetView()->window()->grab();
        chart.SetSelection(kChartSelectLineStudy, line->id, false);
        return line;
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
    // While the first point is picked the cursor hides over the plot: the anchor
    // cross marks the spot.
    bool hidden = false;
    Script(body,
           {{{Step::Move, start + QPoint(2, 1)}}, {{Step::Release, start + QPoint(2, 1)}},
            {{Step::Move, end}, {Step::Press, end}}},
           [&hidden] {
               hidden = QApplication::overrideCursor() != nullptr &&
                        QApplication::overrideCursor()->shape() == Qt::BlankCursor;
           });
    Press(body, start);
    EXPECT_TRUE(hidden);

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

// Each kind of the tool control's line-study menu, chosen there, is drawn: the menu
// is a pop-up, whose items no window needs to claim.
TEST_F(ChartWindowTrackingTest, EachLineStudyOfTheToolControlsMenuIsDrawn)
{
    PopUpRecorder popUps;
    CChartWindow& window = OpenSuite({"AAAA"}, FourCharCode("CL11"), 0);
    window.GetWindowRef()->grab();
    const QList<QToolButton*> segments =
        window.GetToolControl().GetControlRef()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(segments.size(), 3);
    struct Kind
    {
        const char* item;
        int32_t type;
        bool twoPoints;   // placed by a release and a click; else by the release alone
    };
    const Kind kinds[] = {{"Cycle Lines", kCycleLines, true},         {"Fibonacci Retracements", kFibonacciLines, true},
                          {"Horizontal Line", kHorizontalLine, false}, {"Linear Regression", kRegressionLine, true},
                          {"Trendline", kTrendLine, true},             {"Vertical Line", kVerticalLine, false}};
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.item);
        // The line segment chosen, a press on it pops the studies up.
        if (window.GetToolControl().GetValue() != 2)
        {
            QTest::mouseClick(segments[1], Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(window.GetToolControl().GetValue(), 2);
        bool offered = false;
        popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
            QAction* action = FindPopUpAction(menu, {QString::fromLatin1(kind.item)});
            offered = action != nullptr && action->isEnabled();
            return action;
        };
        QTest::mousePress(segments[1], Qt::LeftButton);
        QTest::mouseRelease(segments[1], Qt::LeftButton);
        QCoreApplication::processEvents();
        popUps.choose = nullptr;
        ASSERT_TRUE(offered);
        // The chart as the choice left it, drawn so that its bars have their places.
        window.GetWindowRef()->grab();
        CChartView& chart = *window.GetChartView(0);
        EXPECT_EQ(chart.GetToolMode(), 2);
        QWidget* body = Body(chart, 0);
        mActions->made.clear();
        const QPoint start(body->width() / 3, body->height() / 2);
        const QPoint end(body->width() * 2 / 3, body->height() / 3);
        if (kind.twoPoints)
            Script(body, {{{Step::Move, start + QPoint(3, 0)}, {Step::Release, start + QPoint(3, 0)}},
                          {{Step::Move, end - QPoint(20, 20)}, {Step::Move, end}, {Step::Press, end}}});
        else
            Script(body, {{{Step::Move, start + QPoint(3, 0)}, {Step::Release, start + QPoint(3, 0)}}});
        Press(body, start);
        ASSERT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
        ASSERT_EQ(StudyCount(chart), 1);
        EXPECT_EQ(chart.GetChart().panes.items[0]->axes.items[0]->lineStudies.items[0]->typeCode, kind.type);
        // Removed again, so that the next is drawn on a clear chart.
        BCarbonEvent::SendCommandToTarget(FourCharCode("clea"), window.GetEventTarget());
        QCoreApplication::processEvents();
        ASSERT_EQ(StudyCount(chart), 0);
    }
}

TEST_F(ChartWindowTrackingTest, PlacingFibonacciLevelsTakesAReleaseAndAClick)
{
    CChartView& chart = OpenChart();
    chart.SetTool(2, 2);
    QWidget* body = Body(chart, 0);
    const QPoint start(body->width() / 3, body->height() / 3);
    const QPoint end(body->width() * 2 / 3, body->height() * 2 / 3);
    // The first level where the button goes up; the second where it goes down again.
    Script(body, {{{Step::Move, start + QPoint(3, 0)}, {Step::Release, start + QPoint(3, 0)}},
                  {{Step::Move, end - QPoint(20, 20)}, {Step::Move, end}, {Step::Press, end}}});
    Press(body, start);

    ASSERT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
    ASSERT_EQ(StudyCount(chart), 1);
    const std::shared_ptr<CLineStudy> study = chart.GetChart().panes.items[0]->axes.items[0]->lineStudies.items[0];
    EXPECT_EQ(study->typeCode, kFibonacciLines);
    // Each level lies where the mouse was, within the snapping of a pixel or two.
    EXPECT_NEAR(RowOfValue(chart, 0, study->prices[0]), start.y(), 2);
    EXPECT_NEAR(RowOfValue(chart, 0, study->prices[1]), end.y(), 2);
    EXPECT_EQ(chart.GetToolMode(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ChartWindowTrackingTest, DraggingAHorizontalLineMovesItAndOutsideRemovesIt)
{
    CChartView& chart = OpenChart();
    const std::shared_ptr<CLineStudy> line = AddSelectedHorizontalLine(chart);
    QWidget* body = Body(chart, 0);
    const QPoint on = PointOfValue(chart, 0, line->prices[0], body->width() / 2);
    const BVector<BViewController*> hits = chart.GetItemViewsAtPoint(HIPoint{float(on.x()), float(on.y())}, 0);
    ASSERT_TRUE(std::any_of(hits.items.begin(), hits.items.end(), [&](BViewController* hit) {
        auto* study = dynamic_cast<CChartLineStudyBaseView*>(hit);
        return study != nullptr && study->GetTag() == line->id;
    }));

    // Down by 30 pixels: the line follows once the drag has started (at 5 pixels).
    const QPoint down = on + QPoint(4, 30);
    Schedule(body, 0,
             {{Step::Move, on + QPoint(0, 3)}, {Step::Move, on + QPoint(0, 12)}, {Step::Move, down},
              {Step::Release, down}});
    Press(body, on);
    ASSERT_EQ(mActions->made, std::vector<std::string>{"LSEd"});
    std::shared_ptr<CLineStudy> moved = chart.GetChart().FindLineStudy(line->id);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(RowOfValue(chart, 0, moved->prices[0]), down.y(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Dropped below the chart: the line goes.
    chart.GetView()->window()->grab();
    mActions->made.clear();
    const QPoint from = PointOfValue(chart, 0, moved->prices[0], body->width() / 2);
    QWidget* view = chart.GetView();
    const QPoint outside =
        body->mapFrom(view->window(), view->mapTo(view->window(), QPoint(view->width() / 2, view->height() + 40)));
    Schedule(body, 0,
             {{Step::Move, from + QPoint(0, 10)}, {Step::Move, from + QPoint(0, 20)}, {Step::Move, outside},
              {Step::Release, outside}});
    Press(body, from);
    EXPECT_EQ(mActions->made, std::vector<std::string>{"LSRm"});
    EXPECT_EQ(chart.GetChart().FindLineStudy(line->id), nullptr);

    // A puff of smoke where it was dropped, gone once it has faded.
    const auto poofs = [] {
        QList<QWidget*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "vexil.Poof" && top->isVisible())
                found.push_back(top);
        return found;
    };
    ASSERT_EQ(poofs().size(), 1);
    EXPECT_TRUE(poofs().front()->geometry().contains(body->mapToGlobal(outside)));
    QElapsedTimer clock;
    clock.start();
    while (!poofs().isEmpty() && clock.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(poofs().isEmpty());
}

TEST_F(ChartWindowTrackingTest, EscapeWhilePlacingAddsNothing)
{
    CChartView& chart = OpenChart();
    chart.SetTool(2, 5);
    QWidget* body = Body(chart, 0);
    const QPoint start(body->width() / 3, body->height() / 2);
    Script(body, {{{Step::Release, start}}, {{Step::Move, start + QPoint(40, -20)}, {Step::Escape, {}}}});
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

// Counts the paints of the chart view's widgets other than its pane headings.
class ChartPaintCounter : public QObject
{
public:
    explicit ChartPaintCounter(CChartView& chart) : mChart(chart.GetView())
    {
        for (const CChartPaneViewsRec& pane : chart.GetPaneViews().items)
            mHeadings.push_back(pane.heading->GetView());
        qApp->installEventFilter(this);
    }
    ~ChartPaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;
    int headingPaints = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() != QEvent::Paint || widget == nullptr || !mChart->isAncestorOf(widget))
            return false;
        if (std::find(mHeadings.begin(), mHeadings.end(), widget) == mHeadings.end())
            ++paints;
        else
            ++headingPaints;
        return false;
    }

private:
    QWidget* mChart;
    std::vector<QWidget*> mHeadings;
};

TEST_F(ChartWindowTrackingTest, CrosshairMovesRepaintNoneOfTheChartsViews)
{
    CChartView& chart = OpenChart();
    QWidget* window = chart.GetView()->window();
    window->show();
    QApplication::processEvents();
    QWidget* body = Body(chart, 0);
    const QPoint start(body->width() / 4, body->height() / 2);
    std::optional<ChartPaintCounter> counter;
    int afterFirst = -1;
    int headings = 0;
    QTimer::singleShot(0, body, [&] {
        // The first step's readouts settle; then the moves that follow paint nothing.
        QApplication::processEvents();
        counter.emplace(chart);
        for (int i = 1; i <= 20; ++i) {
            const QPointF at(start.x() + 9 * i, start.y() + 3 * i);
            QMouseEvent move(QEvent::MouseMove, at, at, body->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(body, &move);
            QApplication::processEvents();
        }
        afterFirst = counter->paints;
        headings = counter->headingPaints;
        counter.reset();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start), QPointF(start),
                            body->mapToGlobal(QPointF(start)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(body, &release);
    });
    Press(body, start);
    EXPECT_EQ(afterFirst, 0);
    EXPECT_GT(headings, 0);   // the readouts did paint: painting was on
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

// A user's drag on a desktop: the button pressed, the pointer moved and the button let
// go through the X server, the view grabbing the real pointer while it tracks it.
class ChartWindowTrackingDesktopTest : public ChartWindowTrackingTest
{
protected:
    void SetUp() override
    {
        ChartWindowTrackingTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    }
};

TEST_F(ChartWindowTrackingDesktopTest, DraggingAHorizontalLineWithThePointerMovesIt)
{
    CChartView& chart = OpenChart();
    ASSERT_TRUE(BringToFront(chart.GetView()->window()));
    const std::shared_ptr<CLineStudy> line = AddSelectedHorizontalLine(chart);
    QWidget* body = Body(chart, 0);
    const QPoint on = PointOfValue(chart, 0, line->prices[0], body->width() / 2);
    const QPoint down = on + QPoint(4, 30);

    // The moves and the release, one a tick from the press on, so that they reach the
    // tracking the press starts (the press returns only once that tracking has ended).
    // Each step sets the next going first: the tracking runs on within the step's own
    // wait for the X server.
    const std::vector<QPoint> path{on + QPoint(0, 3), on + QPoint(0, 12), down};
    bool released = false;
    std::function<void(size_t)> step;
    QObject steps;
    step = [&](size_t i) {
        if (i == path.size()) {
            released = true;
            XMouseUp();
            return;
        }
        QTimer::singleShot(20, &steps, [&step, i] { step(i + 1); });
        XMouseMove(body->mapToGlobal(path[i]));
    };
    RecordingFilter pressed([&](QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress && event->spontaneous())
            QTimer::singleShot(20, &steps, [&step] { step(0); });
    });
    body->installEventFilter(&pressed);
    Watchdog watchdog(body);
    XMouseDown(body->mapToGlobal(on));
    EXPECT_WAIT(released);
    body->removeEventFilter(&pressed);
    if (!released)
        XMouseUp();
    EXPECT_FALSE(watchdog.fired) << "the drag did not end with the release";

    EXPECT_WAIT_EQ(mActions->made, std::vector<std::string>{"LSEd"});
    const std::shared_ptr<CLineStudy> moved = chart.GetChart().FindLineStudy(line->id);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(RowOfValue(chart, 0, moved->prices[0]), down.y(), 2);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace vexil::test
