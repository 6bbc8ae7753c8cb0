// The Directional Movement kind on small series worked out by hand.
#include "indicators/CDirectionalMovementIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "tests/indicators/ReferenceDirectionalMovement.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeData;
using vexil::test::Units;

using DirectionalMovementTest = vexil::test::TestEnvironment;

constexpr int16_t kDmiOpen = 2, kDmiHigh = 4, kDmiLow = 8, kDmiClose = 16, kDmiVolume = 32, kDmiOpenInterest = 64;

// High, Low, Close per line. Moves: line 1 +DM 2; 2 -DM 2; 3 +DM 2; 4 up 1 and down 1,
// which counts as -DM 1; 5 none. True ranges 3, 4, 5 (13 - 8), 6, 6.
// Period 2: smoothed +DM 1, 1.5, 0.75, 0.375 and -DM 1, 0.5, 0.75, 0.375 from line 2;
// smoothed true range 3.5, 4.25, 5.125, 5.5625. +DI = 100 x +DM / TR and -DI likewise;
// DX 0, 50, 0, 0; ADX (1/n average, seeded with the mean of lines 2 and 3) 25, 12.5,
// 6.25 from line 3; ADXR over one line: (12.5 + 25) / 2, (6.25 + 12.5) / 2 from line 4.
const CIndicatorData& Moves()
{
    static const CIndicatorData data = MakeData({{0, 10, 8, 9},
                                                 {0, 12, 9, 11},
                                                 {0, 11, 7, 8},
                                                 {0, 13, 9, 12},
                                                 {0, 14, 8, 9},
                                                 {0, 14, 8, 10}});
    return data;
}

TEST_F(DirectionalMovementTest, LinesBySelection)
{
    const std::vector<double> plusDI = {0, 0, 100 / 3.5, 150 / 4.25, 75 / 5.125, 37.5 / 5.5625};
    const std::vector<double> minusDI = {0, 0, 100 / 3.5, 50 / 4.25, 75 / 5.125, 37.5 / 5.5625};
    const std::vector<double> none(6, 0.0);
    const std::vector<double> dx = {0, 0, 0, 50, 0, 0};
    const std::vector<double> adx = {0, 0, 0, 25, 12.5, 6.25};
    const std::vector<double> adxr = {0, 0, 0, 0, 18.75, 9.375};
    const struct
    {
        int32_t shown;
        std::vector<double> low, close, volume;
        int32_t first;
    } cases[] = {
        {3, none, none, none, 2},   // the directional indicators only
        {4, dx, none, none, 2},
        {8, dx, adx, none, 3},
        {16, dx, adx, adxr, 4},     // ADXR alone still needs DX and ADX
        {31, dx, adx, adxr, 4},
    };
    for (const auto& c : cases)
    {
        const CIndicatorData output = CDirectionalMovementIndicatorSpec(2, 2, 1, c.shown).Calculate(Moves(), nullptr);
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(FieldUnits(output, kDmiOpen), Units(plusDI));
        EXPECT_EQ(FieldUnits(output, kDmiHigh), Units(minusDI));
        EXPECT_EQ(FieldUnits(output, kDmiLow), Units(c.low));
        EXPECT_EQ(FieldUnits(output, kDmiClose), Units(c.close));
        EXPECT_EQ(FieldUnits(output, kDmiVolume), Units(c.volume));
        EXPECT_EQ(FieldUnits(output, kDmiOpenInterest), none);
        EXPECT_EQ(output.first, c.first);
        EXPECT_EQ(output.last, 5);
        EXPECT_EQ(output.zeroIsMissing, 0);
    }
}

TEST_F(DirectionalMovementTest, MissingPricesAndFlatSeries)
{
    const struct
    {
        const char* what;
        CIndicatorData input;
        int32_t shown;
        std::vector<double> plusDI, dx;
    } cases[] = {
        // Period 1 (smoothing keeps the raw values). Line 1 has only a Close, which
        // stands for its High and Low (+DM 1, true range |9 - 11| = 2); line 2 has no
        // Close (+DM 13 - 11 = 2, true range repeated); line 3 follows it (+DM 1,
        // true range repeated again).
        {"missing prices", MakeData({{0, 10, 8, 9}, {0, 0, 0, 11}, {0, 13, 10, 0}, {0, 14, 12, 13}}), 3,
         {0, 50, 100, 50}, {0, 0, 0, 0}},
        // No movement: no true range, no indicators, and DX 0 where +DI + -DI is 0.
        {"flat", MakeData({{0, 10, 10, 10}, {0, 10, 10, 10}, {0, 10, 10, 10}, {0, 10, 10, 10}}), 31,
         {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const CIndicatorData output = CDirectionalMovementIndicatorSpec(1, 1, 1, c.shown).Calculate(c.input, nullptr);
        EXPECT_EQ(FieldUnits(output, kDmiOpen), Units(c.plusDI)) << c.what;
        EXPECT_EQ(FieldUnits(output, kDmiHigh), std::vector<double>(4, 0.0)) << c.what;
        EXPECT_EQ(FieldUnits(output, kDmiLow), Units(c.dx)) << c.what;
    }
}

TEST_F(DirectionalMovementTest, ValueText)
{
    const CIndicatorData output = CDirectionalMovementIndicatorSpec(2, 2, 1, 31).Calculate(Moves(), nullptr);
    const CDirectionalMovementIndicatorSpec dm(2, 2, 1, 12);
    EXPECT_EQ(dm.GetValueLegendText(4, output, BRGBAColorRec{0, 0, 0, 1}, CChartDualRGBARec(), 2).GetText().ToUTF8(),
              "DM:  0.00 12.50");
    EXPECT_TRUE(dm.GetValueText(6, output, BRGBAColorRec{0, 0, 0, 1}, CChartDualRGBARec(), 2).IsEmpty());
}

TEST_F(DirectionalMovementTest, OnePassMatchesTheSeparatePasses)
{
    // Random bars, some without a High, a Low or a Close, so that both the missing-price
    // fallbacks and the repeated true range come into play.
    std::mt19937 random(27);
    std::uniform_real_distribution<double> move(-3, 3), spread(0, 4), chance(0, 1);
    std::vector<vexil::test::Prices> rows;
    double close = 100;
    for (int i = 0; i < 400; ++i)
    {
        close = std::max(1.0, close + move(random));
        vexil::test::Prices row{0, close + spread(random), std::max(0.5, close - spread(random)), close, 0, 0};
        const double gap = chance(random);
        if (gap < 0.05)
            row.close = 0;
        else if (gap < 0.1)
            row.high = 0;
        else if (gap < 0.15)
            row.low = 0;
        rows.push_back(row);
    }
    const CIndicatorData input = MakeData(rows);
    const struct
    {
        int32_t period, adxPeriod, adxrPeriod;
    } periods[] = {{1, 1, 1}, {2, 3, 1}, {14, 14, 14}, {399, 2, 2}, {500, 14, 14}};
    for (const auto& p : periods)
        for (int32_t shown : {3, 4, 8, 16, 31})
        {
            SCOPED_TRACE(testing::Message() << p.period << " " << p.adxPeriod << " " << p.adxrPeriod << " " << shown);
            const CIndicatorData expected =
                vexil::test::reference::DirectionalMovement(input, p.period, p.adxPeriod, p.adxrPeriod, shown);
            const CIndicatorData output =
                CDirectionalMovementIndicatorSpec(p.period, p.adxPeriod, p.adxrPeriod, shown).Calculate(input, nullptr);
            for (int16_t field : {kDmiOpen, kDmiHigh, kDmiLow, kDmiClose, kDmiVolume, kDmiOpenInterest})
                EXPECT_EQ(FieldUnits(output, field), FieldUnits(expected, field)) << field;
            EXPECT_EQ(output.first, expected.first);
            EXPECT_EQ(output.last, expected.last);
        }
}

} // namespace
