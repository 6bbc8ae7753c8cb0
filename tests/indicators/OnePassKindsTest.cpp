// The kinds that work out their lines in one pass, against their kernels one after
// another: over seeded random series with missing values, flat stretches, spikes of
// 10^9 and prices of 0.0001, with the valid range cut at both ends, into result
// storage that still holds an earlier result, the two must agree on every line, field,
// range and flag at whole scaled units.

#include "foundation/BPrice.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/CZigZagIndicatorSpec.h"
#include "indicators/KindPassExtras.h"
#include "indicators/PairedLines.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/IndicatorParamBlock.h"
#include "indicators/engine/PackedLines.h"
#include "indicators/engine/ResultStorage.h"
#include "indicators/engine/RunningWindow.h"
#include "indicators/engine/SwingSearch.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/EquivalenceSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

CIndicatorData Chart(int32_t count, uint32_t seed, int32_t cutFront, int32_t cutBack)
{
    CIndicatorData chart;
    chart.series = vexil::test::RandomLines(count, seed);
    chart.SetWholeSeries(vexil::kPeriodicityDaily);
    chart.first = cutFront;
    chart.last = count - 1 - cutBack;
    return chart;
}

// A short chart whose lines lack prices one side of the range needs: every third line
// keeps its High alone and every third its Low alone, so a window of a line or two
// can have a highest price and no lowest (or the reverse).
CIndicatorData OneSidedChart(int32_t count, uint32_t seed)
{
    CIndicatorData chart = Chart(count, seed, 0, 0);
    auto& lines = chart.series.GetLines().items;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        CQuoteLineRec& line = lines[i];
        if (i % 3 == 0)
            line.open = line.low = line.close = BPrice();
        else if (i % 3 == 1)
            line.open = line.high = line.close = BPrice();
    }
    return chart;
}

// Settings the random ones miss: a calculation long (or price) of a kind set to a value.
struct OnePassSetting
{
    char code[5];
    bool price;
    int32_t index;
    double value;
};
constexpr OnePassSetting kOnePassSettings[] = {
    {"ADXR", false, 3, 31},    // every line shown: DX, ADX and ADXR too
    {"ADXR", false, 2, 1},     // ADXR of consecutive lines
    {"ZZag", false, 0, 2},     // the amount in points
    {"ZZag", true, 0, 0.00003}, // a reversal of a fraction of a unit: swings at near ties
    {"Para", true, 0, 0.05},   // a start above the step
    {"Para", true, 2, 0.01},   // a maximum below the start
    {"Perf", false, 0, 1},     // the two units
    {"Perf", false, 0, 2},
    {"Cand", false, 3, 6},     // a candlestick pattern to mark
    {"Stoc", false, 0, 1},     // windows of one line, of two, and long ones whose
    {"Stoc", false, 0, 2},     // blocks end inside the range cut or past the chart
    {"Stoc", false, 0, 700},
    {"Stoc", false, 0, 4000},
    {"WilR", false, 0, 1},
    {"WilR", false, 0, 2},
    {"WilR", false, 0, 700},
    {"WilR", false, 0, 4000},
    {"OBVo", false, 0, 3},     // a look-back of more than one line: averaged Volumes
    {"PVTr", false, 0, 3},
    {"NVIn", false, 0, 3},
    {"PVIn", false, 0, 3},
    {"StdD", true, 0, 1.00001}, // a multiplier a unit either side of 1, whose
    {"StdD", true, 0, 0.99999}, // deviations are multiplied, unlike those of 1
};

// The settings tried for a kind: its defaults, each display type with an average, three
// random settings (every period from 1 to about three times its default) and the
// kind's rows above.
std::vector<std::shared_ptr<CIndicatorSpec>> Settings(int32_t code, std::mt19937& random)
{
    const std::shared_ptr<CIndicatorSpec> defaults = vexil::test::NewKindSpec(code);
    std::vector<std::shared_ptr<CIndicatorSpec>> settings{defaults};
    auto& longs = defaults->calcParams.longs;
    if (longs.GetCount() > vexil::kCalcLongMAType)
        for (int32_t display : {3, 4})
        {
            const std::shared_ptr<CIndicatorSpec> shown = defaults->Clone();
            shown->calcParams.longs[vexil::kCalcLongDisplayType] = display;
            settings.push_back(shown);
        }
    std::uniform_int_distribution<int32_t> unit(0, 1000);
    for (int setting = 0; setting < 3; ++setting)
    {
        const std::shared_ptr<CIndicatorSpec> changed = defaults->Clone();
        auto& values = changed->calcParams.longs;
        for (int32_t i = 0; i < values.GetCount(); ++i)
            if (i != vexil::kCalcLongDisplayType && values[i] >= 2 && values[i] <= 9999)
                values[i] = 1 + unit(random) * (values[i] * 3) / 1000;
        if (changed->calcParams.flags.GetCount() > 0)
            changed->calcParams.flags[0] = setting % 2;
        settings.push_back(changed);
    }
    for (const OnePassSetting& row : kOnePassSettings)
    {
        if (int32_t(FourCharCode(row.code)) != code)
            continue;
        const std::shared_ptr<CIndicatorSpec> changed = defaults->Clone();
        if (row.price)
            changed->calcParams.prices[row.index] = BPrice::FromDouble(row.value);
        else
            changed->calcParams.longs[row.index] = int32_t(row.value);
        settings.push_back(changed);
    }
    return settings;
}

// The spec's one-pass result, written into storage, against its result while a
// ReferenceScope is held (its steps one after another, or every window summed afresh).
template <class ReferenceScope>
void ExpectAgreesUnder(const CIndicatorSpec& spec, const CIndicatorData& chart,
                       const std::shared_ptr<vexil::ResultStorage>& storage)
{
    const std::shared_ptr<CIndicatorSpec> reference = spec.Clone();
    CIndicatorData expected;
    {
        ReferenceScope scope;
        expected = reference->Calculate(chart, nullptr);
    }
    const std::shared_ptr<CIndicatorSpec> onePass = spec.Clone();
    onePass->resultStorage = storage;
    const CIndicatorData actual = onePass->Calculate(chart, nullptr);
    ASSERT_EQ(vexil::test::FirstDifference(expected, actual), "");
    ASSERT_EQ(reference->calcData.size(), onePass->calcData.size());
}

void ExpectOnePassAgrees(const CIndicatorSpec& spec, const CIndicatorData& chart,
                         const std::shared_ptr<vexil::ResultStorage>& storage)
{
    ExpectAgreesUnder<vexil::kinds::StepwiseKindsScope>(spec, chart, storage);
}

void ExpectAgreesWithExactWindows(const CIndicatorSpec& spec, const CIndicatorData& chart,
                                  const std::shared_ptr<vexil::ResultStorage>& storage)
{
    ExpectAgreesUnder<vexil::kernel::ExactWindowsScope>(spec, chart, storage);
}

// A chart whose prices wander by fractions of a scaled unit around a slow walk, so that
// prices compared with each other often round to the same unit or to neighbouring
// ones: where a kind that compares unrounded values far apart must still round.
CIndicatorData NearTieChart(int32_t count, uint32_t seed)
{
    CIndicatorData chart = Chart(count, seed, 0, 0);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> fraction(-2.0, 2.0);
    double base = 1e6;
    for (CQuoteLineRec& line : chart.series.GetLines().items)
    {
        base += 1.5 * fraction(random);
        line.open = BPrice::FromScaled(base + fraction(random));
        line.high = BPrice::FromScaled(base + 2.0 + std::fabs(fraction(random)));
        line.low = BPrice::FromScaled(base - 2.0 - std::fabs(fraction(random)));
        line.close = BPrice::FromScaled(base + fraction(random));
    }
    return chart;
}

TEST(OnePassKindsTest, AgreeWithTheirKernelsOneAfterAnother)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    // The last two charts are too short for most kinds: one line, and two with the first
    // left out of the range.
    const std::vector<CIndicatorData> charts{Chart(6'000, 5, 0, 0), Chart(3'000, 6, 37, 20), Chart(30, 7, 2, 1),
                                             OneSidedChart(40, 10), NearTieChart(2'000, 10), Chart(1, 8, 0, 0),
                                             Chart(2, 9, 1, 0)};
    std::mt19937 random(77);
    const char kinds[][5] = {"Stoc", "WilR", "RSIn", "MFIn", "TRIX", "Forc", "EOMv", "ChOs", "VolC", "Volu",
                             "OInt", "ZZag", "ADXR", "Para", "ATRa", "Cand", "WmAD", "OBVo", "ROCh", "AcDi",
                             "Perf", "PVTr", "NVIn", "PVIn", "WMFI", "Data", "MovA", "BBnd", "StdD", "CCIn",
                             "MACD", "BerP", "BulP", "DPOs", "LRFo"};
    for (const auto& name : kinds)
    {
        // One storage for every setting and chart, so each result is written over an
        // earlier one.
        const auto storage = std::make_shared<vexil::ResultStorage>();
        int32_t tried = 0;
        for (const std::shared_ptr<CIndicatorSpec>& spec : Settings(FourCharCode(name), random))
            for (const CIndicatorData& chart : charts)
            {
                SCOPED_TRACE(std::string(name) + " setting " + std::to_string(tried / charts.size()) + " chart " +
                             std::to_string(tried % charts.size()));
                ++tried;
                ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*spec, chart, storage));
            }
        EXPECT_LE(storage->GetAllocationCount(), 2) << name;
    }
}

// The moving-average kind's settings the random ones above never reach: every
// average type, each stored price and a derived one, value shifts in percent and in
// points, a bar shift, and periods at the edges.
TEST(OnePassKindsTest, MovingAverageSettingsAgreeWithTheirKernels)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    const std::vector<CIndicatorData> charts{Chart(3'000, 8, 0, 0), Chart(2'000, 9, 15, 40), Chart(12, 10, 1, 2)};
    struct Setting
    {
        int32_t period, type, field;
        double valueShift;
        int32_t unit, barShift;
    };
    const Setting settings[] = {
        {21, vexil::kMATypeSimple, vexil::kPriceFieldClose, 0.0, 1, 0},
        {2, vexil::kMATypeSimple, vexil::kPriceFieldVolume, 0.0, 1, 0},
        {200, vexil::kMATypeSimple, vexil::kPriceFieldOpenInterest, 5.0, 2, 0},
        {10, vexil::kMATypeWeighted, vexil::kPriceFieldHigh, -12.5, 1, 0},
        {150, vexil::kMATypeWeighted, vexil::kPriceFieldLow, 0.0, 1, 0},
        {13, vexil::kMATypeExponential, vexil::kPriceFieldOpen, 3.0, 2, 0},
        {40, vexil::kMATypeSmoothed, vexil::kPriceFieldClose, 0.0, 1, 0},
        {5000, vexil::kMATypeSimple, vexil::kPriceFieldClose, 0.0, 1, 0},
        {20, vexil::kMATypeSimple, vexil::kPriceFieldTypicalHLC, 0.0, 1, 0},
        {20, vexil::kMATypeWeighted, vexil::kPriceFieldClose, 0.0, 1, -3},
        {1, vexil::kMATypeSimple, vexil::kPriceFieldClose, 0.0, 1, 0},
    };
    const auto storage = std::make_shared<vexil::ResultStorage>();
    for (const Setting& s : settings)
        for (const CIndicatorData& chart : charts)
        {
            SCOPED_TRACE("period " + std::to_string(s.period) + " type " + std::to_string(s.type) + " field " +
                         std::to_string(s.field) + " lines " + std::to_string(chart.GetCount()));
            CMovingAverageIndicatorSpec spec(s.period, s.type, s.field);
            spec.shifts[0].valueShift = BPrice::FromDouble(s.valueShift);
            spec.shifts[0].valueUnit = s.unit;
            spec.shifts[0].barShift = s.barShift;
            ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(spec, chart, storage));
        }
}

// The masked selections pick what their conditionals pick, at the rounding edge of
// AboveZero and for a value that is not a number, where a mask built the wrong way
// round would pick the other side.
TEST(OnePassKindsTest, MaskedSelectionsAgreeWithTheirConditionals)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.0, -0.0, 0.4999999999999999, 0.5, -0.5, 1.0, -1.0, 3.25, nan};
    for (const double a : values)
    {
        SCOPED_TRACE(a);
        EXPECT_EQ(vexil::kinds::SelectAboveZero(a, 7.0, -7.0), vexil::kinds::AboveZero(a) ? 7.0 : -7.0);
        const double step = vexil::kinds::AboveZero(a) ? 7.0 : (vexil::kinds::RoundsToZero(a) ? 0.0 : -7.0);
        EXPECT_EQ(vexil::kinds::SignedByMove(a, 7.0), step);
        for (const double b : values)
            EXPECT_EQ(vexil::kinds::SelectLess(a, b, 7.0, -7.0), a < b ? 7.0 : -7.0) << b;
    }
}

// The true range rounds only near ties, and must pick what rounding all three picks:
// ranges a fraction of a unit apart (where rounding makes ties that go to the first),
// a few units apart (either side of where rounding is left out) and far apart.
TEST(OnePassKindsTest, WidestRangeAgreesWithRoundingAllThree)
{
    using vexil::kinds::Whole;
    const auto rounded = [](double a, double b, double c) {
        const double wa = Whole(a), wb = Whole(b), wc = Whole(c);
        return wa >= wb && wa >= wc ? a : (wb >= wc ? b : c);
    };
    EXPECT_EQ(vexil::kinds::WidestRange(100.4, 100.45, 99.0), 100.4);
    EXPECT_EQ(vexil::kinds::WidestRange(99.0, 100.45, 100.4), 100.45);
    std::mt19937_64 random(270);
    for (const double spread : {0.9, 3.0, 4.5, 9.0, 1e6})
    {
        std::uniform_real_distribution<double> around(-spread, spread);
        for (int32_t k = 0; k < 20000; ++k)
        {
            const double base = 5000.0 + std::floor(around(random));
            const double a = base + around(random), b = base + around(random), c = base + around(random);
            ASSERT_EQ(vexil::kinds::WidestRange(a, b, c), rounded(a, b, c)) << a << " " << b << " " << c;
        }
    }
}


// A chart of whole scaled units from top - 99 to top, a fifth of them at top itself
// and lines 100 to 139 all at top (where a sum of squares is largest), but for a Close
// half a unit off at line rough (when inside the chart).
CIndicatorData WholeUnitChart(int32_t count, uint32_t seed, double top, int32_t rough)
{
    CIndicatorData chart = Chart(count, seed, 0, 0);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> below(0, 99);
    const auto price = [&] { return BPrice::FromScaled(top - (below(random) < 20 ? 0.0 : double(below(random)))); };
    for (CQuoteLineRec& line : chart.series.GetLines().items)
    {
        line.open = price();
        line.high = price();
        line.low = price();
        line.close = price();
    }
    auto& lines = chart.series.GetLines().items;
    for (size_t i = 100; i < std::min<size_t>(140, lines.size()); ++i)
        lines[i].open = lines[i].high = lines[i].low = lines[i].close = BPrice::FromScaled(top);
    if (rough < count)
        lines[size_t(rough)].close = BPrice::FromScaled(top - 0.5);
    return chart;
}

// Windows of whole units slide in integers while their values stay within a size that
// depends on the sums a kind keeps: 2^53 over the sum of the weights, and for the
// deviation a sum of squares below 2^64. Charts right at each size and one unit above
// it (and either side of where 26 squares pass 2^64), and at the size with a half unit
// late in the chart (where whole-unit loops hand over to the general one), worked out
// in one pass, against the kernels one after another and against every window summed
// afresh; the deviation also with its line's average and difference shown.
TEST(OnePassKindsTest, WholeUnitWindowsAtTheirIntegerBoundsAgreeWithTheExactMethod)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    const auto kind = [](const char (&code)[5], int32_t index, int32_t period, int32_t display = 0) {
        std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(FourCharCode(code));
        spec->calcParams.longs[index] = period;
        if (display != 0)
            spec->calcParams.longs[vexil::kCalcLongDisplayType] = display;
        return spec;
    };
    struct Row
    {
        const char* what;
        std::shared_ptr<CIndicatorSpec> spec;
        double top;
    };
    const double twoTo53 = 9007199254740992.0;
    // The largest value of which 26 squares stay below 2^64.
    double squaresEdge = std::floor(std::sqrt(18446744073709551616.0 / 26.0));
    while ((unsigned __int128)(26 * uint64_t(squaresEdge)) * uint64_t(squaresEdge) >> 64 != 0)
        squaresEdge -= 1.0;
    const Row rows[] = {
        {"SMA 21", std::make_shared<CMovingAverageIndicatorSpec>(21, vexil::kMATypeSimple, vexil::kPriceFieldClose),
         999999999999.0},
        {"WMA 200", std::make_shared<CMovingAverageIndicatorSpec>(200, vexil::kMATypeWeighted, vexil::kPriceFieldClose),
         std::floor(twoTo53 / (200.0 * 201.0 / 2.0 + 200.0))},
        {"LRFo 200", kind("LRFo", 0, 200), std::floor(twoTo53 / (200.0 * 201.0 / 2.0 + 200.0))},
        {"StdD 26", kind("StdD", vexil::kCalcLongPeriod, 26), std::floor(std::sqrt(1.8e19 / 26.0))},
        {"StdD 26, squares at 2^64", kind("StdD", vexil::kCalcLongPeriod, 26), squaresEdge},
        {"StdD 26 shown with its average", kind("StdD", vexil::kCalcLongPeriod, 26, 4), 1e7},
        {"BBnd 20", kind("BBnd", 1, 20), std::floor(std::sqrt(1.8e19 / 20.0))},
        // True ranges of whole prices up to 10^15 are taken as the largest of the three.
        {"ATRa 14", kind("ATRa", vexil::kCalcLongPeriod, 14), 1e15},
    };
    const auto storage = std::make_shared<vexil::ResultStorage>();
    struct Variant
    {
        double above;   // added to the row's size
        int32_t rough;  // the line of the half unit
    };
    for (const Row& row : rows)
        for (const Variant variant : {Variant{0.0, 3'000}, Variant{1.0, 3'000}, Variant{0.0, 1'700},
                                     Variant{0.0, 1'701}})
        {
            const double top = row.top + variant.above;
            SCOPED_TRACE(std::string(row.what) + " top " + std::to_string(top) + " rough " +
                         std::to_string(variant.rough));
            const CIndicatorData chart =
                WholeUnitChart(3'000, uint32_t(std::fmod(top, 1000.0)), top, variant.rough);
            ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*row.spec, chart, storage));
            ExpectAgreesWithExactWindows(*row.spec, chart, storage);
        }
}

// Lines whose High and Low often round to the same unit, and whose Close now and then
// lies outside them (by up to a few units), on a walk of a few units a line: where a kind that picks a line's
// extremes without rounding must still give ties to the field BPrice gives them to.
CIndicatorData NarrowLinesChart(int32_t count, uint32_t seed, double start = 1e6)
{
    CIndicatorData chart = Chart(count, seed, 0, 0);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-3.0, 3.0), spread(0.0, 0.9), place(-1.5, 2.5);
    double base = start;
    int32_t made = 0;   // every third line some units wide
    for (CQuoteLineRec& line : chart.series.GetLines().items)
    {
        base += step(random);
        const double reach = ++made % 3 == 0 ? 5.0 : 1.0;
        const double low = base - reach * spread(random), high = base + reach * spread(random);
        line.open = BPrice::FromScaled(base);
        line.high = BPrice::FromScaled(high);
        line.low = BPrice::FromScaled(low);
        line.close = BPrice::FromScaled(low + (high - low) * place(random));
    }
    return chart;
}

TEST(OnePassKindsTest, ExtremesOfNarrowLinesAgreeWithTheirKernels)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    const CIndicatorData chart = NarrowLinesChart(6'000, 12);
    std::mt19937 random(78);
    const char kinds[][5] = {"ZZag", "Para", "Stoc", "WilR", "WmAD", "OBVo"};
    for (const auto& name : kinds)
    {
        const auto storage = std::make_shared<vexil::ResultStorage>();
        int32_t tried = 0;
        for (const std::shared_ptr<CIndicatorSpec>& spec : Settings(FourCharCode(name), random))
        {
            SCOPED_TRACE(std::string(name) + " setting " + std::to_string(tried++));
            ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*spec, chart, storage));
        }
    }
    // Reversals of a few units, in points and in percent, so that a swing price a
    // fraction of a unit off moves the price a reversal must reach.
    const auto storage = std::make_shared<vexil::ResultStorage>();
    for (const int32_t unit : {vexil::kReversalPercent, vexil::kReversalPercent + 1})
        for (const double amount : {0.000025, 0.0000035, 0.000011})
        {
            SCOPED_TRACE("Zig Zag unit " + std::to_string(unit) + " amount " + std::to_string(amount));
            const CZigZagIndicatorSpec spec(BPrice::FromDouble(amount), unit, vexil::kHighLowHighsLows);
            ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(spec, chart, storage));
        }
}

// Beyond 2^53 scaled (a running total of volumes, say) prices are even whole numbers
// and a whole bound plus one is no double of its own: a swing price equal to the
// extreme so far must still extend the swing, and the reversals still be reached.
TEST(OnePassKindsTest, ZigZagBeyondExactWholeDoublesAgreesWithItsKernels)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    const CIndicatorData chart = NarrowLinesChart(2'000, 12, 9007199254740992.0 + 1e6);
    const auto storage = std::make_shared<vexil::ResultStorage>();
    for (const int32_t unit : {vexil::kReversalPercent, vexil::kReversalPercent + 1})
        for (const int32_t prices : {int32_t(vexil::kHighLowHighsLows), int32_t(vexil::kHighLowCloses)})
        {
            SCOPED_TRACE("Zig Zag unit " + std::to_string(unit) + " prices " + std::to_string(prices));
            const CZigZagIndicatorSpec spec(BPrice::FromDouble(0.000025), unit, prices);
            ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(spec, chart, storage));
        }
}

// TRIX goes on with copies of its averages and display step once every average has its
// seed: display types whose average is exponential or smoothed (taken over by the copy)
// or simple (never taken over), over charts whose leading missing values move the seeds
// later.
TEST(OnePassKindsTest, TrixAgreesOnceItsAveragesRun)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    CIndicatorData leadingGaps = Chart(400, 12, 0, 0);
    for (int32_t i = 0; i < 30; ++i)
        leadingGaps.series.GetLines().items[size_t(i)] = CQuoteLineRec();
    const std::vector<CIndicatorData> charts{Chart(3'000, 11, 5, 7), leadingGaps, Chart(40, 13, 0, 0)};
    const auto storage = std::make_shared<vexil::ResultStorage>();
    for (const int32_t display : {1, 3, 4})
        for (const int32_t type : {vexil::kMATypeSimple, vexil::kMATypeExponential, vexil::kMATypeSmoothed})
        {
            const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(FourCharCode("TRIX"));
            spec->calcParams.longs[vexil::kCalcLongDisplayType] = display;
            spec->calcParams.longs[vexil::kCalcLongMAType] = type;
            for (const CIndicatorData& chart : charts)
            {
                SCOPED_TRACE("display " + std::to_string(display) + " type " + std::to_string(type) + " lines " +
                             std::to_string(chart.GetCount()));
                ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*spec, chart, storage));
            }
        }
}

// Deviations of whole units take a block of lines at a time, with 64-bit spreads while
// no value of a window passes the narrow size (n sum(y^2) and sum(y)^2 below 2^63) and
// 128-bit ones otherwise. Charts flat at that size, with a stretch one unit or far above
// it and a half unit each placed at every line of a few blocks' reach, so that blocks
// begin, end and start over around them; against every window summed afresh, in both
// lane widths.
TEST(OnePassKindsTest, WholeUnitDeviationBlocksAgreeAroundTheNarrowSize)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    struct Row
    {
        const char* what;
        OSType code;
        int32_t periodIndex;
        int32_t n;
    };
    const auto storage = std::make_shared<vexil::ResultStorage>();
    for (const Row row : {Row{"StdD", FourCharCode("StdD"), vexil::kCalcLongPeriod, 26},
                          Row{"BBnd", FourCharCode("BBnd"), 1, 20}})
    {
        const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(row.code);
        spec->calcParams.longs[row.periodIndex] = row.n;
        const double narrow = std::floor(3037000499.0 / double(row.n));
        struct Raise
        {
            double by;
            int32_t lines;
        };
        // One unit and far above for a stretch; a half unit (where the general path takes
        // over) and a value beyond any integer sum for a line.
        for (const Raise raise : {Raise{1.0, 30}, Raise{1e6, 30}, Raise{-0.5, 1}, Raise{1e13, 1}})
            for (int32_t at = 60; at < 200; ++at)
            {
                SCOPED_TRACE(std::string(row.what) + " by " + std::to_string(raise.by) + " at " + std::to_string(at));
                // Every other chart in the baseline two-lane form.
                std::optional<vexil::kernel::BaselineLanesScope> baseline;
                if (at % 2 == 1)
                    baseline.emplace();
                CIndicatorData chart = Chart(260, 5, 0, 0);
                auto& lines = chart.series.GetLines().items;
                for (size_t i = 0; i < lines.size(); ++i)
                {
                    const bool raised = i >= size_t(at) && i < size_t(at + raise.lines);
                    lines[i].close = BPrice::FromScaled(narrow + (raised ? raise.by : 0.0));
                }
                CIndicatorData expected;
                {
                    vexil::kernel::ExactWindowsScope summedAfresh;
                    expected = spec->Clone()->Calculate(chart, nullptr);
                }
                const std::shared_ptr<CIndicatorSpec> onePass = spec->Clone();
                onePass->resultStorage = storage;
                ASSERT_EQ(vexil::test::FirstDifference(expected, onePass->Calculate(chart, nullptr)), "");
            }
    }
}

// CCI reads 0 on a line whose price lies within half a unit of its average while the
// mean distance does not round to 0: lines 100 units above, below and about at a level,
// over windows of a whole number of such rounds, the last a few tenths of a unit off.
TEST(OnePassKindsTest, ChannelReadsZeroWhereOnlyTheDistanceRoundsToZero)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(FourCharCode("CCIn"));
    spec->calcParams.longs[vexil::kCalcLongPeriod] = 12;
    const auto storage = std::make_shared<vexil::ResultStorage>();
    for (const double off : {0.0, 0.3, 1.6})
    {
        SCOPED_TRACE("off " + std::to_string(off));
        CIndicatorData chart = Chart(300, 3, 0, 0);
        int32_t place = 0;
        for (CQuoteLineRec& line : chart.series.GetLines().items)
        {
            const double swing[] = {100.0, -100.0, off};
            const BPrice price = BPrice::FromScaled(1e7 + swing[place++ % 3]);
            line.open = line.high = line.low = line.close = price;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*spec, chart, storage));
    }
}

// A window average pushed a block at a time gives the very doubles of one push at a
// time: through large values and NaN (summed in full), their leaving, and fresh sums.
TEST(OnePassKindsTest, WindowAveragePushedInBlocksIsPushedOneByOne)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<double> value(0.0, 1e6);
    std::vector<double> values(5'000);
    for (double& v : values)
        v = value(random);
    values[700] = 2e12;
    values[2'000] = std::numeric_limits<double>::quiet_NaN();
    for (size_t i = 3'000; i < 3'040; ++i)
        values[i] = 1e13 + double(i);
    for (const int64_t n : {2, 14, 100})
        for (const int64_t block : {1, 7, 64})
        {
            SCOPED_TRACE("n " + std::to_string(n) + " block " + std::to_string(block));
            vexil::kinds::WindowAverage single(n), blocked(n);
            std::vector<double> expected(values.size()), actual(values.size());
            for (size_t i = 0; i < values.size(); ++i)
                expected[i] = single.Push(values[i]);
            for (size_t i = 0; i < values.size(); i += size_t(block))
                blocked.PushBlock(values.data() + i, std::min<int64_t>(block, int64_t(values.size() - i)),
                                  actual.data() + i);
            for (size_t i = 0; i < values.size(); ++i)
                ASSERT_EQ(std::memcmp(&expected[i], &actual[i], sizeof(double)), 0) << i;
        }
}

// The kinds that take blocks of lines in packed steps agree with their kernels in the
// baseline two-lane form too (the form of processors without AVX): a random chart, and
// charts of whole units with a half unit late in them, small enough for the deviation's
// 64-bit spreads and too large for them.
TEST(OnePassKindsTest, PackedStepsAgreeInTheBaselineForm)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    vexil::kernel::BaselineLanesScope baseline;
    const std::vector<CIndicatorData> charts{Chart(3'000, 11, 5, 7), WholeUnitChart(3'000, 4, 1e8, 1'700),
                                             WholeUnitChart(3'000, 4, 5e8, 1'700)};
    const auto storage = std::make_shared<vexil::ResultStorage>();
    for (const OSType code : {FourCharCode("StdD"), FourCharCode("BBnd"), FourCharCode("CCIn")})
    {
        const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(code);
        for (const CIndicatorData& chart : charts)
        {
            SCOPED_TRACE("kind " + std::to_string(code) + " lines " + std::to_string(chart.GetCount()));
            ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*spec, chart, storage));
        }
    }
}

} // namespace

// The kinds that work out two lines at a time, over ranges starting and ending on
// either line of a pair and on either side of a 16-byte boundary of the result lines,
// with a missing Close in either lane of a pair (and lines whose Close rounds to 0 but
// is not 0), with and without result storage: every line as the kernels make it. The
// volume indexes beside them, over Volumes that move by fractions of a unit.
TEST(OnePassKindsTest, KindsWorkingOutLinePairsAgreeOnEitherLaneAndEnd)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    CIndicatorData chart = Chart(41, 12, 0, 0);
    auto& lines = chart.series.GetLines().items;
    for (const size_t missing : {5u, 10u, 11u, 22u})
        lines[missing].close = BPrice();
    lines[17].close = BPrice::FromScaled(0.4);
    lines[30].close = BPrice::FromScaled(-0.5);
    // Volumes that move by less than a unit either way, at and near the rounding edge,
    // for the volume indexes.
    const double moves[] = {-0.5, -0.4999999999, -0.5000000001, 0.5, 0.4999999999, -0.4, 0.0, -3.0, 2.0};
    double volume = 5e8;
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].volume = BPrice::FromScaled(volume += moves[i % std::size(moves)]);
    struct PairedKind
    {
        char code[5];
        int32_t unit;   // Performance's unit (long 0); 0: the defaults
    };
    for (const PairedKind& kind : {PairedKind{"Perf", 0}, PairedKind{"Perf", 1}, PairedKind{"Perf", 2}, PairedKind{"ROCh", 0},
                                   PairedKind{"PVTr", 0}, PairedKind{"WmAD", 0}, PairedKind{"OBVo", 0},
                                   PairedKind{"NVIn", 0}, PairedKind{"PVIn", 0}})
    {
        const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(FourCharCode(kind.code));
        if (kind.unit != 0)
        {
            spec->calcParams.longs[0] = kind.unit;
            spec->calcParams.dates[0] = BDate(lines[8].date);   // an anchor inside every range
        }
        const auto storage = std::make_shared<vexil::ResultStorage>();
        for (const bool zeroIsMissing : {true, false})
            for (int32_t front = 0; front < 4; ++front)
                for (int32_t back = 0; back < 2; ++back)
                {
                    SCOPED_TRACE(std::string(kind.code) + " unit " + std::to_string(kind.unit) + " zeros missing " +
                                 std::to_string(zeroIsMissing) + " range " + std::to_string(front) + ".." +
                                 std::to_string(40 - back));
                    CIndicatorData cut = chart;
                    cut.first = front;
                    cut.last = 40 - back;
                    cut.zeroIsMissing = zeroIsMissing;
                    ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*spec, cut, storage));
                    ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*spec, cut, nullptr));
                }
    }
}

// The pair forms of the rounding tests and selections give, lane by lane, what their
// scalar forms give: at the rounding edges, for -0, a near tie's bound and NaN, with
// the other lane holding any other of these values.
TEST(OnePassKindsTest, PairTestsAgreeLaneByLaneWithTheirScalarForms)
{
    using namespace vexil::kinds;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.0, -0.0, 0.4999999999999999, 0.5, -0.5, -0.5000000000000001, 1.0, -1.0, 3.999, 4.0, -4.0,
                             nan};
    for (const double a : values)
        for (const double b : values)
        {
            SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
            const Pair pair{a, b};
            const PairMask zero = PairRoundsToZero(pair), near = PairNearTie(pair, Pair{0.0, 0.0});
            const Pair signedByMove = PairSignedByMove(pair, Pair{7.0, 9.0});
            const Pair selected = PairSelect(PairMask(pair < 0.5), Pair{1.0, 2.0}, Pair{3.0, 4.0});
            for (const int lane : {0, 1})
            {
                const double value = lane == 0 ? a : b;
                EXPECT_EQ(zero[lane] != 0, RoundsToZero(value)) << lane;
                EXPECT_EQ(near[lane] != 0, NearTie(value, 0.0)) << lane;
                EXPECT_EQ(signedByMove[lane], SignedByMove(value, lane == 0 ? 7.0 : 9.0)) << lane;
                EXPECT_EQ(selected[lane], value < 0.5 ? 1.0 + lane : 3.0 + lane) << lane;
            }
        }
}

// The window kinds over charts of up to three lines, and over a short chart of whole
// units with one odd value placed on an even line and on an odd one (so a two-line
// step meets it in either lane), with the range starting on either, over windows of
// 2, 3 and one longer than the chart: NaN, both infinities, -0, 0, half a unit, and
// whole values at the sizes where the integer and packed paths hand over.
TEST(OnePassKindsTest, WindowKindsAgreeAroundOneOddValueInEitherLane)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    const double inf = std::numeric_limits<double>::infinity();
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, -0.0, 0.0, 1e6 + 0.5, 1e12, -1e12,
                          2251799813685248.0 /* 2^51 */, 1e15, 1e15 + 2.0, 3037000499.0};
    struct WindowKind
    {
        char code[5];
        int32_t periods[2];   // the longs that take the window (-1: none)
    };
    const WindowKind kinds[] = {{"ATRa", {0, -1}}, {"DPOs", {0, -1}}, {"LRFo", {0, -1}}, {"StdD", {0, -1}},
                                {"BBnd", {1, -1}}, {"CCIn", {0, -1}}, {"ADXR", {0, 1}},  {"EOMv", {0, -1}}};
    const auto storage = std::make_shared<vexil::ResultStorage>();
    const auto check = [&](const CIndicatorSpec& spec, const std::string& what) {
        for (int32_t count = 0; count <= 3; ++count)
        {
            SCOPED_TRACE(what + " over " + std::to_string(count) + " lines");
            ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(spec, WholeUnitChart(count, 3, 1e6, count), storage));
        }
        for (const double value : odd)
            for (const size_t line : {36u, 37u})
            {
                CIndicatorData chart = WholeUnitChart(60, 3, 1e6, 60);
                CQuoteLineRec& at = chart.series.GetLines().items[line];
                at.high = at.low = at.close = at.volume = BPrice::FromScaled(value);
                for (const bool zeroIsMissing : {false, true})
                    for (const int32_t front : {0, 1})
                    {
                        SCOPED_TRACE(what + " value " + std::to_string(value) + " on line " + std::to_string(line) +
                                     " zeros missing " + std::to_string(zeroIsMissing) + " from " +
                                     std::to_string(front));
                        chart.first = front;
                        chart.zeroIsMissing = zeroIsMissing;
                        ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(spec, chart, storage));
                    }
            }
    };
    for (const int32_t period : {2, 3, 70})
    {
        for (const int32_t type : {vexil::kMATypeSimple, vexil::kMATypeWeighted})
            check(CMovingAverageIndicatorSpec(period, type, vexil::kPriceFieldClose),
                  "MovA type " + std::to_string(type) + " period " + std::to_string(period));
        for (const WindowKind& kind : kinds)
        {
            const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(FourCharCode(kind.code));
            for (const int32_t index : kind.periods)
                if (index >= 0)
                    spec->calcParams.longs[index] = period;
            check(*spec, std::string(kind.code) + " period " + std::to_string(period));
        }
    }
}

// ATR's whole-unit loop works out the true ranges of two lines side by side while their
// Highs, Lows and previous Closes are whole units above 0 and at most half the
// average's integer bound (10^12 - 1 for 14 lines). Prices up to top, at that half and
// one unit above it, either all above 0 or swinging down to about -top, so that ranges
// reach twice top, with a half unit in a Close or a High, a 0 in a Close or a Low, or a
// Low of one unit, on an even or an odd line (either lane of a pair, and either place
// of the previous Close), against the stepwise kernels and against every window summed
// afresh.
TEST(OnePassKindsTest, TrueRangePairsAroundHalfTheAverageBoundAgreeWithTheExactMethod)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(FourCharCode("ATRa"));
    spec->calcParams.longs[vexil::kCalcLongPeriod] = 14;
    const auto storage = std::make_shared<vexil::ResultStorage>();
    const double half = std::floor((1e12 - 1.0) / 2.0);
    struct Odd
    {
        const char* what;
        double value;
        BPrice CQuoteLineRec::*field;
    };
    const Odd odds[] = {{"none", 0.0, nullptr},
                        {"half unit Close", 123.5, &CQuoteLineRec::close},
                        {"zero Close", 0.0, &CQuoteLineRec::close},
                        {"half unit High", half - 0.5, &CQuoteLineRec::high},
                        {"zero Low", 0.0, &CQuoteLineRec::low},
                        {"one unit Low", 1.0, &CQuoteLineRec::low}};
    for (const bool swings : {true, false})
        for (const double top : {half, half + 1.0})
            for (const Odd& odd : odds)
                for (const size_t line : {41u, 42u})
                {
                    SCOPED_TRACE(std::string(swings ? "swinging " : "above 0 ") + std::to_string(top) + " " +
                                 odd.what + " on line " + std::to_string(line));
                    CIndicatorData chart = Chart(120, 5, 0, 0);
                    auto& lines = chart.series.GetLines().items;
                    for (size_t i = 0; i < lines.size(); ++i)
                    {
                        CQuoteLineRec& at = lines[i];
                        at.high = BPrice::FromScaled(top - double(i * 7 % 13));
                        const double low = swings ? -(top - double(i * 5 % 11)) : 1.0 + double(i * 5 % 11);
                        at.low = BPrice::FromScaled(low);
                        at.close = i % 3 == 0   ? at.high
                                   : i % 3 == 1 ? at.low
                                                : BPrice::FromScaled(double(i * 31 % 1000));
                    }
                    if (odd.field)
                        lines[line].*odd.field = BPrice::FromScaled(odd.value);
                    ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*spec, chart, storage));
                    ExpectAgreesWithExactWindows(*spec, chart, storage);
                }
}

// A High at the average's integer bound, above half of it, makes a range above the
// bound and large (10^12 and up), whose windows are summed afresh. Its pair of lines
// must not slide as whole units: the average, never told of that large range, would
// later count it out while another large one (here infinite) is still in the window,
// and slide its running sum over that one into NaN.
TEST(OnePassKindsTest, TrueRangeAboveTheAverageBoundIsCountedAsLarge)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    const std::shared_ptr<CIndicatorSpec> spec = vexil::test::NewKindSpec(FourCharCode("ATRa"));
    spec->calcParams.longs[vexil::kCalcLongPeriod] = 14;
    const auto storage = std::make_shared<vexil::ResultStorage>();
    const double bound = 1e12 - 1.0;
    const double half = std::floor(bound / 2.0);
    for (const size_t line : {41u, 42u})
    {
        SCOPED_TRACE("High at the bound on line " + std::to_string(line));
        CIndicatorData chart = Chart(120, 5, 0, 0);
        auto& lines = chart.series.GetLines().items;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            CQuoteLineRec& at = lines[i];
            at.high = BPrice::FromScaled(half - double(i * 7 % 13));
            at.low = BPrice::FromScaled(-(half - double(i * 5 % 11)));
            at.close = BPrice::FromScaled(double(i * 31 % 1000));
        }
        lines[line].high = BPrice::FromScaled(bound);
        lines[line + 9].high = BPrice::FromScaled(std::numeric_limits<double>::infinity());
        ASSERT_NO_FATAL_FAILURE(ExpectOnePassAgrees(*spec, chart, storage));
        ExpectAgreesWithExactWindows(*spec, chart, storage);
    }
}
