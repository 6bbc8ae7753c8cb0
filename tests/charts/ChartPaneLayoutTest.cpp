// The chart view's arrangement: visible bars, pane heights, sub-view frames and the
// scroll bar's range.
#include "charts/ChartPaneLayout.h"
#include "charts/CChartPaneRec.h"
#include "charts/CChartXAxisRec.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

// All closes are equal because these tests depend on the number of lines and their dates, not on
// prices.
CQuoteLineSeries Lines(int32_t count)
{
    return SeriesOfCloses(std::vector<double>(size_t(count), 10.0));
}

CChartPaneSizeRec Pane(float height, bool hidden = false)
{
    CChartPaneSizeRec pane;
    pane.height = height;
    pane.hidden = hidden ? 1 : 0;
    return pane;
}

TEST(ChartPaneLayoutTest, BarsThatFitTheDateAxis)
{
    // The three margins fit half the spacing, rounded down, plus 4: 2 + 4, 0 + 4 and 5 + 4.
    EXPECT_EQ(ChartRightMargin(4), 6);
    EXPECT_EQ(ChartRightMargin(1), 4);
    EXPECT_EQ(ChartRightMargin(10), 9);

    const CQuoteLineSeries series = Lines(50);
    CChartXAxisRec axis;   // spacing 4, end with the last date
    const ChartVisibleRange r = ComputeChartVisibleRange(series, axis, 500.0f);
    EXPECT_EQ(r.margin, 6);
    EXPECT_EQ(r.usableWidth, 487);
    // 487 / 4 gives 121 whole steps, and a bar stands at both ends of a step, so 122 bars fit. The
    // 50 lines are fewer than that, so all of them show, from 0 to 49.
    EXPECT_EQ(r.barsThatFit, 122);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.last, 49);
    // The call also writes to the axis: its dates become those of the first and last visible
    // lines.
    EXPECT_EQ(axis.beginDate, series[0].date);
    EXPECT_EQ(axis.endDate, series[49].date);
}

TEST(ChartPaneLayoutTest, RangeModes)
{
    // With 1,200 lines, far more than the 122 that fit at spacing 4, the mode decides which end of
    // the range is kept.
    const CQuoteLineSeries series = Lines(1200);
    struct Case { int16_t mode; int32_t begin, end; int32_t first, last; int16_t spacing, modeAfter; };
    // Mode 2 keeps the end: 500 - 121 = 379. Mode 1 keeps the beginning, and 1150 + 121 passes the
    // last line, so it stops at 1199. Mode 3 fits the spacing to the dates: 96 steps in 487 px
    // give 5. When 999 steps would need less than 1 px each, the spacing stays at 1, the range is
    // cut to 100 + 487 = 587 and the mode turns into 1.
    const Case cases[] = {
        {-2, 0, 0, 1078, 1199, 4, -2},         // the last 122 lines
        {2, 0, 500, 379, 500, 4, 2},
        {-1, 0, 0, 0, 121, 4, -1},
        {1, 1150, 0, 1150, 1199, 4, 1},        // runs out of lines
        {3, 100, 1099, 100, 587, 1, 1},        // 1,000 lines in 487 px: 488 bars at spacing 1
        {3, 100, 196, 100, 196, 5, 3},         // 487 / 96
        {3, 100, 100, 100, 100, 100, 3},       // one line: the widest spacing
    };
    for (const Case& c : cases)
    {
        CChartXAxisRec axis;
        axis.rangeMode = c.mode;
        axis.beginDate = series[c.begin].date;
        axis.endDate = series[c.end].date;
        const ChartVisibleRange r = ComputeChartVisibleRange(series, axis, 500.0f);
        EXPECT_EQ(r.first, c.first) << c.mode << " " << c.begin;
        EXPECT_EQ(r.last, c.last) << c.mode << " " << c.begin;
        EXPECT_EQ(axis.barSpacing, c.spacing) << c.mode << " " << c.begin;
        EXPECT_EQ(axis.rangeMode, c.modeAfter) << c.mode << " " << c.begin;
        EXPECT_EQ(axis.beginDate, series[c.first].date) << c.mode << " " << c.begin;
        EXPECT_EQ(axis.endDate, series[c.last].date) << c.mode << " " << c.begin;
    }
}

TEST(ChartPaneLayoutTest, NothingVisibleWithoutLinesInReach)
{
    const CQuoteLineSeries series = Lines(20);
    CChartXAxisRec late;
    late.rangeMode = 1;
    late.beginDate = series[19].date + 86400u;
    // 77 is a marker no line has as its date. Finding it unchanged afterwards shows that an empty
    // range leaves the axis's end date alone.
    late.endDate = 77u;
    ChartVisibleRange r = ComputeChartVisibleRange(series, late, 500.0f);
    EXPECT_TRUE(r.IsEmpty());
    // An empty range is -1 to -2, so that last - first + 1 comes to 0 bars without a special case.
    EXPECT_EQ(r.first, -1);
    EXPECT_EQ(r.last, -2);
    EXPECT_EQ(late.endDate, 77u);

    // The mirror case: a range that must end a day before the first line has nothing to show
    // either.
    CChartXAxisRec early;
    early.rangeMode = 2;
    early.endDate = series[0].date - 86400u;
    EXPECT_TRUE(ComputeChartVisibleRange(series, early, 500.0f).IsEmpty());

    CChartXAxisRec any;
    r = ComputeChartVisibleRange(CQuoteLineSeries(), any, 500.0f);
    EXPECT_EQ(r.first, -1);
    EXPECT_EQ(r.last, -2);
}

TEST(ChartPaneLayoutTest, PaneHeightsFollowTheRelativeHeights)
{
    // Each height is the pane's share of 401 rounded to the nearest pixel, and the last visible
    // pane takes what is left, so the heights add up exactly: 201 + 120 leaves 80. Tops start at
    // 27 and add the heights above. A hidden pane gets height 0 and takes up no room.
    struct Case { std::vector<CChartPaneSizeRec> panes; std::vector<int16_t> tops, heights; };
    const Case cases[] = {
        {{Pane(0.5f), Pane(0.3f), Pane(0.2f)}, {27, 228, 348}, {201, 120, 80}},
        // the visible shares become 0.6 and 0.4: int(240.6 + 0.5) and 401 - 241
        {{Pane(0.5f, true), Pane(0.3f), Pane(0.2f)}, {27, 27, 268}, {0, 241, 160}},
        {{Pane(0.5f), Pane(0.3f), Pane(0.2f, true)}, {27, 278, 428}, {251, 150, 0}},
        {{Pane(0.6f, true), Pane(0.4f, true)}, {27, 27}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        const std::vector<ChartPaneGeometry> g = ComputeChartPaneHeights(c.panes, 401.0f);
        ASSERT_EQ(g.size(), c.tops.size());
        for (size_t i = 0; i < g.size(); ++i)
        {
            EXPECT_EQ(g[i].top, c.tops[i]) << i;
            EXPECT_EQ(g[i].height, c.heights[i]) << i;
        }
    }
    const std::vector<CChartPaneSizeRec> lastHidden = {Pane(0.5f), Pane(0.3f), Pane(0.2f, true)};
    // This index names the pane that takes the rounding remainder, which is not the last pane when
    // that one is hidden.
    EXPECT_EQ(LastVisibleChartPane(lastHidden), 1);
}

TEST(ChartPaneLayoutTest, ColumnsAndPlotArea)
{
    EXPECT_EQ(ChartColumnWidth(true), 64);
    EXPECT_EQ(ChartColumnWidth(false), 1);
    // The width is 800 - 64 - 1 = 735. The height is 600 less the 27 px above the panes and less
    // 15 and 24, which leaves 534.
    const ChartRect area = ChartPlotArea(800.0f, 600.0f, 64, 1, 15.0f, 24);
    EXPECT_FLOAT_EQ(area.x, 64.0f);
    EXPECT_FLOAT_EQ(area.y, 27.0f);
    EXPECT_FLOAT_EQ(area.width, 735.0f);
    EXPECT_FLOAT_EQ(area.height, 534.0f);
}

TEST(ChartPaneLayoutTest, PaneFrames)
{
    // The plot area is placed relative to its pane, so it starts at 14, below the heading. The
    // click area is placed in the chart view, so it starts at 27 + 14 = 41.
    const ChartPaneFrames f = ComputeChartPaneFrames(800, 64, 1, {27, 201}, true);
    EXPECT_FLOAT_EQ(f.pane.y, 27.0f);
    EXPECT_FLOAT_EQ(f.pane.width, 800.0f);
    EXPECT_FLOAT_EQ(f.rightAxis.x, 799.0f);
    // The heading starts one pixel inside the left column, at 64 - 1, and runs to the right edge:
    // 800 - 63 = 737.
    EXPECT_FLOAT_EQ(f.heading.x, 63.0f);
    EXPECT_FLOAT_EQ(f.heading.width, 737.0f);
    EXPECT_FLOAT_EQ(f.plotArea.y, 14.0f);
    EXPECT_FLOAT_EQ(f.plotArea.height, 187.0f);
    EXPECT_FLOAT_EQ(f.bodyClick.y, 41.0f);
    EXPECT_FLOAT_EQ(f.bodyClick.height, 191.0f);   // 4 px into the pane below

    // With false as the last argument the click area ends with the pane: 201 - 14 = 187, without
    // the extra 4 px.
    const ChartPaneFrames last = ComputeChartPaneFrames(800, 64, 1, {27, 201}, false);
    EXPECT_FLOAT_EQ(last.bodyClick.height, 187.0f);
    // A pane lower than the usual 14 px heading limits the heading to its own height. The click
    // area then starts 5 px down, at 32, and keeps 5 + 4 = 9 px, so the pane can still be clicked.
    const ChartPaneFrames thin = ComputeChartPaneFrames(800, 64, 1, {27, 10}, true);
    EXPECT_FLOAT_EQ(thin.heading.height, 10.0f);
    EXPECT_FLOAT_EQ(thin.bodyClick.y, 32.0f);
    EXPECT_FLOAT_EQ(thin.bodyClick.height, 9.0f);
    // At 3 px the click area covers the whole pane plus the 4 px below: 3 + 4 = 7.
    const ChartPaneFrames tiny = ComputeChartPaneFrames(800, 64, 1, {27, 3}, true);
    EXPECT_FLOAT_EQ(tiny.bodyClick.y, 27.0f);
    EXPECT_FLOAT_EQ(tiny.bodyClick.height, 7.0f);
}

TEST(ChartPaneLayoutTest, ScrollBarAndHeadingBar)
{
    // Bars 50 to 171 are 122 bars, so the bar can scroll to 200 - 122 = 78 at most.
    const ChartScrollRange s = ComputeChartScrollRange(200, 50, 171);
    EXPECT_EQ(s.maximum, 78);
    EXPECT_EQ(s.value, 50);
    EXPECT_EQ(s.viewSize, 122);
    EXPECT_EQ(s.lastScrollValue, 50);
    // For an empty range the maximum must be 0. The plain subtraction 200 - 0 would offer
    // scrolling with nothing in view.
    const ChartScrollRange none = ComputeChartScrollRange(200, -1, -2);
    EXPECT_EQ(none.maximum, 0);
    EXPECT_EQ(none.viewSize, 0);
    EXPECT_EQ(none.lastScrollValue, -1);

    // The result is the smaller of the last visible bar and the last bar less the third argument:
    // 100 - 1 - 5 = 94, but 50 when the view ends there. With 5 bars, 5 - 1 - 5 gives -1, no bar.
    EXPECT_EQ(ChartHeadingDataBar(100, 99, 0), 99);
    EXPECT_EQ(ChartHeadingDataBar(100, 99, 5), 94);
    EXPECT_EQ(ChartHeadingDataBar(100, 50, 5), 50);
    EXPECT_EQ(ChartHeadingDataBar(5, 4, 5), -1);
}

TEST(ChartPaneLayoutTest, PointsToBarsAndValues)
{
    EXPECT_EQ(ChartDateAxisHeight(11.0f), 26);   // 2 x round(11.5) + 2
    EXPECT_EQ(ChartDateAxisHeight(10.2f), 24);

    const std::vector<float> positions = {5.0f, 9.0f, 13.0f, 17.0f};
    // At x = 10 the nearest position is 9, offset 1. Points right of the last bar give the last
    // offset, which follows from the range and not from the number of positions: bars 20 to 22
    // stop at 2 although four positions exist.
    EXPECT_EQ(ChartBarOffsetAtX(positions, 4, 10.0f, 20, 23, true), 1);
    EXPECT_EQ(ChartBarOffsetAtX(positions, 4, 40.0f, 20, 23, false), 3);
    EXPECT_EQ(ChartBarOffsetAtX(positions, 4, 40.0f, 20, 22, true), 2);
    EXPECT_EQ(ChartBarOffsetAtX({}, 4, 10.0f, 20, 23, true), -1);

    const BPrice close = BPrice::FromDouble(12.34);
    const std::vector<BPrice> atBar = {BPrice::FromDouble(20.0), close};
    struct Case { double value, scale; bool withBar; double snapped; };
    const Case cases[] = {
        {12.342, 1.0 / 0.003, true, 12.34},     // within a pixel of the close
        {12.349, 1.0 / 0.003, false, 12.345},   // a pixel of 0.003: steps of 0.005
        {12.3491, 1.0 / 0.0002, false, 12.349},   // steps of 0.00025
        {-1.2, 1.0 / 3.0, false, -5.0},         // towards minus infinity
        {7.77, 0.0, true, 7.77},                // no scale: unchanged
    };
    for (const Case& c : cases)
    {
        // An empty span stands for having no bar under the pointer. The value then goes down to a
        // round step and cannot snap to a price.
        const std::span<const BPrice> values = c.withBar ? std::span<const BPrice>(atBar) : std::span<const BPrice>();
        EXPECT_EQ(SnapChartValue(BPrice::FromDouble(c.value), c.scale, values), BPrice::FromDouble(c.snapped))
            << c.value << " " << c.scale;
    }
}

} // namespace
} // namespace vexil::test
