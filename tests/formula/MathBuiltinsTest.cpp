/*
 * Checks the one-line arithmetic functions and the two windowed ones, midpoint and variance, by
 * calling them through their numeric ids. Arguments are first put into the fixture's constant or
 * series store, and the ids returned are written into the parsed parameter list before the call.
 * Results are compared after rounding to whole units, so the tables can state decimals such as
 * 0.66667. Besides the arithmetic, the tests fix which lines get a value and what range the result
 * reports.
 */
#include "formula/BuiltinFamilies.h"

#include "formula/KeywordParams.h"
#include "quotes/CQuoteLineRec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A decimal text as formulas read it: the exact decimal scaled and rounded once.
BPrice Price(const char* text)
{
    return BPrice::ParseBytes(text, '.', 0);
}

// Daily lines whose closes are the given values, whole range valid.
CIndicatorData MakeInput(const std::vector<const char*>& closes)
{
    CIndicatorData data;
    auto& lines = data.series.GetLines().items;
    for (size_t i = 0; i < closes.size(); ++i) {
        CQuoteLineRec line;
        // One day apart in seconds, to agree with the daily periodicity set below. The sum must
        // stay within 32 bits, which leaves room for about 12,000 lines.
        line.date = 3250000000u + uint32_t(i) * 86400u;
        line.close = Price(closes[i]);
        lines.push_back(line);
    }
    data.SetWholeSeries(vexil::kPeriodicityDaily);
    return data;
}

class MathBuiltinsTest : public ::testing::Test
{
protected:
    // The parsed list of function `id` with its value ids pointing at `ids`.
    CVoskKeywordParamList Params(int32_t id, const std::vector<int32_t>& ids)
    {
        CVoskKeywordParamList list;
        BuildKeywordParams(list, id);
        EXPECT_EQ(list.GetCount(), int32_t(ids.size())) << id;
        // Bounded by both counts, so a wrong number of ids is reported by the check above instead
        // of reading past the end of either list.
        for (int32_t i = 0; i < list.GetCount() && i < int32_t(ids.size()); ++i)
            list[i].valueId = ids[size_t(i)];
        return list;
    }
    int32_t Series(const CIndicatorData& input, const char* value)
    {
        return AddConstantSeries(store, Price(value), input);
    }

    // GoogleTest builds a new fixture for each test, but inside one test the stores keep growing
    // and `out` is reused, so every call has to overwrite the result of the one before.
    KonstStore konst;
    SeriesStore store;
    OutRec out;
};

TEST_F(MathBuiltinsTest, RulesOnEveryLine)
{
    // Tells which store the second argument goes into. Mixing up the last two would hand the
    // function an id from the wrong store.
    enum class Second
    {
        None,
        Series,
        Constant,
    };
    struct Case
    {
        int32_t id;
        const char* x;
        Second kind;
        const char* second;
        const char* expected;
    };
    const char* divideByZero = "99999999999999"; // the division-by-zero value, plain
    // Rounding down goes toward minus infinity, not zero: -10.3 has floor -11 and fraction -10.3 -
    // (-11) = 0.7. A negative decimals count works left of the point, so 654.321 at -1 gives 650
    // or, upward, 660. For functions 69 and 70 the second argument divides the unit: 4 means
    // quarters, so 10.1 lies between 10 and 10.25. The remainder takes the sign of the dividend,
    // the root ignores the sign, and angles are in degrees.
    const Case cases[] = {
        {68, "-10.7", Second::None, "", "10.7"},
        {71, "10.3", Second::None, "", "0.3"},
        {71, "-10.3", Second::None, "", "0.7"},
        {72, "10.3", Second::None, "", "10"},
        {72, "-10.3", Second::None, "", "-11"},
        {79, "654.321", Second::Constant, "1", "654.3"},
        {79, "654.321", Second::Constant, "-1", "650"},
        {79, "654.35", Second::Constant, "1", "654.4"},
        {78, "654.321", Second::Constant, "1", "654.4"},
        {78, "654.321", Second::Constant, "-1", "660"},
        {78, "654.3", Second::Constant, "1", "654.4"}, // an exact step still steps up
        {108, "456.789", Second::Constant, "1", "456.7"},
        {108, "456.789", Second::Constant, "-1", "450"},
        {108, "-456.789", Second::Constant, "0", "-457"},
        {70, "10.1", Second::Constant, "4", "10"},
        {69, "10.1", Second::Constant, "4", "10.25"},
        {69, "10", Second::Constant, "1", "11"},
        {70, "10.1", Second::Constant, "0", divideByZero},
        {76, "10.7", Second::Series, "3", "1.7"},
        {76, "-10.7", Second::Series, "3", "-1.7"},
        // Past 2^53 scaled units: the exact remainders of the stored values.
        {71, "123456789012345678", Second::None, "", "0.4144"},
        {71, "-123456789012345678", Second::None, "", "0.5856"},
        {71, "98765432109876.54321", Second::None, "", "0.55168"},
        {71, "-98765432109876.54321", Second::None, "", "0.44832"},
        {71, "-0.00001", Second::None, "", "0.99999"},
        {71, "99999999999999999", Second::None, "", "0"},
        {76, "300000000000000000", Second::Series, "7", "1"},
        {76, "-300000000000000000", Second::Series, "7", "-1"},
        {76, "100000000000000000", Second::Series, "0.3", "0.1"},
        {76, "98765432109876.54321", Second::Series, "-12.34567", "3.266"},
        {77, "8", Second::Constant, "2", "64"},
        {80, "-16", Second::None, "", "4"},
        {85, "0", Second::None, "", "0"},
        {85, "-5", Second::None, "", "0"},
        {85, "0.000001", Second::None, "", "0"},
        {85, "10", Second::None, "", "2.30259"},
        {84, "1", Second::None, "", "2.71828"},
        {82, "1", Second::Series, "1", "45"},
        {82, "1", Second::Series, "-1", "135"},
        {82, "-1", Second::Series, "-1", "-135"},
        {83, "60", Second::None, "", "0.5"},
        {86, "90", Second::None, "", "1"},
        {73, "5", Second::Series, "7", "7"},
        {75, "5", Second::Series, "7", "5"},
        // Results that would be infinite or not a number stay finite.
        {77, "0", Second::Constant, "-1", divideByZero},
        {76, "5", Second::Series, "0", "0"},
        {77, "-8", Second::Constant, "0.5", "0"},
        {84, "100000", Second::None, "", divideByZero},
    };
    // The arguments are constant series, so all three lines must agree although the closes differ;
    // a result that picked up anything from the closes would fail.
    const CIndicatorData input = MakeInput({"1", "2", "3"});
    for (const Case& c : cases) {
        std::vector<int32_t> ids = {Series(input, c.x)};
        if (c.kind == Second::Series)
            ids.push_back(Series(input, c.second));
        else if (c.kind == Second::Constant)
            ids.push_back(AddConstant(konst, Price(c.second)));
        CallMathBuiltin(input, c.id, Params(c.id, ids), out, konst, store);
        ASSERT_EQ(out.GetCount(), 3) << c.id;
        for (int32_t t = 0; t < 3; ++t)
            EXPECT_EQ(out[t].Nearest(), Price(c.expected).Nearest())
                << "id " << c.id << " of " << c.x << ", " << c.second << " line " << t;
    }
}

// Separates three ranges: four lines exist, the input is valid on 1 to 2, and one argument starts
// only at 2. Values must appear on all four lines, while the reported range is the input's.
TEST_F(MathBuiltinsTest, ResultCoversTheInputWhateverTheArgumentsRange)
{
    CIndicatorData input = MakeInput({"10", "25", "20.5", "19"});
    input.first = 1;
    input.last = 2;
    const int32_t close = GetPriceFieldSeries(store, vexil::kQuoteFieldClose, input);
    // An argument valid on fewer bars still gives a value on every line.
    CCustomIndicatorEvalDataArrayRec narrow = GetSeriesRec(store, close);
    // Changes only this local record; the stored close series keeps its own first bar, and the
    // narrowed one gets a new id below.
    narrow.first = 2;
    const int32_t narrowId = AddSeries(store, narrow);
    CallMathBuiltin(input, 73, Params(73, {narrowId, Series(input, "20")}), out, konst, store);
    ASSERT_EQ(out.GetCount(), 4);
    EXPECT_EQ(out.first, 1);
    EXPECT_EQ(out.last, 2);
    // The larger of each close and 20: 10 and 19 lose, 25 and 20.5 win.
    const char* expected[] = {"20", "25", "20.5", "20"};
    for (int32_t t = 0; t < 4; ++t)
        EXPECT_EQ(out[t].Nearest(), Price(expected[t]).Nearest()) << t;
}

// Midpoint is halfway between the window's highest and lowest, so 3, 4, 10 gives (3 + 10) / 2 =
// 6.5. Variance divides by the full length: 1, 2, 3 gives (1 + 0 + 1) / 3 = 0.66667, where
// dividing by length - 1 would give 1. The first valid bar is seriesFirst + length - 1, so a
// series starting at 1 with length 3 is valid from 3, and length 6 over five bars gives 5, past
// the last bar 4.
TEST_F(MathBuiltinsTest, MidpointAndVarianceOverWindows)
{
    struct Case
    {
        int32_t id;
        int32_t seriesFirst;
        const char* length;
        std::vector<const char*> expected;
        int32_t first;
        int32_t last;
    };
    const Case cases[] = {
        {74, 0, "3", {"0", "0", "2", "3", "6.5"}, 2, 4},
        {81, 0, "3", {"0", "0", "0.66667", "0.66667", "9.55556"}, 2, 4},
        {74, 1, "3", {"0", "0", "0", "3", "6.5"}, 3, 4},
        {81, 0, "1", {"0", "0", "0", "0", "0"}, 0, 4},
        // A window longer than the valid bars: no valid bar, an empty range.
        {74, 0, "6", {"0", "0", "0", "0", "0"}, 5, 4},
    };
    const CIndicatorData input = MakeInput({"1", "2", "3", "4", "10"});
    for (const Case& c : cases) {
        CCustomIndicatorEvalDataArrayRec s = GetSeriesRec(store, GetPriceFieldSeries(store, 16, input));
        s.first = c.seriesFirst;
        const int32_t sId = AddSeries(store, s);
        CallMathBuiltin(input, c.id, Params(c.id, {sId, AddConstant(konst, Price(c.length))}), out, konst, store);
        ASSERT_EQ(out.GetCount(), 5);
        for (int32_t t = 0; t < 5; ++t)
            EXPECT_EQ(out[t].Nearest(), Price(c.expected[size_t(t)]).Nearest()) << c.id << " line " << t;
        EXPECT_EQ(out.first, c.first) << c.id;
        EXPECT_EQ(out.last, c.last) << c.id;
    }
}

} // namespace
