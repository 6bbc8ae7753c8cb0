// The chart view's mouse-down: which tracking it starts and which action or selection
// the scripted result becomes.
#include "charts/ui/CChartView.h"

#include "charts/CChartPaneRec.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/ChartTrackingSteps.h"
#include "charts/LineStudyFactory.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/ChartActionFactory.h"
#include "charts/ui/ChartItemViews.h"
#include "charts/ui/ChartTrackingFactory.h"
#include "indicators/engine/CIndicator.h"
#include "foundation/BAction.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/QtEventTarget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// Records the code and main number of every action asked for; makes none.
class MouseRecordingActions : public ChartActionFactory
{
public:
    // Each entry pairs an action code with one number, and what that number means depends on the
    // code: the target for PnOr, IndM and IndA, the removed pane for PnRm, the indicator id for
    // IndR, the how argument for LSAd and TxtA, and a plain 0 for PnSz. Nothing here empties the
    // list, so a test that makes several passes clears it between them.
    std::vector<std::pair<std::string, int32_t>> posted;
    BVector<CChartPaneSizeRec> resizedTo;

    // Every Make method ends here and passes on the null, so the view under test gets no action
    // object to carry out. A drop therefore leaves the chart's indicators and panes as they were,
    // and the next case starts from the same chart.
    std::unique_ptr<BAction> Note(const char* code, int32_t number)
    {
        posted.emplace_back(code, number);
        return nullptr;
    }
    std::unique_ptr<BAction> MakePaneSizesAction(CChartView&, const BVector<CChartPaneSizeRec>&,
                                                  const BVector<CChartPaneSizeRec>& after) override
    {
        // Only the sizes after the change are kept, because the entry in the list has no room for
        // them and would show just that a resize was asked for.
        resizedTo = after;
        return Note("PnSz", 0);
    }
    // The pane's old position is dropped and only the destination recorded, so a test can tell
    // where the pane would go but not where it came from.
    std::unique_ptr<BAction> MakePaneReorderAction(CChartView&, int32_t, int32_t to) override { return Note("PnOr", to); }
    std::unique_ptr<BAction> MakePaneRemoveAction(CChartView&, int32_t pane) override { return Note("PnRm", pane); }
    std::unique_ptr<BAction> MakeIndicatorMoveAction(CChartView&, int32_t, int32_t pane, int32_t) override
    {
        return Note("IndM", pane);
    }
    std::unique_ptr<BAction> MakeIndicatorDuplicateAction(CChartView&, int32_t, int32_t pane, int32_t) override
    {
        return Note("IndA", pane);
    }
    std::unique_ptr<BAction> MakeIndicatorRemoveAction(CChartView&, int32_t id, bool) override { return Note("IndR", id); }
    std::unique_ptr<BAction> MakeLineStudyAddAction(CChartView&, const CLineStudy& study, int32_t,
                                                    int32_t how) override
    {
        // The type is copied into its own field because the number of the LSAd entry is already
        // taken by the how argument.
        addedType = study.typeCode;
        return Note("LSAd", how);
    }
    std::unique_ptr<BAction> MakeTextItemAddAction(CChartView&, const CChartTextItem&, int32_t,
                                                   int32_t how) override
    {
        return Note("TxtA", how);
    }
    int32_t addedType = 0;
};

// Answers every tracking with the scripted result and counts what was started.
class ScriptedTrackings : public ChartTrackingFactory
{
public:
    // The pane head, plot, line study and text item trackings return this as it stands. The slider
    // answers with its completed flag alone, and the crosshairs return nothing, so no script
    // affects them.
    ChartTrackingResult result;
    std::vector<std::string> started;
    // The slider writes these heights into the chart before it answers.
    std::vector<float> sliderHeights;

    // The heights are written into a copy of the saved sizes, and the loop stops at the shorter of
    // the two lists. With no scripted heights the chart gets its own sizes back, which acts as a
    // press without a drag. The chart is written to even when the answer will be false, which is
    // what gives the cancel test something to restore.
    bool TrackPaneSlider(CChartView& view, QWidget*, HIPoint, int32_t, const BVector<CChartPaneSizeRec>& saved,
                         float, float) override
    {
        started.push_back("slider");
        BVector<CChartPaneSizeRec> sizes = saved;
        for (size_t i = 0; i < sliderHeights.size() && i < sizes.items.size(); ++i)
            sizes.items[i].height = sliderHeights[i];
        view.GetChart().SetPaneSizes(sizes);
        return result.completed;
    }
    void TrackCrosshairs(CChartView&, QWidget*, HIPoint, int32_t) override { started.push_back("crosshairs"); }
    ChartTrackingResult TrackPaneHead(CChartView&, QWidget*, HIPoint, int32_t) override
    {
        started.push_back("pane head");
        return result;
    }
    ChartTrackingResult TrackPlot(CChartView&, QWidget*, HIPoint, int32_t, CChartPlotBaseView&, uint32_t) override
    {
        started.push_back("plot");
        return result;
    }
    ChartTrackingResult TrackLineStudy(CChartView&, QWidget*, HIPoint, int32_t, const std::shared_ptr<CLineStudy>&,
                                       CChartLineStudyBaseView*, int16_t, uint32_t) override
    {
        started.push_back("line study");
        return result;
    }
    ChartTrackingResult TrackTextItem(CChartView&, QWidget*, HIPoint, int32_t, const std::shared_ptr<CChartTextItem>&,
                                      CChartTextItemView*, uint32_t) override
    {
        started.push_back("text item");
        return result;
    }
};

// Counts the chart window's 'CTMC' notices.
class ToolDoneListener : public EventHandler
{
public:
    int32_t count = 0;
    OSStatus HandleEvent(Event& event) override
    {
        // Other kinds are answered as not handled and leave the count alone, so the listener can
        // sit on the window without taking events from it.
        if (event.GetKind() != FourCharCode("CTMC"))
            return kEventNotHandledErr;
        ++count;
        return 0;
    }
};

// Installs both fakes for the length of one test. googletest builds a new fixture object for each
// test, so the recorded actions and trackings start out empty every time.
class ChartViewMouseTest : public ChartViewFixture
{
protected:
    ChartViewMouseTest()
    {
        // The setters take no chart, so the fakes apply to whatever chart a test creates
        // afterwards. The destructor resets both to null, since otherwise the fakes would still be
        // in place when the next test begins.
        SetChartActionFactory(mActions);
        SetChartTrackingFactory(mTrackings);
    }
    ~ChartViewMouseTest() override
    {
        SetChartTrackingFactory(nullptr);
        SetChartActionFactory(nullptr);
    }

    // The walk's Bars pane and an RSI pane.
    CChartView& MakeChart() { return CreateWalkChart(600, 400, true); }

    // The names the menu of the items under the point offers, in order.
    static std::vector<std::string> MenuNames(CChartView& chart, HIPoint point)
    {
        std::vector<std::string> names;
        // The point is looked up in pane 0, so callers have to give it in the coordinates of that
        // pane's click view.
        for (const auto& [view, name] : chart.GetItemMenuEntries(chart.GetItemViewsAtPoint(point, 0)))
            names.push_back(name.ToUTF8());
        // Sorting by text makes the expected lists independent of the order in which the views
        // under the point were found.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The pane index is not checked here, so it must name an existing pane; the charts of
    // MakeChart have 0 and 1.
    static HIViewRef ClickView(CChartView& chart, int32_t pane)
    {
        return chart.GetPaneViews().items[size_t(pane)].bodyClick->GetView();
    }

    // Calls the tracking handler directly instead of sending a mouse event, with the view, point
    // and modifiers as plain arguments. The point is local to the given view. The part code only
    // has to exist for the call and is thrown away, while the status goes back to the caller.
    OSStatus Track(CChartView& chart, HIViewRef view, HIPoint point, uint32_t modifiers = 0)
    {
        ControlPartCode part = 1;
        return chart.DoViewTrack(BCarbonEvent(kEventClassCRVN, kEventViewTrack), view, point, modifiers, &part);
    }

    // A point of the pane's click view where exactly one plot is hit.
    static std::optional<HIPoint> PointOnOnePlot(CChartView& chart, int32_t pane)
    {
        // The scan skips the bottom 12 pixels because the lowest 9 of this pane start the slider
        // instead. For a height of 200 the last row tried is 186, while the resize zone begins at
        // 191.
        const HIRect bounds = chart.GetPaneViews().items[size_t(pane)].bodyClick->GetBounds();
        for (float y = 2; y < bounds.size.height - 12; y += 2)
            for (float x = 20; x < bounds.size.width - 20; x += 7) {
                const BVector<BViewController*> hits = chart.GetItemViewsAtPoint(HIPoint{x, y}, pane);
                // A second item under the point could bring up the menu that asks which one is
                // meant, so only a spot with a single hit will do. The cast makes sure that this
                // hit is a plot.
                if (hits.size() == 1 && dynamic_cast<CChartPlotBaseView*>(hits.items[0]) != nullptr)
                    return HIPoint{x, y};
            }
        // No hit is a normal answer while the plots have not been drawn yet, so the caller tries
        // again.
        return std::nullopt;
    }

    // Converts a point of the chart view to window coordinates, the form in which the scripted
    // results give the mouse's last position. Fractions are cut off by the conversion to int.
    // Points beyond the chart's edges are converted as well, which the drops outside rely on.
    static HIPoint RootOf(CChartView& chart, float x, float y)
    {
        const QPoint p = chart.GetView()->mapTo(chart.GetView()->window(), QPoint(int(x), int(y)));
        return HIPoint{float(p.x()), float(p.y())};
    }

    // The fixture keeps its own reference to each fake, so a test can script the answers and read
    // the records while the chart uses the same objects.
    std::shared_ptr<MouseRecordingActions> mActions = std::make_shared<MouseRecordingActions>();
    std::shared_ptr<ScriptedTrackings> mTrackings = std::make_shared<ScriptedTrackings>();
};

TEST_F(ChartViewMouseTest, ResizeZoneIsTheBottomNinePixelsOfAllButTheLastPane)
{
    CChartView& chart = MakeChart();
    // The edge is checked from both sides: 9 pixels above the bottom is inside and 10 is outside.
    // Pane 1 is the last one and has no zone, and index 2 names no pane, which must give false
    // instead of reading past the end of the list.
    const float h = chart.GetPaneViews().items[0].bodyClick->GetHeight();
    EXPECT_TRUE(chart.IsInPaneResizeZone(0, HIPoint{50, h - 9}));
    EXPECT_TRUE(chart.IsInPaneResizeZone(0, HIPoint{50, h - 1}));
    EXPECT_FALSE(chart.IsInPaneResizeZone(0, HIPoint{50, h - 10}));
    const float last = chart.GetPaneViews().items[1].bodyClick->GetHeight();
    EXPECT_FALSE(chart.IsInPaneResizeZone(1, HIPoint{50, last - 2}));
    EXPECT_FALSE(chart.IsInPaneResizeZone(2, HIPoint{50, 0}));
}

TEST_F(ChartViewMouseTest, PaneSliderPostsOnlyAChangeAndRestoresOnCancel)
{
    CChartView& chart = MakeChart();
    BVector<CChartPaneSizeRec> before;
    chart.GetChart().GetPaneSizes(before);
    const float h = chart.GetPaneViews().items[0].bodyClick->GetHeight();

    // Pressed and released without a change: nothing.
    mTrackings->result.completed = true;
    // A point 3 pixels above the bottom lies in the resize zone. No heights are scripted yet, so
    // the sizes after tracking equal those before it, and even a completed drag asks for no
    // action.
    EXPECT_EQ(Track(chart, ClickView(chart, 0), HIPoint{50, h - 3}), 0);
    EXPECT_EQ(mTrackings->started, std::vector<std::string>{"slider"});
    EXPECT_TRUE(mActions->posted.empty());

    // Cancelled after resizing: the heights come back.
    mTrackings->sliderHeights = {0.5f, 0.5f};
    // The fake has already set both heights to 0.5 when it answers false, so the view itself must
    // put the saved sizes back.
    mTrackings->result.completed = false;
    Track(chart, ClickView(chart, 0), HIPoint{50, h - 3});
    BVector<CChartPaneSizeRec> now;
    chart.GetChart().GetPaneSizes(now);
    EXPECT_TRUE(now.IsEqual(before));
    EXPECT_TRUE(mActions->posted.empty());

    // The scripted heights are still 0.5. This step also depends on the restore before it: had the
    // cancelled heights stayed, old and new sizes would be equal and no action would be asked for.
    mTrackings->result.completed = true;
    Track(chart, ClickView(chart, 0), HIPoint{50, h - 3});
    ASSERT_EQ(mActions->posted.size(), 1u);
    EXPECT_EQ(mActions->posted[0].first, "PnSz");
    EXPECT_FLOAT_EQ(mActions->resizedTo.items[0].height, 0.5f);
}

TEST_F(ChartViewMouseTest, EmptySpotRunsTheCrosshairsAndChangesNothing)
{
    CChartView& chart = MakeChart();
    // The RSI pane's top left corner lies above its 30-70 band.
    Track(chart, ClickView(chart, 1), HIPoint{3, 1});
    EXPECT_EQ(mTrackings->started, std::vector<std::string>{"crosshairs"});
    EXPECT_TRUE(mActions->posted.empty());
    EXPECT_FALSE(chart.GetChart().HasActions());
    // A view of no pane is left to the framework.
    EXPECT_EQ(Track(chart, chart.GetView(), HIPoint{3, 1}), kEventNotHandledErr);
}

TEST_F(ChartViewMouseTest, PlotDropsBecomeMovesCopiesRemovalsOrSelection)
{
    CChartView& chart = MakeChart();
    // Plots are hit only where their indicator's values are drawn.
    std::optional<HIPoint> onPlot;
    // Runs up to 100 rounds of at most about 50 ms of events each. Every round lets pending work
    // finish, draws the chart and scans again, and the first spot found ends the loop. A single
    // draw right after creation might come before the values are there.
    for (int i = 0; i < 100 && !onPlot; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        mParent.grab();   // plots are hit where they were last drawn
        onPlot = PointOnOnePlot(chart, 0);
    }
    ASSERT_TRUE(onPlot.has_value());
    const HIRect frame1 = chart.GetPaneViews().items[1].paneFrame->GetFrame();
    const HIPoint inPane1 = RootOf(chart, frame1.origin.x + 200, frame1.origin.y + 30);
    // The chart is 600 wide, so x = 700 lies 100 pixels to the right of it.
    const HIPoint outside = RootOf(chart, 700, 30);

    // One scripted drop and what it should lead to. The last point is in window coordinates, the
    // target is the pane the tracking reports, and an empty list means that no action may be asked
    // for.
    struct Case
    {
        bool completed;
        HIPoint last;
        int32_t target;
        uint32_t modifiers;
        std::vector<std::pair<std::string, int32_t>> posted;
    };
    // The last point outranks the target: with the mouse outside the chart, target 1 still gives a
    // removal. The Option key turns a move into a copy, but outside the chart it leaves nothing to
    // do. A tracking that did not complete asks for nothing even over a valid pane.
    const Case cases[] = {
        {true, inPane1, 1, 0, {{"IndM", 1}}},
        {true, inPane1, 1, kChartOptionKey, {{"IndA", 1}}},
        {true, inPane1, -1, 0, {{"IndM", -1}}},   // the date axis: a new pane
        {true, outside, 1, 0, {{"IndR", 0}}},
        {true, outside, 1, kChartOptionKey, {}},
        {false, inPane1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        mActions->posted.clear();
        mTrackings->result = ChartTrackingResult{c.completed, c.last, true, c.target, 0};
        // Any drop keeps the axis code of the plot's own axis unless it changes pane.
        mTrackings->result.targetAxisCode =
            chart.GetChart().GetYAxisIdOfIndicator(dynamic_cast<CChartPlotBaseView*>(
                                                       chart.GetItemViewsAtPoint(*onPlot, 0).items[0])
                                                       ->GetTag());
        Track(chart, ClickView(chart, 0), *onPlot, c.modifiers);
        // The number of a removal is the id of whichever indicator was hit, which the table cannot
        // know, so only the count of actions is compared here.
        if (!c.posted.empty() && c.posted[0].first == "IndR")
            ASSERT_EQ(mActions->posted.size(), 1u);
        else
            EXPECT_EQ(mActions->posted, c.posted) << c.target << " " << c.modifiers;
    }
    // The last case is the cancelled one, so this also shows that the tracking did start and was
    // not refused beforehand.
    EXPECT_EQ(mTrackings->started.back(), "plot");
}

TEST_F(ChartViewMouseTest, PaneHeadingDropReordersOrRemoves)
{
    CChartView& chart = MakeChart();
    const HIViewRef heading = chart.GetPaneViews().items[1].heading->GetView();
    const HIRect frame0 = chart.GetPaneViews().items[0].paneFrame->GetFrame();
    struct Case
    {
        HIPoint last;
        std::vector<std::pair<std::string, int32_t>> posted;
    };
    // The first drop ends 60 pixels below the top of pane 0, so pane 1 moves to position 0. The
    // second ends 40 pixels above the chart, so pane 1 is removed.
    const Case cases[] = {
        {RootOf(chart, 200, frame0.origin.y + 60), {{"PnOr", 0}}},
        {RootOf(chart, 200, -40), {{"PnRm", 1}}},
    };
    for (const Case& c : cases) {
        mActions->posted.clear();
        // The target is -2 in both cases, so the difference in outcome comes from the last point
        // alone.
        mTrackings->result = ChartTrackingResult{true, c.last, true, -2, 0};
        EXPECT_EQ(Track(chart, heading, HIPoint{20, 5}), 0);
        EXPECT_EQ(mActions->posted, c.posted);
    }
    // Cancelled: nothing.
    mActions->posted.clear();
    // The last point is still the one above the chart, which removed the pane a moment ago; only
    // the completed flag now stands in the way.
    mTrackings->result.completed = false;
    Track(chart, heading, HIPoint{20, 5});
    EXPECT_TRUE(mActions->posted.empty());
}

TEST_F(ChartViewMouseTest, PlacingANewTrendLineAddsItAndEndsTheTool)
{
    CChartView& chart = MakeChart();
    ToolDoneListener window;
    // The window is given a pointer to a local object, so the handler has to be removed before the
    // test returns. The checks in between are all EXPECT for that reason to hold: an ASSERT would
    // leave the function early and skip the removal.
    GetWindowEventTarget(chart.GetView()->window())->InstallHandler(&window);
    chart.SetTool(2, 5);
    // A cancelled placement adds nothing and sends no notice. The tool stays active too, as the
    // next press places the line without choosing it again.
    mTrackings->result.completed = false;
    Track(chart, ClickView(chart, 0), HIPoint{100, 40});
    EXPECT_TRUE(mActions->posted.empty());
    EXPECT_EQ(window.count, 0);

    mTrackings->result.completed = true;
    Track(chart, ClickView(chart, 0), HIPoint{100, 40});
    EXPECT_EQ(mActions->posted, (std::vector<std::pair<std::string, int32_t>>{{"LSAd", 1}}));
    EXPECT_EQ(mActions->addedType, int32_t(FourCharCode("TrdL")));
    EXPECT_EQ(window.count, 1);

    // A regression line needs a price pane: the RSI pane refuses it untracked.
    mActions->posted.clear();
    // The two placements above left their entries here, so the list has to be emptied before it
    // can show that no tracking started.
    mTrackings->started.clear();
    chart.SetTool(2, 4);
    Track(chart, ClickView(chart, 1), HIPoint{100, 40});
    EXPECT_TRUE(mTrackings->started.empty());
    EXPECT_TRUE(mActions->posted.empty());

    // The result is still scripted as completed, so choosing the text tool and pressing once is
    // enough to get the item added.
    chart.SetTool(3, 5);
    Track(chart, ClickView(chart, 0), HIPoint{100, 40});
    EXPECT_EQ(mActions->posted, (std::vector<std::pair<std::string, int32_t>>{{"TxtA", 1}}));
    GetWindowEventTarget(chart.GetView()->window())->RemoveHandler(&window);
}

TEST_F(ChartViewMouseTest, TwoStudiesOfOneKindUnderTheMouseAskWhichUnlessOneIsSelected)
{
    CChartView& chart = MakeChart();
    const CQuoteLineSeries& series = chart.GetQuoteSeries();
    // The prices below are fixed numbers near this close. Should the walk's data change, the check
    // stops the test here instead of letting the search for a common point fail later.
    const BPrice close = series[series.GetCount() - 1].GetField(16);
    // Two horizontal lines a cent apart by the walk's last close: one point hits both.
    ASSERT_NEAR(close.GetDouble(), 3.34, 0.01);
    std::vector<int32_t> ids;
    for (const double price : {3.34, 3.35}) {
        auto study = CreateLineStudy(kHorizontalLine, nullptr, nullptr, nullptr, false);
        ASSERT_NE(study, nullptr);
        study->prices.items = {BPrice::FromDouble(price)};
        chart.GetChart().AddLineStudy(series, study, 0, 0, -1);
        // The id is read after the study has joined the chart, because the selection further down
        // goes by it.
        ids.push_back(study->id);
    }
    // The studies were put straight into the chart's data, so their views have to be built before
    // a point can hit them.
    chart.RebuildViews(-1, -1);
    // Hit testing uses the geometry of the last draw.
    chart.GetView()->grab();
    std::optional<HIPoint> onBoth;
    const HIRect bounds = chart.GetPaneViews().items[0].bodyClick->GetBounds();
    // A point on both lines and off the bars.
    for (float y = 1; y < bounds.size.height && !onBoth; y += 1)
        for (float x = 1; x < bounds.size.width && !onBoth; x += 5) {
            // Rows are tried one pixel at a time because the band shared by both lines may be
            // thin. Columns can go in steps of 5, since the lines run across the pane. A spot with
            // a plot under it is passed over, so that exactly the two studies compete.
            const BVector<BViewController*> hits = chart.GetItemViewsAtPoint(HIPoint{x, y}, 0);
            if (hits.size() == 2 && std::none_of(hits.items.begin(), hits.items.end(), [](BViewController* hit) {
                    return dynamic_cast<CChartPlotBaseView*>(hit) != nullptr;
                }))
                onBoth = HIPoint{x, y};
        }
    ASSERT_TRUE(onBoth.has_value());

    // Twins are named by their legends.
    EXPECT_EQ(MenuNames(chart, *onBoth), (std::vector<std::string>{"Horizontal Line:  3.34", "Horizontal Line:  3.35"}));

    // Nothing selected: the menu comes up and no tracking starts.
    std::vector<std::string> shown;
    // The timer must be set before the press, because the press does not return while the menu is
    // open. The menu's own event loop fires it, and it notes the entries and closes the menu.
    // Without it the test would wait for a user. If no menu is open, nothing is noted and the
    // count below fails.
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                shown.push_back(action->text().toStdString());
            menu->close();
        }
    });
    Track(chart, ClickView(chart, 0), *onBoth);
    EXPECT_EQ(shown.size(), 2u);
    // Closing the menu picks no entry, so there is no study to track.
    EXPECT_TRUE(mTrackings->started.empty());

    // One of them selected: it is tracked at once, without the menu.
    chart.SetSelection(kChartSelectLineStudy, ids[1], false);
    mTrackings->result.completed = false;
    // The point and its two hits are the same as before, so the selection alone decides which
    // study is tracked.
    Track(chart, ClickView(chart, 0), *onBoth);
    EXPECT_EQ(mTrackings->started, (std::vector<std::string>{"line study"}));
}

// A horizontal and a vertical line crossing: each is named by its kind.
TEST_F(ChartViewMouseTest, StudiesOfTwoKindsUnderTheMouseAreNamedByTheirKinds)
{
    CChartView& chart = MakeChart();
    const CQuoteLineSeries& series = chart.GetQuoteSeries();
    // The vertical line on the bar of lowest high among the last thirty; the
    // horizontal one between that high and their highest, so they cross off the bars.
    int32_t bar = series.GetCount() - 1;
    double highest = 0;
    // Needs at least thirty bars, as the index would otherwise start below zero. The comparison is
    // strict, so among bars with equal lowest highs the one found first is kept, and the last bar
    // stays if none is lower.
    for (int32_t i = series.GetCount() - 30; i < series.GetCount(); ++i) {
        highest = std::max(highest, series[i].high.GetDouble());
        if (series[i].high < series[bar].high)
            bar = i;
    }
    auto horizontal = CreateLineStudy(kHorizontalLine, nullptr, nullptr, nullptr, false);
    auto vertical = CreateLineStudy(kVerticalLine, nullptr, nullptr, nullptr, false);
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    // With highs of 3.50, 3.30 and 3.40 the bar of 3.30 is chosen and the line goes to (3.30 +
    // 3.50) / 2 = 3.40. That is above the chosen bar, so the crossing with the vertical line lies
    // in free space.
    horizontal->prices.items = {BPrice::FromDouble((series[bar].high.GetDouble() + highest) / 2)};
    vertical->dates.items = {series[bar].date};
    chart.GetChart().AddLineStudy(series, horizontal, 0, 0, -1);
    chart.GetChart().AddLineStudy(series, vertical, 0, 0, -1);
    chart.RebuildViews(-1, -1);
    chart.GetView()->grab();
    const HIRect bounds = chart.GetPaneViews().items[0].bodyClick->GetBounds();
    // True only where exactly two items are hit and both are line studies, which rules out spots
    // where a plot is under the mouse as well.
    const auto only = [&](HIPoint point) {
        const BVector<BViewController*> hits = chart.GetItemViewsAtPoint(point, 0);
        return hits.size() == 2 && std::all_of(hits.items.begin(), hits.items.end(), [](BViewController* hit) {
                   return ItemKindOfView(hit) == kChartSelectLineStudy;
               });
    };
    std::optional<HIPoint> crossing;
    // Both lines are thin, so the place where they meet may be a few pixels wide and high; every
    // pixel is tried in both directions.
    for (float y = 1; y < bounds.size.height && !crossing; y += 1)
        for (float x = 1; x < bounds.size.width && !crossing; x += 1)
            if (only(HIPoint{x, y}))
                crossing = HIPoint{x, y};
    ASSERT_TRUE(crossing.has_value());
    // Unlike the two horizontal lines of the previous test, these need no price in their names, as
    // the kind alone tells them apart.
    EXPECT_EQ(MenuNames(chart, *crossing), (std::vector<std::string>{"Horizontal Line", "Vertical Line"}));
}

TEST_F(ChartViewMouseTest, ATradingSystemsShadingAndMarkersAreOneHit)
{
    Handle handle = nullptr;
    NewHandleOrThrow(handle, 4, true);
    const StHandle document(handle, false);
    BVector<BPrice> values;
    CSystemTestAcctgRec equity;
    auto view = std::make_shared<CChartView>();
    view->SetChartSource(1, 5, nullptr, true, nullptr, &document, &values, &equity);
    CChartView& chart = Create(view, 600, 400);
    const auto& price = chart.GetChart().panes.items[0]->axes.items[0]->indicators;
    // The ids below are taken by position, the bars first and the system second, so the axis must
    // hold exactly these two.
    ASSERT_EQ(price.size(), 2);
    const int32_t bars = price.items[0]->GetSpec()->id;
    const int32_t system = price.items[1]->GetSpec()->id;
    const BVector<CChartPlotBaseView*> systemViews = chart.GetPlotViews(system);
    // With fewer than two views the loop below would have nothing to check and would pass without
    // proving anything.
    ASSERT_GE(systemViews.size(), 2);
    const BVector<CChartPlotBaseView*> barViews = chart.GetPlotViews(bars);
    ASSERT_GE(barViews.size(), 1);

    // Once one of the system's views is in the hit list, its others are not new; the
    // bars are.
    BVector<BViewController*> hits;
    hits.items.push_back(systemViews.items[0]);
    for (size_t i = 1; i < systemViews.items.size(); ++i)
        EXPECT_FALSE(chart.IsNewItemView(systemViews.items[i], hits)) << i;
    EXPECT_TRUE(chart.IsNewItemView(barViews.items[0], hits));
}

} // namespace
} // namespace vexil::test
