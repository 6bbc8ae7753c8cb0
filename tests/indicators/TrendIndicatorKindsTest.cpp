// The price and trend kinds as a group: registration, default set-up, parameter
// clamping and legends. Expected texts and layouts are written out by hand.
#include "indicators/TrendIndicatorKinds.h"

#include "foundation/BColorString.h"
#include "foundation/MacTypes.h"
#include "indicators/CATRIndicatorSpec.h"
#include "indicators/CBearPowerIndicatorSpec.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/CBullPowerIndicatorSpec.h"
#include "indicators/CCCIIndicatorSpec.h"
#include "indicators/CDPOIndicatorSpec.h"
#include "indicators/CDirectionalMovementIndicatorSpec.h"
#include "indicators/CLRFIndicatorSpec.h"
#include "indicators/CMACDIndicatorSpec.h"
#include "indicators/CParabolicsIndicatorSpec.h"
#include "indicators/CPerformanceIndicatorSpec.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Grey on both backgrounds, so no line colour is mistaken for the text colour.
const CChartDualRGBARec kTrendKindTextColors(BRGBAColorRec{0.5f, 0.5f, 0.5f, 1}, BRGBAColorRec{0.5f, 0.5f, 0.5f, 1});

using TrendIndicatorKindsTest = vexil::test::TestEnvironment;

// The eleven kinds, in the order of the table in DefaultSetUp. The first two tests loop over this
// list, so a kind added to the group has to be added here to be covered by them.
const int32_t kCodes[] = {FourCharCode("BBnd"), FourCharCode("MACD"), FourCharCode("ATRa"), FourCharCode("BulP"),
                          FourCharCode("BerP"), FourCharCode("CCIn"), FourCharCode("ADXR"), FourCharCode("DPOs"),
                          FourCharCode("LRFo"), FourCharCode("Para"), FourCharCode("Perf")};

// Fills in the type code alone and leaves the rest of the identity at its defaults, which is
// enough for the factory to choose a kind.
CIndicatorIdentityRec Identity(int32_t code)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = code;
    return identity;
}

TEST_F(TrendIndicatorKindsTest, RegisteredCodesBuildTheirKindOnATaskOfItsOwn)
{
    vexil::RegisterTrendIndicatorKinds();
    for (int32_t code : kCodes)
    {
        // Starts as false so that the true expected below must have been written by the factory.
        bool ownTask = false;
        const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(Identity(code), &ownTask, nullptr);
        // An assertion rather than an expectation, because the lines after it dereference the
        // pointer.
        ASSERT_NE(spec, nullptr) << code;
        EXPECT_EQ(spec->GetTypeCode(), code);
        EXPECT_EQ(spec->identity.typeCode, code);
        EXPECT_TRUE(ownTask);
        // Checks that the clone is still of the derived kind and has not been cut down to a base
        // spec.
        EXPECT_EQ(spec->Clone()->GetTypeCode(), code);

        // Two fresh specifications differ only in their ids.
        const std::shared_ptr<CIndicatorSpec> other = CreateIndicatorSpec(Identity(code), nullptr, nullptr);
        EXPECT_NE(other->id, spec->id);
        // IsEqual takes the id into account, so it is made the same first; whatever still differs
        // is then a real difference in the set-up.
        other->id = spec->id;
        EXPECT_TRUE(other->IsEqual(*spec)) << code;
    }
}

TEST_F(TrendIndicatorKindsTest, CopiesOfABareSpecCanBeShownAndCalculated)
{
    // A bare base spec has none of the lists these kinds index: the copies must pad
    // them rather than read past their ends.
    vexil::RegisterTrendIndicatorKinds();
    const CIndicatorData input = vexil::test::MakeCloses({10, 11, 12, 13, 14});
    // Serves as the source for a copy of every kind, passed as the factory's third argument.
    CIndicatorSpec bare;
    for (int32_t code : kCodes)
    {
        const std::shared_ptr<CIndicatorSpec> copy = CreateIndicatorSpec(Identity(code), nullptr, &bare);
        ASSERT_NE(copy, nullptr) << code;
        // Runs before the calculation, in the order a copy needs: first the padded values are
        // brought into range, then they are used.
        copy->ValidateParams();
        const CIndicatorData result = copy->Calculate(input, nullptr);
        // The result has as many bars as the input, even when five closes are fewer than a kind's
        // period.
        EXPECT_EQ(result.GetCount(), 5);
        // The results of this call and the two after it are not looked at. They only have to
        // return without reading beyond the lists of a spec that began with none.
        copy->GetLegendText(kOpaqueBlack, kTrendKindTextColors, false);
        copy->GetValueLegendText(2, result, kOpaqueBlack, kTrendKindTextColors, 2);
        copy->GetDefaultHorzLines();
    }
}

TEST_F(TrendIndicatorKindsTest, DefaultSetUp)
{
    const CBollingerBandsIndicatorSpec bands;
    const CMACDIndicatorSpec macd;
    const CATRIndicatorSpec atr;
    const CBullPowerIndicatorSpec bull;
    const CBearPowerIndicatorSpec bear;
    const CCCIIndicatorSpec cci;
    const CDirectionalMovementIndicatorSpec dm;
    const CDPOIndicatorSpec dpo;
    const CLRFIndicatorSpec lrf;
    const CParabolicsIndicatorSpec sar;
    const CPerformanceIndicatorSpec perf;
    // Each row holds the expected layout of one default-built spec. The lists are compared in
    // full, so a missing or extra parameter fails as well as a wrong value.
    const struct
    {
        const CIndicatorSpec* spec;
        int32_t lines;
        std::vector<int32_t> longs;
        int32_t prices, dates, shifts, horzLines, scaleGroup, mask;
        // The fields of the mask taken apart: 28 for the bands is 4 + 8 + 16, and 6 for the
        // directional movement is 2 + 4. The -16 of the parabolics is kept as a single entry and
        // not split.
        std::vector<int32_t> plottedFields;
        // Counted apart from horzLines, since the two need not agree: the bull and bear kinds have
        // no line in the spec but one in the plot, and the ATR has it the other way round.
        int32_t plotHorzLines;
    } cases[] = {
        {&bands, 2, {2, 20, 1, 4}, 1, 0, 1, 0, 100, 28, {4, 8, 16}, 0},
        {&macd, 2, {26, 12, 4, 9, 2, 4}, 0, 0, 0, 1, 70, 64, {64}, 1},
        {&atr, 2, {14, 0, 1, 9, 1}, 0, 0, 0, 1, 70, 16, {16}, 0},
        {&bull, 1, {13}, 0, 0, 0, 0, 70, 16, {16}, 1},
        {&bear, 1, {13}, 0, 0, 0, 0, 70, 16, {16}, 1},
        {&cci, 2, {14, 0, 1, 9, 1}, 0, 0, 0, 1, 0, 16, {16}, 1},
        {&dm, 5, {14, 14, 14, 3}, 0, 0, 0, 0, 10, 6, {2, 4}, 0},
        {&dpo, 2, {26, 0, 1, 9, 1}, 0, 0, 0, 1, 0, 16, {16}, 1},
        {&lrf, 2, {26, 0, 1, 9, 1, 4}, 0, 0, 1, 0, 100, 16, {16}, 0},
        {&sar, 1, {}, 3, 0, 0, 0, 100, -16, {-16}, 0},
        {&perf, 2, {1, 0, 1, 9, 1}, 0, 1, 0, 1, 0, 16, {16}, 1},
    };
    for (const auto& c : cases)
    {
        const CIndicatorSpec& spec = *c.spec;
        // Names the kind in a failure message, as the checks are the same for all rows.
        SCOPED_TRACE(spec.GetName(false).ToUTF8());
        EXPECT_EQ(spec.lines.GetCount(), c.lines);
        EXPECT_EQ(spec.calcParams.longs.items, c.longs);
        EXPECT_EQ(spec.calcParams.prices.GetCount(), c.prices);
        EXPECT_EQ(spec.calcParams.dates.GetCount(), c.dates);
        EXPECT_EQ(spec.shifts.GetCount(), c.shifts);
        EXPECT_EQ(spec.horzLines.GetCount(), c.horzLines);
        EXPECT_EQ(spec.GetScaleGroup(), c.scaleGroup);
        EXPECT_EQ(spec.GetPlottedFieldMask(), c.mask);
        const CIndicatorPlotLinesRec plot = spec.GetDefaultHorzLines();
        EXPECT_EQ(plot.fieldBits.items, c.plottedFields);
        EXPECT_EQ(plot.horzLines.GetCount(), c.plotHorzLines);
    }
    // Colours and styles the tables above cannot show.
    EXPECT_EQ(bands.calcParams.prices[0].Nearest(), 200000);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(bands.lines[1].line.colors.light, (BRGBAColorRec{0.4f, 0.4f, 0.75f, 1}));
    EXPECT_EQ(macd.lines[1].dropLinesShown, 1);
    EXPECT_EQ(macd.lines[0].dropLine.colors.dark, (BRGBAColorRec{0.1f, 0.2f, 0.7f, 0.5f}));
    EXPECT_EQ(bull.lines[0].line.colors.light, (BRGBAColorRec{0.1f, 0.7f, 0.2f, 1}));
    EXPECT_EQ(bear.lines[0].line.colors.dark, (BRGBAColorRec{1, 0, 0, 1}));
    EXPECT_EQ(bear.lines[0].dropLinesShown, 1);
    EXPECT_EQ(cci.horzLines[0].line.line.colors.light, (BRGBAColorRec{0.1f, 0.5f, 0.9f, 1}));
    EXPECT_EQ(dpo.horzLines[0].line.line.colors.dark, (BRGBAColorRec{0.4f, 0.4f, 0.4f, 1}));
    EXPECT_EQ(dm.lines[4].line.colors.light, (BRGBAColorRec{0.8f, 0.7f, 0.2f, 1}));
    EXPECT_EQ(sar.lines[0].line.adornment, vexil::kAdornmentSmallCross);
    EXPECT_EQ(sar.lines[0].line.width.Nearest(), 0);
    // Prices are held in steps of 1/100000, so 20000 is the 0.2 shown last in the parabolics'
    // legend.
    EXPECT_EQ(sar.calcParams.prices[2].Nearest(), 20000);
    EXPECT_EQ(perf.horzLines[0].line.line.colors.light, (BRGBAColorRec{0, 0, 0.5f, 0.7f}));
    // The default anchor date is 1999-12-31, checked part by part so that the test does not depend
    // on a date format.
    EXPECT_EQ(perf.calcParams.dates[0].GetYear(), 1999);
    EXPECT_EQ(perf.calcParams.dates[0].GetMonth(), 12);
    EXPECT_EQ(perf.calcParams.dates[0].GetDay(), 31);
}

// Parameters are spoiled in several places at once, and a single call has to mend all of them and
// report whether anything changed. The usual range is 1 to 9999, but some entries may be 0 and
// others are not checked at all.
TEST_F(TrendIndicatorKindsTest, ValidateParamsClampsEveryListedLongInOneCall)
{
    CBollingerBandsIndicatorSpec bands;
    // Only the period at index 1 is out of range and becomes 1. The 77 and 99 stay as they are,
    // which shows that the other entries are not clamped.
    bands.calcParams.longs.items = {7, 0, 77, 99};
    CBollingerBandsIndicatorSpec wideBands;
    // One above the upper limit, so it comes back as 9999.
    wideBands.calcParams.longs[1] = 10000;
    CATRIndicatorSpec atr;   // its unused long 1 is 0 by default
    CCCIIndicatorSpec cci(0);
    CDPOIndicatorSpec dpo;
    // The three arguments land at indexes 0, 1 and 3 and turn into 1, 9999 and 1, which covers
    // both limits in one spec.
    CMACDIndicatorSpec macd(0, 10000, -5);
    CBullPowerIndicatorSpec bull(12000);
    CBearPowerIndicatorSpec bear(0);
    // Nothing to mend here, so the call must return false and leave the 13 alone.
    CBearPowerIndicatorSpec bearDefault;
    // The first three values are clamped to 1, 1 and 9999. The last is left at 0, as it is not a
    // period but selects which parts are shown.
    CDirectionalMovementIndicatorSpec dm(0, 0, 20000, 0);
    // The second value may be 0, so -1 is raised to 0 and not to 1, while the period of 0 becomes
    // 1.
    CLRFIndicatorSpec lrf(0, -1, 4);
    lrf.calcParams.longs[3] = 0;
    // Its second value is 0 by default and within range, so nothing changes; the ATR's 0 at the
    // same index is raised to 1.
    CLRFIndicatorSpec lrfDefault;
    // This kind has no longs, so the call returns false whatever the factors are.
    CParabolicsIndicatorSpec sar(BPrice::FromDouble(-1), BPrice::FromDouble(0), BPrice::FromDouble(9));
    // The 0 at index 0 is kept, and so is the default 0 at index 1. Only the 0 written to index 3
    // below is raised to 1.
    CPerformanceIndicatorSpec perf(BDate(), 0);
    perf.calcParams.longs[3] = 0;
    const struct
    {
        // Not const, unlike in the other tables, because ValidateParams changes the spec it is
        // called on.
        CIndicatorSpec* spec;
        bool changed;
        std::vector<int32_t> after;
    } cases[] = {
        {&bands, true, {7, 1, 77, 99}},
        {&wideBands, true, {2, 9999, 1, 4}},
        {&atr, true, {14, 1, 1, 9, 1}},
        {&cci, true, {1, 1, 1, 9, 1}},
        {&dpo, true, {26, 1, 1, 9, 1}},
        {&macd, true, {1, 9999, 4, 1, 2, 4}},
        {&bull, true, {9999}},
        {&bear, true, {1}},
        {&bearDefault, false, {13}},
        {&dm, true, {1, 1, 9999, 0}},
        {&lrf, true, {1, 0, 1, 1, 1, 4}},
        {&lrfDefault, false, {26, 0, 1, 9, 1, 4}},
        {&sar, false, {}},
        {&perf, true, {0, 0, 1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.spec->GetName(false).ToUTF8());
        // Comes before the comparison of the values, since this call is what clamps them.
        EXPECT_EQ(c.spec->ValidateParams(), c.changed);
        EXPECT_EQ(c.spec->calcParams.longs.items, c.after);
    }
    EXPECT_EQ(sar.calcParams.prices[0].Nearest(), -100000);   // factors are never checked
}

// Checks the legend's text and also how many of its characters are drawn in the colour of one
// chosen line, so a run that starts or ends in the wrong place is noticed even when the text is
// right.
TEST_F(TrendIndicatorKindsTest, Legends)
{
    CBollingerBandsIndicatorSpec bands;
    CBollingerBandsIndicatorSpec percentB(20, BPrice::FromDouble(2.5), true);
    // Adds the "X+2" at the end of the legend, which counts among the 21 characters in the line's
    // colour: "2.5 Simple/Closes X+2".
    percentB.shifts[0].barShift = 2;
    CMACDIndicatorSpec macd;
    CATRIndicatorSpec atr;
    // At the default of 1 no average is shown, as the CCI's legend "14" demonstrates. With 3 the
    // average's period of 9 appears as ": 9".
    atr.calcParams.longs[2] = 3;
    CBullPowerIndicatorSpec bull;
    CBearPowerIndicatorSpec bear;
    CCCIIndicatorSpec cci;
    CDirectionalMovementIndicatorSpec dm;
    // The value 31 brings in all five parts, whereas the default of 3 shows just the two DI parts.
    CDirectionalMovementIndicatorSpec dmAll(14, 10, 5, 31);
    CDPOIndicatorSpec dpo;
    CLRFIndicatorSpec lrf(10, 5, 2);
    // A shift of 3 in unit 2 reads "y+3pts". The 4 set below at index 2 adds the "- 9" of the
    // average.
    lrf.shifts[0].valueShift = BPrice::FromDouble(3);
    lrf.shifts[0].valueUnit = 2;
    lrf.calcParams.longs[2] = 4;
    CParabolicsIndicatorSpec sar;
    // A null date leaves the legend ending in a blank after the unit, so the text does not depend
    // on a date. Unit 2 reads "Pts" and unit 3 "%".
    CPerformanceIndicatorSpec perfPoints(BDate(), 2);
    CPerformanceIndicatorSpec perfUnit3(BDate(), 3);
    const struct
    {
        const CIndicatorSpec* spec;
        const char* legend;
        int32_t line;        // the line whose colour is counted
        int32_t colored;     // characters in that colour
        bool light = false;  // on a white background (both band lines are blue on black)
    } cases[] = {
        {&bands, "BBands:  20 : 2 Simple/Closes", 0, 2, true},
        {&percentB, "BBands:  %B  20 : 2.5 Simple/Closes X+2", 1, 21, true},
        {&macd, "MACD:  26,12 - 9", 1, 6},
        {&atr, "ATR:  14 : 9", 0, 2},
        {&bull, "BP:  13", 0, 2},
        {&bear, "BP:  13", 0, 2},
        {&cci, "CCI:  14", 0, 2},
        {&dm, "DM:  +DI 14 -DI 14", 1, 7},
        {&dmAll, "DM:  +DI 14 -DI 14 DX 14 ADX 10 ADXR 5", 2, 6},
        {&dpo, "DPO:  26", 0, 2},
        {&lrf, "LRF:  10,5 High y+3pts - 9", 1, 17},
        {&sar, "Parabolics:  0.02  0.02  0.2", 0, 16},
        {&perfPoints, "Perf:  Pts ", 0, 5},
        {&perfUnit3, "Perf:  % ", 0, 3},
    };
    for (const auto& c : cases)
    {
        const BColorString legend =
            c.spec->GetLegendText(c.light ? kOpaqueWhite : kOpaqueBlack, kTrendKindTextColors, true);
        EXPECT_EQ(legend.GetText().ToUTF8(), c.legend);
        const CChartDualRGBARec& colors = c.spec->lines[c.line].line.colors;
        // Each line has a colour for light and one for dark backgrounds; the one compared has to
        // match the background passed to GetLegendText above.
        const BRGBAColorRec lineColor = c.light ? colors.light : colors.dark;
        int32_t colored = 0;
        for (const BColorStringRec& run : legend.GetRuns())
            if (run.color == lineColor)
                colored += run.length;
        EXPECT_EQ(colored, c.colored) << c.legend;
    }
    // The full names, which differ from the short forms at the start of the legends, such as
    // "BBands:" or "BP:".
    const struct
    {
        const CIndicatorSpec* spec;
        const char* name;
    } longNames[] = {
        {&bands, "Bollinger Bands"}, {&macd, "MACD"}, {&atr, "Average True Range"}, {&bull, "Bull Power"},
        {&bear, "Bear Power"}, {&cci, "Commodity Channel Index"}, {&dm, "Directional Movement"},
        {&dpo, "Detrended Price Oscillator"}, {&lrf, "Linear Regression Forecast"}, {&sar, "Parabolic SAR"},
        {&perfPoints, "Performance"},
    };
    for (const auto& n : longNames)
        EXPECT_EQ(n.spec->GetName(false).ToUTF8(), n.name);
}

TEST_F(TrendIndicatorKindsTest, PerformanceLegendShowsTheAnchorDate)
{
    const CPerformanceIndicatorSpec perf;
    // The date is formatted by its own Format, so the test holds whatever style that uses. What it
    // checks is that the date follows the unit directly.
    const std::string expected = "Perf:  % " + perf.calcParams.dates[0].Format().ToUTF8();
    EXPECT_EQ(perf.GetLegendText(kOpaqueBlack, kTrendKindTextColors, true).GetText().ToUTF8(), expected);
}

} // namespace
