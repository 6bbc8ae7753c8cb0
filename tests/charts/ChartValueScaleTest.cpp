// The value scale: rows of values, its inverse, label steps, decimals, label texts
// and the ticks of a value-axis draw.
#include "charts/CChartYAxisRec.h"
#include "charts/ChartValueScale.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using ChartValueScaleTest = TestEnvironment;

// Sets only the two bounds and the log flag; together with a view height these are what the row
// functions are tested on here.
std::shared_ptr<CChartYAxisRec> Axis(double minimum, double maximum, bool logarithmic = false)
{
    auto axis = std::make_shared<CChartYAxisRec>();
    axis->specs.minimum = BPrice::FromDouble(minimum);
    axis->specs.maximum = BPrice::FromDouble(maximum);
    axis->logScaleInEffect = logarithmic ? 1 : 0;
    return axis;
}

// The span is the height less 4, so 204 gives 200 pixels: the maximum sits on row 1, the minimum
// on row 201, and rows grow as values fall. On 0 to 100, the value 37.5 gives 1 + 62.5 x 2 = 126.
TEST_F(ChartValueScaleTest, RowsOfALinearAxisAndTheirInverse)
{
    const auto axis = Axis(0, 100);
    struct Case { double value, row; };
    for (const Case& c : {Case{100, 1}, Case{0, 201}, Case{50, 101}, Case{37.5, 126}}) {
        EXPECT_TRUE(ChartYAxisValueToPixel(BPrice::FromDouble(c.value), 204, axis) == c.row) << c.value;
        // The same scale goes to the forward and the inverse function. The inverse must get the
        // scale of the same axis and height, or the row would not lead back to its value.
        const BPrice scale = ChartYAxisVerticalScale(204, axis);
        const BPrice row = ChartYAxisValueToPixelScaled(BPrice::FromDouble(c.value), 204, axis, scale);
        EXPECT_TRUE(row == c.row) << c.value;
        EXPECT_TRUE(ChartYAxisPixelToValue(row, 204, axis, scale) == c.value) << c.value;
    }
}

TEST_F(ChartValueScaleTest, LogarithmicAxisTakesLogOfNonPositiveValuesAsZero)
{
    // ln 1 = 0 and ln 100 spans 200 pixels: 10 lies half way.
    const auto axis = Axis(1, 100, true);
    const BPrice scale = ChartYAxisVerticalScale(204, axis);
    // Logarithms do not come out exact, so a small tolerance is allowed here where the linear test
    // demands equality.
    EXPECT_NEAR(ChartYAxisValueToPixel(BPrice::FromDouble(10), 204, axis).GetDouble(), 101.0, 1e-4);
    EXPECT_NEAR(ChartYAxisValueToPixel(BPrice::FromDouble(100), 204, axis).GetDouble(), 1.0, 1e-4);
    // The axis starts at 1, whose logarithm is 0, so values whose logarithm is taken as 0 land on
    // the minimum's row, 201.
    EXPECT_TRUE(ChartYAxisValueToPixel(BPrice::FromDouble(0), 204, axis) == 201.0);
    EXPECT_TRUE(ChartYAxisValueToPixel(BPrice::FromDouble(-5), 204, axis) == 201.0);
    EXPECT_NEAR(ChartYAxisPixelToValue(BPrice::FromDouble(101), 204, axis, scale).GetDouble(), 10.0, 1e-3);
}

// With equal bounds there is no range to divide by. Row, scale and inverse all come back as 0, so
// a caller has to look at the bounds to tell this 0 from a real one.
TEST_F(ChartValueScaleTest, EmptyRangeGivesRowZeroAndScaleZero)
{
    const auto axis = Axis(50, 50);
    EXPECT_TRUE(ChartYAxisValueToPixel(BPrice::FromDouble(50), 204, axis) == 0.0);
    EXPECT_TRUE(ChartYAxisVerticalScale(204, axis) == 0.0);
    EXPECT_TRUE(ChartYAxisPixelToValue(BPrice::FromDouble(10), 204, axis, BPrice()) == 0.0);
}

TEST_F(ChartValueScaleTest, LabelStepIsTheFirstOfOneTwoAndAHalfFiveTimesAPowerOfTenAboveTheDistance)
{
    struct Case { double minimum, maximum; float span, distance; double step; };
    // In the fourth case 0.001 takes exactly 20 pixels, which is not more than 20, so the step
    // moves on to 0.0025 at 50 pixels. In the last, 0.00005 takes exactly 1 pixel, so 0.0001 at 2
    // pixels is taken.
    for (const Case& c : {Case{0, 100, 200, 30, 25},   // 10 -> 20 px, 25 -> 50 px
                          Case{0, 100, 200, 9, 5},      // 5 -> 10 px
                          Case{0, 100, 200, 10, 10},    // 10 px is not more than 10
                          Case{0, 0.01, 200, 20, 0.0025},
                          Case{0, 0.01, 200, 1, 0.0001}})
        EXPECT_TRUE(vexil::ChartYAxisLabelStep(BPrice::FromDouble(c.minimum), BPrice::FromDouble(c.maximum), c.span,
                                               c.distance) == c.step)
            << c.maximum << " " << c.distance;
}

TEST_F(ChartValueScaleTest, EffectiveDecimalsShrinkWithTheMagnitude)
{
    // The magnitude acts as a ceiling: 4 decimals at 1,500, 3 at 15,000, 2 at 150,000, 1 at
    // 1,500,000 and 0 at 25,000,000. A count already below the ceiling passes through unchanged,
    // -1 included.
    struct Case { double magnitude; int16_t decimals, effective; };
    for (const Case& c : {Case{25000000, 2, 0}, Case{25000000, 0, 0}, Case{25000000, -1, -1},
                          Case{1500000, 2, 1}, Case{1500000, 1, 1}, Case{150000, 3, 2}, Case{150000, 2, 2},
                          Case{15000, 4, 3}, Case{1500, 5, 4}, Case{1500, 4, 4}, Case{999, 5, 5}})
        EXPECT_EQ(vexil::ChartYAxisEffectiveDecimals(c.magnitude, c.decimals), c.effective) << c.magnitude;
    // The larger absolute value of the two bounds counts, with its fraction dropped.
    EXPECT_EQ(vexil::ChartYAxisLargestMagnitude(BPrice::FromDouble(-1500000.9), BPrice::FromDouble(20)), 1500000.0);
}

TEST_F(ChartValueScaleTest, LabelsInThousandsFromTenMillionAndMillionsFromABillion)
{
    // The axis's magnitude picks the unit, not the label's own value: 5,000,000 is shortened
    // because its axis reaches 25,000,000. That keeps one unit along the whole axis.
    struct Case { double value, magnitude; int16_t decimals; const char* text; };
    for (const Case& c : {Case{5000000, 25000000, 0, "5,000K"}, Case{3000000000, 3000000000, 0, "3,000M"},
                          Case{1234567.89, 1500000, 1, "1,234,567.9"}, Case{9999999, 9999999, 0, "9,999,999"}})
        EXPECT_EQ(vexil::ChartYAxisLabelText(BPrice::FromDouble(c.value), c.magnitude, c.decimals).ToUTF8(), c.text);
}

TEST_F(ChartValueScaleTest, LabelsTakeTheDecimalsTheirStepNeedsUnlessChosen)
{
    // The decimals are those the step needs in the label's unit. On an axis of 25,000,000 a step
    // of 2,500 reads as 2.5K and needs 1, while 2,500,000 reads as 2,500K and needs none. A chosen
    // count is kept even when it is too small for the step, as 3 is for 0.0005.
    struct Case { double step, magnitude; int16_t effective; bool chosen; int16_t decimals; };
    for (const Case& c : {Case{0.0005, 0, 3, false, 4}, Case{0.00025, 0, 3, false, 5}, Case{0.0001, 0, 2, false, 4},
                          Case{0.0005, 0, 3, true, 3}, Case{25000, 541000, 2, false, 0}, Case{2.5, 150, 3, false, 1},
                          Case{5, 150, 3, false, 0}, Case{2500, 25000000, 0, false, 1},
                          Case{2500000, 25000000, 0, false, 0}, Case{25000, 541000, 2, true, 2}})
        EXPECT_EQ(vexil::ChartYAxisLabelDecimals(BPrice::FromDouble(c.step), c.magnitude, c.effective, c.chosen),
                  c.decimals)
            << c.step << " " << c.chosen;
    // Penny-stock labels at a 0.0005 step read apart.
    EXPECT_EQ(vexil::ChartYAxisLabelText(BPrice::FromDouble(0.0145), 0, 4).ToUTF8(), "0.0145");
    EXPECT_EQ(vexil::ChartYAxisLabelText(BPrice::FromDouble(530000), 541000, 0).ToUTF8(), "530,000");
}

TEST_F(ChartValueScaleTest, TicksOfAnAxisViewNeverLabelTheMinimum)
{
    // View 218 high, heading 14: span 200, base 215; step 25 for a distance of 30.
    const vexil::ChartYAxisTicks ticks = vexil::ChartYAxisLayoutTicks(BPrice(), BPrice::FromDouble(100), false,
                                                                      218, 14, 30);
    EXPECT_TRUE(ticks.step == 25.0);
    std::vector<double> labels;
    for (const BPrice& value : ticks.labelValues)
        labels.push_back(value.GetDouble());
    EXPECT_EQ(labels, (std::vector<double>{100, 75, 50, 25}));
    // Labelled rows lie 25 x 2 = 50 pixels apart, starting at row 1; a label for the minimum would
    // have stood on row 201.
    EXPECT_EQ(ticks.majorRows, (std::vector<float>{1, 51, 101, 151}));
    // Minor ticks come every 5, or 10 pixels: 19 multiples of 5 lie between 0 and 100, and leaving
    // out 25, 50 and 75 makes 16. They run from 95 on row 11 to 5 on row 191.
    ASSERT_EQ(ticks.minorRows.size(), 16u);
    EXPECT_EQ(ticks.minorRows.front(), 11.0f);
    EXPECT_EQ(ticks.minorRows.back(), 191.0f);

    // Log axis: 1.4 times the distance, still a linear step.
    EXPECT_TRUE(vexil::ChartYAxisLayoutTicks(BPrice::FromDouble(1), BPrice::FromDouble(101), true, 218, 14, 30).step
                == 25.0);   // 42 px needed: 10 -> 20 px, 25 -> 50 px
    // No labels come out for equal bounds, nor for a view so low that 21 - 14 - 4 leaves a span of
    // 3 pixels.
    EXPECT_TRUE(vexil::ChartYAxisLayoutTicks(BPrice(), BPrice(), false, 218, 14, 30).labelValues.empty());
    EXPECT_TRUE(vexil::ChartYAxisLayoutTicks(BPrice(), BPrice::FromDouble(100), false, 21, 14, 30).labelValues.empty());
}

TEST_F(ChartValueScaleTest, PaneButtonOnlyWithTwoOrMorePanes)
{
    EXPECT_FALSE(vexil::ChartYAxisShowsPaneButton(1, 300, 14));
    EXPECT_TRUE(vexil::ChartYAxisShowsPaneButton(2, 300, 14));
    // Two panes are not enough by themselves: the button also stays away when the second argument,
    // 10, is below the third, 14.
    EXPECT_FALSE(vexil::ChartYAxisShowsPaneButton(2, 10, 14));
}

} // namespace
} // namespace vexil::test
