// The moving-average and data-line kinds: set-up, parameters, calculation and legends.
// Expected values are computed by hand from the small series below.
#include "indicators/CDataLineIndicatorSpec.h"
#include "indicators/CMovingAverageIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeCloses;
using vexil::test::MakeData;
using vexil::test::Units;

// Neither colour is the blue of the moving average's line, so Legends can tell the coloured part
// from the plain text.
const CChartDualRGBARec kBasicTextColors(BRGBAColorRec{1, 1, 1, 1}, BRGBAColorRec{0, 0, 0, 1});

using BasicIndicatorKindsTest = vexil::test::TestEnvironment;

TEST_F(BasicIndicatorKindsTest, DefaultSetUp)
{
    CMovingAverageIndicatorSpec ma;
    EXPECT_EQ(ma.lines.GetCount(), 1);
    // The order is field, period, type: closes (4), 21 bars, simple (1). The constructor takes
    // them in another order: period, type, field.
    EXPECT_EQ(ma.calcParams.longs.items, (std::vector<int32_t>{4, 21, 1}));
    ASSERT_EQ(ma.shifts.GetCount(), 1);
    EXPECT_TRUE(ma.shifts[0].IsEqual(CIndicatorShiftRec()));
    EXPECT_EQ(ma.lines[0].line.colors.dark, (BRGBAColorRec{0, 0, 1, 1}));
    EXPECT_EQ(ma.lines[0].dropLine.colors.light, (BRGBAColorRec{0.3f, 0.3f, 0.85f, 0.5f}));
    // A field's mask is 1 shifted by its number, so 16 is field 4, the close.
    EXPECT_EQ(ma.GetPlottedFieldMask(), 16);
    EXPECT_EQ(ma.GetDefaultHorzLines().fieldBits.items, (std::vector<int32_t>{16}));

    CDataLineIndicatorSpec data;
    EXPECT_EQ(data.lines.GetCount(), 1);
    EXPECT_EQ(data.calcParams.longs.items, (std::vector<int32_t>{4}));
    EXPECT_EQ(data.shifts.GetCount(), 1);
    EXPECT_EQ(data.lines[0].line.colors.light, (BRGBAColorRec{0.6f, 0.3f, 0.55f, 1}));
    EXPECT_EQ(data.lines[0].dropLine.colors.dark, (BRGBAColorRec{0, 1, 0, 0.5f}));
    // In two's complement -16 has every bit set from bit 4 up and the lowest four clear.
    EXPECT_EQ(data.GetPlottedFieldMask(), -16);
    EXPECT_EQ(data.GetDefaultHorzLines().fieldBits.items, (std::vector<int32_t>{-16}));
    EXPECT_EQ(data.GetScaleGroup(), 100);
    // GetDefaultHorzLines offers a line set, but a new spec doesn't hold one yet.
    EXPECT_TRUE(data.horzLines.items.empty());
}

TEST_F(BasicIndicatorKindsTest, TwoNewSpecsDifferOnlyInTheirIds)
{
    CMovingAverageIndicatorSpec a;
    CMovingAverageIndicatorSpec b;
    EXPECT_NE(a.id, b.id);
    // Each new spec has an id of its own; with that copied over, IsEqual is left to judge the rest
    // of the set-up.
    b.id = a.id;
    EXPECT_TRUE(a.IsEqual(b));
}

TEST_F(BasicIndicatorKindsTest, MovingAverageParameters)
{
    // ValidateParams corrects the parameters in place and returns whether it changed something.
    // The period is held to 1 through 9999, so 0 becomes 1 and 10000 becomes 9999, while a type of
    // 77 passes unchanged. The scale group follows the field and not the period or type.
    const struct
    {
        int32_t period, type, field;
        bool changed;
        int32_t periodAfter, scaleGroup;
    } cases[] = {
        {0, 77, 4, true, 1, 100},        // period clamped; type not checked
        {10000, 1, 5, true, 9999, 110},  // Volume scale
        {21, 1, 6, false, 21, 120},      // Open Interest scale
        {21, 1, 13, false, 21, 0},       // change: own scale
    };
    for (const auto& c : cases)
    {
        CMovingAverageIndicatorSpec ma(c.period, c.type, c.field);
        EXPECT_EQ(ma.ValidateParams(), c.changed) << c.period;
        EXPECT_EQ(ma.calcParams.longs.items, (std::vector<int32_t>{c.field, c.periodAfter, c.type}));
        EXPECT_EQ(ma.GetScaleGroup(), c.scaleGroup);
    }
    // Code 7 is kept as given, although DataLineCalculation shows that nothing is drawn for it.
    CDataLineIndicatorSpec data(7);
    EXPECT_FALSE(data.ValidateParams());
    EXPECT_EQ(data.calcParams.longs[0], 7);
}

TEST_F(BasicIndicatorKindsTest, MovingAverageCalculation)
{
    const CIndicatorData input = MakeCloses({10, 11, 12, 13, 14});
    const struct
    {
        int32_t period, type, barShift;
        double valueShift;
        int32_t unit;
        std::vector<double> close;
        // Index of the first bar with a result, which is period - 1 + barShift: 2 for three bars
        // unshifted, and also 2 for one bar shifted by two. Bars before it are expected as 0 in
        // close.
        int32_t first;
    } cases[] = {
        {3, 1, 0, 0, 1, {0, 0, 11, 12, 13}, 2},
        {1, 1, 0, 0, 1, {10, 11, 12, 13, 14}, 0},
        {3, 1, 0, -3, 2, {0, 0, 8, 9, 10}, 2},            // points
        {3, 1, 0, 10, 1, {0, 0, 12.1, 13.2, 14.3}, 2},    // percent
        {2, 3, 0, 0, 1, {0, 32.0 / 3, 35.0 / 3, 38.0 / 3, 41.0 / 3}, 1},  // weighted 1:2
        {1, 1, 2, 0, 1, {0, 0, 10, 11, 12}, 2},           // two bars later
    };
    // The first average of three closes is (10 + 11 + 12) / 3 = 11. A shift of -3 points makes it
    // 8, and 10 percent makes it 12.1. The weighted type counts the later bar twice: (10 + 2 x 11)
    // / 3 = 32 / 3.
    for (const auto& c : cases)
    {
        CMovingAverageIndicatorSpec ma(c.period, c.type, 4);
        ma.shifts[0].barShift = c.barShift;
        ma.shifts[0].valueShift = BPrice::FromDouble(c.valueShift);
        ma.shifts[0].valueUnit = c.unit;
        const CIndicatorData output = ma.Calculate(input, nullptr);
        EXPECT_EQ(FieldUnits(output, 16), Units(c.close)) << c.period << " " << c.valueShift;
        EXPECT_EQ(output.first, c.first);
        // The result ends at the input's last bar even when shifted: moved two bars later, the
        // values of bars 3 and 4 have no place and are dropped.
        EXPECT_EQ(output.last, 4);
    }
    // Six bars are needed and five exist, so no bar gets a value and the range is invalid.
    CMovingAverageIndicatorSpec tooLong(6, 1, 4);
    EXPECT_FALSE(tooLong.Calculate(input, nullptr).IsValidRange());
}

TEST_F(BasicIndicatorKindsTest, DataLineCalculation)
{
    // Each row starts with open, high, low, close. Bar 0 gives (12 + 8) / 2 = 10 for code 8, and
    // bar 1 gives 13 - 11 = 2 for code 13.
    const CIndicatorData input = MakeData({{10, 12, 8, 11, 0, 0},
                                           {11, 15, 9, 13, 0, 0},
                                           {13, 14, 10, 12, 0, 0},
                                           {12, 16, 12, 15, 0, 0},
                                           {15, 17, 13, 16, 0, 0},
                                           {16, 18, 14, 17, 0, 0},
                                           {17, 19, 15, 18, 0, 0}});
    const struct
    {
        int32_t code, barShift;
        std::vector<double> close;
    } cases[] = {
        {4, 0, {11, 13, 12, 15, 16, 17, 18}},
        {8, 0, {10, 12, 12, 14, 15, 16, 17}},   // (High + Low) / 2
        {13, 0, {0, 2, -1, 3, 1, 1, 1}},        // no change on the first bar: a gap
        {4, 5, {0, 0, 0, 0, 0, 11, 13}},        // five bars later
        {7, 0, {0, 0, 0, 0, 0, 0, 0}},          // unknown code: nothing drawn
    };
    for (const auto& c : cases)
    {
        CDataLineIndicatorSpec data(c.code);
        data.shifts[0].barShift = c.barShift;
        // Whichever code is the source, the result is read from the close field, mask 16. Shifted
        // by five, just the first two of the seven closes still fit, on bars 5 and 6.
        EXPECT_EQ(FieldUnits(data.Calculate(input, nullptr), 16), Units(c.close)) << c.code;
    }
}

TEST_F(BasicIndicatorKindsTest, Legends)
{
    CMovingAverageIndicatorSpec ma;
    CMovingAverageIndicatorSpec shifted;
    shifted.shifts[0].barShift = 5;
    // The unit is left at its default, which the legend shows as a percentage: "y+2%".
    shifted.shifts[0].valueShift = BPrice::FromDouble(2);
    CDataLineIndicatorSpec data;
    const struct
    {
        const CIndicatorSpec* spec;
        const char* legend;
        const char* lineColoredPart;   // the part in line 0's colour
    } cases[] = {
        {&ma, "MA:  21 Simple/Closes", "21"},
        {&shifted, "MA:  21 Simple/Closes x+5 y+2%", "21"},
        {&data, "Data Line: Closes", "Closes"},
    };
    for (const auto& c : cases)
    {
        const BColorString legend = c.spec->GetLegendText(kOpaqueBlack, kBasicTextColors, true);
        EXPECT_EQ(legend.GetText().ToUTF8(), c.legend);
        // The dark variant is the one to look for because the legend is made for a black
        // background.
        const BRGBAColorRec lineColor = c.spec->lines[0].line.colors.dark;
        // Adds up run lengths, so it doesn't matter whether the coloured text is one run or
        // several: "21" must come to 2 and "Closes" to 6. The texts are plain ASCII, so size()
        // counts characters.
        int32_t colored = 0;
        for (const BColorStringRec& run : legend.GetRuns())
            if (run.color == lineColor)
                colored += run.length;
        EXPECT_EQ(colored, int32_t(std::string(c.lineColoredPart).size())) << c.legend;
    }
}

TEST_F(BasicIndicatorKindsTest, ValueLegends)
{
    const CIndicatorData input = MakeCloses({10, 11, 12, 13, 1234.5});
    // With a period of 2 the last bar averages (13 + 1234.5) / 2 = 623.75.
    CMovingAverageIndicatorSpec ma(2, 1, 4);
    CDataLineIndicatorSpec data;
    const struct
    {
        CIndicatorSpec* spec;
        // The input has bars 0 to 4. Asking for bar 5 must leave the name and no number, not
        // repeat the last value.
        int32_t bar;
        const char* text;
    } cases[] = {
        {&ma, 4, "MA: 623.75"},
        {&data, 4, "Data Line: 1,234.50"},
        {&data, 5, "Data Line: "},   // beyond the result
    };
    for (const auto& c : cases)
    {
        const CIndicatorData result = c.spec->Calculate(input, nullptr);
        // The final 2 goes with two decimals in the text: 1234.5 is shown as 1,234.50, with a
        // thousands separator.
        EXPECT_EQ(c.spec->GetValueLegendText(c.bar, result, kOpaqueBlack, kBasicTextColors, 2).GetText().ToUTF8(),
                  c.text);
    }
}

} // namespace
