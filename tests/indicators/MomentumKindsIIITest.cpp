// Calculations of the momentum kinds and the raw stochastic. Expected values are
// computed by hand from the small series below.
#include "indicators/CROCIndicatorSpec.h"
#include "indicators/CRSIIndicatorSpec.h"
#include "indicators/CStochasticsIndicatorSpec.h"
#include "indicators/CTRIXIndicatorSpec.h"
#include "indicators/CWilliamsRIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "indicators/engine/RawStochastic.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeCloses;
using vexil::test::Units;

using MomentumKindsIIITest = vexil::test::TestEnvironment;

// Which output sits in which field depends on the kind. The stochastic uses all four: raw value in
// Open, slowed %K in Close, %D in Volume and their difference in open interest.
constexpr int16_t kMomOpen = vexil::kQuoteFieldOpen;
constexpr int16_t kMomClose = vexil::kQuoteFieldClose;
constexpr int16_t kMomVolume = vexil::kQuoteFieldVolume;
constexpr int16_t kMomInterest = vexil::kQuoteFieldOpenInterest;

TEST_F(MomentumKindsIIITest, RateOfChange)
{
    // A zero close counts as a fall to 0 in quote data and as no value in derived data.
    CIndicatorData input = MakeCloses({10, 0, 12, 15});
    CROCIndicatorSpec spec(1);
    CIndicatorData output = spec.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(output, kMomClose), Units({0, -100, 0, 25}));
    EXPECT_EQ(output.first, 1);
    EXPECT_EQ(output.zeroIsMissing, 0);
    // Only the flag changes and the closes stay, so bar 1 going from -100 to 0 is due to the flag
    // alone.
    input.zeroIsMissing = 0;
    output = spec.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(output, kMomClose), Units({0, 0, 0, 25}));
}

TEST_F(MomentumKindsIIITest, RelativeStrengthIndex)
{
    // The first value needs as many changes as the period, so it falls on the bar whose index is
    // the period. Without losses the index is 100, and with neither gains nor losses it is 0. In
    // the last row 1 / 0.5 = 2 gives 100 - 100 / 3; then (1 + 2) / 2 = 1.5 over (0.5 + 0) / 2 =
    // 0.25 is 6, giving 100 - 100 / 7.
    const struct
    {
        std::vector<double> closes;
        int32_t period;
        std::vector<double> rsi;
        int32_t first;
    } cases[] = {
        {{1, 2, 3, 4, 5}, 2, {0, 0, 100, 100, 100}, 2},
        {{5, 5, 5, 5}, 2, {0, 0, 0, 0}, 2},
        {{1, 2, 1, 3}, 1, {0, 100, 0, 100}, 1},
        // Gains 2, 0, 2 and losses 0, 1, 0: averages 1 and 0.5, then 1.5 and 0.25.
        {{10, 12, 11, 13}, 2, {0, 0, 100 - 100 / 3.0, 100 - 100 / 7.0}, 2},
    };
    for (const auto& c : cases)
    {
        CRSIIndicatorSpec spec(c.period);
        const CIndicatorData output = spec.Calculate(MakeCloses(c.closes), nullptr);
        EXPECT_EQ(FieldUnits(output, kMomClose), Units(c.rsi)) << c.closes[1];
        EXPECT_EQ(output.first, c.first);
    }
}

TEST_F(MomentumKindsIIITest, RawStochasticStartsWhereTheFirstWindowIsComplete)
{
    // Windows of 3 closes: 8 12 10 -> 50; 12 10 12 -> 100 (at the highest); 10 12 9 -> 0.
    const CIndicatorData input = MakeCloses({8, 12, 10, 12, 9});
    CIndicatorData output = input.MakeOutputSeries();
    RawStochastic(input, output, 3, kMomClose, nullptr, true);
    EXPECT_EQ(FieldUnits(output, kMomClose), Units({0, 0, 50, 100, 0}));
    EXPECT_EQ(output.first, 2);
    EXPECT_EQ(output.zeroIsMissing, 0);
    // A flat window leaves the bar; a window reaching before the series is never read.
    CIndicatorData flat = MakeCloses({5, 5, 5});
    CIndicatorData target = flat.MakeOutputSeries();
    // Filling with 7 tells a bar that was left alone from one that had 0 written to it. The period
    // of 9 then exceeds the three bars, so no window is ever complete.
    vexil::test::FillAll(target, kMomOpen, 7);
    RawStochastic(flat, target, 2, kMomOpen, nullptr, false);
    EXPECT_EQ(FieldUnits(target, kMomOpen), Units({7, 7, 7}));
    RawStochastic(flat, target, 9, kMomOpen, nullptr, false);
    EXPECT_EQ(FieldUnits(target, kMomOpen), Units({7, 7, 7}));

    // This kind must give the raw stochastic's own numbers, with 100 at the highest price of the
    // window, and not a scale from -100 to 0.
    CWilliamsRIndicatorSpec williams(3);
    const CIndicatorData r = williams.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(r, kMomClose), Units({0, 0, 50, 100, 0}));
    EXPECT_EQ(r.first, 2);
}

// The raw stochastic summed afresh over each window: the yardstick of the running form.
std::vector<double> RescannedStochastic(const CIndicatorData& data, int32_t n)
{
    const auto& lines = data.series.GetLines().items;
    std::vector<double> values(lines.size(), 0.0);
    // A period below 1 works as 1. Starting at the first complete window also keeps the unsigned
    // start of the inner loop from wrapping below 0. If the period exceeds the series, the loop
    // never runs and all values stay 0.
    for (size_t c = size_t(std::max(n, 1) - 1); c < lines.size(); ++c)
    {
        // Limits beyond any price used here; finding them unchanged after the scan means the
        // window had no usable value.
        double highest = -1e16, lowest = 1e16;
        for (size_t j = c + 1 - size_t(std::max(n, 1)); j <= c; ++j)
        {
            // The close counts towards both extremes, as it may lie outside High and Low in the
            // random rows. Zeros are missing values and are skipped.
            for (BPrice v : {lines[j].high, lines[j].close})
                if (!(v == 0.0))
                    highest = std::max(highest, v.GetDouble());
            for (BPrice v : {lines[j].low, lines[j].close})
                if (!(v == 0.0))
                    lowest = std::min(lowest, v.GetDouble());
        }
        if (lowest >= 1e16 || highest <= -1e16 || highest == lowest)
            continue;
        // The current close may itself be missing. With a lowest price of 3 it would give 0 - 3 =
        // -3, which the clamp turns into 0.
        const double close = std::clamp(lines[c].close.GetDouble() - lowest, 0.0, highest - lowest);
        values[c] = close / (highest - lowest) * 100.0;
    }
    return Units(values);
}

TEST_F(MomentumKindsIIITest, RunningRawStochasticEqualsTheRescannedWindows)
{
    // The fixed seed keeps the rows the same from run to run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> price(0, 12);   // 0 is a missing value; ties are common
    std::vector<CIndicatorData> table = {MakeCloses({5, 5, 5, 5}), MakeCloses({0, 0, 3, 0, 4}),
                                         MakeCloses({1, 2, 3, 4, 5, 6}), MakeCloses({6, 5, 4, 3, 2, 1})};
    for (int series = 0; series < 6; ++series)
    {
        std::vector<vexil::test::Prices> rows;
        for (int i = 0; i < 60; ++i)
            rows.push_back({0, double(price(random)), double(price(random)), double(price(random)), 0, 0});
        table.push_back(vexil::test::MakeData(rows));
    }
    for (const CIndicatorData& data : table)
        for (int32_t n : {1, 2, 3, 5, 14, 80})
        {
            // A new target for each period: bars that RawStochastic leaves alone must read 0 to
            // match the rescanned values.
            CIndicatorData target = data.MakeOutputSeries();
            RawStochastic(data, target, n, kMomOpen, nullptr, false);
            EXPECT_EQ(FieldUnits(target, kMomOpen), RescannedStochastic(data, n)) << n;
        }
}

TEST_F(MomentumKindsIIITest, Stochastics)
{
    // Raw 50, 100, 0 from bar 2; slowing 1 copies it; %D over 2 from bar 3: 75, 50.
    CStochasticsIndicatorSpec spec(3, 1, 2);
    const CIndicatorData output = spec.Calculate(MakeCloses({8, 12, 10, 12, 9}), nullptr);
    EXPECT_EQ(FieldUnits(output, kMomOpen), Units({0, 0, 50, 100, 0}));
    EXPECT_EQ(FieldUnits(output, kMomClose), Units({0, 0, 50, 100, 0}));
    // %D is (50 + 100) / 2 = 75 and then (100 + 0) / 2 = 50. The open-interest field holds %K
    // minus %D: 100 - 75 = 25 and 0 - 50 = -50.
    EXPECT_EQ(FieldUnits(output, kMomVolume), Units({0, 0, 0, 75, 50}));
    EXPECT_EQ(FieldUnits(output, kMomInterest), Units({0, 0, 0, 25, -50}));
    EXPECT_EQ(output.first, 3);
    // An unknown moving-average type computes no average.
    spec.calcParams.longs[3] = 7;
    const CIndicatorData none = spec.Calculate(MakeCloses({8, 12, 10, 12, 9}), nullptr);
    EXPECT_EQ(FieldUnits(none, kMomClose), Units({0, 0, 0, 0, 0}));
}

TEST_F(MomentumKindsIIITest, TRIXOfAConstantSeries)
{
    CTRIXIndicatorSpec spec(2);
    spec.calcParams.longs[2] = 1;
    const CIndicatorData output = spec.Calculate(MakeCloses({5, 5, 5, 5, 5, 5}), nullptr);
    // Each of the three averages of period 2 starts one bar later than its input, and the change
    // from the bar before costs one more: 3 * 1 + 1 = 4.
    EXPECT_EQ(output.first, 0 + 3 * (2 - 1) + 1);
    EXPECT_EQ(FieldUnits(output, kMomClose), Units({0, 0, 0, 0, 0, 0}));
    // Low holds the averaged price. Its 5 shows that the zeros in Close come from an unchanging
    // average and not from a calculation that never ran.
    EXPECT_EQ(FieldUnits(output, vexil::kQuoteFieldLow)[5], Units(5));
}

TEST_F(MomentumKindsIIITest, PeriodsBelowOneNeverReachOutsideTheSeries)
{
    // A stored spec is calculated as it stands: a period of 0 or less works as 1.
    const CIndicatorData input = MakeCloses({10, 12, 9});
    // As a period of 1, the rate of change compares neighbours: 12 against 10 is 20 percent and 9
    // against 12 is -25. The strength index sees one gain, 100, then one loss, 0. For the other
    // kinds only one end of the range is checked.
    for (int32_t period : {0, -5})
    {
        CROCIndicatorSpec roc(period);
        EXPECT_EQ(FieldUnits(roc.Calculate(input, nullptr), kMomClose), Units({0, 20, -25})) << period;
        CRSIIndicatorSpec rsi(period);
        EXPECT_EQ(FieldUnits(rsi.Calculate(input, nullptr), kMomClose), Units({0, 100, 0})) << period;
        CWilliamsRIndicatorSpec williams(period);
        EXPECT_EQ(williams.Calculate(input, nullptr).first, 0) << period;
        CStochasticsIndicatorSpec stochastics(period, period, period);
        EXPECT_EQ(stochastics.Calculate(input, nullptr).last, 2) << period;
        CTRIXIndicatorSpec trix(period);
        EXPECT_EQ(trix.Calculate(input, nullptr).last, 2) << period;
    }
}

TEST_F(MomentumKindsIIITest, StochasticsLegend)
{
    const BRGBAColorRec black{0, 0, 0, 1};
    const CChartDualRGBARec textColors(BRGBAColorRec{1, 1, 1, 1}, BRGBAColorRec{0, 0, 0, 1});
    CStochasticsIndicatorSpec spec;
    EXPECT_EQ(spec.GetLegendText(black, textColors, true).GetText().ToUTF8(), "Stochastics:  %K 14(3) %D 5");
    // With this value in longs[4] the parameter text gets a dash between the %K and %D parts.
    spec.calcParams.longs[4] = 4;
    const BColorString text = spec.GetParamsText(black, textColors);
    EXPECT_EQ(text.GetText().ToUTF8(), " %K 14(3) - %D 5");
    // Stops the test before run 0 is read if the text has no runs.
    ASSERT_EQ(text.GetRuns().size(), 2u);
    EXPECT_FLOAT_EQ(text.GetRuns()[0].color.red, 1.0f); // line 1 on a dark background
}

} // namespace
