/*
 * Checks the conditional formula functions against small hand-worked series. Arguments are put
 * into a fresh call with its own series store, the function writes an output record, and
 * ExpectSeries compares that record's values and its first and last bar. Whole gives a series that
 * is valid over all its bars, Ranged one that is valid only between two given bars. Bars outside
 * the result's range are expected to be 0. The last two tests cover Previous, which also depends
 * on the input's bars.
 */
#include "formula/BuiltinFamilies.h"

#include "tests/formula/SeriesFunctionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

struct Case
{
    std::string name;
    std::vector<SeriesArg> args;
    SeriesOut expected;
};

using Family = void (*)(const ParamList&, OutRec&, SeriesStore&);

// Serves the functions that need nothing but series. The order of a case's arguments is the order
// of the function's parameters.
void RunCases(const std::vector<Case>& cases, Family family)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltinCall call;
        for (const SeriesArg& arg : c.args)
            call.AddSeries(arg);
        OutRec out;
        family(call.params, out, call.store);
        ExpectSeries(out, c.expected);
    }
}

TEST(ConditionalFunctions, If)
{
    // In the first case 0.000004 counts as false and picks 1, while 0.000006 counts as true and
    // picks 20. The result takes its range from the condition alone, and a bar past the end of a
    // shorter branch reads as 0, as in the last case.
    const SeriesArg a = Whole({10, 20, 30, 40});
    const SeriesArg b = Whole({1, 2, 3, 4});
    RunCases(
        {
            {"truth at whole scaled units", {Whole({0.000004, 0.000006, 1, 0}), a, b}, {{1, 20, 30, 4}, 0, 3}},
            {"branch ranges play no part",
             {Whole({1, 1, 0, 0}), Ranged({10, 20, 30, 40}, 0, 0), Ranged({1, 2, 3, 4}, 3, 3)},
             {{10, 20, 3, 4}, 0, 3}},
            {"condition's range", {Ranged({1, 0, 1, 0}, 1, 2), a, b}, {{0, 2, 30, 0}, 1, 2}},
            {"branch shorter than the condition", {Whole({1, 1}), Whole({10}), Whole({0, 0})}, {{10, 0}, 0, 1}},
        },
        CallIf);
}

TEST(ConditionalFunctions, Cross)
{
    // Close minus average is -1, 1, 2, -1, 2, so close crosses above at bars 1 and 4 and below at
    // bar 3. A cross needs the bar before it, so results start one bar after the common range
    // does: a range from bar 1 gives a result from bar 2.
    const SeriesArg close = Whole({1, 3, 4, 2, 5});
    const SeriesArg average = Whole({2, 2, 2, 3, 3});
    struct CrossCase
    {
        int32_t id;
        Case c;
    };
    const std::vector<CrossCase> cases = {
        {kKeywordCross, {"equal, then apart", {Whole({1, 2, 3}), Whole({2, 2, 2})}, {{0, 0, 1}, 1, 2}}},
        {kKeywordCross, {"equal on two bars", {Whole({2, 2}), Whole({2, 2})}, {{0, 0}, 1, 1}}},
        {kKeywordCrossesAbove, {"above", {close, average}, {{0, 1, 0, 0, 1}, 1, 4}}},
        {kKeywordCrossesBelow, {"below", {close, average}, {{0, 0, 0, 1, 0}, 1, 4}}},
        {kKeywordCross, {"either way", {close, average}, {{0, 1, 0, 1, 1}, 1, 4}}},
        {kKeywordCross,
         {"starts after the common range", {Ranged({1, 3, 4, 2, 5}, 1, 4), average}, {{0, 0, 0, 1, 1}, 2, 4}}},
    };
    for (const CrossCase& k : cases) {
        SCOPED_TRACE(k.c.name);
        BuiltinCall call;
        for (const SeriesArg& arg : k.c.args)
            call.AddSeries(arg);
        OutRec out;
        CallCross(k.id, call.params, out, call.store);
        ExpectSeries(out, k.c.expected);
    }
}

TEST(ConditionalFunctions, BarsSinceAndCumulate)
{
    // Bars before the first true one give 0, the same as a true bar itself. After bar 2 the count
    // runs 1, 2 and starts again at bar 5.
    RunCases({{"bars since", {Whole({0, 0, 1, 0, 0, 1, 0})}, {{0, 0, 0, 1, 2, 0, 1}, 0, 6}}}, CallBarsSince);
    RunCases(
        {
            {"constant one counts bars", {Whole({1, 1, 1, 1})}, {{1, 2, 3, 4}, 0, 3}},
            {"starts at the range", {Ranged({5, 1, 2, 3}, 1, 3)}, {{0, 1, 3, 6}, 1, 3}},
        },
        CallCumulate);
}

TEST(ConditionalFunctions, Alert)
{
    std::vector<double> onlyTen(14, 0.0);
    onlyTen[10] = 1;
    std::vector<double> threeAtTen(14, 0.0);
    threeAtTen[10] = threeAtTen[11] = threeAtTen[12] = 1;
    // True at bars 1 and 3 with length 3: the first reaches bar 3, the second bar 5, so bars 1 to
    // 5 are marked. A new true bar can only extend the end: in the last case bar 2 with length 1
    // does not shorten the reach to bar 3.
    const SeriesArg twice = Whole({0, 1, 0, 1, 0, 0, 0});
    RunCases(
        {
            {"three bars from the true bar", {Whole(onlyTen), Whole(std::vector<double>(14, 3))}, {threeAtTen, 0, 13}},
            {"one marks only the true bar", {Whole(onlyTen), Whole(std::vector<double>(14, 1))}, {onlyTen, 0, 13}},
            {"negative marks only the true bar", {Whole(onlyTen), Whole(std::vector<double>(14, -5))}, {onlyTen, 0, 13}},
            {"a new true bar reaches further", {twice, Whole({3, 3, 3, 3, 3, 3, 3})}, {{0, 1, 1, 1, 1, 1, 0}, 0, 6}},
            {"a shorter new length keeps the old", {Whole({0, 1, 1, 0, 0}), Whole({3, 3, 1, 1, 1})},
             {{0, 1, 1, 1, 0}, 0, 4}},
        },
        CallAlert);
}

TEST(ConditionalFunctions, ValueWhen)
{
    struct ValueWhenCase
    {
        double n;
        Case c;
    };
    // True at bars 1 and 4, where s is 11 and 14. With n = 2 there is no earlier true bar until
    // bar 4, which then gives 11. When s starts at bar 2, the true bar 1 falls outside the common
    // range and is not remembered.
    const SeriesArg cond = Whole({0, 1, 0, 0, 1, 0});
    const SeriesArg s = Whole({10, 11, 12, 13, 14, 15});
    const std::vector<ValueWhenCase> cases = {
        {1, {"most recent, carried forward", {cond, s}, {{0, 11, 11, 11, 14, 14}, 0, 5}}},
        {2, {"the one before", {cond, s}, {{0, 0, 0, 0, 11, 11}, 0, 5}}},
        {1, {"common range", {cond, Ranged({10, 11, 12, 13, 14, 15}, 2, 5)}, {{0, 0, 0, 0, 14, 14}, 2, 5}}},
    };
    for (const ValueWhenCase& k : cases) {
        SCOPED_TRACE(k.c.name);
        BuiltinCall call;
        call.AddConstant(k.n);
        for (const SeriesArg& arg : k.c.args)
            call.AddSeries(arg);
        OutRec out;
        CallValueWhen(call.params, out, call.konst, call.store);
        ExpectSeries(out, k.c.expected);
    }
}

TEST(ConditionalFunctions, PreviousReadsTheInputRange)
{
    struct PreviousCase
    {
        std::string name;
        int32_t inputLast;
        bool absent;
        SeriesOut expected;
    };
    const std::vector<PreviousCase> cases = {
        {"whole input", 4, false, {{0, 1, 2, 3, 4}, 0, 4}},
        {"input cut at a bar", 2, false, {{0, 1, 2, 0, 0}, 0, 2}},
        {"absent series", 4, true, {{0, 0, 0, 0, 0}, 0, 4}},
    };
    for (const PreviousCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuiltinCall call;
        call.AddSeries(c.absent ? kAbsent : Whole({0, 1, 2, 3, 4}));
        CIndicatorData input = MakeCloses({5, 6, 7, 8, 9});
        // The result's range follows the input and not the stored series: cut at bar 2, the values
        // 3 and 4 are left out. An absent series gives zeros over the whole input.
        input.last = c.inputLast;
        OutRec out;
        CallPrevious(input, call.params[0].valueId, out, call.store);
        ExpectSeries(out, c.expected);
    }
}

// The evaluator's protocol for a line using Previous: the line is evaluated once per
// bar over the input cut at that bar, and its value at the bar is stored into the
// previous-value series at the next bar. "Previous + 1" then counts the bars.
TEST(ConditionalFunctions, PreviousPlusOneCountsBars)
{
    const CIndicatorData input = MakeCloses({5, 6, 7, 8, 9});
    BuiltinCall call;
    call.AddSeries(Whole({0, 0, 0, 0, 0}));
    // The record refers to the values in the store, so what the loop writes through it is what the
    // next CallPrevious reads.
    const OutRec previous = GetSeriesRec(call.store, call.params[0].valueId);
    std::vector<double> line;
    for (int32_t j = 0; j < input.GetCount(); ++j) {
        CIndicatorData cut = input;
        cut.last = j;
        OutRec out;
        CallPrevious(cut, previous.id, out, call.store);
        // Bar 0 reads the initial 0 and gives 1, which is stored at bar 1 and gives 2 there, and
        // so on up to 5. The last bar has no next bar to store into.
        const BPrice value = out[j] + 1.0;
        line.push_back(value.GetDouble());
        if (j + 1 < input.GetCount())
            (*previous.values)[j + 1] = value;
    }
    EXPECT_EQ(Units(line), Units({1, 2, 3, 4, 5}));
}

} // namespace
} // namespace vexil::test
