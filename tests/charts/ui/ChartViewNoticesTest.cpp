// The view's services to the inspector and the undo actions: hiliting an item's
// views, dropping the views of a removed item, switching vanished tickers.
#include "charts/ui/CChartView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "charts/ui/CChartYAxisView.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/BCarbonEvent.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using ChartViewNoticesTest = ChartViewFixture;

// Takes the first indicator on the first axis of the second pane, so it fits only charts laid out
// with the RSI there, and it must be called before that indicator is removed.
int32_t RsiId(const CChartView& chart)
{
    return chart.GetChart().panes.items[1]->axes.items[0]->indicators.items[0]->GetSpec()->id;
}

// Packs the item's kind and id into the SlTy and SlID parameters and calls the view's handler
// directly. It expects status 0 each time, so an id that no longer exists must count as handled
// too.
void SendHilite(CChartView& chart, OSType kind, int32_t itemKind, int32_t id)
{
    BCarbonEvent event(kEventClassCRVN, kind);
    event.SetUInt32Param(FourCharCode("SlTy"), uint32_t(itemKind));
    event.SetUInt32Param(FourCharCode("SlID"), uint32_t(id));
    EXPECT_EQ(chart.DoViewEvent(event, kind), 0);
}

TEST_F(ChartViewNoticesTest, TheInspectorHilitesAndUnhilitesAnItemsViews)
{
    CChartView& chart = MakeWalkWithRsi(600, 400);
    mParent.show();
    const int32_t rsi = RsiId(chart);
    // The pointers are fetched once and read again after each notice, so the test relies on
    // hiliting to change the views in place and not to rebuild them.
    const BVector<CChartPlotBaseView*> views = chart.GetPlotViews(rsi);
    ASSERT_GT(views.size(), 0);
    SendHilite(chart, FourCharCode("CVHl"), kChartSelectIndicator, rsi);
    for (CChartPlotBaseView* view : views.items)
        EXPECT_EQ(view->GetHilitedPart(), 1);
    // The chart body has no plot view of its own to mark; its hilite shows on the main heading,
    // and the id is 0.
    SendHilite(chart, FourCharCode("CVHl"), kChartSelectBody, 0);
    EXPECT_EQ(chart.GetMainHeadingView()->GetHilitedPart(), 1);
    SendHilite(chart, FourCharCode("CVUH"), kChartSelectIndicator, rsi);
    for (CChartPlotBaseView* view : views.items)
        EXPECT_EQ(view->GetHilitedPart(), 0);
    // An item gone meanwhile is ignored.
    SendHilite(chart, FourCharCode("CVHl"), kChartSelectIndicator, rsi + 1000);
}

TEST_F(ChartViewNoticesTest, RemovingAnIndicatorDropsItsViewsAndItsEntry)
{
    CChartView& chart = MakeWalkWithRsi(600, 400);
    const int32_t rsi = RsiId(chart);
    // Counted beforehand because the test does not fix how many views one indicator has;
    // afterwards the layer only has to hold fewer.
    const size_t plots = chart.GetPaneViews().items[1].plotLayer->GetChildren().size();
    ASSERT_GT(chart.GetPlotViews(rsi).size(), 0);
    // The arguments are positions of pane, axis and indicator, not ids. Position 5 does not exist
    // on this axis, so the RSI must survive the call.
    chart.RemoveIndicatorViews(1, 0, 5);   // no such indicator: nothing
    EXPECT_TRUE(chart.GetChart().IndicatorExists(rsi));
    chart.RemoveIndicatorViews(1, 0, 0);
    EXPECT_FALSE(chart.GetChart().IndicatorExists(rsi));
    EXPECT_EQ(chart.GetPlotViews(rsi).size(), 0);
    EXPECT_LT(chart.GetPaneViews().items[1].plotLayer->GetChildren().size(), plots);
}

TEST_F(ChartViewNoticesTest, AVanishedComparisonTickerSwitchesToItsSuccessor)
{
    CChartView& chart = MakeWalkWithRsi(600, 400);
    // The chart has no vanished ticker yet, so the true further down can only come from the
    // overlay and the recorded change.
    EXPECT_FALSE(chart.CheckTickerChanges());
    auto overlay = std::make_shared<CIndicator>(
        std::make_shared<CPriceOverlayIndicatorSpec>(BCFString("GONE"), 1, 4, 1, 0), false, nullptr, nullptr, false,
        false);
    chart.GetChart().InsertIndicator(overlay, 0, 0, -1);
    CTickerChangesDB::GetTickerChangesDB().RecordTickerChange(MakeTickerIDFromText(BCFString("GONE"), 1),
                                                               MakeTickerIDFromText(BCFString("NEWT"), 1));
    // The first check replaces GONE by NEWT in the overlay's own parameters and reports a change.
    // The second finds NEWT, which has no successor recorded here, and returns false, so a
    // repeated check does not report the same switch twice.
    EXPECT_TRUE(chart.CheckTickerChanges());
    EXPECT_EQ(overlay->GetSpec()->calcParams.texts[0], BCFString("NEWT"));
    EXPECT_FALSE(chart.CheckTickerChanges());
}

TEST_F(ChartViewNoticesTest, NewDecimalPlacesOfTheSecurityTypeReachTheAxesAtOnce)
{
    CChartView& chart = MakeWalkWithRsi(600, 400);
    CChartYAxisView& priceAxis = *chart.GetPaneViews().items[0].rightAxis;
    // Setting the places changes only the stored preference. The axis keeps its old number until
    // the changed message is sent, so code that sets the preference has to send the message as
    // well. The check in between needs a price axis that did not start at 0 places.
    SetSecTypeDecimalPlaces(1, 0);
    EXPECT_NE(priceAxis.GetEffectiveDecimals(), 0);   // not before the announcement
    CDecPlacesDisplayRec::Get().SendMessage(CDecPlacesDisplayRec::kChangedMessage, 0, nullptr);
    EXPECT_EQ(priceAxis.GetEffectiveDecimals(), 0);
}

} // namespace
} // namespace vexil::test
