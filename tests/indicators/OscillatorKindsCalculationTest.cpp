// Calculations of the Commodity Channel Index, the Detrended Price Oscillator and the
// Linear Regression Forecast on small series worked out by hand.
#include "indicators/CCCIIndicatorSpec.h"
#include "indicators/CDPOIndicatorSpec.h"
#include "indicators/CLRFIndicatorSpec.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/TrendKindTestSeries.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeCloses;
using vexil::test::MakeData;
using vexil::test::MakeRamp;
using vexil::test::Prices;
using vexil::test::Units;

using OscillatorKindsCalculationTest = vexil::test::TestEnvironment;

constexpr int16_t kOscClose = 16, kOscOpenInterest = 64;

// Bars whose High, Low and Close are all the value, so the typical price is the value.
CIndicatorData Level(const std::vector<double>& values)
{
    std::vector<Prices> rows;
    for (double v : values)
        rows.push_back(Prices{0, v, v, v, 0, 0});
    return MakeData(rows);
}

TEST_F(OscillatorKindsCalculationTest, CommodityChannelIndex)
{
    // Period 2 on 10, 12, 11, 11, 11, 14: averages 11, 11.5, 11, 11, 12.5 from line 1;
    // distances 1, 0.5, 0, 0, 1.5; mean distances 0.75, 0.25, 0, 0.75 from line 2.
    // Line 2: -0.5 / (0.75 x 0.015); line 3 on its average; line 4 no mean distance;
    // line 5: 1.5 / (0.75 x 0.015).
    const struct
    {
        int32_t period;
        CIndicatorData input;
        std::vector<double> close;
        int32_t first;
    } cases[] = {
        {2, Level({10, 12, 11, 11, 11, 14}), {0, 0, -400.0 / 9, 0, 0, 400.0 / 3}, 2},
        {1, Level({10, 12, 11}), {0, 0, 0}, 0},   // every distance 0
        {14, Level(std::vector<double>(30, 7)), std::vector<double>(30, 0.0), 26},
        // Distances of 0.0001 average to a divisor under one scaled unit: 0, not the
        // division-by-zero value.
        {2, Level({10, 10.0001, 10.0002}), {0, 0, 0}, 2},
    };
    for (const auto& c : cases)
    {
        const CIndicatorData output = CCCIIndicatorSpec(c.period).Calculate(c.input, nullptr);
        EXPECT_EQ(FieldUnits(output, kOscClose), Units(c.close)) << c.period;
        EXPECT_EQ(FieldUnits(output, kOscOpenInterest), std::vector<double>(c.close.size(), 0.0));
        EXPECT_EQ(output.first, c.first);
    }
}

TEST_F(OscillatorKindsCalculationTest, DetrendedPriceOscillator)
{
    const struct
    {
        int32_t period;
        CIndicatorData input;
        std::vector<double> close;
        int32_t first, last;
    } cases[] = {
        {2, MakeCloses({10, 12, 14, 13, 17}), {-3, -1.5, -1, 0, 0}, 0, 2},   // close(i) - mean(i + 1, i + 2)
        {1, MakeCloses({10, 12, 14, 13, 17}), {-2, -2, 1, -4, 0}, 0, 3},     // close(i) - close(i + 1)
        // Defaults on 1..40: the mean of lines i - 11..i + 14 is close(i) + 1.5.
        {26, MakeRamp(40),
         [] {
             std::vector<double> v(11, 0.0);
             v.insert(v.end(), 15, -1.5);
             v.insert(v.end(), 14, 0.0);
             return v;
         }(),
         11, 25},
    };
    for (const auto& c : cases)
    {
        CDPOIndicatorSpec dpo;
        dpo.calcParams.longs[0] = c.period;
        const CIndicatorData output = dpo.Calculate(c.input, nullptr);
        EXPECT_EQ(FieldUnits(output, kOscClose), Units(c.close)) << c.period;
        EXPECT_EQ(output.first, c.first);
        EXPECT_EQ(output.last, c.last);
    }
}

TEST_F(OscillatorKindsCalculationTest, LinearRegressionForecast)
{
    const CIndicatorData line = MakeCloses({10, 12, 14, 16, 18});
    const struct
    {
        int32_t window, offset;
        CIndicatorData input;
        std::vector<double> close;
        int32_t first;
    } cases[] = {
        {3, 0, line, {0, 0, 14, 16, 18}, 2},
        {3, 5, line, {0, 0, 24, 26, 28}, 2},                   // five slopes of 2 ahead
        {3, 5, MakeCloses({7, 7, 7, 7}), {0, 0, 7, 7}, 2},     // no slope
        {2, 3, line, {0, 12, 14, 16, 18}, 1},                  // too short to regress: the price
        {1, 0, line, {10, 12, 14, 16, 18}, 0},
        // 1, 2, 4: slope 1.5 around the mean 7/3, read one line past the window's middle.
        {3, 0, MakeCloses({1, 2, 4}), {0, 0, 7.0 / 3 + 1.5}, 2},
    };
    for (const auto& c : cases)
    {
        const CIndicatorData output = CLRFIndicatorSpec(c.window, c.offset, 4).Calculate(c.input, nullptr);
        EXPECT_EQ(FieldUnits(output, kOscClose), Units(c.close)) << c.window << "," << c.offset;
        EXPECT_EQ(output.first, c.first);
    }
    const struct
    {
        int32_t priceField, display, scaleGroup;
    } groups[] = {{5, 1, 110}, {5, 3, 110}, {5, 4, 0}, {6, 1, 120}, {13, 1, 0}, {4, 1, 100}};
    for (const auto& g : groups)
    {
        CLRFIndicatorSpec lrf(26, 0, g.priceField);
        lrf.calcParams.longs[2] = g.display;
        EXPECT_EQ(lrf.GetScaleGroup(), g.scaleGroup) << g.priceField << " " << g.display;
    }
}

} // namespace
