// The chart model's arithmetic: pane heights, axis sides, pane removal, pane sizes,
// value ranges and the point-and-figure switch.
#include "charts/CChartFile.h"
#include "charts/CChartYAxisRec.h"
#include "foundation/BUPrefs.h"
#include "foundation/Handles.h"
#include "indicators/CBinaryWaveIndicatorSpec.h"
#include "indicators/CEquityLineIndicatorSpec.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using ChartModelTest = ChartTest;

// Collects the heights in pane order so that a whole layout can be compared at once.
std::vector<float> Heights(const CChartFile& chart)
{
    std::vector<float> heights;
    for (const auto& pane : chart.panes)
        heights.push_back(pane->height);
    return heights;
}

TEST_F(ChartModelTest, NewPanesShareTheHeight)
{
    CChartFile chart;
    chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    EXPECT_EQ(Heights(chart), std::vector<float>{1.0f});

    // The second pane is a case of its own: the first keeps two thirds and not 0.8.
    chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    ASSERT_EQ(chart.panes.size(), 2);
    EXPECT_FLOAT_EQ(chart.panes[0]->height, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(chart.panes[1]->height, 1.0f / 3.0f);

    // Any negative pane index makes a new pane; the others keep 0.8 of their share.
    chart.InsertIndicator(MakeIndicator(kTestKind), -7, -1, -1);
    ASSERT_EQ(chart.panes.size(), 3);
    // The old heights 2/3 and 1/3 shrink to about 0.533 and 0.267, and the new pane gets 0.2, so
    // the sum stays 1.
    EXPECT_FLOAT_EQ(chart.panes[0]->height, 0.8f * 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(chart.panes[1]->height, 0.8f / 3.0f);
    EXPECT_FLOAT_EQ(chart.panes[2]->height, 0.2f);
    for (const auto& pane : chart.panes)
        EXPECT_EQ(pane->axes.size(), 1);
}

TEST_F(ChartModelTest, IndexesPastTheEndThrowAndChangeNothing)
{
    CChartFile chart;
    chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    // An index equal to the count is already past the end: it throws and does not append. A new
    // pane or axis takes a negative index.
    EXPECT_EQ(ThrownCode([&] { chart.InsertIndicator(MakeIndicator(kTestKind), 1, -1, -1); }), kChartIndexErr);
    EXPECT_EQ(ThrownCode([&] { chart.InsertIndicator(MakeIndicator(kTestKind), 0, 1, -1); }), kChartIndexErr);
    // The item is null, yet the error is the index one, so the axis index is checked before the
    // item is used.
    EXPECT_EQ(ThrownCode([&] { chart.InsertTextItem(nullptr, 0, 1, -1); }), kChartIndexErr);
    EXPECT_EQ(chart.panes.size(), 1);
    EXPECT_EQ(chart.panes[0]->axes.size(), 1);
    EXPECT_EQ(chart.panes[0]->axes[0]->indicators.size(), 1);
}

TEST_F(ChartModelTest, NewAxesTakeAFreeSide)
{
    const struct
    {
        int16_t preference;   // 0: none stored
        // The location expected for each axis in the order of insertion. With nothing stored the
        // first takes 2, the right side, the second takes 1, the left, and the third gets 5
        // because both are taken. Starting from 1 the sides swap; after 3 the second axis already
        // gets 5.
        std::vector<int16_t> locations;
    } cases[] = {
        {0, {2, 1, 5}},
        {1, {1, 2, 5}},
        {3, {3, 5}},
    };
    for (const auto& c : cases)
    {
        // A stored preference stays for the rounds that follow, so the case without one has to
        // come first.
        if (c.preference)
            BUPrefs::SaveShort(BCFString("ChartYALocation"), c.preference);
        CChartFile chart;
        chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
        // The first axis came with the pane, so this adds the rest, each as a new axis in pane 0.
        for (size_t i = 1; i < c.locations.size(); ++i)
            chart.InsertIndicator(MakeIndicator(kTestKind), 0, -1, -1);
        std::vector<int16_t> locations;
        for (const auto& axis : chart.panes[0]->axes)
            locations.push_back(axis->specs.location);
        EXPECT_EQ(locations, c.locations) << c.preference;
    }
}

TEST_F(ChartModelTest, MovingAnAxisToATakenSideSwapsOrHides)
{
    CChartFile chart;
    chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);   // right
    chart.InsertIndicator(MakeIndicator(kTestKind), 0, -1, -1);    // left
    const int32_t right = chart.panes[0]->axes[0]->id;
    const int32_t left = chart.panes[0]->axes[1]->id;
    // The axis is on the right already, so nothing changes and the result is false. An unknown id
    // further down gives the same answer.
    EXPECT_FALSE(chart.SetYAxisLocation(right, kYAxisRight));
    // The left side is taken, so the two axes trade places; a true result covers a change to both.
    EXPECT_TRUE(chart.SetYAxisLocation(right, kYAxisLeft));
    EXPECT_EQ(chart.FindYAxis(right)->specs.location, kYAxisLeft);
    EXPECT_EQ(chart.FindYAxis(left)->specs.location, kYAxisRight);
    EXPECT_FALSE(chart.SetYAxisLocation(12345, kYAxisLeft));
}

// The heights left over are divided by their sum: three quarters of 0.25 each become 0.25 / 0.75,
// a third. If the sum is 0, as when the 1.0 pane leaves two of height 0, they get equal shares,
// and removing the last pane leaves nothing to divide.
TEST_F(ChartModelTest, RemovingAPaneRenormalises)
{
    const struct
    {
        std::vector<float> heights;
        // An index outside the list, such as 2 of two panes or -1, removes nothing and leaves the
        // heights alone.
        int32_t removed;
        std::vector<float> after;
    } cases[] = {
        {{1.0f}, 0, {}},
        {{0.25f, 0.25f, 0.25f, 0.25f}, 1, {1.0f / 3, 1.0f / 3, 1.0f / 3}},
        {{1.0f, 0.0f, 0.0f}, 0, {0.5f, 0.5f}},
        {{0.5f, 0.5f}, 1, {1.0f}},
        {{0.5f, 0.5f}, 2, {0.5f, 0.5f}},
        {{0.5f, 0.5f}, -1, {0.5f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        CChartFile chart;
        // Panes are added directly, because InsertIndicator would set the heights by its own rule.
        for (float height : c.heights)
            chart.panes.push_back(std::make_shared<CChartPaneRec>(height));
        chart.RemovePane(c.removed);
        ASSERT_EQ(chart.panes.size(), int32_t(c.after.size()));
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_FLOAT_EQ(chart.panes[int32_t(i)]->height, c.after[i]);
    }
}

TEST_F(ChartModelTest, PaneSizesNeedOneEntryPerPane)
{
    CChartFile chart;
    chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    chart.InsertIndicator(MakeIndicator(kTestKind), -1, -1, -1);
    // The 1 passed here adds no entry: after one push_back the list has a single size for two
    // panes and is ignored as a whole, and after the second it fits.
    BVector<CChartPaneSizeRec> sizes(1);
    sizes.push_back({0.9f, 1});
    chart.SetPaneSizes(sizes);
    EXPECT_FLOAT_EQ(chart.panes[0]->height, 2.0f / 3.0f);
    sizes.push_back({0.1f, 0});
    chart.SetPaneSizes(sizes);
    // Heights are taken as given, and the pane that is now hidden keeps its own.
    EXPECT_EQ(Heights(chart), (std::vector<float>{0.9f, 0.1f}));
    EXPECT_EQ(chart.CountHiddenPanes(), 1);
    BVector<CChartPaneSizeRec> back(1);
    chart.GetPaneSizes(back);
    EXPECT_TRUE(back.IsEqual(sizes));
}

// Each row computes bars 0 and 1 of closes 1, 5, 3, 9. The visible range is therefore 1 to 5,
// while the whole series reaches 9.
TEST_F(ChartModelTest, ValueRanges)
{
    const CQuoteLineSeries series = SeriesOfCloses({1, 5, 3, 9});
    const struct
    {
        const char* what;
        // Groups 21, 20 and 11 have ranges of their own that win over the data: closes of 1 and 5
        // still give -1 to 1, 0 to 1 and -100 to 100.
        int32_t group;
        int16_t rangeMode;
        bool computed;
        double min;
        double max;
    } cases[] = {
        {"visible bars", 0, kYRangeVisibleBars, true, 1, 5},
        {"all data", 0, kYRangeAllData, true, 1, 9},
        {"fixed", 0, kYRangeFixed, true, -3, 12},
        {"binary wave group", 21, kYRangeVisibleBars, true, -1, 1},
        {"zero to one group", 20, kYRangeVisibleBars, true, 0, 1},
        {"bounded oscillator group", 11, kYRangeVisibleBars, true, -100, 100},
        {"nothing computed", 0, kYRangeVisibleBars, false, -0.00001, 0.00001},
    };
    for (const auto& c : cases)
    {
        CChartYAxisRec axis;
        axis.specs.rangeMode = c.rangeMode;
        // The bounds are preset in each row, though only the fixed mode may keep them; a row that
        // wrongly skipped the computation would show -3 and 12.
        axis.specs.minimum = BPrice::FromDouble(-3);
        axis.specs.maximum = BPrice::FromDouble(12);
        auto indicator = MakeScaleGroupIndicator(c.group);
        // Without input there are no values to measure, and the range falls back to 0 widened by
        // 0.00001 each way.
        if (c.computed)
            indicator->SetInputData(RangeOf(series));
        axis.indicators.push_back(indicator);
        axis.RecomputeRange(0, 1);
        EXPECT_TRUE(axis.specs.minimum == c.min) << c.what << " " << axis.specs.minimum.GetDouble();
        EXPECT_TRUE(axis.specs.maximum == c.max) << c.what << " " << axis.specs.maximum.GetDouble();
    }
}

// Equal closes would give a range of zero height, which cannot be scaled to a pane. The value 4 is
// widened by 0.00001 on each side.
TEST_F(ChartModelTest, AFlatRangeIsWidened)
{
    CChartYAxisRec axis;
    auto indicator = MakeScaleGroupIndicator(0);
    indicator->SetInputData(RangeOf(SeriesOfCloses({4, 4, 4})));
    axis.indicators.push_back(indicator);
    axis.specs.logScale = 1;
    axis.RecomputeRange(0, 2);
    EXPECT_TRUE(axis.specs.minimum == 3.99999);
    EXPECT_TRUE(axis.specs.maximum == 4.00001);
    // The spec holds the wish for a log scale and this field what is really used. The lower bound
    // 3.99999 is still above zero, so the log scale can stand.
    EXPECT_EQ(axis.logScaleInEffect, 1);
}

// The switch gives the price plot another spec and returns the ids of the plots it changed. The
// test plot on the same axis is not among them, and asking for the state already in force changes
// nothing.
TEST_F(ChartModelTest, PointAndFigureSwapsThePricePlotSpec)
{
    CChartFile chart;
    auto plot = MakeIndicator(FourCharCode("Bars"));
    chart.InsertIndicator(plot, -1, -1, -1);
    chart.InsertIndicator(MakeIndicator(kTestKind), 0, 0, -1);
    const std::shared_ptr<CIndicatorSpec> before = plot->GetSpec();

    const BVector<int32_t> changed = chart.SetPointAndFigure(true);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0], before->id);
    EXPECT_EQ(plot->GetSpec()->GetTypeCode(), FourCharCode("PntF"));
    EXPECT_EQ(before->GetTypeCode(), FourCharCode("Bars"));   // never changed in place
    EXPECT_EQ(chart.SetPointAndFigure(true).size(), 0);
    EXPECT_EQ(chart.SetPointAndFigure(false).size(), 1);
    EXPECT_EQ(plot->GetSpec()->GetTypeCode(), FourCharCode("Bars"));
}

TEST_F(ChartModelTest, TradingSystemInputsReachTheSystemKindsOnly)
{
    CChartFile chart;
    std::vector<std::shared_ptr<CIndicator>> indicators;
    // Each element is converted to the base pointer by hand, because a braced list of different
    // pointer types has no common type for the loop to deduce.
    for (std::shared_ptr<CIndicatorSpec> spec :
         {std::shared_ptr<CIndicatorSpec>(std::make_shared<CBinaryWaveIndicatorSpec>()),
          std::shared_ptr<CIndicatorSpec>(std::make_shared<CEquityLineIndicatorSpec>()),
          std::shared_ptr<CIndicatorSpec>(std::make_shared<CTradingSystemIndicatorSpec>()),
          std::shared_ptr<CIndicatorSpec>(std::make_shared<ScaleGroupTestSpec>())})
    {
        indicators.push_back(std::make_shared<CIndicator>(spec, false, nullptr, nullptr, false, false));
        chart.InsertIndicator(indicators.back(), -1, -1, -1);
    }
    std::vector<std::shared_ptr<CIndicatorSpec>> before;
    for (const auto& indicator : indicators)
        before.push_back(indicator->GetSpec());

    const StHandle document(NewHandleClear(6), false);
    BVector<BPrice> values(1);
    values.push_back(BPrice::FromDouble(14));
    values.push_back(BPrice::FromDouble(2.5));
    CSystemTestAcctgRec equity;
    equity.StartingEquity = BPrice::FromDouble(5000);

    // Without the equity record nothing may change. The pointers are compared, so replacing a spec
    // with an equal copy would fail too.
    chart.SetTradingSystemInputs(&document, &values, nullptr);
    for (size_t i = 0; i < indicators.size(); ++i)
        EXPECT_EQ(indicators[i]->GetSpec(), before[i]);

    chart.SetTradingSystemInputs(&document, &values, &equity);
    // The first three are the system kinds and must each get a new spec. The fourth, a plain test
    // spec, is checked after the loop and must keep the very object it had.
    for (size_t i = 0; i < 3; ++i)
    {
        const std::shared_ptr<CIndicatorSpec> now = indicators[i]->GetSpec();
        EXPECT_NE(now, before[i]);
        EXPECT_TRUE(now->identity.fileRef == document);
        EXPECT_TRUE(now->calcParams.prices[0] == 14.0);
        EXPECT_TRUE(now->calcParams.prices[1] == 2.5);
        EXPECT_TRUE(before[i]->calcParams.prices[0] == 0.0);   // the old spec stays as it was
    }
    // The starting equity has its own slot, the ninth price, checked here on the equity line.
    EXPECT_TRUE(indicators[1]->GetSpec()->calcParams.prices[8] == 5000.0);
    EXPECT_EQ(indicators[3]->GetSpec(), before[3]);
}

TEST_F(ChartModelTest, TickerChangesReachEveryIndicatorThatReadsIt)
{
    CChartFile chart;
    chart.ticker = Ticker("SPY");
    std::vector<std::shared_ptr<CIndicatorSpec>> before;
    for (int i = 0; i < 2; ++i)
    {
        auto spec = std::make_shared<ScaleGroupTestSpec>();
        spec->calcParams.tickers.push_back(Ticker("IBM"));
        before.push_back(spec);
        chart.InsertIndicator(std::make_shared<CIndicator>(spec, false, nullptr, nullptr, false, false), -1, -1, -1);
    }
    BVector<CTickerID> tickers(0);
    chart.CollectTickers(tickers);
    // The chart's SPY and the IBM of both plots make two tickers, as a repeated one is collected
    // once.
    EXPECT_EQ(tickers.size(), 2);

    // No plot reads AAPL, so the result is false.
    EXPECT_FALSE(chart.NotifyIndicatorsOfChange(Ticker("AAPL"), Ticker("MSFT")));
    EXPECT_TRUE(chart.NotifyIndicatorsOfChange(Ticker("IBM"), Ticker("MSFT")));
    // Both panes are checked because the change must not stop at the first plot that reads the
    // ticker. The old specs keep IBM, so the new ticker went into new specs.
    for (int p = 0; p < 2; ++p)
    {
        const auto now = chart.panes[p]->axes[0]->indicators[0]->GetSpec();
        EXPECT_TRUE(now->calcParams.tickers[0] == Ticker("MSFT")) << p;
        EXPECT_TRUE(before[size_t(p)]->calcParams.tickers[0] == Ticker("IBM")) << p;
    }
}

// A lookup that finds nothing answers -1 or null and does not throw, even on a chart without
// panes. Callers have to test the result.
TEST_F(ChartModelTest, LookupsOfUnknownIds)
{
    CChartFile empty;
    EXPECT_EQ(empty.GetYAxisIdOfIndicator(5), -1);
    EXPECT_EQ(empty.FindPaneOfLineStudy(5), -1);
    EXPECT_EQ(empty.FindIndicator(5), nullptr);

    CChartFile chart;
    auto indicator = MakeIndicator(kTestKind);
    chart.InsertIndicator(indicator, -1, -1, -1);
    const int32_t id = indicator->GetSpec()->id;
    EXPECT_EQ(chart.FindIndicator(id), indicator);
    EXPECT_EQ(chart.GetYAxisIdOfIndicator(id), chart.panes[0]->axes[0]->id);
    EXPECT_EQ(chart.GetYAxisIdOfIndicator(id + 1000), -1);
    // The count is asked for by axis id, not by the index of the axis in its pane.
    EXPECT_EQ(chart.GetIndicatorCount(chart.panes[0]->axes[0]->id), 1);
}

} // namespace
} // namespace vexil::test
