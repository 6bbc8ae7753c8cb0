// Candlestick patterns: one hand-made fixture per pattern id, the rules' particular
// readings, the search order, names, spans and the pattern menu. The average range
// is given directly (1.0 unless a case says otherwise).
#include "indicators/CandlestickPatterns.h"

#include "indicators/engine/CIndicatorData.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vexil::test::MakeData;
using vexil::test::Prices;

using CandlestickTest = vexil::test::TestEnvironment;

// Open, High, Low, Close of one bar.
Prices CandleBar(double open, double high, double low, double close)
{
    // The last two fields stay 0, because no case in this file depends on anything but open, high,
    // low and close.
    return Prices{open, high, low, close, 0, 0};
}

// With an average range of 1: big candles have range >= 1.3 and body > 0.8, small
// bodies are at most 0.5.
const Prices kBigUp = CandleBar(10, 11.2, 9.9, 11);
// Has the high and low of kBigUp with open and close swapped. The range is 11.2 - 9.9 = 1.3,
// exactly the limit for a big candle, so cases built on either bar also check that the limit
// itself counts as big. The body is 1, above the 0.8 needed.
const Prices kBigDown = CandleBar(11, 11.2, 9.9, 10);
// The body is 0 and the whole range 10.3 to 10.7 lies inside the body 10 to 11 of both big
// candles, so this bar can follow either one as the second half of a harami cross.
const Prices kDoji = CandleBar(10.5, 10.7, 10.3, 10.5);

// One row of the detection table. Bars are listed oldest first, and the earlier ones serve only as
// context for the last.
struct CandleCase
{
    std::string name;
    std::vector<Prices> bars;   // the pattern is tested at the last bar
    // Rows with the same bars and different ids check that one shape satisfies both a general
    // pattern and its directional form, such as 8 and 9.
    int32_t id;
    bool expected;
    // Rows leave this out unless the average itself is under test; the two that set it use 0.0,
    // where every limit scaled by the average shrinks to zero.
    double average = 1.0;
};

// Asks the detector about one id at a time, so a bar that fits several patterns can appear in
// several rows. Which of them wins is left to the search test below.
TEST_F(CandlestickTest, DetectsEachPattern)
{
    const std::vector<CandleCase> cases = {
        {"small body", {CandleBar(10, 10.5, 9.5, 10.5)}, 100, true},
        {"small rising body", {CandleBar(10, 10.5, 9.5, 10.2)}, 101, true},
        {"small falling body", {CandleBar(10.2, 10.5, 9.5, 10)}, 102, true},
        {"big candle", {kBigUp}, 2, true},
        {"bullish big candle", {kBigUp}, 3, true},
        {"bearish big candle", {kBigDown}, 4, true},
        {"range 1.2 is not big", {CandleBar(10, 11.1, 9.9, 11)}, 2, false},
        {"dark cloud", {kBigUp, CandleBar(11.5, 11.6, 10.3, 10.5)}, 5, true},
        {"doji", {CandleBar(10, 10.5, 9.5, 10)}, 6, true},
        {"doji star", {kBigUp, CandleBar(11.5, 11.8, 11.3, 11.5)}, 7, true},
        {"engulfing line", {CandleBar(10.2, 10.5, 9.9, 10), CandleBar(9.9, 11.3, 9.8, 11)}, 8, true},
        {"bullish engulfing line", {CandleBar(10.2, 10.5, 9.9, 10), CandleBar(9.9, 11.3, 9.8, 11)}, 9, true},
        {"bearish engulfing line", {CandleBar(10, 10.3, 9.9, 10.2), CandleBar(10.3, 10.4, 9.1, 9.3)}, 10, true},
        {"evening doji star", {kBigUp, CandleBar(11.5, 11.8, 11.3, 11.5), CandleBar(10.4, 10.7, 10.3, 10.6)}, 11, true},
        {"evening star", {kBigUp, CandleBar(11.5, 11.8, 11.3, 11.7), CandleBar(10.4, 10.7, 10.3, 10.6)}, 12, true},
        {"evening star whose third bar falls",
         {kBigUp, CandleBar(11.5, 11.8, 11.3, 11.7), CandleBar(10.6, 10.7, 10.3, 10.4)},
         12,
         false},
        {"gravestone doji", {CandleBar(10, 10.5, 10, 10)}, 13, true},
        {"hammer", {CandleBar(10, 10.25, 9, 10.2)}, 14, true},
        {"bullish hammer", {CandleBar(10, 10.25, 9, 10.2)}, 15, true},
        {"bearish hammer", {CandleBar(10.2, 11.2, 10, 10.05)}, 16, true},
        {"harami", {kBigDown, CandleBar(10.2, 10.6, 10.1, 10.5)}, 17, true},
        {"bullish harami", {kBigDown, CandleBar(10.2, 10.6, 10.1, 10.5)}, 18, true},
        {"bearish harami", {kBigUp, CandleBar(10.5, 10.6, 10.1, 10.2)}, 19, true},
        {"harami cross", {kBigDown, kDoji}, 20, true},
        {"bullish harami cross", {kBigDown, kDoji}, 21, true},
        {"bearish harami cross", {kBigUp, kDoji}, 22, true},
        {"morning doji star", {kBigDown, CandleBar(9.5, 9.7, 9.3, 9.5), CandleBar(11.6, 11.7, 11.3, 11.4)}, 23, true},
        {"morning star", {kBigDown, CandleBar(9.5, 9.7, 9.3, 9.3), CandleBar(11.6, 11.7, 11.3, 11.4)}, 24, true},
        {"morning star whose third bar rises",
         {kBigDown, CandleBar(9.5, 9.7, 9.3, 9.3), CandleBar(11.4, 11.7, 11.3, 11.6)},
         24,
         false},
        {"piercing line", {kBigDown, CandleBar(9.8, 10.7, 9.7, 10.6)}, 25, true},
        {"separating lines open at the previous close", {kBigDown, CandleBar(10, 10.8, 9.9, 10.6)}, 26, true},
        {"separating lines at the previous open are not", {kBigDown, CandleBar(11, 11.8, 10.9, 11.6)}, 26, false},
        {"three white soldiers",
         {CandleBar(10, 10.55, 9.9, 10.5), CandleBar(10.4, 11.05, 10.3, 11), CandleBar(10.9, 11.55, 10.8, 11.5)},
         27,
         true},
        {"three black crows",
         {CandleBar(11.5, 11.6, 10.95, 11), CandleBar(11.1, 11.2, 10.45, 10.5), CandleBar(10.6, 10.7, 9.95, 10)},
         28,
         true},
        {"window", {CandleBar(10, 10.5, 9.5, 10.2), CandleBar(10.8, 11, 10.6, 10.9)}, 29, true},
        {"bullish window", {CandleBar(10, 10.5, 9.5, 10.2), CandleBar(10.8, 11, 10.6, 10.9)}, 30, true},
        {"bearish window", {CandleBar(10, 10.5, 9.5, 10.2), CandleBar(9.2, 9.4, 9, 9.1)}, 31, true},
        {"no pattern", {kDoji}, 0, false},
        {"ids without a rule", {kDoji}, 1, false},
        {"ids without a rule", {kDoji}, 32, false},
        {"a three-bar pattern at index 1", {kBigUp, kBigUp}, 27, false},
        {"line 0 keeps an open of 0", {CandleBar(0, 10.5, 9.5, 10)}, 6, false},
        {"a missing open is the previous close", {CandleBar(5, 5, 5, 10), CandleBar(0, 10.5, 9.5, 10)}, 6, true},
        {"an open above the high widens the range", {CandleBar(11.5, 11.2, 10.2, 10.2)}, 2, true},
        {"an open below the low widens the range", {CandleBar(9.9, 11.2, 10.2, 11.2)}, 2, true},
        {"a doji after rounding, with a large range", {CandleBar(10, 30, 1, 10.000004)}, 6, true},
        {"average 0: any positive body is big", {CandleBar(10, 10.1, 10, 10.1)}, 2, true, 0.0},
        {"average 0: a doji is a small body", {kDoji}, 100, true, 0.0},
    };
    for (const CandleCase& c : cases)
    {
        // The expectation below prints only two booleans on failure; the trace adds the row's
        // name.
        SCOPED_TRACE(c.name);
        const CIndicatorData series = MakeData(c.bars);
        // One-bar rows are tested at index 0, two-bar rows at 1 and three-bar rows at 2, so each
        // has just the history its pattern needs.
        const int32_t last = series.GetCount() - 1;
        EXPECT_EQ(DetectCandlestickPattern(series, last, BPrice::FromDouble(c.average), c.id), c.expected);
    }
    // With a single bar the only valid index is 0; 1 lies just past the end and -1 just before the
    // start. Both must give false rather than read outside the series, even though the bar's open
    // equals its close.
    const CIndicatorData one = MakeData({kDoji});
    EXPECT_FALSE(DetectCandlestickPattern(one, 1, BPrice::FromDouble(1.0), 6));
    EXPECT_FALSE(DetectCandlestickPattern(one, -1, BPrice::FromDouble(1.0), 6));
}

// The bars here fit more than one id in the table above, so the results depend on the order in
// which the search tries the patterns. Reordering it changes these values.
TEST_F(CandlestickTest, FindsTheFirstPatternInOrder)
{
    const BPrice average = BPrice::FromDouble(1.0);
    // These bars satisfy both 20 and 21 in the table; the directional id is reported in place of
    // the general one.
    EXPECT_EQ(FindCandlePattern(MakeData({kBigDown, kDoji}), 1, average), 21);
    // Open, low and close are all 10, so this is a doji as well, but the more specific 13 is
    // reached before 6.
    EXPECT_EQ(FindCandlePattern(MakeData({CandleBar(10, 10.5, 10, 10)}), 0, average), 13);
    EXPECT_EQ(FindCandlePattern(MakeData({CandleBar(10, 10.5, 9.5, 10)}), 0, average), 6);
    // A body of 0.3 is within the small-body limit of 0.5, yet the result is 0: the search does
    // not report the small-body ids from 100 up.
    EXPECT_EQ(FindCandlePattern(MakeData({CandleBar(10, 10.5, 9.5, 10.3)}), 0, average), 0);
}

TEST_F(CandlestickTest, NamesSpansAndMenu)
{
    // Ids 7 and 23 are detected by different rules, over two and three bars, but share one name,
    // so a name cannot be turned back into an id.
    EXPECT_EQ(GetCandlePatternName(23), GetCandlePatternName(7));
    EXPECT_EQ(GetCandlePatternName(23), BCFString("Doji Star"));
    EXPECT_EQ(GetCandlePatternName(31), BCFString("Bearish Window"));
    EXPECT_EQ(GetCandlePatternName(0), BCFString("None"));
    // Id 100 has a detection rule but no name of its own.
    EXPECT_EQ(GetCandlePatternName(100), BCFString("None"));

    // The second number is how many bars the pattern covers. Ids 0, 1, 103 and 105 stand for no
    // pattern in the table above and get 2, so a result of 2 does not prove that an id exists.
    const std::vector<std::pair<int32_t, int32_t>> spans = {
        {0, 2}, {1, 2}, {2, 1}, {5, 2}, {13, 1}, {16, 1}, {17, 2}, {23, 3},
        {27, 3}, {28, 3}, {29, 2}, {100, 1}, {102, 1}, {103, 2}, {105, 2},
    };
    for (const auto& [id, span] : spans)
        EXPECT_EQ(GetCandlePatternKind(id), span) << id;

    const vexil::MenuModel menu = BuildCandlePatternMenu();
    // Indices 0 to 31 match the pattern ids up to the last window pattern.
    ASSERT_EQ(menu.GetCount(), 32);
    EXPECT_EQ(menu.GetItem(0)->text, BCFString("None"));
    // Id 1 has no rule. The separator fills its place, and without it every later index would be
    // one less than its id.
    EXPECT_TRUE(menu.GetItem(1)->separator);
    // Index id holds pattern id; directional patterns are indented under their pattern.
    const std::vector<std::pair<int32_t, const char*>> items = {
        {2, "Big Candle"},       {3, "   Bullish Big Candle"}, {5, "Dark Cloud"},
        {14, "Hammer"},          {16, "   Bearish Hammer"},    {20, "Harami Cross"},
        {22, "   Bearish Harami Cross"}, {23, "Doji Star"},    {29, "Window"},
        {31, "   Bearish Window"},
    };
    for (const auto& [index, text] : items)
        EXPECT_EQ(menu.GetItem(index)->text, BCFString(text)) << index;
    for (int32_t index = 0; index < menu.GetCount(); ++index)
    {
        // The separator stands for no pattern and was checked above.
        if (index == 1)
            continue;
        EXPECT_TRUE(menu.GetItem(index)->showLiterally) << index;
        // Since the commands are all 0, only the index tells one item from another.
        EXPECT_EQ(menu.GetItem(index)->command, 0u) << index;
    }
}

} // namespace
