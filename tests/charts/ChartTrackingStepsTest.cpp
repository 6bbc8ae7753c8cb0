// The arithmetic of the chart's mouse trackings, fed with points.
#include "charts/ChartTrackingSteps.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Heights are shares of the whole chart area, so those of one list, hidden panes included, add up
// to 1.
BVector<CChartPaneSizeRec> Sizes(std::initializer_list<std::pair<float, bool>> panes)
{
    BVector<CChartPaneSizeRec> sizes;
    for (const auto& [height, hidden] : panes) {
        CChartPaneSizeRec size;
        size.height = height;
        size.hidden = hidden ? 1 : 0;
        sizes.items.push_back(size);
    }
    return sizes;
}

// Either direction alone can start a drag, and its sign does not matter. A line needs 5 across or
// 10 up or down, a horizontal one the reverse, 10 across or 5 up or down, and a text item 3 or 6.
// Reaching the limit exactly is enough.
TEST(ChartTrackingStepsTest, DragThresholds)
{
    struct Case
    {
        ChartDragKind kind;
        float dx, dy;
        bool started;
    };
    const Case cases[] = {
        {ChartDragKind::Line, 4.9f, 9.9f, false},   {ChartDragKind::Line, 5, 0, true},
        {ChartDragKind::Line, -5, 0, true},         {ChartDragKind::Line, 0, 10, true},
        {ChartDragKind::Line, 0, 9, false},         {ChartDragKind::Horizontal, 0, 5, true},
        {ChartDragKind::Horizontal, 9, 4, false},   {ChartDragKind::Horizontal, -10, 0, true},
        {ChartDragKind::TextItem, 3, 0, true},      {ChartDragKind::TextItem, 2.9f, 5.9f, false},
        {ChartDragKind::TextItem, 0, -6, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartDragStarted(c.kind, c.dx, c.dy), c.started) << c.dx << "," << c.dy;
}

TEST(ChartTrackingStepsTest, SliderHeightLimits)
{
    // h = start + dy - 0.5, at least 14, below the area's bottom.
    EXPECT_FLOAT_EQ(ChartSliderPaneHeight(200, 40.5f, 400, 0), 240.0f);
    // 200 - 300 - 0.5 is negative, so the minimum of 14 applies.
    EXPECT_FLOAT_EQ(ChartSliderPaneHeight(200, -300, 400, 0), 14.0f);
    // 599.5 would be asked for, but only 400 - 100 = 300 is left below the pane's top. The tiny
    // amount taken off keeps the height strictly under that limit.
    EXPECT_FLOAT_EQ(ChartSliderPaneHeight(100, 500, 400, 100), 300.0f - 0.0001f);
}

// The dragged pane gets its new share r, and the panes above it keep theirs. Those below are
// multiplied by f = (1 - r) / (1 - old share), except the last, which takes whatever is left so
// that the sum stays 1.
TEST(ChartTrackingStepsTest, SliderSharesOutTheHeights)
{
    struct Case
    {
        BVector<CChartPaneSizeRec> saved;
        int32_t pane;
        float height, area;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // r = 240/400 = 0.6, f = 0.4/0.5 = 0.8, the last pane takes 1 - 0.84.
        {Sizes({{0.5f, false}, {0.3f, false}, {0.2f, false}}), 0, 240, 400, {0.6f, 0.24f, 0.16f}},
        // The pane above keeps 0.5; r = 0.1, f = 0.9/0.7, the last takes 1 - 0.6.
        {Sizes({{0.5f, false}, {0.3f, false}, {0.2f, false}}), 1, 40, 400, {0.5f, 0.1f, 0.4f}},
        // A hidden pane (0.2) shrinks the share: r = 75 x 0.8 / 300 = 0.2, f = 0.8/0.6.
        {Sizes({{0.4f, false}, {0.2f, true}, {0.2f, false}, {0.2f, false}}),
         0,
         75,
         300,
         {0.2f, 0.8f / 3, 0.8f / 3, 1 - 0.2f - 1.6f / 3}},
    };
    for (const Case& c : cases) {
        const BVector<CChartPaneSizeRec> sizes = ChartSliderPaneSizes(c.saved, c.saved, c.pane, c.height, c.area);
        // The sizes are compared by index below, so a differing count must end the test here.
        ASSERT_EQ(sizes.size(), int32_t(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // Shares such as 0.8 / 3 have no exact float value, hence the tolerance.
            EXPECT_NEAR(sizes.items[i].height, c.expected[i], 1e-5) << "pane " << i;
            // A hidden pane is scaled along with the others but must stay hidden.
            EXPECT_EQ(sizes.items[i].hidden, c.saved.items[i].hidden);
        }
    }
}

// Each step is the set of keys held at that moment. Option turns full off, Command sets style 1
// and Control sets style 0, while a step without keys changes nothing. So Command followed by
// Option gives style 1 and not full: the second step leaves the style of the first alone.
TEST(ChartTrackingStepsTest, CrosshairModifiersKeepTheLastSetting)
{
    struct Case
    {
        std::vector<uint32_t> steps;
        bool full;
        int32_t style;
    };
    const Case cases[] = {
        {{}, true, 0},
        {{kChartOptionKey}, false, 0},
        {{kChartOptionKey, 0}, false, 0},
        {{kChartCommandKey, 0}, true, 1},
        {{kChartCommandKey, kChartControlKey}, true, 0},
        {{kChartControlKey, 0}, true, 0},
        {{kChartOptionKey | kChartCommandKey}, true, 1},
        {{kChartCommandKey, kChartOptionKey}, false, 1},
    };
    for (const Case& c : cases) {
        // A fresh mode for each case, because settings last from step to step and would otherwise
        // carry over into the next case.
        ChartCrosshairMode mode;
        for (uint32_t keys : c.steps)
            mode.ApplyModifiers(keys);
        EXPECT_EQ(mode.full, c.full);
        EXPECT_EQ(mode.style, c.style);
    }
    ChartCrosshairMode mode;
    EXPECT_EQ(mode.Gap(), 8.0f);
    EXPECT_FALSE(mode.HasDot());
    mode.ApplyModifiers(kChartCommandKey);
    EXPECT_EQ(mode.Gap(), 6.0f);
    EXPECT_TRUE(mode.HasDot());
}

// The series has 100 lines, so both ends must stay within 0 to 99. The shift is cut, not the span:
// from 90 and 95 a shift of 10 becomes 4, giving 94 and 99. For 10 and 3 the lower end is the
// second, so -5 becomes -3 and the result is 7 and 0.
TEST(ChartTrackingStepsTest, BodyDragKeepsTheSpanOnTheSeries)
{
    struct Case
    {
        int32_t first, second, shift;
        std::pair<int32_t, int32_t> expected;
    };
    const Case cases[] = {
        {90, 95, 3, {93, 98}},
        {90, 95, 10, {94, 99}},   // stops with the second end on the last line
        {96, 99, 20, {96, 99}},
        {2, 7, -5, {0, 5}},
        {10, 3, -5, {7, 0}},      // ends the other way round
        {3, 10, -50, {0, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartMoveSpan(c.first, c.second, c.shift, 100), c.expected) << c.first << "+" << c.shift;
}

TEST(ChartTrackingStepsTest, FibonacciPrices)
{
    using P = std::pair<double, double>;
    // Placing: both start at the first price picked and the second follows the mouse.
    EXPECT_EQ(ChartFibonacciPrices(0, true, 50, 50, 57, 0), P(50, 57));
    // The first argument picks what is dragged: 2 moves the first price to the mouse, 3 moves the
    // second, and the other price stays as it was. With 1 the body moves by the last argument: 53
    // keeps the distance of 10 and gives 63.
    EXPECT_EQ(ChartFibonacciPrices(2, false, 50, 60, 45, 0), P(45, 60));
    EXPECT_EQ(ChartFibonacciPrices(3, false, 50, 60, 65, 0), P(50, 65));
    // The body: the first takes the shifted price, the second keeps its distance.
    EXPECT_EQ(ChartFibonacciPrices(1, false, 50, 60, 0, 53), P(53, 63));
}

TEST(ChartTrackingStepsTest, CycleLinesAndTextItems)
{
    EXPECT_EQ(ChartCycleSpacing(20, 27), 7);
    // Without a valid anchor, here -1, there is no distance to measure, so the spacing is 0.
    EXPECT_EQ(ChartCycleSpacing(-1, 27), 0);
    // The anchor moves as far as the mouse has moved since the grab: 20 + 15 - 10 = 25.
    EXPECT_EQ(ChartCycleAnchor(20, 15, 10, 100), 25);
    // 20 + 0 - 30 = -10 is raised to the first line, 0. In the next check 90 + 40 - 10 = 120 is
    // lowered to 99, the last of 100 lines.
    EXPECT_EQ(ChartCycleAnchor(20, 0, 30, 100), 0);
    EXPECT_EQ(ChartCycleAnchor(90, 40, 10, 100), 99);

    // Visible bars 50 .. 80; the item started at 60 under bar 5.
    EXPECT_EQ(ChartTextItemIndex(8, 5, 60, 50, 80), 63);
    // 60 + 40 - 5 = 95 lies past the last visible bar, so the item stops at 80. Below, 60 + 0 - 15
    // = 45 stops at the first visible bar, 50.
    EXPECT_EQ(ChartTextItemIndex(40, 5, 60, 50, 80), 80);
    EXPECT_EQ(ChartTextItemIndex(0, 15, 60, 50, 80), 50);
}

TEST(ChartTrackingStepsTest, PlotDropTargets)
{
    // The frame runs from 100 to 700, so the 64 px edge zones end at 164 and begin at 636. The
    // axes are pairs of id and scale group. In the expected codes a positive number is the id of
    // an axis in use, while -1 and -2 are the results for the left and the right edge.
    ChartPlotDropInput base;
    base.frameLeft = 100;
    base.frameWidth = 600;
    base.axes = {{7, 110}, {8, 100}, {9, 120}};
    base.indicatorAxisId = 3;
    base.anyAxisShownRight = true;

    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each one only
        // changes the input it is handed.
        void (*change)(ChartPlotDropInput&);
        int32_t code;
    };
    const Case cases[] = {
        {"leftmost 64 px, no left axis", [](ChartPlotDropInput& in) { in.x = 163; }, -1},
        {"rightmost 64 px", [](ChartPlotDropInput& in) { in.x = 640; }, -2},
        {"left axis view with an axis",
         [](ChartPlotDropInput& in) {
             // 120 also lies in the left edge zone, which alone would give -1. The axis under the
             // mouse takes precedence, so its id 8 is expected.
             in.x = 120;
             in.inLeftAxisView = true;
             in.leftAxisId = 8;
         },
         8},
        {"right axis view", [](ChartPlotDropInput& in) {
             // The same on the right: 680 lies in the edge zone, but axis 9 under the mouse wins
             // over -2.
             in.x = 680;
             in.inRightAxisView = true;
             in.rightAxisId = 9;
         },
         9},
        {"prices join the price axis", [](ChartPlotDropInput& in) {
             // 400 is far from both edges and over no axis view, so the scale group decides: 100
             // belongs to axis 8.
             in.x = 400;
             in.indicatorScaleGroup = 100;
         },
         8},
        {"volume joins the volume axis", [](ChartPlotDropInput& in) {
             in.x = 400;
             in.indicatorScaleGroup = 110;
         },
         7},
        {"group 120", [](ChartPlotDropInput& in) {
             in.x = 400;
             in.indicatorScaleGroup = 120;
         },
         9},
        {"own pane keeps its axis", [](ChartPlotDropInput& in) {
             // Group 100 would match axis 8, but a plot dropped in its own pane keeps its current
             // axis 3.
             in.x = 400;
             in.ownPane = true;
             in.indicatorScaleGroup = 100;
         },
         3},
        {"other group, no left axis", [](ChartPlotDropInput& in) {
             // Group 5 matches none of the axes. The base shows axes on the right only, so the
             // free left side is chosen.
             in.x = 400;
             in.indicatorScaleGroup = 5;
         },
         -1},
        {"other group, axes both sides", [](ChartPlotDropInput& in) {
             in.x = 400;
             in.anyAxisShownLeft = true;
         },
         0},
        {"no right axis", [](ChartPlotDropInput& in) {
             in.x = 400;
             in.anyAxisShownLeft = true;
             in.anyAxisShownRight = false;
         },
         -2},
        {"pane without axes", [](ChartPlotDropInput& in) {
             in.x = 400;
             in.axes.clear();
         },
         0},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy, so no setting reaches the next case.
        ChartPlotDropInput in = base;
        c.change(in);
        EXPECT_EQ(ChartPlotDropAxisCode(in), c.code) << c.name;
    }
    EXPECT_EQ(ChartPlotDropKind(-1, 5), 0);   // the date axis: a new pane
    // In an existing pane the kind depends on the axis code: an axis in use gives 1, -1 gives 2
    // and -2 gives 3.
    EXPECT_EQ(ChartPlotDropKind(2, 5), 1);
    EXPECT_EQ(ChartPlotDropKind(2, -1), 2);
    EXPECT_EQ(ChartPlotDropKind(2, -2), 3);
}

TEST(ChartTrackingStepsTest, DragOutcomes)
{
    using O = ChartDragOutcome;
    // completed, inside, source, target, code, current axis, option, hit
    EXPECT_EQ(ChartPlotDragOutcome(false, true, 0, 1, 5, 3, false, true), O::Nothing);
    // The code equals the current axis, but the pane differs, 0 to 1, and that alone makes it a
    // change.
    EXPECT_EQ(ChartPlotDragOutcome(true, true, 0, 1, 3, 3, false, false), O::Change);
    EXPECT_EQ(ChartPlotDragOutcome(true, true, 0, 1, 3, 3, true, false), O::Duplicate);
    EXPECT_EQ(ChartPlotDragOutcome(true, true, 0, 0, -1, 3, false, false), O::Change);   // a new axis
    EXPECT_EQ(ChartPlotDragOutcome(true, true, 0, -1, 0, 3, false, false), O::Change);   // a new pane
    EXPECT_EQ(ChartPlotDragOutcome(true, true, 0, -2, 3, 3, false, true), O::Select);    // never dragged
    EXPECT_EQ(ChartPlotDragOutcome(true, true, 0, -2, 3, 3, false, false), O::Nothing);
    // Dropping outside removes the plot. With Option held the drag would have made a copy, so
    // there is nothing to remove.
    EXPECT_EQ(ChartPlotDragOutcome(true, false, 0, 1, 3, 3, false, false), O::Remove);
    EXPECT_EQ(ChartPlotDragOutcome(true, false, 0, 1, 3, 3, true, false), O::Nothing);

    // completed, inside, changed, moved, option
    EXPECT_EQ(ChartItemDragOutcome(true, true, false, false, false), O::Select);   // a click
    // The mouse moved but the item ended where it was, so this is neither a click that selects nor
    // a change.
    EXPECT_EQ(ChartItemDragOutcome(true, true, false, true, false), O::Nothing);
    EXPECT_EQ(ChartItemDragOutcome(true, true, true, true, false), O::Change);
    EXPECT_EQ(ChartItemDragOutcome(true, true, true, true, true), O::Duplicate);
    EXPECT_EQ(ChartItemDragOutcome(true, false, true, true, false), O::Remove);
    EXPECT_EQ(ChartItemDragOutcome(true, false, true, true, true), O::Nothing);
    EXPECT_EQ(ChartItemDragOutcome(false, true, true, true, false), O::Nothing);
}

TEST(ChartTrackingStepsTest, PaneHeadDrag)
{
    // Only leaving the heading up or down, inside the chart, starts the drag.
    EXPECT_FALSE(ChartPaneHeadDragStarts(true, 7, 14));
    // The heading is 14 high and its lower edge still counts as inside, so the drag starts at 15,
    // or at -1 above it.
    EXPECT_FALSE(ChartPaneHeadDragStarts(true, 14, 14));
    EXPECT_TRUE(ChartPaneHeadDragStarts(true, 15, 14));
    EXPECT_TRUE(ChartPaneHeadDragStarts(true, -1, 14));
    EXPECT_FALSE(ChartPaneHeadDragStarts(false, 30, 14));

    using O = ChartPaneHeadOutcome;
    // The target is the pane's own position, so nothing is reordered and the press counts as a
    // click on the heading.
    EXPECT_EQ(ChartPaneHeadDragOutcome(true, true, 1, 1, true), O::Select);
    EXPECT_EQ(ChartPaneHeadDragOutcome(true, true, 1, -1, false), O::Nothing);
    EXPECT_EQ(ChartPaneHeadDragOutcome(true, true, 1, 0, true), O::Reorder);
    // Released outside the chart, the pane is removed even though a different target position, 0,
    // is given.
    EXPECT_EQ(ChartPaneHeadDragOutcome(true, false, 1, 0, true), O::Remove);
    EXPECT_EQ(ChartPaneHeadDragOutcome(false, false, 1, 0, true), O::Nothing);
}

} // namespace
} // namespace vexil::test
