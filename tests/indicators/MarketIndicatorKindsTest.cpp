// The market-breadth, market-data and comparison kinds over quote files of a
// temporary data tree. Expected values are computed by hand from the fixture lines.
#include "indicators/CAdvanceDeclineLineIndicatorSpec.h"
#include "indicators/CBollingerPutVolumeIndicatorSpec.h"
#include "indicators/CMcClellanOscillatorIndicatorSpec.h"
#include "indicators/CNewHighsLowsIndicatorSpec.h"
#include "indicators/COEXPutCallRatioIndicatorSpec.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/MarketIndicatorKinds.h"

#include "foundation/BColorString.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/Periodicity.h"
#include "tests/indicators/QuoteKindFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vexil::test {
namespace {

// White and black text colours handed, with an opaque black background, to the legend and
// value-text calls. The run checks below compare with the spec's own colours, so these two never
// appear as an expected value.
const CChartDualRGBARec kMarketTextColors(BRGBAColorRec{1, 1, 1, 1}, BRGBAColorRec{0, 0, 0, 1});

// A chart of the dates with Close 1.
CIndicatorData ChartOn(const std::vector<int>& days)
{
    // The chart mainly supplies dates, because the breadth kinds take their numbers from the quote
    // files. In each row the fourth price is the Close, so an output Close of 0 cannot be the
    // chart's own 1 copied through.
    std::vector<DatedPrices> rows;
    for (int day : days)
        rows.push_back({Jan(day), Prices{0, 0, 0, 1, 0, 0}});
    return Chart(rows);
}

// A test that needs breadth lines calls AddAdvanceDecline before it calculates.
// AMissingFileGivesZerosWithoutAnError depends on no quotes having been added, so do not move the
// call into a common set-up.
class MarketIndicatorKindsTest : public QuoteKindTest
{
protected:
    // "NYSE A/D": advancing (Open), declining (High) and unchanged (Low) issues; net
    // advances 300, -300, 450, 900; Jan 6 is missing.
    void AddAdvanceDecline()
    {
        // Jan 5 has no unchanged issues on purpose: mode 2 divides by that count. Changing any of
        // these numbers changes the expected values of both the advance-decline and the McClellan
        // test.
        AddQuotes("NYSE A/D", kSecTypeMarketData,
                  {{Jan(3), {1300, 1000, 100}},
                   {Jan(4), {700, 1000, 100}},
                   {Jan(5), {1450, 1000, 0}},
                   {Jan(7), {1900, 1000, 100}}});
    }
};

// Checks the defaults of six kinds: codes, parameters, scale group, the one ticker each asks for,
// and creation by identity. Afterwards it covers values that depend on a parameter: the McClellan
// line level, the mode names and the overlay's scale group.
TEST_F(MarketIndicatorKindsTest, SetUpAndRequiredTickers)
{
    CAdvanceDeclineLineIndicatorSpec adLine;
    CMcClellanOscillatorIndicatorSpec mcclellan;
    CNewHighsLowsIndicatorSpec highsLows;
    COEXPutCallRatioIndicatorSpec putCall;
    CBollingerPutVolumeIndicatorSpec putVolume;
    CPriceOverlayIndicatorSpec overlay;
    const struct
    {
        CIndicatorSpec* spec;
        // Four characters and the terminating zero.
        char code[5];
        std::vector<int32_t> longs;
        int32_t scaleGroup;
        // The expected return value of ValidateParams on the defaults. It is true for the three
        // rows whose second long is 0.
        bool validateChanges;
        const char* ticker;
    } cases[] = {
        {&adLine, "ADLi", {1, 1, 1, 9, 1}, 71, false, "NYSE A/D"},
        {&mcclellan, "McOs", {19, 39, 1, 9, 1}, 71, false, "NYSE A/D"},
        {&highsLows, "HiLo", {1, 0, 1, 9, 1}, 71, true, "NYSE H/L"},
        {&putCall, "PutC", {1, 0, 1, 9, 1}, 30, true, "PUT/CALL"},
        {&putVolume, "BPVI", {10, 0, 1, 9, 1}, 30, true, "PUT/CALL"},
        {&overlay, "PrcO", {3, 1, FourCharCode("Bars"), 0, 4}, 70, false, "SPX"},
    };
    // Must come before the loop, which asks CreateIndicatorSpec for these kinds by their identity.
    vexil::RegisterMarketIndicatorKinds();
    for (const auto& c : cases)
    {
        CIndicatorSpec& spec = *c.spec;
        const int32_t code = FourCharCode(c.code);
        EXPECT_EQ(spec.GetTypeCode(), code);
        EXPECT_EQ(spec.identity.typeCode, code);
        // The longs are compared before ValidateParams runs further down, so the table holds the
        // values as constructed and not as validated.
        EXPECT_EQ(spec.calcParams.longs.items, c.longs) << c.ticker;
        EXPECT_EQ(spec.GetScaleGroup(), c.scaleGroup) << c.ticker;
        std::vector<CTickerID> tickers;
        spec.ForEachRequiredTicker([&](const CTickerID& ticker) { tickers.push_back(ticker); });
        // An assertion and not an expectation, because the next lines read element 0.
        ASSERT_EQ(tickers.size(), 1u);
        EXPECT_EQ(tickers[0].GetTicker().ToUTF8(), c.ticker);
        // The overlay takes its security type from its first long, 3 by default, while the five
        // market kinds ask for type 7.
        EXPECT_EQ(tickers[0].GetSecType(), c.spec == &overlay ? 3 : 7);
        EXPECT_EQ(spec.ValidateParams(), c.validateChanges) << c.ticker;
        // Starts as false in every round, so the check after creation shows that
        // CreateIndicatorSpec itself set it.
        bool ownTask = false;
        EXPECT_EQ(CreateIndicatorSpec(spec.identity, &ownTask, nullptr)->GetTypeCode(), code);
        EXPECT_TRUE(ownTask);
    }
    // The summation's horizontal line sits at 1000, or at 0 for the plain oscillator.
    EXPECT_EQ(mcclellan.GetDefaultHorzLines().horzLines[0].level.Nearest(), Units(1000));
    // flags[0] is the summation switch. Clearing it on the same spec moves the default line from
    // 1000 to 0, so the level is worked out on each call from the current flags.
    mcclellan.calcParams.flags[0] = 0;
    EXPECT_EQ(mcclellan.GetDefaultHorzLines().horzLines[0].level.Nearest(), Units(0));
    // Modes and their menu.
    EXPECT_EQ(GetADLineModeName(3).ToUTF8(), "(A-D)/(A+D)");
    // Modes count from 1, so 0 has no name and gives an empty text.
    EXPECT_EQ(GetADLineModeName(0).ToUTF8(), "");
    const MenuModel menu = BuildADLineModeMenu();
    // Menu items count from 0 and modes from 1: item 1 is mode 2, \"(A-D)/U\", the same text the
    // Legends test expects for mode 2.
    ASSERT_EQ(menu.GetCount(), 3);
    EXPECT_EQ(menu.GetItem(1)->text.ToUTF8(), "(A-D)/U");
    EXPECT_TRUE(menu.GetItem(1)->showLiterally);
    // Overlay scale groups by normalisation.
    for (int32_t code : {1, 3, 4})
    {
        // Hides the default overlay declared above. Normalisation 1 keeps the real price level and
        // stays in group 70, while 3 and 4 change the level and go to group 100.
        CPriceOverlayIndicatorSpec overlay(BCFString("SPX"), 3, 4, code, Jan(4));
        EXPECT_EQ(overlay.GetScaleGroup(), code == 1 ? 70 : 100);
        // As a bit mask, -16 has 16 and every higher bit set and 2, 4 and 8 clear, so Close is
        // plotted and Open, High and Low are not.
        EXPECT_EQ(overlay.GetPlottedFieldMask(), -16);
    }
}

TEST_F(MarketIndicatorKindsTest, AdvanceDeclineLine)
{
    AddAdvanceDecline();
    // Jan 6 lies inside the shared span but the breadth file lacks it; Jan 10 lies after it.
    const CIndicatorData chart = ChartOn({4, 5, 6, 7, 10});
    // The running sum begins on Jan 3, a day before the chart: mode 1 adds 300 - 300 = 0 for Jan
    // 4, then 450, then 1350. Jan 6 shows 0 but does not reset the total. Mode 2 divides by the
    // unchanged issues (-300 / 100 = -3, 900 / 100 = 9), and mode 3 by advances plus declines.
    // Mode 4 is unknown and gives zeros.
    const struct
    {
        int32_t mode;
        bool sum;
        std::vector<double> close;
    } cases[] = {
        {1, true, {0, 450, 0, 1350, 0}},   // 300, 0, 450, 1350
        {2, false, {-3, 0, 0, 9, 0}},      // no unchanged issues: 0
        {2, true, {0, 0, 0, 9, 0}},        // 3, 0, 0, 9
        {3, false, {-300.0 / 1700, 450.0 / 2450, 0, 900.0 / 2900, 0}},
        {4, true, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // The second argument is the average's length; 1 leaves the values as they are, so the
        // table can hold plain net figures.
        CAdvanceDeclineLineIndicatorSpec spec(BCFString("NYSE"), 1, c.mode);
        spec.calcParams.flags[0] = c.sum;
        const CIndicatorData output = spec.Calculate(chart, nullptr);
        EXPECT_EQ(FieldUnits(output, 16), Units(c.close)) << c.mode << c.sum;
        EXPECT_EQ(output.first, 0);
        // Index 3 is Jan 7, the last breadth line. Jan 10 keeps its place in the series but lies
        // outside the valid range. The range is the same for the unknown mode.
        EXPECT_EQ(output.last, 3);
        // A running sum of 0, as on Jan 4, is a real reading, so zeros in the output must not be
        // taken as gaps.
        EXPECT_EQ(output.zeroIsMissing, 0);
    }
}

TEST_F(MarketIndicatorKindsTest, McClellanOscillator)
{
    AddAdvanceDecline();
    // The averages run over the four breadth lines and not over chart days, so the gap on Jan 6
    // does not count towards a period.
    const CIndicatorData chart = ChartOn({3, 4, 5, 6, 7});
    // Net advances 300, -300, 450, 900; their 2-line average (factor 2/3, seeded with
    // the first two) 0, 300, 700; the oscillator -300, 150, 200.
    const struct
    {
        // A first period of 1 copies the net advances, so the oscillator is net minus average:
        // -300 - 0, 450 - 300, 900 - 700. The summation starts at 1000 and adds these: 700, 850,
        // 1050. Equal periods cancel out and the summation stays at 1000.
        int32_t first, second;
        bool summation;
        std::vector<double> close;
        int32_t firstIndex;
    } cases[] = {
        {1, 2, true, {1000, 700, 850, 0, 1050}, 0},
        {1, 2, false, {0, -300, 150, 0, 200}, 1},
        {2, 2, true, {1000, 1000, 1000, 0, 1000}, 0},
        {1, 9, true, {0, 0, 0, 0, 0}, 0},   // fewer breadth lines than the average needs
    };
    for (const auto& c : cases)
    {
        CMcClellanOscillatorIndicatorSpec spec(BCFString("NYSE"), c.first, c.second);
        spec.calcParams.flags[0] = c.summation;
        const CIndicatorData output = spec.Calculate(chart, nullptr);
        EXPECT_EQ(FieldUnits(output, 16), Units(c.close)) << c.first << "," << c.second << " " << c.summation;
        // With a period of 9 and only four breadth lines nothing is calculated, and the start of
        // the range is left unchecked.
        if (c.second < 9)
        {
            EXPECT_EQ(output.first, c.firstIndex);
        }
    }
}

TEST_F(MarketIndicatorKindsTest, NewHighsLowsAverageEachWeekOnWeeklyCharts)
{
    // Week 1: highs 10..50 (mean 30), lows 5; week 2: highs 60, lows 10..50 (mean 30).
    std::vector<DatedPrices> breadth;
    std::vector<DatedPrices> daily;
    // Rows go in as Jan 3, Jan 10, Jan 4 and so on, so the test relies on AddQuotes and Chart
    // accepting dates out of order.
    for (int i = 0; i < 5; ++i)
    {
        breadth.push_back({Jan(3 + i), {10.0 * (i + 1), 5}});
        breadth.push_back({Jan(10 + i), {60, 10.0 * (i + 1)}});
        daily.push_back({Jan(3 + i), Prices{1, 1, 1, 1, 0, 0}});
        daily.push_back({Jan(10 + i), Prices{1, 1, 1, 1, 0, 0}});
    }
    AddQuotes("AMEX H/L", kSecTypeMarketData, breadth);
    CIndicatorData weekly = Chart(daily);
    weekly.series = CompressToPeriodicity(weekly.series, kPeriodicityWeekly, 1, 0, false, nullptr);
    // The series now holds two weekly lines in place of ten daily ones, so the valid range and the
    // periodicity have to be set again.
    weekly.SetWholeSeries(kPeriodicityWeekly);
    ASSERT_EQ(weekly.GetCount(), 2);

    // Week 1 gives 30 - 5 = 25 and week 2 gives 60 - 30 = 30, or 55 as a running sum. Adding up
    // the days instead of averaging them would give 150 - 25 = 125 for week 1.
    const struct
    {
        const char* market;
        bool sum;
        std::vector<double> close;
    } cases[] = {
        {"AMEX", true, {25, 55}}, {"AMEX", false, {25, 30}}, {"NYSE", true, {0, 0}},   // no "NYSE H/L" file
    };
    for (const auto& c : cases)
    {
        CNewHighsLowsIndicatorSpec spec(BCFString(c.market), 1);
        spec.calcParams.flags[0] = c.sum;
        EXPECT_EQ(FieldUnits(spec.Calculate(weekly, nullptr), 16), Units(c.close)) << c.market << c.sum;
    }
}

TEST_F(MarketIndicatorKindsTest, PutCallKinds)
{
    // Puts (Open) and calls (High); Jan 6 has no calls, and no puts at all.
    AddQuotes("PUT/CALL", kSecTypeMarketData,
              {{Jan(3), {600, 400}}, {Jan(4), {0, 500}}, {Jan(5), {300, 600}}, {Jan(6), {900, 0}}});
    const CIndicatorData chart = ChartOn({3, 4, 5, 6, 7});
    // The ratio is puts over calls: 600 / 400 = 1.5, 0 / 500 = 0, 300 / 600 = 0.5, and 0 on Jan 6
    // where calls are 0. The put-volume kind divides puts by their own average, so a length of 1
    // gives 1 on every day with puts. With length 2, Jan 5 is 300 / 300 = 1 and Jan 6 is 900 / 600
    // = 1.5.
    const struct
    {
        std::shared_ptr<CIndicatorSpec> spec;
        std::vector<double> close;
        int32_t first;
    } cases[] = {
        {std::make_shared<COEXPutCallRatioIndicatorSpec>(1), {1.5, 0, 0.5, 0, 0}, 0},
        {std::make_shared<CBollingerPutVolumeIndicatorSpec>(1), {1, 0, 1, 1, 0}, 0},
        // Put averages over two days without the zero: 600, 300, 600.
        {std::make_shared<CBollingerPutVolumeIndicatorSpec>(2), {0, 0, 1, 1.5, 0}, 1},
    };
    for (const auto& c : cases)
    {
        const CIndicatorData output = c.spec->Calculate(chart, nullptr);
        EXPECT_EQ(FieldUnits(output, 16), Units(c.close)) << c.spec->GetName(true).ToUTF8();
        EXPECT_EQ(output.first, c.first);
        EXPECT_EQ(output.last, 3);
    }
}

TEST_F(MarketIndicatorKindsTest, AMissingFileGivesZerosWithoutAnError)
{
    const CIndicatorData chart = ChartOn({3, 4, 5});
    const std::shared_ptr<CIndicatorSpec> specs[] = {
        std::make_shared<CAdvanceDeclineLineIndicatorSpec>(), std::make_shared<CMcClellanOscillatorIndicatorSpec>(),
        std::make_shared<CNewHighsLowsIndicatorSpec>(),       std::make_shared<COEXPutCallRatioIndicatorSpec>(),
        std::make_shared<CBollingerPutVolumeIndicatorSpec>(), std::make_shared<CPriceOverlayIndicatorSpec>(),
    };
    for (const auto& spec : specs)
    {
        // The chart's Close is 1, so zeros in all six fields show that nothing of the input leaks
        // into the output. The range still covers the whole chart, even for the McClellan
        // summation, whose base would otherwise be 1000.
        const CIndicatorData output = spec->Calculate(chart, nullptr);
        for (int16_t field : {2, 4, 8, 16, 32, 64})
            EXPECT_EQ(FieldUnits(output, field), Units({0, 0, 0})) << spec->GetName(true).ToUTF8();
        EXPECT_EQ(output.first, 0);
        EXPECT_EQ(output.last, 2);
    }
}

TEST_F(MarketIndicatorKindsTest, PriceOverlay)
{
    AddQuotes("SPX", 3,
              {{Jan(3), {97, 99, 96, 98}},
               {Jan(4), {99, 102, 98, 100}},
               {Jan(5), {105, 107, 104, 106}},
               {Jan(7), {107, 109, 106, 108}}});
    const CIndicatorData chart =
        Chart({{Jan(4), {0, 0, 0, 50}}, {Jan(5), {0, 0, 0, 51}}, {Jan(6), {0, 0, 0, 52}}, {Jan(7), {0, 0, 0, 53}}});
    // On the anchor, Jan 4, SPX closes at 100 and the chart at 50. Scaling halves each close, so
    // 106 becomes 53; moving subtracts 50, so 106 becomes 56. Both meet the chart at 50 on the
    // anchor day.
    const struct
    {
        int32_t normalization;
        std::vector<double> close;
    } cases[] = {
        {1, {100, 106, 0, 108}},
        {4, {50, 53, 0, 54}},   // scaled by 50 / 100 from the anchor
        {3, {50, 56, 0, 58}},   // moved by -50
    };
    for (const auto& c : cases)
    {
        // The symbol is in lower case here and the quotes were added as \"SPX\", so the lookup
        // must ignore case.
        CPriceOverlayIndicatorSpec spec(BCFString("spx"), 3, 4, c.normalization, Jan(4));
        const CIndicatorData output = spec.Calculate(chart, nullptr);
        EXPECT_EQ(FieldUnits(output, 16), Units(c.close)) << c.normalization;
    }

    // Bars with the gap pattern: Jan 5 opens above Jan 4's high and is marked.
    CPriceOverlayIndicatorSpec bars;
    bars.calcParams.longs[3] = 8;
    const CIndicatorData output = bars.Calculate(chart, nullptr);
    EXPECT_EQ(FieldUnits(output, 4), Units({102, 107, 0, 109}));
    // The mark travels in the open-interest field. Jan 4 opens at 99, no higher than Jan 3's high
    // of 99, and stays unmarked; Jan 5 opens at 105 above 102.
    EXPECT_EQ(output.series[0].openInterest.Nearest(), 0);
    EXPECT_NE(output.series[1].openInterest.Nearest(), 0);
    const BColorString value = bars.GetValueText(1, output, kOpaqueBlack, kMarketTextColors, 2);
    EXPECT_EQ(value.GetText().ToUTF8(), " SPX O:105.00 H:107.00 L:104.00 C:106.00");
    ASSERT_EQ(value.GetRuns().size(), 1u);
    EXPECT_EQ(value.GetRuns()[0].color, bars.colors[1].dark);
}

TEST_F(MarketIndicatorKindsTest, PriceOverlayReplaceTicker)
{
    CTickerID lowerCaseIndex;
    // The bytes start with the length, 3, and the second argument is the security type.
    lowerCaseIndex.Set(TickerBytes{3, 's', 'p', 'x'}, 3);
    // A replacement needs the same symbol, in either case, and the same type. It then changes both
    // the text and the type in longs[0]; a refusal must leave both as they were.
    const struct
    {
        CTickerID old;
        bool replaced;
        const char* ticker;
        int32_t secType;
    } cases[] = {
        {lowerCaseIndex, true, "NDX", 7},
        {Ticker("SPX", 1), false, "SPX", 3},   // same symbol, other type
        {Ticker("SPY", 3), false, "SPX", 3},
    };
    for (const auto& c : cases)
    {
        CPriceOverlayIndicatorSpec spec;
        EXPECT_EQ(spec.ReplaceTicker(c.old, Ticker("NDX", 7)), c.replaced);
        EXPECT_EQ(spec.calcParams.texts[0].ToUTF8(), c.ticker);
        EXPECT_EQ(spec.calcParams.longs[0], c.secType);
    }
}

TEST_F(MarketIndicatorKindsTest, Legends)
{
    CAdvanceDeclineLineIndicatorSpec adLine;
    CAdvanceDeclineLineIndicatorSpec smoothed(BCFString("AMEX"), 5, 2);
    // The legend then reads \"5 : 9\": 5 is the length from the constructor and 9 the default in
    // longs[3].
    smoothed.calcParams.longs[2] = 3;
    CMcClellanOscillatorIndicatorSpec mcclellan;
    CNewHighsLowsIndicatorSpec highsLows;
    CNewHighsLowsIndicatorSpec longer(BCFString("NYSE"), 5);
    // Clearing the summation flag takes \"Sum\" out of the legend. The length 5 is shown, whereas
    // the default length of 1 is left out for this kind.
    longer.calcParams.flags[0] = 0;
    COEXPutCallRatioIndicatorSpec putCall;
    CPriceOverlayIndicatorSpec bars;
    CPriceOverlayIndicatorSpec line(BCFString("SPX"), 3, 4, 1, Jan(4));
    const struct
    {
        const CIndicatorSpec* spec;
        const char* legend;
    } cases[] = {
        {&adLine, "AD Line:  NYSE A-D Sum"},
        {&smoothed, "AD Line:  AMEX (A-D)/U Sum 5 : 9"},
        {&mcclellan, "McOsc:  NYSE 19,39 Sum"},
        {&highsLows, "H-L:  NYSE Sum"},
        {&longer, "H-L:  NYSE 5"},
        {&putCall, "P/C:  1"},
        {&bars, "Overlay:  SPX  |-"},
        {&line, "Overlay:  SPX Closes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.spec->GetLegendText(kOpaqueBlack, kMarketTextColors, true).GetText().ToUTF8(), c.legend);
    // The tick of the default overlay takes the tick colour.
    const BColorString legend = bars.GetParamsText(kOpaqueBlack, kMarketTextColors);
    EXPECT_EQ(legend.GetRuns().back().color, bars.colors[2].dark);
}

} // namespace
} // namespace vexil::test
