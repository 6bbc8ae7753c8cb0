// The formula functions that run indicator kinds, candlestick patterns and
// documents: each formula's line against the kind's own result over the same
// input, and the document functions over documents saved in a temporary tree.
#include "indicators/FormulaIndicatorBuiltins.h"

#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaEvaluation.h"
#include "foundation/BFile.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CDirectionalMovementIndicatorSpec.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/CROCIndicatorSpec.h"
#include "indicators/CRSIIndicatorSpec.h"
#include "indicators/CStochasticsIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemDocument.h"
#include "indicators/engine/Periodicity.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/indicators/QuoteKindFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// A swinging series of n bars with every field set.
CIndicatorData Swinging(int n)
{
    std::vector<Prices> rows;
    for (int i = 0; i < n; ++i) {
        // The sine makes the swings and the 7-bar sawtooth keeps them from repeating evenly.
        // Nothing is random, so the series is the same on each run.
        const double mid = 50 + 10 * std::sin(i * 0.37) + (i % 7) * 0.9;
        // The remainder less 4 runs from -4 to 4, so the Open stays within 2 of mid; the Close
        // does too, with steps of 0.4. Bar 0 has mid 50, Open 48 and Close 52.
        const double open = mid + ((i * 5) % 9 - 4) * 0.5;
        const double close = mid - ((i * 3) % 11 - 5) * 0.4;
        // The High lies 1 to 3 above the body and the Low 1 to 2.5 below it, so the prices of a
        // bar are in a valid order. Bar 0 gets High 53 and Low 47.
        rows.push_back({open, std::max(open, close) + 1 + (i % 3), std::min(open, close) - 1 - (i % 4) * 0.5, close,
                        1000.0 + i * 37 % 500, 100.0 + i});
    }
    return MakeData(rows);
}

// The formula's last output line: values (in Close), first and last index.
struct Line
{
    std::vector<double> values;
    int32_t first = 0;
    int32_t last = 0;
    // The evaluation's error code; when it is not 0, Evaluate leaves the values empty and the
    // range at 0.
    int32_t error = 0;
};

Line Evaluate(const CIndicatorData& input, const std::string& formula, uint8_t collect = 0)
{
    CCustomIndicatorEvalResultRec result(collect);
    EvaluateFormula(input, result, BCFString::FromUTF8(formula), nullptr, nullptr);
    Line line;
    line.error = result.errorCode;
    // Without this return, back() below would be called on an empty list when the formula gave no
    // output.
    if (result.errorCode != 0 || result.outputSeries.empty())
        return line;
    const CIndicatorData& out = result.outputSeries.back();
    line.values = FieldUnits(out, kQuoteFieldClose);
    line.first = out.first;
    line.last = out.last;
    return line;
}

// The kind's own field over the input, with its range.
Line KindLine(CIndicatorSpec& spec, const CIndicatorData& input, int16_t field)
{
    const CIndicatorData out = spec.Calculate(input, nullptr);
    // A kind with several lines puts them in different price fields, so the caller names the field
    // to compare with the formula's Close.
    return Line{FieldUnits(out, field), out.first, out.last, 0};
}

void ExpectSameLine(const Line& formula, const Line& kind, const std::string& what)
{
    EXPECT_EQ(formula.error, 0) << what;
    // Compared without a tolerance: a formula that worked the line out in another way, with other
    // rounding, would fail here.
    EXPECT_EQ(formula.values, kind.values) << what;
    // Bars outside the range can hold 0 just like bars inside it, so equal values alone do not
    // prove equal ranges.
    EXPECT_EQ(formula.first, kind.first) << what;
    EXPECT_EQ(formula.last, kind.last) << what;
}

class FormulaKindBuiltinsTest : public QuoteKindTest
{
protected:
    void SetUp() override
    {
        QuoteKindTest::SetUp();
        RegisterFormulaIndicatorKinds();
        RegisterFormulaDocuments();
    }

    // The record is taken by value, so a test can go on changing its own copy and save it again
    // under the same name.
    void SaveSystem(const char* name, CTradingSystemRec rec)
    {
        BFile file(GetDataFolders().tradingSystems, BCFString::FromUTF8(name));
        SaveTradingSystemDocument(file, rec, CTradingSystemWindowStateRec());
    }

    void SaveIndicator(const char* name, const char* formula)
    {
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString::FromUTF8(formula));
        // Does nothing when the folder is already there, so a test can save several indicators.
        std::filesystem::create_directories(GetDataFolders().customIndicators);
        BFile file(GetDataFolders().customIndicators, BCFString::FromUTF8(name));
        SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
    }
};

TEST_F(FormulaKindBuiltinsTest, IndicatorFunctionsAreTheKinds)
{
    const CIndicatorData input = Swinging(80);
    struct Case
    {
        const char* formula;
        std::shared_ptr<CIndicatorSpec> kind;
        int16_t field;
    };
    // A name after the numbers picks the line. Stochastics gives the Volume field without one,
    // Close for %K and Open Interest for Oscillator. DM without a name matches ADX, the Close
    // field of selection 8, and +DI the Open field of selection 1.
    const Case cases[] = {
        {"MovingAverage(10)", std::make_shared<CMovingAverageIndicatorSpec>(10, 1, 4), kQuoteFieldClose},
        {"Stochastics(5, 3, 3)", std::make_shared<CStochasticsIndicatorSpec>(5, 3, 3), kQuoteFieldVolume},
        {"Stoch(5, 3, 3, %K)", std::make_shared<CStochasticsIndicatorSpec>(5, 3, 3), kQuoteFieldClose},
        {"Stochastics(5, 3, 3, Oscillator)", std::make_shared<CStochasticsIndicatorSpec>(5, 3, 3),
         kQuoteFieldOpenInterest},
        {"DM(14, 14, 14)", std::make_shared<CDirectionalMovementIndicatorSpec>(14, 14, 14, 8), kQuoteFieldClose},
        {"DM(14, 14, 14, +DI)", std::make_shared<CDirectionalMovementIndicatorSpec>(14, 14, 14, 1),
         kQuoteFieldOpen},
        {"BBands(20, 2)", std::make_shared<CBollingerBandsIndicatorSpec>(20, BPrice::FromDouble(2), true),
         kQuoteFieldVolume},
        {"BBands(20, 2, UpperBand)", std::make_shared<CBollingerBandsIndicatorSpec>(20, BPrice::FromDouble(2), false),
         kQuoteFieldHigh},
        // Whole numbers reach the kind clamped into 1..32000.
        {"ROC(0)", std::make_shared<CROCIndicatorSpec>(1), kQuoteFieldClose},
        {"RSI(40000)", std::make_shared<CRSIIndicatorSpec>(32000), kQuoteFieldClose},
        {"Gap()", std::make_shared<CPricePlotIndicatorSpec>(CPricePlotIndicatorSpec::kBars, kBarPatternGap),
         kQuoteFieldOpenInterest},
    };
    for (const Case& c : cases)
        ExpectSameLine(Evaluate(input, c.formula), KindLine(*c.kind, input, c.field), c.formula);

    // The input's own Close as the argument, given or by default, is what any
    // series of the same values gives.
    for (const char* kind : {"RSI(14", "MACD(12, 6, 4, MAOscillator", "BBands(5, 2, LowerBand", "LRF(5, 2",
                             "Performance(\"01/20/2005\", Pts", "StdDev(6"}) {
        // The strings stop short of the closing bracket so that an argument can be added: RSI(14
        // becomes RSI(14), RSI(14, C) and RSI(14, C * 1).
        const std::string f(kind);
        // C * 1 has the values of Close but is a computed series, so it gives the line to hold the
        // other two forms against.
        const Line copied = Evaluate(input, f + ", C * 1)");
        ExpectSameLine(Evaluate(input, f + ")"), copied, f);
        ExpectSameLine(Evaluate(input, f + ", C)"), copied, f);
        // At least one value must differ from 0, or the two comparisons above could pass on empty
        // lines.
        EXPECT_NE(std::count(copied.values.begin(), copied.values.end(), 0.0), int64_t(copied.values.size())) << f;
    }

    // The average of a series argument starts no earlier than that series.
    const Line rsi = Evaluate(input, "RSI(14)");
    const Line average = Evaluate(input, "MA(10, E, RSI(14))");
    EXPECT_GE(average.first, rsi.first);
    // Rules out that the average hands its series argument through unchanged.
    EXPECT_NE(average.values, rsi.values);
    // Gap is 0 on the first bar even where the input starts above nothing.
    EXPECT_EQ(Evaluate(input, "Gap()").values.at(0), 0);
}

TEST_F(FormulaKindBuiltinsTest, McClellanGivesTheOscillator)
{
    AddQuotes("NYSE A/D", kSecTypeMarketData,
              {{Jan(3), {1300, 1000, 100}}, {Jan(4), {700, 1000, 100}}, {Jan(5), {1450, 1000, 0}},
               {Jan(7), {1900, 1000, 100}}});
    // The chart has a bar for Jan 6, a day the quotes above leave out.
    std::vector<DatedPrices> rows;
    for (int day : {3, 4, 5, 6, 7})
        rows.push_back({Jan(day), Prices{1, 1, 1, 1, 0, 0}});
    // Net advances 300, -300, 450, 900; their 2-line average 0, 300, 700; the
    // oscillator -300, 150, 200 (the summation would start at 1000).
    const Line line = Evaluate(Chart(rows), "McClellanOscillator(\"NYSE\", 1, 2)");
    // The 1-line average is the net advance itself, so a value is that less the 2-line average,
    // which moves two thirds of the way to each new net advance: 0 + 450 x 2/3 = 300, then 300 +
    // 600 x 2/3 = 700. So 450 - 300 = 150 and 900 - 700 = 200. The bar of Jan 6 stays 0, and the
    // average goes on from Jan 5.
    EXPECT_EQ(line.values, Units({0, -300, 150, 0, 200}));
    // The 2-line average needs two quote lines, so bar 0 has no value.
    EXPECT_EQ(line.first, 1);
}

TEST_F(FormulaKindBuiltinsTest, ALineCountOtherThanTheInputsGivesZeros)
{
    const CIndicatorData input = Swinging(5);
    const CIndicatorData shorter = Swinging(3);
    CCustomIndicatorEvalDataArrayRec out;
    // The output takes its count and last index from the 3-bar series, not from the 5-bar one. As
    // the counts differ, its values are all 0.
    FillBuiltinOutput(out, shorter, input, kQuoteFieldClose);
    EXPECT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out.last, 2);
    for (int32_t i = 0; i < out.GetCount(); ++i)
        EXPECT_EQ(out[i].GetDouble(), 0);
    // With equal counts the Close values come through, so the zeros above are due to the mismatch.
    FillBuiltinOutput(out, shorter, shorter, kQuoteFieldClose);
    EXPECT_EQ(out[2].GetDouble(), shorter.series[2].close.GetDouble());
}

TEST_F(FormulaKindBuiltinsTest, CandlestickFunctions)
{
    // The ids 14, 15 and 16 are those the Hammer cases below expect for any, bullish and bearish,
    // so the second argument is the direction: 3 for any, 1 for bullish, 2 for bearish.
    EXPECT_EQ(GetCandlePatternId(52, 3), 14);
    EXPECT_EQ(GetCandlePatternId(52, 1), 15);
    EXPECT_EQ(GetCandlePatternId(52, 2), 16);
    EXPECT_EQ(GetCandlePatternId(46, 1), 6);   // no direction: always the pattern itself
    EXPECT_EQ(GetCandlePatternId(62, 3), 0);

    const CIndicatorData input = Swinging(200);
    struct Case
    {
        const char* formula;
        int32_t pattern;
    };
    const Case cases[] = {{"Hammer()", 14},           {"Hammer(Any)", 14},        {"Hammer(any)", 14},
                          {"Hammer(Bull)", 15},     {"Hammer(Bear)", 16},       {"ThreeWhiteSoldiers()", 27},
                          {"ThreeBlackCrows()", 28},  {"EngulfingLine(Bullish)", 9}};
    for (const Case& c : cases) {
        CPricePlotIndicatorSpec candles(CPricePlotIndicatorSpec::kCandles, c.pattern);
        // The candle kind marks its pattern in Open Interest, and the formula must give the same
        // marks in its Close. Case does not matter in the direction word, and without one the
        // function looks for any direction.
        ExpectSameLine(Evaluate(input, c.formula), KindLine(candles, input, kQuoteFieldOpenInterest), c.formula);
    }
    CPricePlotIndicatorSpec hammers(CPricePlotIndicatorSpec::kCandles, 14);
    // If the series held no hammer, the Hammer comparisons above would only set zeros against
    // zeros.
    const std::vector<double> marks = KindLine(hammers, input, kQuoteFieldOpenInterest).values;
    EXPECT_NE(std::count(marks.begin(), marks.end(), Units(1)), 0) << "the fixture holds no hammer";

    // Two lines are too few for three soldiers.
    EXPECT_EQ(Evaluate(Swinging(2), "ThreeWhiteSoldiers()").values, Units({0, 0}));
}

TEST_F(FormulaKindBuiltinsTest, CustomIndicatorDocuments)
{
    // Alpha and Beta are parameters with the defaults 3 and 4. C * 0 adds nothing to the sum, so
    // each bar gives 7 whatever its Close.
    SaveIndicator("Sum Of.custind", "Alpha : 3; Beta : 4; C * 0 + Alpha + Beta");
    SaveIndicator("Shifted.custind", "C - 10");
    const CIndicatorData input = MakeCloses({10, 15, 7});
    struct Case
    {
        const char* formula;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"CustInd(\"sum of\")", {7, 7, 7}},
        {"FN(\"SUM OF.custind\")", {7, 7, 7}},
        {"CustInd(\"Sum Of\", 10, 20)", {30, 30, 30}},
        {"CustInd(\"Sum Of\", 8543960, 10)", {14, 14, 14}},
        {"ScanCriteria(\"Shifted\")", {0, 1, 1}},
        {"CustInd(\"Shifted\")", {0, 5, -3}},
        {"CustInd(\"Missing\")", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Line line = Evaluate(input, c.formula);
        // A document that does not exist is no error either; its line is just zeros.
        EXPECT_EQ(line.error, 0) << c.formula;
        EXPECT_EQ(line.values, Units(c.values)) << c.formula;
    }
}

TEST_F(FormulaKindBuiltinsTest, TradingSystemDocuments)
{
    // Long from the close of bar 3 at 10 to the close of bar 7 at 14.
    CTradingSystemRec trade;
    trade.EnterLongFormula = BCFString("C = 10");
    trade.ExitLongFormula = BCFString("C = 14");
    // Trade sets both short types and never goes short below, while Reversal leaves them at their
    // defaults and does.
    trade.EnterShortType = 13;
    trade.ExitShortType = 13;
    SaveSystem("Trade.tradingsystem", trade);
    // Long at the close of bar 1, reversed short at the close of bar 3.
    CTradingSystemRec reversal;
    reversal.EnterLongFormula = BCFString("C = 11");
    reversal.ExitLongFormula = BCFString("C = 12");
    SaveSystem("Reversal.tradingsystem", reversal);

    const CIndicatorData input = MakeCloses({8, 9, 9, 10, 11, 12, 13, 14, 15, 16});
    // The entry bar counts as in the trade and the exit bar as out of it: bars 3 to 6 are 1 and
    // bar 7, where the Close is 14, is 0.
    EXPECT_EQ(Evaluate(input, "Position(\"trade\")").values, Units({0, 0, 0, 1, 1, 1, 1, 0, 0, 0}));
    // Only the bars where something happens are marked: 1 for the long entry on bar 3 and 2 for
    // the exit on bar 7.
    EXPECT_EQ(Evaluate(input, "TradeTaken(\"Trade\")").values, Units({0, 0, 0, 1, 0, 0, 0, 2, 0, 0}));
    const CIndicatorData turns = MakeCloses({10, 11, 11, 12, 12});
    // On bar 3 the long ends and the short begins; the mark is the -1 of the new short, not the 2
    // of an exit. Bar 2 also closes at 11 but gets no second mark, as the system is already long.
    EXPECT_EQ(Evaluate(turns, "Traded(\"Reversal\")").values, Units({0, 1, 0, -1, 0}));
    EXPECT_EQ(Evaluate(turns, "Pos(\"Reversal\")").values, Units({0, 1, 1, -1, -1}));
    EXPECT_EQ(Evaluate(input, "Position(\"Nowhere\")").values, Units(std::vector<double>(10, 0)));

    // While references are only collected, nothing runs.
    CCustomIndicatorEvalResultRec collected(uint8_t(1));
    EvaluateFormula(input, collected, BCFString("Position(\"Trade\")"), nullptr, nullptr);
    ASSERT_EQ(collected.references.GetCount(), 1);
    EXPECT_EQ(collected.references[0].kind, kFormulaRefTradingSystem);
    // The reference holds the name in capitals and without the extension, not as the formula
    // spells it.
    EXPECT_EQ(collected.references[0].name.ToUTF8(), "TRADE");
    ASSERT_EQ(collected.outputSeries.size(), 1u);
    // Trade exists and would give 1 on bars 3 to 6, so a line of zeros shows that it was not run.
    // The line still has a value for each input bar.
    EXPECT_EQ(FieldUnits(collected.outputSeries[0], kQuoteFieldClose), Units(std::vector<double>(10, 0)));
}

TEST_F(FormulaKindBuiltinsTest, ASystemThatNamesItselfIsRefused)
{
    // Its rule asks for its own position: the rule fails instead of running the
    // system again without end, so it never trades.
    CTradingSystemRec loop;
    // To know its position the system would have to run first, and that run would evaluate this
    // rule again.
    loop.EnterLongFormula = BCFString("Position(\"Loop\") = 0");
    loop.ExitLongType = 13;
    loop.EnterShortType = 13;
    loop.ExitShortType = 13;
    SaveSystem("Loop.tradingsystem", loop);
    CTradingSystemIndicatorSpec spec(CTradingSystemRec::FindFileByName(BCFString("Loop.tradingsystem")), 0, nullptr);
    const CIndicatorData signals = spec.Calculate(MakeCloses({1, 2, 3}), nullptr);
    // Run as a kind, the system takes the failed rule as no entry and gives zeros; asked for by a
    // formula, as below, the same loop comes back as an error code.
    EXPECT_EQ(FieldUnits(signals, kQuoteFieldClose), Units({0, 0, 0}));
    EXPECT_EQ(Evaluate(MakeCloses({1, 2, 3}), "Position(\"Loop\")").error, 1950);
}

TEST_F(FormulaKindBuiltinsTest, DocumentsAreLookedUpAgainForEveryEvaluation)
{
    const CIndicatorData input = MakeCloses({8, 9, 9, 10, 11, 12, 13, 14, 15, 16});
    // This evaluation must come before the first save: it shows that a name not found once is not
    // remembered as missing.
    EXPECT_EQ(Evaluate(input, "Position(\"Later\")").values, Units(std::vector<double>(10, 0)));
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString("C = 10");
    rec.ExitLongFormula = BCFString("C = 14");
    rec.EnterShortType = 13;
    rec.ExitShortType = 13;
    SaveSystem("Later.tradingsystem", rec);
    const fs::path path = GetDataFolders().tradingSystems / "Later.tradingsystem";
    // Saved long ago, so that a read of it may be kept.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(Evaluate(input, "Position(\"Later\")").values, Units({0, 0, 0, 1, 1, 1, 1, 0, 0, 0}));

    // Saved again (a new file in its place): the new rules run.
    rec.ExitLongFormula = BCFString("C = 12");
    SaveSystem("Later.tradingsystem", rec);
    // The new file is set back an hour too, so a recent write time cannot be what makes it read
    // afresh.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The Close reaches 12 on bar 5, so the long now ends there; the old rules would have kept it
    // through bar 6.
    EXPECT_EQ(Evaluate(input, "Position(\"Later\")").values, Units({0, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
}

} // namespace
} // namespace vexil::test
