/*
 * Parses single arguments of built-in functions and checks the value stored or the error reported,
 * then evaluates one long formula as a whole. The first test takes the parameter's description
 * from the function's own list, prepares the text as a formula would be, and lets the kind of the
 * parameter choose the parser. Parsers put the value or its store id into the parameter and errors
 * into the result, so both are read back. Each test builds the keyword table before any parsing.
 */
#include "formula/ParameterParsers.h"

#include "formula/FormulaErrors.h"
#include "formula/FormulaEvaluation.h"
#include "formula/KeywordParams.h"
#include "formula/VoskKeywordTable.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexil;
using namespace vexil::test;

TEST(ParameterParsersTest, OneParameterOfAFunction)
{
    // The parameter `index` of function `id` read from `argument`; the expected
    // value is a number (kinds 1 to 3: a constant, or a series' first value), a
    // choice position, or a text; or an error with positions inside the argument.
    struct Case
    {
        int32_t id;
        int32_t index;
        const char* argument;
        // Compared for every kind but text. For a choice it is the position of the chosen option,
        // and for a series the value on the first bar.
        double number;
        const char* text;
        int32_t code;
        int32_t start;
        // Position of the last character, not one past it: the error on "Close" runs from 0 to 4.
        int32_t end;
    };
    // Numbers out of range are moved to the nearest limit without an error: a period of 0 becomes
    // 1 and 50000 becomes 32000, and a fraction is cut, 20.9 to 20. An empty argument takes the
    // parameter's default where it has one and otherwise gives error 301. For the band line, "UB
    // LB" and "LB UB" both give 1, so the order in the text does not decide.
    const Case cases[] = {
        {28, 0, "20.9", 20, nullptr, 0, 0, 0},          // MovingAverage period
        {28, 0, "0", 1, nullptr, 0, 0, 0},
        {28, 0, "-5", 1, nullptr, 0, 0, 0},
        {28, 0, "50000", 32000, nullptr, 0, 0, 0},
        {28, 0, "100000000 * 100000000 * 100000000", 32000, nullptr, 0, 0, 0},
        {28, 0, "Close", 0, nullptr, 310, 0, 4},
        {28, 0, " ", 0, nullptr, 301, 0, 0},
        {79, 1, "7", 5, nullptr, 0, 0, 0},              // Round decimals, range -9..5
        {79, 1, "-12", -9, nullptr, 0, 0, 0},
        {79, 1, "", 0, nullptr, 0, 0, 0},
        {26, 1, "-3", 0, nullptr, 0, 0, 0},             // LinearRegressionForecast look-ahead
        {69, 1, "", 1, nullptr, 0, 0, 0},               // Ceiling multiple
        {112, 1, "", 1, nullptr, 0, 0, 0},              // Change: constant series 1
        {28, 2, "", 10, nullptr, 0, 0, 0},              // MovingAverage series: the Close
        {28, 2, "2", 2, nullptr, 0, 0, 0},
        {28, 1, "", 1, nullptr, 0, 0, 0},               // MovingAverage type
        {28, 1, "E", 2, nullptr, 0, 0, 0},
        {28, 1, "exponential", 2, nullptr, 0, 0, 0},
        {28, 1, "X", 0, nullptr, 330, 0, 0},
        {28, 1, "\"S\"", 0, nullptr, 330, 0, 2},
        {25, 2, "UB LB", 1, nullptr, 0, 0, 0},          // BollingerBands line
        {25, 2, "LB UB", 1, nullptr, 0, 0, 0},
        {25, 2, "%B", 3, nullptr, 0, 0, 0},
        {25, 2, "%", 3, nullptr, 0, 0, 0},
        {7, 3, "", 4, nullptr, 0, 0, 0},                // DirectionalMovement line
        {7, 3, "-DI", 2, nullptr, 0, 0, 0},
        {34, 0, "\"msft\"", 0, "MSFT", 0, 0, 0},        // ExternalReference ticker
        {34, 0, "MSFT", 0, nullptr, 320, 0, 3},
        {34, 0, "\"MSFT\" 2", 0, nullptr, 320, 0, 7},
        {34, 0, "\"MSFT", 0, nullptr, 320, 0, 4},
        {34, 0, "", 0, nullptr, 301, 0, 0},
        {34, 4, "", 0, "12/31/04", 0, 0, 0},
        {34, 4, " \"a{x}b\" ", 0, "AB", 0, 0, 0},
    };
    BuildKeywordTable();
    const CIndicatorData input = MakeCloses({10, 11, 12});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.argument);
        CVoskKeywordParamList params(uint8_t(1));
        BuildKeywordParams(params, c.id);
        ASSERT_LT(c.index, params.GetCount());
        // A copy, which the parser fills in; the list keeps its unparsed entry.
        CVoskKeywordParamRec param = params[c.index];
        CCustomIndicatorEvalTextRec text = CopyFormulaText(BCFString(c.argument));
        RunPreparationPasses(text);
        CCustomIndicatorEvalKonstStore konst(uint8_t(0));
        CCustomIndicatorEvalDataStoreRec store;
        // Uses the same two stores that the checks below read, since a parsed number or series
        // comes back only as an id into one of them.
        const CCustomIndicatorEvalContext context{input, 0, konst, store, nullptr};
        CCustomIndicatorEvalResultRec result;
        // Taken after the preparation passes, so it is the length of the text the parsers really
        // get.
        const int32_t length = text.GetCount();
        if (param.kind == kParamText)
            ParseTextParameter(param, text, 0, length, result);
        else if (param.kind == kParamSeries)
            ParseSeriesParameter(param, context, text, 0, length, result);
        else if (param.kind == kParamWhole || param.kind == kParamNumber)
            ParseNumberParameter(param, context, text, 0, length, result);
        else
            ParseChoiceParameter(param, text, 0, length, result);

        ASSERT_EQ(result.errorCode, c.code);
        if (c.code != 0) {
            // Positions are not compared for a missing parameter, so the zeros in those rows say
            // nothing about where it is reported.
            if (c.code != kFormulaParameterMissing) {
                EXPECT_EQ(result.errorStart, c.start);
                EXPECT_EQ(result.errorEnd, c.end);
            }
            // After an error there is no parsed value to compare.
            continue;
        }
        if (param.kind == kParamText)
            EXPECT_EQ(param.text.ToUTF8(), c.text);
        else if (param.kind == kParamSeries)
            EXPECT_EQ(GetSeriesRec(store, param.valueId)[0].Nearest(), Units(c.number));
        else if (param.kind == kParamWhole || param.kind == kParamNumber)
            EXPECT_EQ(GetConstantValue(konst, param.valueId).Nearest(), Units(c.number));
        else
            EXPECT_EQ(param.choice, int32_t(c.number));
    }
}

// X adds 1 to its previous value, which counts as 0 on the first bar, and the long bracket adds
// only zeros, so bar i must hold i + 1, from 1 to 100. If a literal were read under another's id,
// the count would drift. The closes are all 5 and do not enter the formula.
TEST(ParameterParsersTest, PreviousLineOverALongInputKeepsConstantIdsApart)
{
    // Each bar of a Previous line reads every literal again; 100 bars of 9,200
    // constants would run past the constant ids unless a bar's own are dropped.
    std::string formula = "X := Prev() + 1 + (0";
    for (int i = 0; i < 4600; ++i)
        formula += "+0";
    formula += ")";
    std::vector<double> closes(100, 5.0);
    std::vector<double> expected;
    for (int i = 1; i <= 100; ++i)
        expected.push_back(i);
    BuildKeywordTable();
    CCustomIndicatorEvalResultRec result;
    EvaluateFormula(MakeCloses(closes), result, BCFString(formula.c_str()), nullptr, nullptr);
    ASSERT_EQ(result.errorCode, 0);
    EXPECT_EQ(FieldUnits(result.outputSeries.back(), 16), Units(expected));
}
