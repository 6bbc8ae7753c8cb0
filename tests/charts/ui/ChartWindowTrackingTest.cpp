// Mouse gestures over a real chart window, with the real trackings and undo actions:
// synthetic events are delivered while each tracking's loop runs; on a desktop, a drag
// is also given through the X server, as a user's pointer gives it.
#include "tests/charts/ui/ChartWindowFixture.h"

#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ChartValueScale.h"
#include "charts/LineStudyFactory.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneHeadTracking.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/CChartTrackings.h"
#include "charts/ui/ChartViewDrawing.h"
#include "foundation/BDate.h"
#include "foundation/TextMeasurer.h"
#include "ui/BTextLayout.h"
#include "ui/QtTextMeasurer.h"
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
    std::unique_ptr<BAction> MakeIndicatorMoveAction(CChartView& view, int32_t specId, int32_t pane,
                                                     int32_t axis) override
    {
        made.emplace_back("IndM");
        return ChartViewActionFactory::MakeIndicatorMoveAction(view, specId, pane, axis);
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

// Text measured as Qt draws it, while it lives, so that headings are fitted to what
// the picture shows (the tests' fixed measurer is wider than the drawn glyphs).
class MeasuredAsDrawn
{
public:
    MeasuredAsDrawn() { SetTextMeasurer(&mMeasurer); }
    ~MeasuredAsDrawn() { SetTextMeasurer(nullptr); }
    MeasuredAsDrawn(const MeasuredAsDrawn&) = delete;
    MeasuredAsDrawn& operator=(const MeasuredAsDrawn&) = delete;

private:
    QtTextMeasurer mMeasurer;
};

// Mouse input queued for view, read only when the application next looks: a quick
// hand's whole gesture can be waiting before the press is read.
void Queue(QWidget* view, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        const QEvent::Type type = s.kind == Step::Move      ? QEvent::MouseMove
                                  : s.kind == Step::Release ? QEvent::MouseButtonRelease
                                                            : QEvent::MouseButtonPress;
        const Qt::MouseButton button = s.kind == Step::Move ? Qt::NoButton : Qt::LeftButton;
        QCoreApplication::postEvent(view, new QMouseEvent(type, s.at, s.at, view->mapToGlobal(s.at), button,
                                                          s.kind == Step::Release ? Qt::NoButton : Qt::LeftButton,
                                                          Qt::NoModifier));
    }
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
    // An RSI of the chart's bars in a pane of its own, below the price pane.
    static void AddRsiPane(CChartView& chart)
    {
        CIndicatorIdentityRec rsi;
        rsi.typeCode = FourCharCode("RSIn");
        chart.GetChart().AddIndicator(chart.GetQuoteSeries(), CreateDefaultIndicator(rsi, chart.GetEventTarget(), true),
                                      -1, -1, -1);
        chart.RebuildViews(-1, -1);
        chart.ApplySettingsToViews();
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
    // The date of a visible bar (an offset from the first visible one).
    static uint32_t DateOfBar(CChartView& chart, int32_t bar)
    {
        return chart.GetQuoteSeries()[chart.GetFirstVisibleBar() + bar].date;
    }
    static BCFString PaneHeading(CChartView& chart, int32_t pane)
    {
        return chart.GetPaneViews().items[size_t(pane)].heading->GetLongHeading().GetText();
    }
    // The chart's second anchor lies where the gesture ended, at that bar and that row,
    // and its first where the gesture began, as each kind keeps its anchors.
    static void ExpectAnchors(CChartView& chart, const CLineStudy& study, int32_t firstBar, QPoint first,
                              int32_t secondBar, QPoint second)
    {
        switch (study.typeCode) {
        case kCycleLines:
            EXPECT_EQ(study.dates[0], DateOfBar(chart, firstBar));
            EXPECT_EQ(study.integers[0], secondBar - firstBar);
            break;
        case kFibonacciLines:
            EXPECT_NEAR(RowOfValue(chart, 0, study.prices[0]), first.y(), 2);
            EXPECT_NEAR(RowOfValue(chart, 0, study.prices[1]), second.y(), 2);
            break;
        case kRegressionLine:
            EXPECT_EQ(study.dates[0], DateOfBar(chart, firstBar));
            EXPECT_EQ(study.dates[1], DateOfBar(chart, secondBar));
            break;
        default:
            EXPECT_EQ(study.dates[0], DateOfBar(chart, firstBar));
            EXPECT_EQ(study.dates[1], DateOfBar(chart, secondBar));
            EXPECT_NEAR(RowOfValue(chart, 0, study.prices[0]), first.y(), 2);
            EXPECT_NEAR(RowOfValue(chart, 0, study.prices[1]), second.y(), 2);
            break;
        }
    }
    // The tools placed by two anchors, by their draw kind.
    struct TwoAnchorTool
    {
        const char* what;
        int16_t drawKind;
        int32_t type;
    };
    static constexpr TwoAnchorTool kTwoAnchorTools[] = {{"cycle lines", 1, kCycleLines},
                                                        {"Fibonacci retracements", 2, kFibonacciLines},
                                                        {"linear regression", 4, kRegressionLine},
                                                        {"trend line", 5, kTrendLine}};

    // Where a trend line is placed by click, move and click: the first click at a
    // quarter of the bars, the pointer then at half, the second click at three quarters.
    struct TrendLineClicks
    {
        explicit TrendLineClicks(CChartView& chart)
            : bars(chart.GetXPositions().size()),
              click(PointOf(chart, 0, bars / 4, ValueAt(chart, 0, 0.3))),
              hover(PointOf(chart, 0, bars / 2, ValueAt(chart, 0, 0.5))),
              second(PointOf(chart, 0, bars * 3 / 4, ValueAt(chart, 0, 0.7)))
        {
        }
        int32_t bars;
        QPoint click;
        QPoint hover;
        QPoint second;
    };

    // Each two-anchor tool placed by one quick drag that drag gives whole (pressed at
    // the first point, released at the second, in the body view's coordinates), then a
    // click elsewhere that click gives: the line ends at the release, the tool is done
    // afterwards, and the click changes nothing on the chart.
    void PlaceEachByAQuickDrag(CChartView& chart, const std::function<void(QPoint, QPoint)>& drag,
                               const std::function<void(QPoint)>& click)
    {
        QWidget* body = Body(chart, 0);
        const int32_t bars = chart.GetXPositions().size();
        const int32_t firstBar = bars / 3;
        const int32_t secondBar = bars * 2 / 3;
        const QPoint press = PointOf(chart, 0, firstBar, ValueAt(chart, 0, 0.3));
        const QPoint release = PointOf(chart, 0, secondBar, ValueAt(chart, 0, 0.7));
        const QPoint elsewhere = PointOf(chart, 0, bars / 2, ValueAt(chart, 0, 0.1));
        for (const TwoAnchorTool& tool : kTwoAnchorTools) {
            SCOPED_TRACE(tool.what);
            chart.SetTool(2, tool.drawKind);
            mActions->made.clear();
            {
                Watchdog watchdog(body);
                drag(press, release);
                EXPECT_WAIT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
                EXPECT_FALSE(watchdog.fired) << "the placing did not end at the release";
            }
            ASSERT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
            const std::shared_ptr<CLineStudy> study = LastStudy(chart);
            ASSERT_NE(study, nullptr);
            EXPECT_EQ(study->typeCode, tool.type);
            ExpectAnchors(chart, *study, firstBar, press, secondBar, release);
            EXPECT_EQ(chart.GetToolMode(), 1);
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);

            // The next click elsewhere is a click of the select tool: the chart stays.
            const std::shared_ptr<CLineStudy> before =
                CreateLineStudy(study->typeCode, study.get(), nullptr, nullptr, false);
            const int32_t count = StudyCount(chart);
            {
                Watchdog watchdog(body);
                click(elsewhere);
                EXPECT_FALSE(watchdog.fired);
            }
            EXPECT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
            EXPECT_EQ(StudyCount(chart), count);
            EXPECT_TRUE(chart.GetChart().FindLineStudy(study->id)->IsEqual(*before));
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        }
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

// A quick hand (a fast mouse, a touchpad's tap and drag) gives the whole drag before
// the program reads any of it: the press, the moves and the release all wait at once.
// The line ends at the release, the tool is done, and the next click is only a click.
TEST_F(ChartWindowTrackingTest, AQuickDragOfEachTwoAnchorToolEndsAtTheRelease)
{
    CChartView& chart = OpenChart();
    QWidget* body = Body(chart, 0);
    PlaceEachByAQuickDrag(
        chart,
        [body](QPoint press, QPoint release) {
            // One move, as the window system gives a quick drag's moves run together.
            Queue(body, {{Step::Press, press}, {Step::Move, release}, {Step::Release, release}});
            QCoreApplication::processEvents();
        },
        [body](QPoint at) {
            Queue(body, {{Step::Press, at}, {Step::Release, at}});
            QCoreApplication::processEvents();
        });
}

// Placed by a click, a move and a click: after the first click's release, which comes
// with a move at once, the second anchor follows the mouse until the second click.
TEST_F(ChartWindowTrackingTest, AClickedTrendLineFollowsTheMouseUntilTheSecondClick)
{
    CChartView& chart = OpenChart();
    QWidget* body = Body(chart, 0);
    const TrendLineClicks at(chart);
    const QPoint click = at.click, hover = at.hover, second = at.second;
    const int32_t bars = at.bars;
    chart.SetTool(2, 5);
    bool following = false;
    Script(body, {{{Step::Release, click}, {Step::Move, hover}}, {{Step::Move, second}, {Step::Press, second}}},
           [&] {
               // Between the clicks: nothing added yet, the line drawn to the mouse.
               following = mActions->made.empty() && chart.GetToolMode() == 2 &&
                           PaneHeading(chart, 0).Contains(BDate(DateOfBar(chart, bars / 2)).Format());
           });
    Press(body, click);
    EXPECT_TRUE(following);
    ASSERT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
    ExpectAnchors(chart, *LastStudy(chart), bars / 4, click, bars * 3 / 4, second);
    EXPECT_EQ(chart.GetToolMode(), 1);
}

// While a line is placed the pane heading names its kind and gives the anchor's own
// value: the date of a vertical line or of cycle lines, the price of a horizontal one.
TEST_F(ChartWindowTrackingTest, PlacingHeadingsShowTheAnchorsOwnValue)
{
    const MeasuredAsDrawn measured;
    CChartView& chart = OpenChart();
    QWidget* body = Body(chart, 0);
    const int32_t bars = chart.GetXPositions().size();
    const QPoint start = PointOf(chart, 0, bars / 2, ValueAt(chart, 0, 0.6)) + QPoint(1, 0);
    struct Kind
    {
        const char* name;
        int16_t drawKind;
        const char* picture;
    };
    const Kind kinds[] = {{"Cycle Lines", 1, "placing-cycle-lines-heading.png"},
                          {"Vertical Line", 6, "placing-vertical-line-heading.png"},
                          {"Horizontal Line", 3, "placing-horizontal-line-heading.png"}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        chart.SetTool(2, kind.drawKind);
        mActions->made.clear();
        BCFString heading;
        // Read (and pictured) while the button is still down over the anchor.
        std::vector<std::vector<Step>> batches{{{Step::Move, start}}, {{Step::Release, start}}};
        if (kind.drawKind == 1)
            batches.push_back({{Step::Move, start + QPoint(80, 0)}, {Step::Press, start + QPoint(80, 0)}});
        Script(body, batches, [&] {
            heading = PaneHeading(chart, 0);
            chart.GetView()->window()->grab().save(
                QString::fromStdString(mEnvironment.ArtefactFile(kind.picture).string()), "PNG");
        });
        Press(body, start);
        ASSERT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
        const std::shared_ptr<CLineStudy> study = LastStudy(chart);
        const int16_t decimals =
            chart.GetChart().panes.items[0]->axes.items[0]->GetDecimalPlaces(chart.GetQuoteDecimalPlaces());
        const BCFString value = kind.drawKind == 3 ? study->prices[0].Format(decimals, true, false)
                                                   : BDate(study->dates[0]).Format();
        EXPECT_EQ(heading.ToUTF8(), (BCFString(kind.name) + BCFString(": ") + value).ToUTF8());
        EXPECT_FALSE(heading.Contains(BCFString("12.345")));
    }
}

// In a narrow chart the trend line's readout while it is drawn, longer than the pane
// is wide, is shortened to fit instead of being cut at the window's edge.
TEST_F(ChartWindowTrackingTest, ADraggingReadoutTooLongForThePaneIsShortenedToFit)
{
    const MeasuredAsDrawn measured;
    CChartWindow& window = OpenTwoByTwo(0);
    window.GetWindowRef()->grab();
    CChartView& chart = *window.GetChartView(0);
    chart.SetTool(2, 5);
    QWidget* body = Body(chart, 0);
    const int32_t bars = chart.GetXPositions().size();
    const QPoint start = PointOf(chart, 0, bars / 5, ValueAt(chart, 0, 0.3));
    const QPoint end = PointOf(chart, 0, bars * 4 / 5, ValueAt(chart, 0, 0.7));
    const CChartPaneHeadingView& heading = *chart.GetPaneViews().items[0].heading;
    const ATSUStyle font = ChartFont(CChartPaneHeadingView::kTextSize);
    float longWidth = 0;
    float shownWidth = 0;
    BCFString shown;
    Script(body, {{{Step::Move, end}}, {{Step::Release, end}}}, [&] {
        longWidth = MeasureTextWidth(heading.GetLongHeading().GetText(), font);
        shown = heading.GetShortHeading().GetText();
        shownWidth = MeasureTextWidth(shown, font);
        window.GetWindowRef()->grab().save(
            QString::fromStdString(mEnvironment.ArtefactFile("narrow-trend-line-readout.png").string()), "PNG");
    });
    Press(body, start);
    ASSERT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
    EXPECT_GT(longWidth, heading.GetTextRoom());   // the whole readout would not fit
    EXPECT_LE(shownWidth, heading.GetTextRoom());
    // The line's own anchors, whole: its name, both dates and both prices.
    const std::shared_ptr<CLineStudy> study = LastStudy(chart);
    EXPECT_TRUE(shown.HasPrefix(BCFString("Trendline: ")));
    EXPECT_TRUE(shown.Contains(BDate(study->dates[1]).Format())) << shown.ToUTF8();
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

    // A quick hand: the one move the drag brings starts it, and the button comes up
    // there. The line ends there all the same.
    chart.GetView()->window()->grab();
    mActions->made.clear();
    const QPoint flickedFrom = PointOfValue(chart, 0, moved->prices[0], body->width() / 2);
    const QPoint flickedTo = flickedFrom + QPoint(0, 40);
    Schedule(body, 0, {{Step::Move, flickedTo}, {Step::Release, flickedTo}});
    Press(body, flickedFrom);
    ASSERT_EQ(mActions->made, std::vector<std::string>{"LSEd"});
    moved = chart.GetChart().FindLineStudy(line->id);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(RowOfValue(chart, 0, moved->prices[0]), flickedTo.y(), 2);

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
    AddRsiPane(chart);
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

TEST_F(ChartWindowTrackingTest, APaneDragHighlightsItsTargetFromTheMoveThatStartsIt)
{
    CChartView& chart = OpenChart();
    AddRsiPane(chart);
    chart.GetView()->window()->grab();
    ASSERT_EQ(chart.GetPaneViews().size(), 2);
    QWidget* heading = chart.GetPaneViews().items[0].heading->GetView();
    QWidget* secondBody = chart.GetPaneViews().items[1].bodyClick->GetView();
    const QPoint start(heading->width() / 2, 4);
    // A quick hand: one move from the heading to the middle of the second pane, held
    // there. The picture of the first pane follows below the mouse; the second pane's
    // top, above it, shows only the target's highlight.
    const QPoint target = heading->mapFrom(
        heading->window(), secondBody->mapTo(secondBody->window(), QPoint(20, secondBody->height() / 2)));
    const QPoint probe = secondBody->mapTo(secondBody->window(), QPoint(20, 2));
    CChartPaneHeadTracking tracking(chart, 0);
    int heldAlpha = -1;
    QTimer::singleShot(0, heading, [&] {
        const QPointF global = heading->mapToGlobal(QPointF(target));
        QMouseEvent move(QEvent::MouseMove, QPointF(target), QPointF(target), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(heading, &move);
        if (tracking.GetOverlay() != nullptr)
            heldAlpha = qAlpha(tracking.GetOverlay()->GetImage().pixel(probe));
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(target), QPointF(target), global, Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(heading, &up);
    });
    EXPECT_TRUE(tracking.Track(heading, HIPoint{float(start.x()), float(start.y())}, false, false));
    EXPECT_GT(heldAlpha, 0);
    EXPECT_EQ(tracking.GetTargetPane(), 1);
}

TEST_F(ChartWindowTrackingTest, AQuickDragOfAPlotOntoAnotherPaneMovesItThere)
{
    CChartView& chart = OpenChart();
    AddRsiPane(chart);
    ASSERT_EQ(chart.GetPaneViews().size(), 2);
    // A point on the second pane's plot: plots are hit where they were last drawn, once
    // their values are in.
    std::optional<QPoint> onPlot;
    int32_t specId = 0;
    for (int i = 0; i < 100 && !onPlot; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        chart.GetView()->window()->grab();
        const QWidget* body = Body(chart, 1);
        for (int y = 2; y < body->height() - 12 && !onPlot; y += 2)
            for (int x = 20; x < body->width() - 20 && !onPlot; x += 7) {
                const BVector<BViewController*> hits = chart.GetItemViewsAtPoint(HIPoint{float(x), float(y)}, 1);
                if (hits.size() != 1)
                    continue;
                if (const auto* plot = dynamic_cast<CChartPlotBaseView*>(hits.items[0])) {
                    onPlot = QPoint(x, y);
                    specId = plot->GetTag();
                }
            }
    }
    ASSERT_TRUE(onPlot.has_value());

    // The one move the drag brings starts it, and the button comes up there, over the
    // first pane: the plot moves there all the same.
    QWidget* body = Body(chart, 1);
    QWidget* firstBody = Body(chart, 0);
    const QPoint target = body->mapFrom(
        body->window(), firstBody->mapTo(firstBody->window(), QPoint(onPlot->x(), firstBody->height() / 2)));
    Schedule(body, 0, {{Step::Move, target}, {Step::Release, target}});
    Press(body, *onPlot);
    EXPECT_EQ(mActions->made, std::vector<std::string>{"IndM"});
    EXPECT_EQ(chart.GetChart().FindPaneOfIndicator(specId), 0);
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
    // Each step sets the next going once its own move has reached the X server: the
    // wait for the server handles events, and a step set going before would run
    // within it, giving the release before this move.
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
        XMouseMove(body->mapToGlobal(path[i]));
        QTimer::singleShot(20, &steps, [&step, i] { step(i + 1); });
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

// A quick hand's drag through the X server in one go: the press, the moves and the
// release all reach the program before it reads the press.
TEST_F(ChartWindowTrackingDesktopTest, AQuickDragOfEachTwoAnchorToolEndsAtTheRelease)
{
    CChartView& chart = OpenChart();
    ASSERT_TRUE(BringToFront(chart.GetView()->window()));
    QWidget* body = Body(chart, 0);
    PlaceEachByAQuickDrag(
        chart,
        [body](QPoint press, QPoint release) {
            XQuickDrag({body->mapToGlobal(press), body->mapToGlobal((press + release) / 2),
                        body->mapToGlobal(release)});
        },
        [body](QPoint at) { XClick(body->mapToGlobal(at)); });
}

// Placed by a click, a move and a click through the X server: after the first click
// the second anchor follows the pointer, with the button up, until the second click.
TEST_F(ChartWindowTrackingDesktopTest, AClickedTrendLineFollowsThePointerUntilTheSecondClick)
{
    CChartView& chart = OpenChart();
    ASSERT_TRUE(BringToFront(chart.GetView()->window()));
    QWidget* body = Body(chart, 0);
    const TrendLineClicks at(chart);
    const QPoint click = at.click, hover = at.hover, second = at.second;
    const int32_t bars = at.bars;
    chart.SetTool(2, 5);
    bool started = false;
    bool following = false;
    bool done = false;
    QObject steps;
    // The click returns once the placing it starts has ended, so the rest is given from
    // within it.
    RecordingFilter pressed([&](QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress || !event->spontaneous() || started)
            return;
        started = true;
        // One step a tick, each returning to the loop then running: the pointer moved,
        // then, while the line follows it, the second click.
        QTimer::singleShot(50, &steps, [&] {
            XMouseMove(body->mapToGlobal(hover));
            QTimer::singleShot(50, &steps, [&] {
                following = VEXIL_WAIT_FOR(
                                PaneHeading(chart, 0).Contains(BDate(DateOfBar(chart, bars / 2)).Format())) &&
                            mActions->made.empty() && chart.GetToolMode() == 2;
                XClick(body->mapToGlobal(second));
                done = true;
            });
        });
    });
    body->installEventFilter(&pressed);
    Watchdog watchdog(body);
    XClick(body->mapToGlobal(click));
    EXPECT_WAIT(done);
    body->removeEventFilter(&pressed);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_TRUE(following);
    EXPECT_WAIT_EQ(mActions->made, std::vector<std::string>{"LSAd"});
    ASSERT_NE(LastStudy(chart), nullptr);
    ExpectAnchors(chart, *LastStudy(chart), bars / 4, click, bars * 3 / 4, second);
    EXPECT_EQ(chart.GetToolMode(), 1);
}

} // namespace
} // namespace vexil::test
