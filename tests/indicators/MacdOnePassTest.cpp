// MACD's averages, signal and histogram in one pass against the separate passes over
// the whole series, for both smoothing types, every display type, lengths in either
// order and periods that copy instead of smoothing.

#include "indicators/CMACDIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/EquivalenceSeries.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Setting
{
    int32_t longLength, shortLength, display, signalLength, maType, priceField;
};

// The separate passes, fixed: each average, the difference and the display type a
// pass of its own over the lines.
CIndicatorData SeparatePasses(const CIndicatorData& input, const Setting& s)
{
    using namespace vexil::kernel;
    CIndicatorData output = input.MakeOutputSeries();
    ExtractPriceField(s.priceField, input, output, vexil::kQuoteFieldOpen, nullptr, true);
    MovingAverageByType(s.maType, s.longLength, output, output, vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh,
                        nullptr, false);
    MovingAverageByType(s.maType, s.shortLength, output, output, vexil::kQuoteFieldOpen, vexil::kQuoteFieldLow,
                        nullptr, false);
    output.first = SaturatingAdd(output.first, int64_t(std::max(s.longLength, s.shortLength)) - 1);
    output.ClampRange();
    SubtractFields(output, output, vexil::kQuoteFieldLow, vexil::kQuoteFieldHigh, vexil::kQuoteFieldClose, nullptr,
                   true);
    output.zeroIsMissing = 0;
    ApplyDisplayType(output, s.display, s.signalLength, s.maType, nullptr, true);
    return output;
}

using MacdOnePassTest = vexil::test::TestEnvironment;

TEST_F(MacdOnePassTest, GivesWhatTheSeparatePassesGive)
{
    const Setting settings[] = {
        {26, 12, 4, 9, vexil::kMATypeExponential, vexil::kPriceFieldClose},
        {26, 12, 3, 9, vexil::kMATypeExponential, vexil::kPriceFieldHigh},
        {26, 12, 1, 9, vexil::kMATypeExponential, vexil::kPriceFieldClose},
        {5, 35, 4, 5, vexil::kMATypeSmoothed, vexil::kPriceFieldTypicalHLC},
        {12, 12, 4, 2, vexil::kMATypeExponential, vexil::kPriceFieldVolume},
        {26, 12, 4, 1, vexil::kMATypeExponential, vexil::kPriceFieldClose},   // signal copies
        {1, 12, 4, 9, vexil::kMATypeSmoothed, vexil::kPriceFieldClose},       // long copies
        {26, 12, 4, 9, vexil::kMATypeSimple, vexil::kPriceFieldClose},        // separate passes
        {9000, 12, 4, 9, vexil::kMATypeExponential, vexil::kPriceFieldClose}, // longer than most of it
        {26, 12, 4, 9999, vexil::kMATypeExponential, vexil::kPriceFieldClose},
    };
    for (const int32_t first : {0, 137})
    {
        CIndicatorData input;
        input.series = vexil::test::RandomLines(10'000, 5);
        input.SetWholeSeries(vexil::kPeriodicityDaily);
        input.first = first;
        for (const Setting& s : settings)
        {
            SCOPED_TRACE(testing::Message() << s.longLength << "/" << s.shortLength << " display " << s.display
                                            << " signal " << s.signalLength << " type " << s.maType << " first "
                                            << first);
            CMACDIndicatorSpec spec;
            spec.calcParams.longs.items = {s.longLength, s.shortLength, s.display, s.signalLength, s.maType,
                                           s.priceField};
            EXPECT_EQ(vexil::test::FirstDifference(SeparatePasses(input, s), spec.Calculate(input, nullptr)), "");
        }
    }
}

} // namespace
