/*
 * Feeds short hand-worked series to the built-in functions that look along the bars and compares
 * both the values and the valid range with tables. The tables that pair a series with a length or
 * offset share one runner, which builds a new call for each case so that no case sees another's
 * series. The peak and trough tests instead go through a registered indicator kind, a fake with
 * fixed turning points that leaves the parameters it was given in a global for the test to check.
 */
#include "formula/BuiltinFamilies.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/formula/SeriesFunctionTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// A length far beyond any series; its whole-bar form saturates at the int32 limits.
constexpr double kHuge = 1e15;

// One call on two series. `expected` holds a value for each bar, then the first and last valid
// bar; an empty range has its first bar past its last, as in {{0, 0}, 2, 1}.
struct PairCase
{
    std::string name;
    // Passed through to the family. The lambdas for reference and summation ignore it, so their
    // tables put 0 here.
    int32_t id;
    SeriesArg s;
    SeriesArg n;
    SeriesOut expected;
};

using PairFamily = void (*)(int32_t, const ParamList&, OutRec&, SeriesStore&);

// Adds s before n, the order in which the families take their parameters.
void RunPairCases(const std::vector<PairCase>& cases, PairFamily family)
{
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltinCall call;
        call.AddSeries(c.s);
        call.AddSeries(c.n);
        OutRec out;
        family(c.id, call.params, out, call.store);
        ExpectSeries(out, c.expected);
    }
}

// Bar t takes s at bar t + n. Offset -1 therefore leaves 0 on bar 0 and starts the range at 1;
// when s itself is valid only from bar 1, the range starts at 2. A huge offset does not narrow the
// range: it stays 0 to 4 and holds zeros.
TEST(LookBackFunctions, Reference)
{
    const SeriesArg s = Whole({1, 2, 3, 4, 5});
    RunPairCases(
        {
            {"minus one reads the bar before", 0, s, Whole({-1, -1, -1, -1, -1}), {{0, 1, 2, 3, 4}, 1, 4}},
            {"fraction truncates toward zero", 0, s, Whole({-1.9, -1.9, -1.9, -1.9, -1.9}), {{0, 1, 2, 3, 4}, 1, 4}},
            {"zero is s itself", 0, s, Whole({0, 0, 0, 0, 0}), {{1, 2, 3, 4, 5}, 0, 4}},
            {"plus one reads the bar after", 0, s, Whole({1, 1, 1, 1, 1}), {{2, 3, 4, 5, 0}, 0, 3}},
            {"source outside s's range", 0, Ranged({1, 2, 3, 4, 5}, 1, 4), Whole({-1, -1, -1, -1, -1}),
             {{0, 0, 2, 3, 4}, 2, 4}},
            {"huge offset writes nothing", 0, s, Whole({kHuge, -kHuge, kHuge, -kHuge, kHuge}), {{0, 0, 0, 0, 0}, 0, 4}},
            {"absent series", 0, kAbsent, Whole({0, 0}), {{0, 0}, 0, 1}},
            {"absent offset", 0, s, kAbsent, {{}, 0, 0}},
        },
        [](int32_t, const ParamList& p, OutRec& out, SeriesStore& store) { CallReference(p, out, store); });
}

// With a constant length the first valid bar is s's first + length - 1: 1 + 2 - 1 = 2 for the
// ranged case, and 2147483647 - 1 for the huge one, which must not wrap. A varying length is
// judged bar by bar. With {3, 1, 5, 2, 2}, bars 0 and 2 lack bars and get 0, bar 1 sums itself,
// and bars 3 and 4 give 3 + 4 = 7 and 4 + 5 = 9. The range runs from the first window that fits to
// the last, so bar 2 holds 0 inside it.
TEST(LookBackFunctions, Summation)
{
    const SeriesArg s = Whole({1, 2, 3, 4, 5});
    RunPairCases(
        {
            {"three", 0, s, Whole({3, 3, 3, 3, 3}), {{0, 0, 6, 9, 12}, 2, 4}},
            {"one is s", 0, s, Whole({1, 1, 1, 1, 1}), {{1, 2, 3, 4, 5}, 0, 4}},
            {"zero gives zeros over the range", 0, s, Whole({0, 0, 0, 0, 0}), {{0, 0, 0, 0, 0}, 0, 4}},
            {"starts at the common range", 0, Ranged({1, 2, 3, 4, 5}, 1, 4), Whole({2, 2, 2, 2, 2}),
             {{0, 0, 5, 7, 9}, 2, 4}},
            {"fewer bars than the length", 0, Whole({1, 2}), Whole({3, 3}), {{0, 0}, 2, 1}},
            {"huge constant length", 0, s, Whole({kHuge, kHuge, kHuge, kHuge, kHuge}),
             {{0, 0, 0, 0, 0}, 2147483646, 4}},
            {"variable, zero and negative valid", 0, s, Whole({1, 2, 0, -1, 3}), {{1, 3, 0, 0, 12}, 0, 4}},
            {"variable, windows before the range", 0, s, Whole({3, 1, 5, 2, 2}), {{0, 2, 0, 7, 9}, 1, 4}},
            {"variable, huge lengths", 0, Whole({1, 2, 3}), Whole({kHuge, 2, kHuge}), {{0, 3, 0}, 1, 1}},
            {"variable, no valid bar", 0, Whole({1, 2, 3}), Whole({5, 6, 7}), {{0, 0, 0}, 3, 2}},
        },
        [](int32_t, const ParamList& p, OutRec& out, SeriesStore& store) { CallSummation(p, out, store); });
}

// With length 3, bar 2 sees 5, 7, 7 and bar 3 sees 7, 7, 6; the seven at bar 1 wins both times, so
// the bars-ago form gives 1, then 2. A negative length makes its bar invalid here, whereas in the
// summation table it counts as valid; length 0 is valid in both and gives 0.
TEST(LookBackFunctions, HighestLowest)
{
    const SeriesArg s = Whole({5, 7, 7, 6});
    const SeriesArg three = Whole({3, 3, 3, 3});
    RunPairCases(
        {
            {"highest", kKeywordHighest, s, three, {{0, 0, 7, 7}, 2, 3}},
            {"highest bars ago keeps the older seven", kKeywordHighestBarsAgo, s, three, {{0, 0, 1, 2}, 2, 3}},
            {"lowest", kKeywordLowest, s, three, {{0, 0, 5, 6}, 2, 3}},
            {"lowest bars ago", kKeywordLowestBarsAgo, s, three, {{0, 0, 2, 0}, 2, 3}},
            {"length zero is valid and zero", kKeywordLowest, s, Whole({1, 0, 1, 1}), {{5, 0, 7, 6}, 0, 3}},
            {"negative length leaves the range", kKeywordLowest, s, Whole({1, 1, 1, -1}), {{5, 7, 7, 0}, 0, 2}},
            {"no valid bar", kKeywordHighest, s, Whole({-1, -1, -1, -1}), {{0, 0, 0, 0}, 4, 3}},
            // Windows of three over six bars: equal highs in a window's older and
            // newer bars, and two equal newer ones, each keep the oldest.
            {"ties across a window keep the oldest", kKeywordHighestBarsAgo, Whole({1, 7, 3, 7, 7, 9}),
             Whole({3, 3, 3, 3, 3, 3}), {{0, 0, 1, 2, 1, 0}, 2, 5}},
        },
        CallHighestLowest);
}

TEST(LookBackFunctions, AnExtremeTiedAtWholeUnitsIsTheOldestBarsOwnValue)
{
    // Windows of three; the tied values round to one whole unit but differ in
    // their bits, so only the oldest bar's own value is right.
    struct Case
    {
        const char* what;
        int32_t id;
        std::vector<double> values;
        std::vector<double> expected;   // from the third bar on
    };
    // In the highest row, bar 3 sees 7.000001, 3, 7.000004 and must answer 7.000001 although the
    // newest value is slightly larger. Bar 4 no longer sees bar 1 and answers 7.000004, the older
    // of the two ties left.
    const Case cases[] = {
        {"highest", kKeywordHighest, {1, 7.000001, 3, 7.000004, 7.000002, 9}, {7.000001, 7.000001, 7.000004, 9}},
        {"lowest", kKeywordLowest, {9, 2.000001, 5, 2.000004, 2.000002, 1}, {2.000001, 2.000001, 2.000004, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuiltinCall call;
        call.AddSeries(Whole(c.values));
        call.AddSeries(Whole(std::vector<double>(c.values.size(), 3)));
        OutRec out;
        CallHighestLowest(c.id, call.params, out, call.store);
        ASSERT_EQ(out.GetCount(), 6);
        // The first full window of three ends at bar 2, hence the shift. Raw scaled values are
        // compared, because values rounded to whole units would match for any of the tied bars.
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(out[int32_t(k + 2)].GetScaled(), BPrice::FromDouble(c.expected[k]).GetScaled()) << "bar " << k + 2;
    }
}

// Change is s[t] - s[t - n], and slope divides that by n: bar 4 of the four-bar case gives (11 -
// 1) / 4 = 2.5. A negative gap looks ahead and keeps its sign in the division, so with -2 bar 0
// gives (1 - 4) / -2 = 1.5 and the range loses its last two bars instead of its first.
TEST(LookBackFunctions, ChangeSlope)
{
    const SeriesArg s = Whole({1, 2, 4, 7, 11});
    RunPairCases(
        {
            {"change over one bar", kKeywordChange, s, Whole({1, 1, 1, 1, 1}), {{0, 1, 2, 3, 4}, 1, 4}},
            {"slope over four bars", kKeywordSlope, Whole({1, 2, 4, 7, 11, 16}), Whole({4, 4, 4, 4, 4, 4}),
             {{0, 0, 0, 0, 2.5, 3.5}, 4, 5}},
            {"slope with a negative gap", kKeywordSlope, s, Whole({-2, -2, -2, -2, -2}), {{1.5, 2.5, 3.5, 0, 0}, 0, 2}},
            {"rising is 0 on an equal bar", kKeywordIsRising, Whole({1, 2, 2, 3}), Whole({1, 1, 1, 1}),
             {{0, 1, 0, 1}, 1, 3}},
            {"falling", kKeywordIsFalling, Whole({3, 2, 2, 1}), Whole({1, 1, 1, 1}), {{0, 1, 0, 1}, 1, 3}},
            {"minus one compares with the next bar", kKeywordChange, s, Whole({-1, -1, -1, -1, -1}),
             {{-1, -2, -3, -4, 0}, 0, 3}},
            {"zero gap is valid and zero", kKeywordChange, s, Whole({0, 0, 0, 0, 0}), {{0, 0, 0, 0, 0}, 0, 4}},
            {"huge negative gap", kKeywordChange, s, Whole({-kHuge, -kHuge, -kHuge, -kHuge, -kHuge}),
             {{0, 0, 0, 0, 0}, 5, 4}},
        },
        CallChangeSlope);
}

// A stand-in for the zig-zag kind: peaks at bars 1 and 5, troughs at 3 and 7, and
// the calculation parameters it was handed.
std::optional<IndicatorParamBlock> gZigZagParams;

// Marks peaks with +1 and troughs with -1 in the volume field of its output. The bars are fixed
// whatever the input holds, so the input needs at least eight lines or the write to bar 7 runs
// past the end.
class FakeZigZag : public CIndicatorSpec
{
public:
    CIndicatorData Calculate(const CIndicatorData& input, BMPTask*) override
    {
        gZigZagParams = calcParams;
        CIndicatorData out = input.MakeOutputSeries();
        auto& lines = out.series.GetLines().items;
        for (int32_t bar : {1, 5})
            lines[size_t(bar)].volume = BPrice::FromDouble(1);
        for (int32_t bar : {3, 7})
            lines[size_t(bar)].volume = BPrice::FromDouble(-1);
        return out;
    }
};

struct PeakCase
{
    std::string name;
    int32_t id;
    // Counts turning points backwards from the current bar, 1 being the latest. It is not among
    // the parameters the zig-zag kind receives; x, unit and prices are.
    double n;
    double x;
    int32_t unit;
    // Also picks the field reported: 1 is the close, 2 the high for a peak or the low for a
    // trough.
    int32_t prices;
    std::vector<double> expected;
};

// Each number names its field and bar: highs are 100 + bar, lows 50 + bar and closes 75 + bar, so
// an expected 101 can only be the high of bar 1.
CIndicatorData PeakInput()
{
    std::vector<Prices> rows;
    for (int i = 0; i < 9; ++i)
        rows.push_back(Prices{0, 100.0 + i, 50.0 + i, 75.0 + i, 0, 0});
    return MakeData(rows);
}

// A bar with too few turning points behind it gets 0 yet stays in the range, which is 0 to 8 in
// every case. The second peak exists only from bar 5 on, where it is bar 1, so its high 101 starts
// there and its distance starts at 5 - 1 = 4.
TEST(LookBackFunctions, PeakTrough)
{
    ScopedTestEnvironment environment;
    IndicatorKindEntry entry;
    entry.typeCode = FourCharCode("ZZag");
    // Both factories return a blank fake and ignore their argument, so what it records is what was
    // set on it before Calculate ran.
    entry.create = [](const CIndicatorIdentityRec&) { return std::make_shared<FakeZigZag>(); };
    entry.copy = [](const CIndicatorSpec&) { return std::make_shared<FakeZigZag>(); };
    RegisterIndicatorKind(entry);

    const std::vector<PeakCase> cases = {
        {"second peak's high", kKeywordPeakValue, 2, 5, 1, 2, {0, 0, 0, 0, 0, 101, 101, 101, 101}},
        {"last peak's close", kKeywordPeakValue, 1, 5, 1, 1, {0, 76, 76, 76, 76, 80, 80, 80, 80}},
        {"last trough's low", kKeywordTroughValue, 1, 5, 1, 2, {0, 0, 0, 53, 53, 53, 53, 57, 57}},
        {"bars since the second peak", kKeywordPeakBarsAgo, 2, 5, 1, 2, {0, 0, 0, 0, 0, 4, 5, 6, 7}},
        {"bars since the last trough in points", kKeywordTroughBarsAgo, 1, 5, 2, 1, {0, 0, 0, 0, 1, 2, 3, 0, 1}},
    };
    for (const PeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltinCall call;
        call.AddConstant(c.n);
        call.AddConstant(c.x);
        call.AddChoice(7, c.unit);
        call.AddChoice(8, c.prices);
        // Without this, a call that never ran the kind would pass on the parameters left by the
        // case before.
        gZigZagParams.reset();
        OutRec out;
        CallPeakTrough(PeakInput(), c.id, call.params, out, call.konst, nullptr);
        ExpectSeries(out, {c.expected, 0, 8});
        ASSERT_TRUE(gZigZagParams.has_value());
        EXPECT_EQ(gZigZagParams->prices.items, std::vector<BPrice>{BPrice::FromDouble(c.x)});
        EXPECT_EQ(gZigZagParams->longs.items, (std::vector<int32_t>{c.unit, c.prices}));
    }
}

// Registers no kind in its own environment, so the lookup finds nothing; the result must still be
// nine zeros with the whole range valid, not an error or an empty series.
TEST(LookBackFunctions, PeakTroughWithoutZigZagKindGivesZeros)
{
    ScopedTestEnvironment environment;
    BuiltinCall call;
    call.AddConstant(1);
    call.AddConstant(5);
    call.AddChoice(7, 1);
    call.AddChoice(8, 2);
    OutRec out;
    CallPeakTrough(PeakInput(), kKeywordPeakValue, call.params, out, call.konst, nullptr);
    ExpectSeries(out, {std::vector<double>(9, 0.0), 0, 8});
}

} // namespace
} // namespace vexil::test
