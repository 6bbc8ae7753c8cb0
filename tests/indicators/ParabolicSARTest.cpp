// The Parabolic SAR kind on small series worked out by hand. Every SAR is worked out
// from one day's data and shown on the next line.
#include "indicators/CParabolicsIndicatorSpec.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using vexil::test::FieldUnits;
using vexil::test::MakeData;
using vexil::test::Prices;
using vexil::test::Units;

using ParabolicSARTest = vexil::test::TestEnvironment;

constexpr int16_t kSarClose = 16;

// Days given by High and Low, the Close halfway.
CIndicatorData Days(const std::vector<std::pair<double, double>>& highLow)
{
    std::vector<Prices> rows;
    for (const auto& [high, low] : highLow)
        rows.push_back(Prices{0, high, low, (high + low) / 2, 0, 0});
    return MakeData(rows);
}

// A rise of 10 a day with a range of 1: a new extreme every day and the lows far
// above the stop, so the factor grows by 0.02 a day up to 0.2 and stays there.
CIndicatorData SteadyRise()
{
    std::vector<std::pair<double, double>> days;
    for (int32_t i = 0; i < 12; ++i)
        days.emplace_back(11 + 10 * i, 10 + 10 * i);
    return Days(days);
}

TEST_F(ParabolicSARTest, Calculation)
{
    // Start long under the first Low (9 - 0.00001); day 1 pulls the stop onto that Low
    // (9); day 2: 9 + 0.06 x (12 - 9) = 9.18.
    CIndicatorData endsEarly = Days({{10, 9}, {11, 10}, {12, 11}, {13, 12}, {0, 0}});
    endsEarly.last = 3;
    CIndicatorData zeroDay = MakeData({{0, 10, 9, 9.5}, {0, 11, 10, 10.5}, {0, 12, 11, 11.5}, {0, 0, 0, 0},
                                       {0, 13, 12, 12.5}});
    const struct
    {
        const char* what;
        CIndicatorData input;
        double startFactor;
        std::vector<double> sar;
        int32_t first, last;
    } cases[] = {
        {"one line", Days({{10, 9}}), 0.02, {0}, 0, 0},
        // Day 3's Low touches the stop of 9.18: the stop jumps to the extreme 12, which
        // replaces day 2's value.
        {"touch reverses", Days({{10, 9}, {11, 10}, {12, 11}, {11.5, 9.18}}), 0.02, {0, 0, 9, 12}, 2, 3},
        {"above the stop", Days({{10, 9}, {11, 10}, {12, 11}, {11.5, 9.19}}), 0.02, {0, 0, 9, 9.18}, 2, 3},
        // A start of 0.3 is lowered to the largest factor: 9 + 0.2 x (12 - 9).
        {"start above maximum", Days({{10, 9}, {11, 10}, {12, 11}, {13, 12}}), 0.3, {0, 0, 9, 9.6}, 2, 3},
        // Day 3 has no prices: no extreme, no reversal, yet 9.18 + 0.06 x (12 - 9.18).
        {"day without prices", zeroDay, 0.02, {0, 0, 9, 9.18, 9.3492}, 2, 4},
        // The range ends on day 3: its SAR, 9.18 + 0.08 x (13 - 9.18), is shown on line 4.
        {"range ends early", endsEarly, 0.02, {0, 0, 9, 9.18, 9.18 + 0.08 * (13 - 9.18)}, 2, 4},
        // Factors 0.04 (clamped onto the first Low), 0.06 ... 0.18, then 0.2 from the
        // ninth new extreme on.
        {"factor limit", SteadyRise(), 0.02,
         {0, 0, 10, 11.26, 13.6392, 17.37528, 22.6102464, 29.384811904, 37.64324199936, 47.2474584394752,
          47.2474584394752 + 0.2 * (101 - 47.2474584394752),
          57.997966751580165 + 0.2 * (111 - 57.997966751580165)},
         2, 11},
    };
    for (const auto& c : cases)
    {
        CParabolicsIndicatorSpec sar(BPrice::FromDouble(c.startFactor), BPrice::FromDouble(0.02),
                                     BPrice::FromDouble(0.2));
        const CIndicatorData output = sar.Calculate(c.input, nullptr);
        EXPECT_EQ(FieldUnits(output, kSarClose), Units(c.sar)) << c.what;
        EXPECT_EQ(output.first, c.first) << c.what;
        EXPECT_EQ(output.last, c.last) << c.what;
    }
}

} // namespace
