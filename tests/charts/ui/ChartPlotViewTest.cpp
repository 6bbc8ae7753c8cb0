// Line and price plot views drawn offscreen on a 0..100 axis 204 px high (row of a
// value v: 201 - 2 v), bars 4 px apart from x 9 unless a test says otherwise.
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartLinePlotView.h"
#include "charts/ui/CChartPricePlotView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "indicators/CandlestickPatterns.h"
#include "tests/charts/ui/ChartViewTestSupport.h"

namespace vexil::test {
namespace {

class ChartPlotViewTest : public ChartViewTest
{
protected:
    ChartPlotViewTest()
    {
        axis = std::make_shared<CChartYAxisRec>(2);
        axis->specs.minimum = BPrice();
        axis->specs.maximum = BPrice::FromDouble(100);
    }
    // Bars with the given closes (open, high and low the same unless set later).
    CIndicatorData Data(const std::vector<double>& closes)
    {
        CIndicatorData data;
        data.series = SeriesOfCloses(closes);
        data.first = 0;
        data.last = int32_t(closes.size()) - 1;
        return data;
    }
    template <class View>
    std::shared_ptr<View> Make(const CIndicatorData& data, int16_t spacing = 4, float height = 204)
    {
        positions.items.clear();
        for (int32_t i = 0; i < data.GetCount(); ++i)
            positions.items.push_back(float(9 + i * spacing));
        auto view = Place(std::make_shared<View>(), 0, 0, 100, height);
        view->Configure(data, true, &positions, 0, data.GetCount() - 1, axis, spacing, kWhite, 5, -1);
        return view;
    }
    static QImage Draw(CChartPlotBaseView& view, int32_t flags = 0, int height = 204)
    {
        return Render(100, height, Qt::white, [&](StCGContext& c) { view.Draw(c, flags); });
    }
    static CIndicatorPlotLinesRec OneLine(int32_t field)
    {
        CIndicatorPlotLinesRec lines;
        lines.lines.items.clear();
        lines.fieldBits.items.clear();
        lines.horzLines.items.clear();
        CIndicatorLineRec line;
        line.line.colors = kRedPair;
        lines.AddLine(line, field);
        return lines;
    }

    std::shared_ptr<CChartYAxisRec> axis;
    BVector<float> positions;
};

TEST_F(ChartPlotViewTest, LinePlotBandLevelsAndHits)
{
    auto view = Make<CChartLinePlotView>(Data({50, 50, 50, 50}));
    CIndicatorPlotLinesRec lines = OneLine(16);
    CIndicatorHorzLinesRec band;
    band.level = BPrice::FromDouble(30);
    band.mirrorMode = kHorzLineMirrored;
    band.line.line.colors = kBluePair;
    band.line.dropLinesShown = 1;
    band.line.dropLine.colors = CChartDualRGBARec{BRGBAColorRec{0, 1, 0, 1}, BRGBAColorRec{0, 1, 0, 1}};
    band.line.dropLine.width = BPrice::FromDouble(kDropLineFillWidth);
    lines.horzLines.items.push_back(band);
    view->SetPlotLines(lines, 10);
    const QImage image = Draw(*view);
    EXPECT_TRUE(IsColour(image, 60, 141, Qt::blue));    // level 30
    EXPECT_TRUE(IsColour(image, 60, 61, Qt::blue));     // and its mirror at 70
    EXPECT_TRUE(IsColour(image, 11, 120, Qt::green));   // the band, as wide as the spacing
    EXPECT_TRUE(IsColour(image, 12, 80, Qt::green));
    EXPECT_TRUE(IsColour(image, 11, 101, Qt::red));     // the line over it
    EXPECT_TRUE(IsColour(Draw(*view, kChartDrawPrint | kChartDrawBlackAndWhite), 11, 101, Qt::black));

    // Within 10 px of the line's values (or a level) hits; 11 px does not.
    view->SetPlotLines(OneLine(16), 10);
    EXPECT_EQ(view->HitTest(HIPoint{13, 91}), 1);
    EXPECT_EQ(view->HitTest(HIPoint{13, 111}), 1);
    EXPECT_EQ(view->HitTest(HIPoint{13, 90}), 0);
    EXPECT_EQ(view->HitTest(HIPoint{13, 112}), 0);
}

TEST_F(ChartPlotViewTest, DropLinesAndMarks)
{
    auto view = Make<CChartLinePlotView>(Data({50, 25, 50, 25}));
    CIndicatorPlotLinesRec lines = OneLine(16);
    CIndicatorLineRec& line = lines.lines.items[0];
    line.lineShown = 0;
    line.dropLinesShown = 1;
    line.dropLine.colors = kBluePair;
    line.dropLine.width = BPrice::FromDouble(kDropLineFillWidth);
    line.line.adornment = kAdornmentSmallCross;
    line.line.adornmentColors = kRedPair;
    view->SetPlotLines(lines, 10);
    const QImage image = Draw(*view);
    // A histogram: bars 4 px wide from the value down to 0, touching each other.
    EXPECT_TRUE(IsColour(image, 11, 190, Qt::blue));
    EXPECT_TRUE(IsColour(image, 7, 190, Qt::blue));
    EXPECT_TRUE(IsColour(image, 14, 140, Qt::white));   // above bar 1's 25
    // The small cross of bar 0 at (9, 101), arms of one pixel.
    EXPECT_TRUE(IsColour(image, 8, 101, Qt::red) && IsColour(image, 10, 101, Qt::red));
    EXPECT_TRUE(IsColour(image, 9, 100, Qt::red) && IsColour(image, 9, 102, Qt::red));
    EXPECT_FALSE(IsColour(image, 8, 100, Qt::red));
}

TEST_F(ChartPlotViewTest, NothingBelowEightPixels)
{
    auto view = Make<CChartLinePlotView>(Data({50, 50}), 4, 7);
    view->SetPlotLines(OneLine(16), 10);
    EXPECT_TRUE(view->IsNothingToDraw());
    EXPECT_EQ(view->HitTest(HIPoint{9, 3}), 0);
}

class ChartPricePlotViewTest : public ChartPlotViewTest
{
protected:
    CPricePlotIndicatorSpec Spec(int32_t style)
    {
        CPricePlotIndicatorSpec spec(style);
        for (CChartDualRGBARec& c : spec.colors.items)
            c = kRedPair;
        spec.colors.items[2] = kBluePair;                                  // ticks
        spec.colors.items[3] = CChartDualRGBARec{kWhite, kWhite};          // up candles
        spec.lines.items[1].line.colors = kRedPair;                        // X
        spec.lines.items[2].line.colors = kBluePair;                       // O
        return spec;
    }
};

TEST_F(ChartPricePlotViewTest, BarsWithTicks)
{
    CIndicatorData data = Data({50, 40});
    for (CQuoteLineRec& line : data.series.GetLines().items) {
        line.high = BPrice::FromDouble(60);
        line.low = BPrice::FromDouble(30);
        line.open = BPrice::FromDouble(35);
    }
    auto view = Make<CChartPricePlotView>(data, 20);
    CPricePlotIndicatorSpec spec = Spec(CPricePlotIndicatorSpec::kBars);
    spec.displayParams.flags.items[0] = 1;   // ticks in the tick colour
    spec.displayParams.flags.items[1] = 1;   // with open ticks
    view->SetPricePlotSpec(spec);
    const QImage image = Draw(*view);
    // Spacing 20: bars 3 px wide (x 8..10) from row 81 to 141, ticks 2 px long, 1 thick.
    EXPECT_TRUE(IsColour(image, 8, 81, Qt::red) && IsColour(image, 10, 141, Qt::red));
    EXPECT_FALSE(IsColour(image, 7, 120, Qt::red));
    EXPECT_FALSE(IsColour(image, 9, 80, Qt::red));
    EXPECT_TRUE(IsColour(image, 11, 101, Qt::blue) && IsColour(image, 12, 101, Qt::blue));   // close 50
    EXPECT_FALSE(IsColour(image, 13, 101, Qt::blue));
    EXPECT_TRUE(IsColour(image, 6, 131, Qt::blue) && IsColour(image, 7, 131, Qt::blue));     // open 35
    EXPECT_EQ(view->HitTest(HIPoint{9, 71}), 1);
    EXPECT_EQ(view->HitTest(HIPoint{9, 70}), 0);
}

TEST_F(ChartPricePlotViewTest, HollowUpCandlesAndPatternBox)
{
    CIndicatorData data = Data({50, 40, 50});
    auto& lines = data.series.GetLines().items;
    for (CQuoteLineRec& line : lines) {
        line.high = BPrice::FromDouble(60);
        line.low = BPrice::FromDouble(30);
    }
    lines[1].open = BPrice::FromDouble(45);   // down: 45 to 40
    lines[2].open = BPrice::FromDouble(40);   // up: 40 to 50
    lines[2].openInterest = BPrice::FromDouble(1);
    auto view = Make<CChartPricePlotView>(data, 10);
    CPricePlotIndicatorSpec spec = Spec(CPricePlotIndicatorSpec::kCandles);
    spec.displayParams.flags.items[3] = 0;    // wicks in the candle colour
    view->SetPricePlotSpec(spec);
    const QImage image = Draw(*view);
    // Bar 1 at x 19: a filled red body 5 px wide from row 111 to 121.
    EXPECT_TRUE(IsColour(image, 17, 115, Qt::red) && IsColour(image, 21, 115, Qt::red));
    EXPECT_FALSE(IsColour(image, 22, 115, Qt::red));
    // Bar 2 at x 29 is up in white on white: its body is outlined in black.
    EXPECT_TRUE(IsColour(image, 27, 110, Qt::black) && IsColour(image, 31, 110, Qt::black));
    EXPECT_TRUE(IsColour(image, 28, 110, Qt::white));

    spec.calcParams.longs.items[3] = 11;      // a three-candle pattern
    ASSERT_EQ(GetCandlePatternKind(11), 3);
    view->SetPricePlotSpec(spec);
    const QImage marked = Draw(*view);
    // The pattern box spans bars 0 to 2: from 29 - 20 - 2 - 3 = 4 to 34, rows 75 to 147.
    EXPECT_TRUE(IsColour(marked, 4, 100, Qt::red));
    EXPECT_TRUE(IsColour(marked, 20, 75, Qt::red));
    EXPECT_TRUE(IsColour(marked, 34, 147, Qt::red));
    EXPECT_FALSE(IsColour(marked, 35, 147, Qt::red));
}

TEST_F(ChartPricePlotViewTest, PointAndFigureColumns)
{
    CIndicatorData data = Data({50, 20});
    auto& lines = data.series.GetLines().items;
    lines[0].open = BPrice::FromDouble(20);   // X boxes 20..50
    lines[1].open = BPrice::FromDouble(40);   // O boxes 40 down to 20
    lines[0].openInterest = BPrice::FromDouble(10);
    auto view = Make<CChartPricePlotView>(data, 20);
    view->SetPricePlotSpec(Spec(CPricePlotIndicatorSpec::kPointAndFigure));
    const QImage image = Draw(*view);
    // The X column spans x -1..19; its box 20..30 crosses at (9, 151).
    EXPECT_TRUE(IsColour(image, 9, 151, Qt::red));
    EXPECT_TRUE(IsColour(image, 9, 111, Qt::red));
    EXPECT_FALSE(IsColour(image, 9, 170, Qt::red));
    // The O column: circles 20 px across, the top one from row 101 (value 50).
    EXPECT_TRUE(IsColour(image, 29, 101, Qt::blue) || IsColour(image, 29, 102, Qt::blue));
    EXPECT_FALSE(IsColour(image, 29, 111, Qt::blue));   // a circle's middle is empty
    EXPECT_FALSE(IsColour(image, 29, 99, Qt::blue));
}

TEST_F(ChartPricePlotViewTest, CloseOnlySeriesGetsACloseLine)
{
    auto view = Make<CChartPricePlotView>(Data({50, 50, 50, 50, 50}));
    view->SetPricePlotSpec(Spec(CPricePlotIndicatorSpec::kBars));
    EXPECT_TRUE(view->IsCloseOnlySeries());
    EXPECT_TRUE(IsColour(Draw(*view), 11, 101, Qt::red));   // between bars 0 and 1
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

TEST_F(ChartPlotViewTest, SelectedLookShadowOrOpacity)
{
    auto view = Make<CChartLinePlotView>(Data({50, 50, 50, 50}));
    view->SetPlotLines(OneLine(16), 10);
    view->Hilite(1);
    ASSERT_EQ(view->GetHilitedPart(), 1);
    // On white: a soft shadow in the inverse colour falls below the line (row 101).
    const QImage light = Draw(*view);
    EXPECT_TRUE(IsColour(light, 15, 101, Qt::red));
    EXPECT_FALSE(IsColour(light, 17, 103, Qt::white));
    EXPECT_TRUE(IsColour(light, 17, 130, Qt::white));
    // On black: no shadow, the line at 70 % opacity.
    view->SetBackgroundColor(BRGBAColorRec{0, 0, 0, 1});
    const QImage dark = Render(100, 204, Qt::black, [&](StCGContext& c) { view->Draw(c, 0); });
    EXPECT_NEAR(dark.pixelColor(15, 101).red(), 178, 2);
    EXPECT_TRUE(IsColour(dark, 17, 104, Qt::black));
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

TEST_F(ChartPricePlotViewTest, TinyBoxesDrawAsOneFigure)
{
    // Boxes of 0.01 on 4,950..5,050 are 0.02 px tall: the column 4,990 -> 5,010 is one
    // X from row 121 to row 81, crossing at row 101.
    axis->specs.minimum = BPrice::FromDouble(4950);
    axis->specs.maximum = BPrice::FromDouble(5050);
    CIndicatorData data = Data({5010});
    data.series.GetLines().items[0].open = BPrice::FromDouble(4990);
    data.series.GetLines().items[0].openInterest = BPrice::FromDouble(0.01);
    auto view = Make<CChartPricePlotView>(data, 20);
    view->SetPricePlotSpec(Spec(CPricePlotIndicatorSpec::kPointAndFigure));
    const QImage image = Draw(*view);
    EXPECT_GT(image.pixelColor(9, 101).red(), 200);
    EXPECT_LT(image.pixelColor(9, 101).green(), 150);
    EXPECT_TRUE(IsColour(image, 9, 60, Qt::white));
    EXPECT_TRUE(IsColour(image, 9, 140, Qt::white));
}

TEST_F(ChartPlotViewTest, SelectedPictureKeptUntilItemChanges)
{
    auto view = Make<CChartLinePlotView>(Data({50, 50, 50, 50}));
    view->SetPlotLines(OneLine(16), 10);
    view->Hilite(1);
    const QImage first = Draw(*view);
    ASSERT_EQ(view->GetSelectionLayer().GetBuildCount(), 1);
    // Unchanged: the kept picture is painted again, pixel for pixel.
    EXPECT_EQ(Draw(*view), first);
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 1);
    // A print is drawn afresh and leaves the kept picture alone.
    Draw(*view, kChartDrawPrint);
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 1);
    // A changed item is drawn afresh: the line now at 25 (row 151).
    view->SetIndicatorData(Data({25, 25, 25, 25}), true);
    const QImage moved = Draw(*view);
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 2);
    EXPECT_TRUE(IsColour(moved, 15, 151, Qt::red));
    EXPECT_FALSE(IsColour(moved, 15, 101, Qt::red));
    // So is one whose shared axis was rescaled in place, and a resized one.
    axis->specs.maximum = BPrice::FromDouble(50);
    EXPECT_TRUE(IsColour(Draw(*view), 15, 101, Qt::red));
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 3);
    view->SetFrame(HIRect{{0, 0}, {100, 150}});
    Draw(*view, 0, 150);
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 4);
    // No picture is held once the item is drawn unselected.
    view->Hilite(0);
    Draw(*view, 0, 150);
    EXPECT_FALSE(view->GetSelectionLayer().IsKept());
}

} // namespace
} // namespace vexil::test
