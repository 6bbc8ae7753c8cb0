// Calculations of Bollinger Bands, MACD, Average True Range, Bull and Bear Power and
// Performance on small series whose expected values are worked out by hand (each
// case's comment shows the arithmetic that is not obvious).
#include "indicators/CATRIndicatorSpec.h"
#include "indicators/CBearPowerIndicatorSpec.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/CBullPowerIndicatorSpec.h"
#include "indicators/CMACDIndicatorSpec.h"
#include "indicators/CPerformanceIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/TrendKindTestSeries.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeCloses;
using vexil::test::MakeData;
using vexil::test::MakeRamp;
using vexil::test::Prices;
using vexil::test::Units;

using TrendKindsCalculationTest = vexil::test::TestEnvironment;

constexpr int16_t kTrendOpen = 2, kTrendHigh = 4, kTrendLow = 8, kTrendClose = 16, kTrendVolume = 32,
                  kTrendOpenInterest = 64;

TEST_F(TrendKindsCalculationTest, BollingerBands)
{
    CIndicatorData shortRange = MakeCloses({10, 12, 11, 13, 0, 0});
    shortRange.last = 3;
    // Population deviation of 1..20 is sqrt(399 / 12).
    const double sd20 = std::sqrt(399.0 / 12);
    const struct
    {
        int32_t display, period, maType, barShift;
        double width;
        CIndicatorData input;
        std::vector<double> close, high, low, volume;
        int32_t first, last;
    } cases[] = {
        // Defaults: the first bands on line 19, mean 10.5, then 11.5.
        {2, 20, 1, 0, 2, MakeRamp(21),
         [] { std::vector<double> v(19, 0.0); v.push_back(10.5); v.push_back(11.5); return v; }(),
         [&] { std::vector<double> v(19, 0.0); v.push_back(10.5 + 2 * sd20); v.push_back(11.5 + 2 * sd20); return v; }(),
         [&] { std::vector<double> v(19, 0.0); v.push_back(10.5 - 2 * sd20); v.push_back(11.5 - 2 * sd20); return v; }(),
         std::vector<double>(21, 0.0), 19, 20},
        // Constant price: no deviation, bands on the middle line, %B 0.
        {3, 3, 1, 0, 2, MakeCloses({5, 5, 5, 5}), {0, 0, 5, 5}, {0, 0, 5, 5}, {0, 0, 5, 5}, {0, 0, 0, 0}, 2, 3},
        // Period 2, width 1: the bands are the window's two closes, so 12 closes on the
        // upper band (%B 100) and 11 on the lower (%B 0).
        {3, 2, 1, 0, 1, MakeCloses({10, 12, 11}), {0, 11, 11.5}, {0, 12, 12}, {0, 10, 11}, {0, 100, 0}, 1, 2},
        // Exponential middle line (seed 11, then 11/3 + 15 x 2/3) with the deviation of
        // the simple mean (|12 - 15| / 2 = 1.5).
        {2, 2, 2, 0, 2, MakeCloses({10, 12, 15}), {0, 11, 41.0 / 3}, {0, 13, 41.0 / 3 + 3}, {0, 9, 41.0 / 3 - 3},
         {0, 0, 0}, 1, 2},
        // Two lines later: both ends of the range move by 2.
        {2, 2, 1, 2, 1, shortRange, {0, 0, 0, 11, 11.5, 12}, {0, 0, 0, 12, 12, 13}, {0, 0, 0, 10, 11, 11},
         {0, 0, 0, 0, 0, 0}, 3, 5},
    };
    for (const auto& c : cases)
    {
        CBollingerBandsIndicatorSpec bands(c.period, BPrice::FromDouble(c.width), c.display == 3);
        bands.calcParams.longs[2] = c.maType;
        bands.shifts[0].barShift = c.barShift;
        const CIndicatorData output = bands.Calculate(c.input, nullptr);
        SCOPED_TRACE(testing::Message() << "period " << c.period << " type " << c.maType);
        EXPECT_EQ(FieldUnits(output, kTrendClose), Units(c.close));
        EXPECT_EQ(FieldUnits(output, kTrendHigh), Units(c.high));
        EXPECT_EQ(FieldUnits(output, kTrendLow), Units(c.low));
        EXPECT_EQ(FieldUnits(output, kTrendVolume), Units(c.volume));
        EXPECT_EQ(output.first, c.first);
        EXPECT_EQ(output.last, c.last);
        EXPECT_EQ(output.zeroIsMissing, 0);
    }
}

TEST_F(TrendKindsCalculationTest, BollingerValueText)
{
    const CIndicatorData input = MakeCloses({10, 12, 11});
    const CChartDualRGBARec textColors;
    const struct
    {
        int32_t display;
        const char* text;
    } cases[] = {
        {1, "BBands: UB:12.00 LB:10.00"},
        {2, "BBands: MA:11.00 UB:12.00 LB:10.00"},
        {3, "BBands: %B:100.00"},
    };
    for (const auto& c : cases)
    {
        CBollingerBandsIndicatorSpec bands(2, BPrice::FromDouble(1), false);
        bands.calcParams.longs[0] = c.display;
        const CIndicatorData output = bands.Calculate(input, nullptr);
        EXPECT_EQ(bands.GetValueLegendText(1, output, BRGBAColorRec{0, 0, 0, 1}, textColors, 2).GetText().ToUTF8(),
                  c.text);
    }
}

TEST_F(TrendKindsCalculationTest, MACD)
{
    // Simple averages of 1, 2, 4, 7, 11: long (3) 7/3, 13/3, 22/3 from line 2; short
    // (2) 1.5, 3, 5.5, 9; MACD 2/3, 7/6, 5/3; signal (2) 11/12, 17/12; histogram 1/4.
    const CIndicatorData input = MakeCloses({1, 2, 4, 7, 11});
    const struct
    {
        int32_t longLength, shortLength, display;
        std::vector<double> close, volume, openInterest;
        int32_t first;
    } cases[] = {
        {3, 2, 4, {0, 0, 2.0 / 3, 7.0 / 6, 5.0 / 3}, {0, 0, 0, 11.0 / 12, 17.0 / 12}, {0, 0, 0, 0.25, 0.25}, 3},
        {2, 3, 4, {0, 0, -2.0 / 3, -7.0 / 6, -5.0 / 3}, {0, 0, 0, -11.0 / 12, -17.0 / 12}, {0, 0, 0, -0.25, -0.25},
         3},   // lengths exchanged: the sign turns
        {3, 2, 1, {0, 0, 2.0 / 3, 7.0 / 6, 5.0 / 3}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 2},   // MACD line only
        {3, 3, 3, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 3},                    // equal lengths
    };
    for (const auto& c : cases)
    {
        CMACDIndicatorSpec macd(c.longLength, c.shortLength, 2);
        macd.calcParams.longs[2] = c.display;
        macd.calcParams.longs[4] = 1;
        const CIndicatorData output = macd.Calculate(input, nullptr);
        SCOPED_TRACE(testing::Message() << c.longLength << "," << c.shortLength << " display " << c.display);
        EXPECT_EQ(FieldUnits(output, kTrendClose), Units(c.close));
        EXPECT_EQ(FieldUnits(output, kTrendVolume), Units(c.volume));
        EXPECT_EQ(FieldUnits(output, kTrendOpenInterest), Units(c.openInterest));
        EXPECT_EQ(output.first, c.first);
        EXPECT_EQ(output.zeroIsMissing, 0);
    }
    // Defaults: the MACD line from line 25, signal and histogram from 33.
    const CIndicatorData output = CMACDIndicatorSpec().Calculate(MakeRamp(40), nullptr);
    EXPECT_EQ(output.first, 33);
    EXPECT_EQ(output.series[24].close.Nearest(), 0);
    EXPECT_GT(output.series[25].close.Nearest(), 0);   // rising prices: short above long
    EXPECT_EQ(output.series[32].volume.Nearest(), 0);
    EXPECT_NE(output.series[33].volume.Nearest(), 0);
}

TEST_F(TrendKindsCalculationTest, AverageTrueRange)
{
    // True ranges: line 1 tie of range and distance to the High (2); 2 gap up, 14 - 10
    // (4); 3 range 4; 4 gap down, 10 - 7 (3); 5 no High (0); 6 range 2 though its own
    // Close is missing; 7 previous Close missing (0); 8 range 3.
    const CIndicatorData bars = MakeData({{0, 10, 8, 9},
                                          {0, 11, 9, 10},
                                          {0, 14, 12, 13},
                                          {0, 13, 9, 10},
                                          {0, 9, 7, 8},
                                          {0, 0, 7, 8},
                                          {0, 9, 7, 0},
                                          {0, 10, 8, 9},
                                          {0, 12, 9, 11}});
    std::vector<Prices> flat(16, Prices{0, 10, 8, 9});
    const struct
    {
        int32_t period;
        CIndicatorData input;
        std::vector<double> open, close;
        int32_t first;
    } cases[] = {
        {3, bars, {0, 2, 4, 4, 3, 0, 2, 0, 3}, {0, 0, 0, 10.0 / 3, 11.0 / 3, 7.0 / 3, 5.0 / 3, 2.0 / 3, 5.0 / 3}, 3},
        {14, MakeData(flat), {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}, 14},
    };
    for (const auto& c : cases)
    {
        const CIndicatorData output = CATRIndicatorSpec(c.period).Calculate(c.input, nullptr);
        EXPECT_EQ(FieldUnits(output, kTrendOpen), Units(c.open)) << c.period;
        EXPECT_EQ(FieldUnits(output, kTrendClose), Units(c.close)) << c.period;
        EXPECT_EQ(output.first, c.first);
    }
    EXPECT_FALSE(CATRIndicatorSpec(1).Calculate(MakeData({{0, 10, 8, 9}}), nullptr).IsValidRange());
}

TEST_F(TrendKindsCalculationTest, BullAndBearPower)
{
    // Period 2: the average is 10.5 (seed), 11.5, 12.5 (11.5 / 3 + 13 x 2 / 3). Line 1's
    // High equals the average (a plotted 0); line 2 has neither High nor Low.
    const CIndicatorData input = MakeData({{0, 12, 8, 10}, {0, 10.5, 9, 11}, {0, 0, 0, 12}, {0, 15, 11, 13}});
    const struct
    {
        int32_t period;
        std::vector<double> bull, bear;
        int32_t first;
    } cases[] = {
        {2, {0, 0, 0.5, 2.5}, {0, -1.5, 0.5, -1.5}, 1},
        {1, {2, -0.5, 0, 2}, {-2, -2, 0, -2}, 0},   // High or Low minus the Close itself
    };
    for (const auto& c : cases)
    {
        const CIndicatorData bull = CBullPowerIndicatorSpec(c.period).Calculate(input, nullptr);
        const CIndicatorData bear = CBearPowerIndicatorSpec(c.period).Calculate(input, nullptr);
        EXPECT_EQ(FieldUnits(bull, kTrendClose), Units(c.bull)) << c.period;
        EXPECT_EQ(FieldUnits(bear, kTrendClose), Units(c.bear)) << c.period;
        EXPECT_EQ(bull.first, c.first);
        EXPECT_EQ(bear.first, c.first);
        EXPECT_EQ(bull.zeroIsMissing, 0);
    }
}

TEST_F(TrendKindsCalculationTest, Performance)
{
    const uint32_t day0 = vexil::test::MakeCloses({1}).series[0].date;
    const uint32_t day1 = day0 + 86400;
    CIndicatorData missingAnchor = MakeCloses({0, 55, 60});
    CIndicatorData zeroAnchorFlagClear = missingAnchor;
    zeroAnchorFlagClear.zeroIsMissing = 0;
    const struct
    {
        CIndicatorData input;
        uint32_t anchor;
        int32_t unit;
        std::vector<double> close;
    } cases[] = {
        {MakeCloses({50, 55, 60}), day0, 1, {0, 10, 20}},
        {MakeCloses({50, 55, 60}), day0, 2, {0, 5, 10}},
        {MakeCloses({50, 55, 60}), day0, 3, {0, 5, 10}},                           // any unit but 1: points
        {MakeCloses({50, 55, 60}), day1 - 3600, 1, {-500.0 / 55, 0, 500.0 / 55}},   // the later line anchors
        {MakeCloses({50, 55, 60}), day0 + 10 * 86400, 2, {-10, -5, 0}},           // after the end: the last
        {MakeCloses({50, 55, 60}), 1, 2, {0, 5, 10}},                               // before the start: the first
        {missingAnchor, day0, 1, {0, 0, 0}},
        {missingAnchor, day0, 2, {0, 0, 0}},
        {zeroAnchorFlagClear, day0, 1, {0, 0, 0}},
        {zeroAnchorFlagClear, day0, 2, {0, 55, 60}},
        {MakeCloses({50, 0, 60}), day0, 2, {0, 0, 10}},                            // a missing close stays 0
    };
    for (const auto& c : cases)
    {
        const CIndicatorData output = CPerformanceIndicatorSpec(BDate(c.anchor), c.unit).Calculate(c.input, nullptr);
        EXPECT_EQ(FieldUnits(output, kTrendClose), Units(c.close)) << c.anchor << " unit " << c.unit;
    }
}

} // namespace
