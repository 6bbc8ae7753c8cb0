/*
 * Checks how a chart view sets itself up and keeps its child views in step with the chart data.
 * Creating the view supplies the default plots, builds one set of layers per pane and picks the
 * visible bars from the width. Later changes to the data reach the views through RebuildViews and
 * ApplySettingsToViews, and calculated results arrive through events that are queued until the
 * loop runs. X positions exist only after a drawing, so the test of text item positions draws into
 * an image first.
 */
#include "charts/ui/CChartView.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartPricePlotView.h"
#include "charts/ui/CChartXAxisView.h"
#include "indicators/CEquityLineIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "tests/charts/ui/ChartViewFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace vexil::test {
namespace {

using ChartViewSetUpTest = ChartViewFixture;

int32_t CodeOf(const std::shared_ptr<CIndicator>& indicator) { return indicator->GetSpec()->identity.typeCode; }

// The view is looked at twice: before creation it has neither quotes nor panes, and creation adds
// one pane with a single Bars plot and its view.
TEST_F(ChartViewSetUpTest, ANewViewStartsEmptyAndGetsABarsPlotWhenCreated)
{
    auto view = std::make_shared<CChartView>();
    EXPECT_EQ(view->GetSelectionKind(), 0);
    EXPECT_EQ(view->GetSelectionId(), 0);
    EXPECT_EQ(view->GetToolMode(), 1);
    EXPECT_EQ(view->GetDrawKind(), 5);
    EXPECT_EQ(view->GetKind(), FourCharCode("Chrt"));
    EXPECT_EQ(view->GetQuoteFile(), nullptr);
    EXPECT_EQ(view->GetPaneViews().size(), 0);

    CChartView& chart = Create(view, 600, 400);
    ASSERT_EQ(chart.GetChart().panes.size(), 1);
    const auto& axis = chart.GetChart().panes.items[0]->axes.items[0];
    ASSERT_EQ(axis->indicators.size(), 1);
    EXPECT_EQ(CodeOf(axis->indicators.items[0]), FourCharCode("Bars"));
    ASSERT_EQ(chart.GetPaneViews().size(), 1);
    EXPECT_EQ(chart.GetPaneViews().items[0].plotLayer->GetChildren().size(), 1u);
}

TEST_F(ChartViewSetUpTest, TheTickerIsLoadedAndTheLastBarsShown)
{
    const CTickerID ticker = AddWalk();
    auto view = std::make_shared<CChartView>();
    view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(view->GetQuoteFile(), nullptr);
    const int32_t count = view->GetQuoteSeries().GetCount();
    EXPECT_GT(count, 2500);
    CChartView& chart = Create(view, 600, 400);
    // Range mode -2 ends with the last line, at the default spacing of 4.
    const int32_t width = int32_t(chart.GetDateAxisView()->GetWidth());
    // The margin is taken off twice, and then one more. A width of 553 gives c = 553 - 12 - 1 =
    // 540.
    const int32_t c = width - 2 * chart.GetRightMargin() - 1;
    EXPECT_EQ(chart.GetLastVisibleBar(), count - 1);
    // A bar stands every 4 points and both ends count, so c = 540 shows 540 / 4 + 1 = 136 bars.
    // With 2600 quotes these are bars 2464 to 2599.
    EXPECT_EQ(chart.GetFirstVisibleBar(), count - (c / 4 + 1));
    EXPECT_EQ(chart.GetRightMargin(), 6);
}

// The shares of 401 rows are 200.5, 120.3 and 80.2, and the heights 201, 120 and 80 fill them
// exactly. Each top is the one before plus its height: 27 + 201 = 228 and 228 + 120 = 348.
TEST_F(ChartViewSetUpTest, PanesAreStackedAtTheComputedTops)
{
    auto view = std::make_shared<CChartView>();
    CChartView& chart = Create(view, 600, 300);
    CChartFile& file = chart.GetChart();
    // Creation has already made the Bars pane, so these two bring the chart to three panes, one
    // for each size below.
    file.InsertIndicator(CreateDefaultIndicator(IdentityOf(FourCharCode("Volu")), nullptr, true), -1, -1, -1);
    file.InsertIndicator(CreateDefaultIndicator(IdentityOf(FourCharCode("RSIn")), nullptr, true), -1, -1, -1);
    BVector<CChartPaneSizeRec> sizes;
    for (float height : {0.5f, 0.3f, 0.2f})
        sizes.items.push_back(CChartPaneSizeRec{height, 0});
    file.SetPaneSizes(sizes);
    // A plot area of 401 rows under the heading strip of 27.
    const float height = 401 + 27 + chart.GetScrollBarWidth() + chart.GetDateAxisView()->GetPreferredHeight();
    // The frame is set before the rebuild, because the pane heights are worked out from it.
    chart.SetFrame(HIRect{{0, 0}, {600, height}});
    chart.RebuildViews(-1, -1);
    chart.ApplySettingsToViews();

    const auto& panes = chart.GetPaneViews().items;
    ASSERT_EQ(panes.size(), 3u);
    const int tops[] = {27, 228, 348};
    const int heights[] = {201, 120, 80};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panes[i].top, tops[i]);
        EXPECT_EQ(panes[i].height, heights[i]);
        EXPECT_EQ(panes[i].paneFrame->GetFrame().origin.y, float(tops[i]));
        EXPECT_EQ(panes[i].paneFrame->GetPaneIndex(), int16_t(i));
        EXPECT_EQ(panes[i].paneFrame->GetPaneCount(), 3);
    }
    // Row 230 lies just below the second pane's top at 228. The point near the bottom edge is
    // under the plot area and belongs to no pane.
    EXPECT_EQ(chart.FindPaneAtPoint(HIPoint{100, 230}), 1);
    EXPECT_EQ(chart.FindPaneAtPoint(HIPoint{100, height - 5}), -1);
}

// No ticker is given, only a system document, its values and its accounting record. From these the
// view adds the system plot beside Bars and an equity line in a second pane.
TEST_F(ChartViewSetUpTest, ASystemTestChartGetsTheSystemPlotAndAnEquityPane)
{
    Handle handle = nullptr;
    NewHandleOrThrow(handle, 4, true);
    const StHandle document(handle, false);
    BVector<BPrice> values;
    values.items = {BPrice::FromDouble(14), BPrice::FromDouble(3)};
    CSystemTestAcctgRec equity;
    // A marker value: finding the same 2 in the equity line's settings at the end shows that the
    // record was passed on.
    equity.TradeSizeType = 2;
    auto view = std::make_shared<CChartView>();
    view->SetChartSource(1, 5, nullptr, true, nullptr, &document, &values, &equity);
    CChartView& chart = Create(view, 600, 400);

    const CChartFile& file = chart.GetChart();
    ASSERT_EQ(file.panes.size(), 2);
    const auto& price = file.panes.items[0]->axes.items[0]->indicators;
    ASSERT_EQ(price.size(), 2);
    EXPECT_EQ(CodeOf(price.items[0]), FourCharCode("Bars"));
    EXPECT_EQ(CodeOf(price.items[1]), FourCharCode("TSPl"));
    const auto& lower = file.panes.items[1]->axes.items[0]->indicators;
    ASSERT_EQ(lower.size(), 1);
    ASSERT_EQ(CodeOf(lower.items[0]), FourCharCode("EqLn"));
    CSystemTestAcctgRec given;
    // The cast is valid because the ASSERT on 'EqLn' above ends the test for another type of spec.
    static_cast<const CEquityLineIndicatorSpec&>(*lower.items[0]->GetSpec()).GetEquitySettings(given);
    EXPECT_EQ(given.TradeSizeType, 2);

    // The system plot: its shading below the plots, then price, line and markers.
    const CChartPaneViewsRec& pane = chart.GetPaneViews().items[0];
    // One view in the shading layer and three in the trading system layer make up the four plot
    // views found by id below, whose data slots run from 0 to 3 in that order.
    ASSERT_EQ(pane.shadingLayer->GetChildren().size(), 1u);
    ASSERT_EQ(pane.tradingSystemLayer->GetChildren().size(), 3u);
    const auto system = chart.GetPlotViews(price.items[1]->GetSpec()->id);
    ASSERT_EQ(system.size(), 4);
    for (int32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(system.items[size_t(slot)]->GetDataSlot(), slot);
}

TEST_F(ChartViewSetUpTest, AnIndicatorsAnnouncedResultReachesItsPlotViews)
{
    CChartView& chart = MakeWalkWithRsi(600, 400);
    // A new series restarts every calculation, which the indicators announce at once;
    // with no drawing here only their queued announcements may bring the results.
    chart.GetChart().SetIndicatorsSeries(chart.GetQuoteSeries(), -1, -1);
    // Makes sure the restart really left results outstanding; otherwise the wait below would pass
    // without showing anything.
    ASSERT_FALSE(chart.AllPlotsReady());
    // Each round delivers the queued announcements on this thread and then sleeps to give the
    // calculations time. The limit of 5000 rounds, at least five seconds of sleep, turns a lost
    // announcement into a failure instead of an endless wait.
    for (int i = 0; i < 5000 && !chart.AllPlotsReady(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(chart.AllPlotsReady());
    const auto& axis = chart.GetChart().panes.items[1]->axes.items[0];
    // The results must also have reached the RSI axis, whose range has to span more than a single
    // value.
    EXPECT_LT(axis->specs.minimum, axis->specs.maximum);
}

// Covers two things that depend on the first visible bar: where text items stand and which date a
// context bar stands for.
TEST_F(ChartViewSetUpTest, TextItemsAndTheContextBarFollowTheVisibleBars)
{
    const CTickerID ticker = AddWalk();
    auto view = std::make_shared<CChartView>();
    view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
    CChartView& chart = Create(view, 600, 400);
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the context before the painter, and the painter before the image, so
        // nothing is still drawing when the positions are read.
        QPainter painter(&image);
        StCGContext context(&painter);
        chart.DrawIntoContext(context, 0);   // the date axis fills the x positions
    }
    const CQuoteLineSeries& series = chart.GetQuoteSeries();
    auto early = std::make_shared<CChartTextItem>(nullptr);
    // The first of more than 2500 quotes is far to the left of the visible bars, so this item gets
    // the offset -9999, which puts it out of sight.
    early->date = series[0].date;
    auto late = std::make_shared<CChartTextItem>(nullptr);
    // X positions are counted from the first visible bar, so two bars further on is entry 2.
    late->date = series[chart.GetFirstVisibleBar() + 2].date;
    chart.GetChart().InsertTextItem(early, 0, 0, -1);
    chart.GetChart().InsertTextItem(late, 0, 0, -1);
    chart.UpdateTextItemPositions(0);
    EXPECT_EQ(early->xOffset, -9999.0f);
    EXPECT_EQ(late->xOffset, chart.GetXPositions().items[2]);

    // The bar number is relative to the first visible bar as well, which is why the expected date
    // is looked up at that bar plus 3.
    chart.SetContextBar(3);
    EXPECT_EQ(chart.TakeContextBarDate().GetSeconds(), series[chart.GetFirstVisibleBar() + 3].date);
    // Taking the date also clears it, so a second call gives 0 and an old context bar cannot be
    // used twice.
    EXPECT_EQ(chart.TakeContextBarDate().GetSeconds(), 0u);
}

} // namespace
} // namespace vexil::test
