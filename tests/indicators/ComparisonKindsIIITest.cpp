// The comparison, standard-deviation and market-breadth kinds over quote files of a
// temporary data tree. Expected values are computed by hand from the fixture lines.
#include "indicators/CRelativePerformanceIndicatorSpec.h"
#include "indicators/CSpreadIndicatorSpec.h"
#include "indicators/CStdDevIndicatorSpec.h"
#include "indicators/CTRINIndicatorSpec.h"
#include "indicators/CUpDownVolumeIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/BException.h"
#include "foundation/BMPTask.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "quotes/CTickerID.h"
#include "tests/indicators/QuoteKindFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vexil::test {
namespace {

// Comparison quotes are filed under this type and the specs must ask for the same one; a ticker of
// equal name but another type is a different ticker.
constexpr int16_t kSecTypeIndexCode = 3;
// Type of the breadth files, whose names end in "A/D" or "VOL".
constexpr int16_t kSecTypeMarket = 7;

// Needed by GetParamsText, but the tests compare only the plain text, so the colors do not affect
// any result.
const CChartDualRGBARec kComparisonTextColors(BRGBAColorRec{1, 1, 1, 1}, BRGBAColorRec{0, 0, 0, 1});

// Each test writes the quote files it needs and then runs a spec on a chart; the spec finds the
// files by ticker and type and lines them up with the chart by date.
class ComparisonKindsIIITest : public QuoteKindTest
{
protected:
    // Closes 10..50 with volume 1000 on Jan 3..7.
    const CIndicatorData mChart = Chart({{Jan(3), {0, 0, 0, 10, 1000, 0}},
                                         {Jan(4), {0, 0, 0, 20, 1000, 0}},
                                         {Jan(5), {0, 0, 0, 30, 1000, 0}},
                                         {Jan(6), {0, 0, 0, 40, 1000, 0}},
                                         {Jan(7), {0, 0, 0, 50, 1000, 0}}});

    // "CMP" lacks Jan 5.
    void AddComparison()
    {
        // Closes are half the chart's on Jan 3, 4 and 6 but 20 against 50 on Jan 7, so a constant
        // ratio of 2 ends in 2.5. Volume is half throughout, which lets a volume case be told from
        // a close case.
        AddQuotes("CMP", kSecTypeIndexCode,
                  {{Jan(3), {0, 0, 0, 5, 500, 0}},
                   {Jan(4), {0, 0, 0, 10, 500, 0}},
                   {Jan(6), {0, 0, 0, 20, 500, 0}},
                   {Jan(7), {0, 0, 0, 20, 500, 0}}});
    }
};

// Runs both kinds with the same parameters, since they share the normalization of the comparison
// and differ only in dividing by it or subtracting it.
TEST_F(ComparisonKindsIIITest, RelativePerformanceAndSpread)
{
    AddComparison();
    // The same closes as the chart, so every ratio must be 100 and every spread 0.
    AddQuotes("SELF", kSecTypeIndexCode,
              {{Jan(3), {0, 0, 0, 10, 0, 0}},
               {Jan(4), {0, 0, 0, 20, 0, 0}},
               {Jan(5), {0, 0, 0, 30, 0, 0}},
               {Jan(6), {0, 0, 0, 40, 0, 0}},
               {Jan(7), {0, 0, 0, 50, 0, 0}}});
    // Relative values are chart / comparison * 100: 10 / 5 gives 200 and 50 / 20 gives 250. The
    // arithmetic case shifts the comparison by 20 - 10 = 10 at Jan 4, making it 15, 20, 30, 30 on
    // the days it has. Jan 7 then gives 50 / 30 * 100 and a spread of 50 - 30 = 20, while Jan 3
    // gives 10 - 15 = -5. A ticker without quotes yields zeros in both kinds, not the chart's own
    // price.
    const struct
    {
        const char* ticker;
        int32_t normalization;
        int baseDay;
        int32_t priceField;
        std::vector<double> relative, spread;
    } cases[] = {
        {"SELF", kNormalizeRatio, 4, kPriceFieldClose, {100, 100, 100, 100, 100}, {0, 0, 0, 0, 0}},
        // Jan 5 repeats the previous ratio; the spread shows the chart's own price there.
        {"CMP", kNormalizeNone, 4, kPriceFieldClose, {200, 200, 200, 200, 250}, {5, 10, 30, 20, 30}},
        // Scaled by 20 / 10 at Jan 4.
        {"CMP", kNormalizeRatio, 4, kPriceFieldClose, {100, 100, 100, 100, 125}, {0, 0, 30, 0, 10}},
        {"CMP",
         kNormalizeArithmetic,
         4,
         kPriceFieldClose,
         {100.0 * 10 / 15, 100, 100, 100.0 * 40 / 30, 100.0 * 50 / 30},
         {-5, 0, 30, 10, 20}},
        // The comparison's own volume.
        {"CMP", kNormalizeNone, 4, kPriceFieldVolume, {200, 200, 200, 200, 200}, {500, 500, 1000, 500, 500}},
        {"NOPE", kNormalizeNone, 4, kPriceFieldClose, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        CRelativePerformanceIndicatorSpec relative(BCFString(c.ticker), kSecTypeIndexCode, c.priceField,
                                                   c.normalization, Jan(c.baseDay));
        const CIndicatorData r = relative.Calculate(mChart, nullptr);
        EXPECT_EQ(FieldUnits(r, kQuoteFieldClose), Units(c.relative)) << c.ticker << c.normalization;
        CSpreadIndicatorSpec spread(BCFString(c.ticker), kSecTypeIndexCode, c.priceField, c.normalization,
                                    Jan(c.baseDay));
        const CIndicatorData s = spread.Calculate(mChart, nullptr);
        EXPECT_EQ(FieldUnits(s, kQuoteFieldClose), Units(c.spread)) << c.ticker << c.normalization;
    }
    // The default base date lies before the chart: ratio to the first common bar.
    CRelativePerformanceIndicatorSpec defaults;
    // Only the ticker is set, so security type, price field, normalization and base date keep
    // their defaults.
    defaults.calcParams.texts[0] = BCFString("SELF");
    EXPECT_EQ(FieldUnits(defaults.Calculate(mChart, nullptr), kQuoteFieldClose), Units({100, 100, 100, 100, 100}));
}

// A cancel must leave Calculate as an exception, not as a partly filled result. All four kinds
// that read quotes are covered.
TEST_F(ComparisonKindsIIITest, QueuedCancelStillUnwinds)
{
    AddComparison();
    IdleTask task;
    std::vector<std::shared_ptr<CIndicatorSpec>> specs = {
        std::make_shared<CRelativePerformanceIndicatorSpec>(), std::make_shared<CSpreadIndicatorSpec>(),
        std::make_shared<CTRINIndicatorSpec>(), std::make_shared<CUpDownVolumeIndicatorSpec>()};
    for (const auto& spec : specs)
    {
        // "CMP" has quotes only for the two comparison kinds. This test adds no "A/D" or "VOL"
        // files, so the breadth kinds must notice the cancel without any data to work on.
        spec->calcParams.texts[0] = BCFString("CMP");
        // Queued again for each spec and before Calculate starts, so every calculation meets a
        // cancel of its own.
        task.GetCommandQueue().Notify(kTaskCancelCommand);
        try
        {
            spec->Calculate(mChart, &task);
            // Reached only when Calculate returns normally. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "no task signal";
        }
        catch (const BException& e)
        {
            EXPECT_EQ(e.GetCode(), kTaskCancelSignal);
        }
    }
}

TEST_F(ComparisonKindsIIITest, TickersAndTheirReplacement)
{
    // The lower-case ticker is deliberate: the replacement below names it in capitals.
    CRelativePerformanceIndicatorSpec spec(BCFString("spx"), kSecTypeIndexCode, 4, 4, Jan(3));
    std::vector<CTickerID> tickers;
    spec.ForEachRequiredTicker([&](const CTickerID& ticker) { tickers.push_back(ticker); });
    ASSERT_EQ(tickers.size(), 1u);
    EXPECT_EQ(tickers[0].GetSecType(), kSecTypeIndexCode);
    // The name matches but the type is 1 instead of 3, so nothing is replaced and the stored text
    // keeps its spelling.
    EXPECT_FALSE(spec.ReplaceTicker(Ticker("SPX", 1), Ticker("DJI", 1)));
    EXPECT_EQ(spec.calcParams.texts[0].ToUTF8(), "spx");
    // With the type equal, "SPX" matches the stored "spx" regardless of case.
    EXPECT_TRUE(spec.ReplaceTicker(Ticker("SPX", kSecTypeIndexCode), Ticker("DJI", kSecTypeIndexCode)));
    EXPECT_EQ(spec.calcParams.texts[0].ToUTF8(), "DJI");
    // The text starts with a space so that it can follow the indicator's name.
    EXPECT_EQ(spec.GetParamsText(kOpaqueBlack, kComparisonTextColors).GetText().ToUTF8(), " DJI Close");

    std::vector<std::string> names;
    CTRINIndicatorSpec trin;
    trin.ForEachRequiredTicker([&](const CTickerID& ticker) {
        EXPECT_EQ(ticker.GetSecType(), kSecTypeMarket);
        names.push_back(ticker.GetTicker().ToUTF8());
    });
    CUpDownVolumeIndicatorSpec upDown;
    // Appends to the list the TRIN spec has already filled, so the names checked next are two from
    // TRIN followed by one from this kind.
    upDown.ForEachRequiredTicker([&](const CTickerID& ticker) { names.push_back(ticker.GetTicker().ToUTF8()); });
    EXPECT_EQ(names, (std::vector<std::string>{"NYSE A/D", "NYSE VOL", "NYSE VOL"}));
    EXPECT_EQ(trin.GetParamsText(kOpaqueBlack, kComparisonTextColors).GetText().ToUTF8(), " NYSE Inverted 10");
    EXPECT_EQ(upDown.GetParamsText(kOpaqueBlack, kComparisonTextColors).GetText().ToUTF8(), " NYSE U-D Sum");
    EXPECT_EQ(GetUpDownModeName(3).ToUTF8(), "(U-D)/(U+D)");
    // Modes run from 1 to 3; the values just outside give an empty name.
    EXPECT_EQ(GetUpDownModeName(0).ToUTF8(), "");
    EXPECT_EQ(GetUpDownModeName(4).ToUTF8(), "");
    const MenuModel menu = BuildUpDownModeMenu();
    ASSERT_EQ(menu.GetCount(), 3);
    // Menu positions count from 0 and modes from 1, so position 1 holds mode 2.
    EXPECT_EQ(menu.GetItem(1)->text.ToUTF8(), "(U-D)/T");
    EXPECT_TRUE(menu.GetItem(1)->showLiterally);
}

TEST_F(ComparisonKindsIIITest, TRIN)
{
    // Advances / declines 1, 2, 2 against up / down volume 1, 1, 0.5; Jan 6 is missing.
    AddQuotes("MKT A/D", kSecTypeMarket,
              {{Jan(3), {100, 100, 0, 0, 0, 0}}, {Jan(4), {200, 100, 0, 0, 0, 0}}, {Jan(5), {200, 100, 0, 0, 0, 0}}});
    AddQuotes("MKT VOL", kSecTypeMarket,
              {{Jan(3), {50, 50, 100, 0, 0, 0}}, {Jan(4), {50, 50, 100, 0, 0, 0}}, {Jan(5), {30, 60, 90, 0, 0, 0}}});
    const CIndicatorData chart = Chart({{Jan(3), {0, 0, 0, 1, 0, 0}},
                                        {Jan(4), {0, 0, 0, 1, 0, 0}},
                                        {Jan(5), {0, 0, 0, 1, 0, 0}},
                                        {Jan(6), {0, 0, 0, 1, 0, 0}}});
    // A length of 1 leaves each bar's ratio as it is, so the expected values can be read straight
    // from the fixture lines.
    CTRINIndicatorSpec trin(BCFString("MKT"), 1);
    CIndicatorData output = trin.Calculate(chart, nullptr);
    // Inverted is the default: volume ratio over advance ratio, 1 / 1, 1 / 2 and 0.5 / 2. Jan 6
    // has no quotes and stays 0.
    EXPECT_EQ(FieldUnits(output, kQuoteFieldClose), Units({1, 0.5, 0.25, 0}));
    EXPECT_EQ(output.first, 0);
    // The valid span ends at Jan 5, which marks the 0 of Jan 6 as no data rather than a result.
    EXPECT_EQ(output.last, 2);
    // Clearing the flag turns the quotient over, giving 1, 2 and 0.5 under 2, which is 4.
    trin.calcParams.flags[0] = 0;
    output = trin.Calculate(chart, nullptr);
    EXPECT_EQ(FieldUnits(output, kQuoteFieldClose), Units({1, 2, 4, 0}));

    // Up-down volume (U, D, T): (50, 30, 100), (20, 40, 80), (60, 60, 150).
    AddQuotes("UD VOL", kSecTypeMarket,
              {{Jan(3), {50, 30, 100, 0, 0, 0}}, {Jan(4), {20, 40, 80, 0, 0, 0}}, {Jan(5), {60, 60, 150, 0, 0, 0}}});
    // On Jan 3, U - D is 50 - 30 = 20; mode 2 divides it by T, 20 / 100 = 0.2, and mode 3 by U +
    // D, 20 / 80 = 0.25. With the sum on, mode 1 runs 20, 20 - 20 = 0, 0 + 0 = 0. Mode 4 does not
    // exist and gives zeros.
    const struct
    {
        int32_t mode;
        bool sum;
        std::vector<double> close;
    } cases[] = {
        {1, false, {20, -20, 0, 0}},          {1, true, {20, 0, 0, 0}}, {2, false, {0.2, -0.25, 0, 0}},
        {3, false, {0.25, -20.0 / 60, 0, 0}}, {4, true, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        CUpDownVolumeIndicatorSpec upDown(BCFString("UD"), 1, c.mode);
        // The same flag slot that inverts TRIN switches the running sum here; its meaning belongs
        // to the kind.
        upDown.calcParams.flags[0] = c.sum;
        const CIndicatorData result = upDown.Calculate(chart, nullptr);
        EXPECT_EQ(FieldUnits(result, kQuoteFieldClose), Units(c.close)) << c.mode << c.sum;
        // Holds for the unknown mode too: the span follows the dates that have quotes, not the
        // values.
        EXPECT_EQ(result.last, 2);
    }
}

// The deviation divides by the full count, not by one less: for 1, 2, 3 the mean is 2 and the
// squares add up to 2, giving the root of 2 / 3.
TEST_F(ComparisonKindsIIITest, StandardDeviations)
{
    CStdDevIndicatorSpec spec(3);
    CIndicatorData output = spec.Calculate(MakeCloses({1, 2, 3}), nullptr);
    EXPECT_EQ(FieldUnits(output, kQuoteFieldClose), Units({0, 0, std::sqrt(2.0 / 3.0)}));
    // A length of 3 has its first full window at index 2; the bars before it hold 0.
    EXPECT_EQ(output.first, 2);
    // This input multiplies the result and also appears in the parameter text below.
    spec.calcParams.prices[0] = BPrice::FromDouble(2.5);
    output = spec.Calculate(MakeCloses({1, 2, 3}), nullptr);
    EXPECT_EQ(FieldUnits(output, kQuoteFieldClose), Units({0, 0, 2.5 * std::sqrt(2.0 / 3.0)}));
    EXPECT_EQ(spec.GetParamsText(kOpaqueBlack, kComparisonTextColors).GetText().ToUTF8(), " 3 * 2.5 Close");
    // A window of one bar has no spread, so the result is 0 at every bar, with no division by
    // zero.
    CStdDevIndicatorSpec single(1);
    EXPECT_EQ(FieldUnits(single.Calculate(MakeCloses({1, 5, 3}), nullptr), kQuoteFieldClose), Units({0, 0, 0}));
}

} // namespace
} // namespace vexil::test
