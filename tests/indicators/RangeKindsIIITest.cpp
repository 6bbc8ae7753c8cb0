// Calculations and texts of the volume, range and swing kinds. Expected values are
// computed by hand from the small series below.
#include "indicators/CPriceVolumeTrendIndicatorSpec.h"
#include "indicators/CVolatilityChaikensIndicatorSpec.h"
#include "indicators/CVolumeIndicatorSpec.h"
#include "indicators/CWMFIIndicatorSpec.h"
#include "indicators/CWilliamsADIndicatorSpec.h"
#include "indicators/CZigZagIndicatorSpec.h"
#include "indicators/KindPass.h"

#include "foundation/BColorString.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/ResultStorage.h"
#include "indicators/engine/SwingSearch.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeCloses;
using vexil::test::MakeData;
using vexil::test::Prices;
using vexil::test::Units;

using RangeKindsIIITest = vexil::test::TestEnvironment;

constexpr int16_t kRangeClose = vexil::kQuoteFieldClose;
constexpr int16_t kRangeVolume = vexil::kQuoteFieldVolume;
constexpr int16_t kRangeInterest = vexil::kQuoteFieldOpenInterest;

const CChartDualRGBARec kRangeTextColors(BRGBAColorRec{1, 1, 1, 1}, BRGBAColorRec{0, 0, 0, 1});

TEST_F(RangeKindsIIITest, PriceVolumeTrendCarriesItsSumOverMissingCloses)
{
    // +1/10 x 1000 on bar 1; bars 2 and 3 lack a close at one end; +11/11 x 400 on bar 4.
    const CIndicatorData input = MakeData({{0, 0, 0, 10, 0, 0},
                                           {0, 0, 0, 11, 1000, 0},
                                           {0, 0, 0, 0, 500, 0},
                                           {0, 0, 0, 11, 300, 0},
                                           {0, 0, 0, 22, 400, 0}});
    CPriceVolumeTrendIndicatorSpec spec(1);
    const CIndicatorData output = spec.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(output, kRangeClose), Units({0, 100, 100, 100, 500}));
    EXPECT_EQ(output.first, 1);
}

TEST_F(RangeKindsIIITest, WilliamsAccumulationDistribution)
{
    // A gap up adds close - previous close (3); an unchanged close nothing; a fall
    // close - the higher of previous close and high (11 - 15).
    const CIndicatorData input =
        MakeData({{0, 11, 9, 10, 0, 0}, {0, 14, 12, 13, 0, 0}, {0, 14, 12, 13, 0, 0}, {0, 15, 9, 11, 0, 0}});
    CWilliamsADIndicatorSpec spec;
    const CIndicatorData output = spec.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(output, kRangeClose), Units({0, 3, 3, -1}));
    EXPECT_EQ(output.first, 1);
}

TEST_F(RangeKindsIIITest, ChaikinVolatility)
{
    // Ranges 2, 4, ..., 12; their 2-bar exponential average 3, 5, 7, 9, 11 from bar 1;
    // the 3-bar rate of change from bar 4: 100 x 6 / 3 and 100 x 6 / 5.
    std::vector<Prices> rows;
    for (int i = 1; i <= 6; ++i)
        rows.push_back(Prices{0, 20.0 + 2 * i, 20, 21, 0, 0});
    CVolatilityChaikensIndicatorSpec spec(2, 3);
    const CIndicatorData output = spec.Calculate(MakeData(rows), nullptr);
    EXPECT_EQ(FieldUnits(output, kRangeClose), Units({0, 0, 0, 0, 200, 120}));
    EXPECT_EQ(output.first, 4);
}

TEST_F(RangeKindsIIITest, ChaikinVolatilityRecalculatedTenTimesReusesItsSeries)
{
    // Each run writes the smoothed ranges' rate of change in one pass: one series,
    // taken from the indicator's storage once.
    std::vector<Prices> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back(Prices{0, 20.0 + i % 7, 18, 19, 0, 0});
    const CIndicatorData input = MakeData(rows);
    CIndicator indicator(std::make_shared<CVolatilityChaikensIndicatorSpec>(2, 3), false, nullptr, nullptr, true,
                         false);
    indicator.SetInputData(input);
    for (int i = 0; i < 10; ++i)
        indicator.Invalidate();
    EXPECT_EQ(indicator.GetState(), vexil::kIndicatorComputed);
    EXPECT_EQ(indicator.GetResultStorage().GetAllocationCount(), 1);
    CVolatilityChaikensIndicatorSpec alone(2, 3);
    EXPECT_EQ(FieldUnits(indicator.GetResultData(-1), kRangeClose),
              FieldUnits(alone.Calculate(input, nullptr), kRangeClose));
}

TEST_F(RangeKindsIIITest, MarketFacilitationIndexClasses)
{
    // Index 1e6 x range / volume: 20000, 15000, 40000, 25000, then volume 9 gives none.
    const CIndicatorData input = MakeData({{0, 12, 10, 11, 100, 0},
                                           {0, 13, 10, 11, 200, 0},
                                           {0, 14, 10, 11, 100, 0},
                                           {0, 20, 10, 11, 400, 0},
                                           {0, 12, 10, 11, 9, 0},
                                           {0, 11, 10, 11, 9, 0}});
    CWMFIIndicatorSpec spec;
    const CIndicatorData output = spec.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(output, kRangeInterest), Units({20000, 15000, 40000, 25000, 0, 0}));
    // Squat, Fake, Squat, Fade; equal volumes give no class.
    EXPECT_EQ(FieldUnits(output, kRangeVolume), Units({0, 4, 3, 4, 2, 0}));
    EXPECT_EQ(FieldUnits(output, vexil::kQuoteFieldClose), Units({0, 15000, 0, 25000, 0, 0}));
    EXPECT_EQ(FieldUnits(output, vexil::kQuoteFieldLow), Units({0, 0, 40000, 0, 0, 0}));
    EXPECT_EQ(output.first, 1);
    EXPECT_EQ(output.zeroIsMissing, 1);
    // The readout takes the class's colour: Squat is line 3, red on a dark background.
    const BColorString squat = spec.GetValueText(1, output, kOpaqueBlack, kRangeTextColors, 0);
    EXPECT_EQ(squat.GetText().ToUTF8(), "15,000");
    EXPECT_FLOAT_EQ(squat.GetRuns()[0].color.red, 1.0f);
    EXPECT_EQ(spec.GetParamsText(kOpaqueBlack, kRangeTextColors).GetText().ToUTF8(), " Green Fade Fake Squat");
}

TEST_F(RangeKindsIIITest, VolumeShowsItsInput)
{
    const CIndicatorData input = MakeData({{1, 2, 3, 4, 500, 6}, {1, 2, 3, 4, 700, 6}});
    CVolumeIndicatorSpec spec;
    const CIndicatorData output = spec.Calculate(input, nullptr);
    EXPECT_EQ(FieldUnits(output, kRangeVolume), Units({500, 700}));
    EXPECT_NE(&output.series.GetLines(), &input.series.GetLines());
    EXPECT_EQ(spec.GetParamsText(kOpaqueBlack, kRangeTextColors).GetText().ToUTF8(), "|||");
}

TEST_F(RangeKindsIIITest, ZigZag)
{
    const BPrice twenty = BPrice::FromDouble(20);
    const struct
    {
        std::vector<double> closes;
        int32_t unit;
        std::vector<double> line, markers;
    } cases[] = {
        {{100, 130, 100, 130, 130}, 1, {100, 130, 100, 115, 130}, {-1, 1, -1, 0, 0}},
        // The trough is confirmed only by the series' last line: not recorded.
        {{100, 130, 100, 130}, 1, {100, 130, 130, 130}, {-1, 1, 0, 0}},
        {{100, 130, 100}, 1, {0, 0, 0}, {0, 0, 0}},
        // Never moving back by 20%: one straight line from the first to the last bar.
        {{100, 104, 108, 112, 116}, 1, {100, 104, 108, 112, 116}, {0, 0, 0, 0, 0}},
        // 20 points: 100 -> 121 confirms the trough at 100; 121 -> 101 the peak.
        {{100, 121, 110, 101, 101}, 2, {100, 121, 114.3333333, 107.6666667, 101}, {-1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        CZigZagIndicatorSpec spec(twenty, c.unit, vexil::kHighLowCloses);
        const CIndicatorData output = spec.Calculate(MakeCloses(c.closes), nullptr);
        EXPECT_EQ(FieldUnits(output, kRangeClose), Units(c.line)) << c.closes[2];
        EXPECT_EQ(FieldUnits(output, kRangeVolume), Units(c.markers)) << c.closes[2];
        EXPECT_EQ(output.zeroIsMissing, 1);
    }
    CZigZagIndicatorSpec spec;
    EXPECT_EQ(spec.GetParamsText(kOpaqueBlack, kRangeTextColors).GetText().ToUTF8(), " 20% Highs & Lows");
    spec.calcParams.longs[0] = 2;
    spec.calcParams.prices[0] = BPrice::FromDouble(2.5);
    spec.calcParams.longs[1] = 1;
    EXPECT_EQ(spec.GetParamsText(kOpaqueBlack, kRangeTextColors).GetText().ToUTF8(), " 2.5Pts Closes");
}

// Bars without any price (all fields 0, a gap in a quote file) at either end give the
// line no price to start or end at: the line runs between the first and the last bar
// with a price, and nothing goes near the "no price" value of 1e16.
TEST_F(RangeKindsIIITest, ZigZagStartsAtTheFirstBarWithAPrice)
{
    const BPrice twenty = BPrice::FromDouble(20);
    const struct
    {
        std::vector<double> values;
        std::vector<double> line, markers;
    } cases[] = {
        {{0, 0, 100, 130, 100, 130, 130}, {0, 0, 100, 130, 100, 115, 130}, {0, 0, -1, 1, -1, 0, 0}},
        {{100, 130, 100, 130, 130, 0}, {100, 130, 100, 115, 130, 0}, {-1, 1, -1, 0, 0, 0}},
        // Never moving back by 20%: the straight line spans the bars with prices only.
        {{0, 0, 100, 104, 108, 112, 0}, {0, 0, 100, 104, 108, 112, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {{0, 100, 130, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const int32_t prices : {int32_t(vexil::kHighLowCloses), int32_t(vexil::kHighLowHighsLows)})
        for (const bool stepwise : {false, true})
            for (const auto& c : cases)
            {
                SCOPED_TRACE(::testing::Message() << "prices " << prices << " stepwise " << stepwise << " bars "
                                                  << c.values.size() << " first " << c.values[0]);
                std::vector<Prices> rows;
                for (const double v : c.values)
                    rows.push_back(Prices{0, v, v, v, 0, 0});
                CZigZagIndicatorSpec spec(twenty, vexil::kReversalPercent, prices);
                std::optional<vexil::kinds::StepwiseKindsScope> scope;
                if (stepwise)
                    scope.emplace();
                const CIndicatorData output = spec.Calculate(MakeData(rows), nullptr);
                EXPECT_EQ(FieldUnits(output, kRangeClose), Units(c.line));
                EXPECT_EQ(FieldUnits(output, kRangeVolume), Units(c.markers));
                for (const CQuoteLineRec& line : output.series.GetLines().items)
                    for (const BPrice value : {line.close, line.volume})
                        EXPECT_LT(std::abs(value.GetDouble()), 1e6);
            }
}

} // namespace
