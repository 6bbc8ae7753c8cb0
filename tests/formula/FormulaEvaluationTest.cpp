/*
 * Runs formula texts through the evaluator on a five-line series and compares error codes, error
 * positions, output values and names with written expectations. Evaluate builds the keyword table,
 * evaluates without a task and hands back the result record; the table-driven tests then read its
 * last output series. Tests that need a prepared plan, a list of references or a task call the
 * evaluator directly and build the keyword table themselves beforehand. The circle tests work
 * either through a fake document reader or by marking a document as already running on the thread.
 */
#include "formula/FormulaEvaluation.h"

#include "formula/FormulaDocuments.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaExpression.h"
#include "formula/PreparedFormula.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BException.h"
#include "foundation/BMPTask.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vexil;
using namespace vexil::test;

namespace {

// Field selector handed to FieldUnits, so that comparisons read the Close of each output line.
constexpr int16_t kClose = 16;

// Five lines; line i: Open 9 + i, High 12 + i, Low 8 + i, Close 10 + i, Volume 100 (i + 1).
CIndicatorData Fixture()
{
    std::vector<Prices> rows;
    // Close is exactly 1 above Open on each line. That makes "c >= open + 1" true throughout and
    // "C > O + 1.5" false throughout.
    for (int i = 0; i < 5; ++i)
        rows.push_back(Prices{9.0 + i, 12.0 + i, 8.0 + i, 10.0 + i, 100.0 * (i + 1), 0});
    return MakeData(rows);
}

// The default argument builds a new fixture for each call, so a test that needs another valid
// range passes its own changed copy. A null parameters pointer means that the constants of the
// formula keep the values written in the text.
CCustomIndicatorEvalResultRec Evaluate(const std::string& formula, const BVector<BPrice>* parameters = nullptr,
                                       const CIndicatorData& input = Fixture())
{
    // Words in the formula are recognised through the keyword table, so it has to exist before the
    // evaluation starts.
    BuildKeywordTable();
    CCustomIndicatorEvalResultRec result;
    EvaluateFormula(input, result, BCFString::FromUTF8(formula), parameters, nullptr);
    return result;
}

// Keeps the order of the outputs and the empty names too: a closing expression without a name
// appears as "".
std::vector<std::string> OutputNames(const CCustomIndicatorEvalResultRec& result)
{
    std::vector<std::string> names;
    for (const BCFString& name : result.outputNames)
        names.push_back(name.ToUTF8());
    return names;
}

// A document reader over formula texts kept by (kind, upper-case name).
class FakeDocuments final : public FormulaDocumentReader
{
public:
    // The lookup is exact, so keys must be written in upper case even where a formula says
    // FN("self"). The kind is part of the key, which lets an indicator "A" and a trading system
    // "A" hold different texts.
    std::map<std::pair<int32_t, std::string>, std::string> formulas;

    bool ReadFormulaTexts(const CCustomIndicatorFileRefRec& reference, BVector<BCFString>& out) override
    {
        const auto found = formulas.find({reference.kind, reference.name.ToUTF8()});
        // An unknown document returns false and leaves out untouched. FN("missing") takes this
        // path and is still expected to evaluate with code 0.
        if (found == formulas.end())
            return false;
        out.push_back(BCFString::FromUTF8(found->second));
        return true;
    }
};

} // namespace

// Error positions count from 0 and include both ends: in "C + Foo" the name covers 4 to 6. Where
// nothing stands at the place of the error, the end lies one below the start, as 0 and -1 for the
// empty text or 3 and 2 for the missing argument in "MA()".
TEST(FormulaEvaluationTest, FormulaTable)
{
    // Values are the final output's Close field on the five fixture lines; an
    // error row gives its code and the positions of the text at fault.
    struct Case
    {
        const char* formula;
        int32_t code;
        // Both positions are compared in error rows alone; rows with code 0 fill them with 0.
        int32_t start;
        int32_t end;
        std::vector<double> values;
    };
    // Several rows exist to fix the grouping. "10 - 4 - 3" is 3, so subtraction runs from the
    // left. "1 <= 2 = 1" is (1 <= 2) = 1, which gives 1; grouped from the right it would be 0. "1
    // OR 0 AND 0" is (1 OR 0) AND 0, which gives 0; an AND that bound tighter would give 1. The
    // two rows with 0.000001 and 0.00001 show where a number becomes large enough to count as
    // true.
    const Case cases[] = {
        {"2 + 3 * 4", 0, 0, 0, {14, 14, 14, 14, 14}},
        {"(2 + 3) * 4", 0, 0, 0, {20, 20, 20, 20, 20}},
        {"10 - 4 - 3", 0, 0, 0, {3, 3, 3, 3, 3}},
        {"8 / 4 / 2", 0, 0, 0, {1, 1, 1, 1, 1}},
        {"1 000 + 1", 0, 0, 0, {1001, 1001, 1001, 1001, 1001}},
        {"-C", 0, 0, 0, {-10, -11, -12, -13, -14}},
        {"2 * -C", 0, 0, 0, {-20, -22, -24, -26, -28}},
        {"2 - -3", 0, 0, 0, {5, 5, 5, 5, 5}},
        {"- -3", 510, 2, 2, {}},
        {"1 / 0", 0, 0, 0, {0, 0, 0, 0, 0}},
        {"C / 0", 0, 0, 0, {0, 0, 0, 0, 0}},
        {"1 < 2 = 0", 0, 0, 0, {0, 0, 0, 0, 0}},
        {"1 <= 2 = 1", 0, 0, 0, {1, 1, 1, 1, 1}},
        {"1 OR 0 AND 0", 0, 0, 0, {0, 0, 0, 0, 0}},
        {"1\tor\t0", 0, 0, 0, {1, 1, 1, 1, 1}},
        {"0.000001 AND 1", 0, 0, 0, {0, 0, 0, 0, 0}},
        {"0.00001 and 1", 0, 0, 0, {1, 1, 1, 1, 1}},
        {"C > O + 1.5", 0, 0, 0, {0, 0, 0, 0, 0}},
        {"c >= open + 1", 0, 0, 0, {1, 1, 1, 1, 1}},
        {"TRUE + true", 0, 0, 0, {2, 2, 2, 2, 2}},
        {"1 + Summation(C, 3)", 0, 0, 0, {0, 0, 34, 37, 40}},
        {"Summation(C, 3) - C", 0, 0, 0, {0, 0, 21, 23, 25}},
        {"C C", 400, 1, 1, {}},
        {"C +", 420, 2, 2, {}},
        {"(C", 410, 0, 1, {}},
        {"C)", 410, 1, 1, {}},
        {"C \"x\"", 520, 2, 4, {}},
        {"C + Foo", 530, 4, 6, {}},
        {"MA", 530, 0, 1, {}},
        {"clo\xA7" "e", 530, 0, 2, {}},   // "cloße": ß stays ß, so the word is "clo", not Close
        {"C)AND(O", 530, 2, 4, {}},
        {"", 1910, 0, -1, {}},
        {" {only a note} ;; ", 1900, 0, 17, {}},
        {"Y := Z; Z := C; Y", 530, 5, 5, {}},
        {"X := C; Y := X", 0, 0, 0, {10, 11, 12, 13, 14}},
        {"Len : 5", 1920, 0, 6, {}},
        {"X + 1; Y := C", 700, 0, 4, {}},
        {"X := C; x := O", 1800, 8, 13, {}},
        {"X : 1; X := C", 1800, 7, 12, {}},
        {"X : 2a", 100, 3, 5, {}},
        {"Fast MA := C + 1", 0, 0, 0, {11, 12, 13, 14, 15}},
        {"1MA := C", 800, 0, 3, {}},
        {"C := 1", 801, 0, 1, {}},
        {"A := 1", 801, 0, 1, {}},
        {"X := Prev() + 1", 0, 0, 0, {1, 2, 3, 4, 5}},
        {"X := Prev(1) + 1", 300, 10, 10, {}},
        {"MA(10,)", 0, 0, 0, {0, 0, 0, 0, 0}},
        {"MA()", 301, 3, 2, {}},
        {"MA(Close)", 310, 3, 7, {}},
        {"MA(20, X)", 330, 6, 7, {}},
        {"RSI(14, C,)", 300, 4, 9, {}},
        {"MA(10, S, C, 5)", 300, 3, 13, {}},
        {"XREF(MSFT, S)", 320, 5, 8, {}},
        {"DayOfWeek(1)", 300, 10, 10, {}},
        {"MA(", 410, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const CCustomIndicatorEvalResultRec result = Evaluate(c.formula);
        EXPECT_EQ(result.errorCode, c.code);
        if (c.code != 0) {
            EXPECT_EQ(result.errorStart, c.start);
            EXPECT_EQ(result.errorEnd, c.end);
            continue;
        }
        // back() needs at least one output, so an empty list ends the test here.
        ASSERT_FALSE(result.outputSeries.empty());
        EXPECT_EQ(FieldUnits(result.outputSeries.back(), kClose), Units(c.values));
    }
}

// A value that overflows, or is not a number, is stored as 0 (NaN) or the
// division-by-zero value with its sign (an infinity), whichever operator or
// built-in made it, by the text evaluation and by a prepared plan alike.
TEST(FormulaEvaluationTest, OverflowsAreStoredAsTheDivisionByZeroValueAndNaNAsZero)
{
    // The prepared plan below is made before Evaluate first runs, so the table cannot be left to
    // that helper.
    BuildKeywordTable();
    constexpr double kBig = BPrice::kDivideByZero;
    // A comparison that holds yields 1, and this is its stored form, since the test reads
    // GetScaled.
    constexpr double kTrue = BPrice::kScale;
    struct Case
    {
        const char* formula;
        std::vector<double> scaled;   // the output's stored values on the five lines
    };
    const Case cases[] = {
        {"Power(10,300) * Power(10,300)", {kBig, kBig, kBig, kBig, kBig}},
        {"-Power(10,300) * Power(10,300)", {-kBig, -kBig, -kBig, -kBig, -kBig}},
        {"Power(10,300)*Power(10,300) - Power(10,300)*Power(10,300)", {0, 0, 0, 0, 0}},
        {"Power(10,300) / 0.00001", {kBig, kBig, kBig, kBig, kBig}},
        {"Power(10,303) + Power(10,303)", {kBig, kBig, kBig, kBig, kBig}},
        {"-Power(10,303) - Power(10,303)", {-kBig, -kBig, -kBig, -kBig, -kBig}},
        {"Summation(Power(10,303), 2)", {0, kBig, kBig, kBig, kBig}},
        {"Cum(Power(10,303)) = 99999999999999", {0, kTrue, kTrue, kTrue, kTrue}},
        {"Change(If(C > 11, Power(10,303), -Power(10,303)), 1)", {0, 0, kBig, 0, 0}},
        {"X := Prev() + Power(10,303); X = 99999999999999", {0, kTrue, 0, kTrue, 0}},
        {"Y := Power(10,303); X := Prev() + Y; X = 99999999999999", {0, kTrue, 0, kTrue, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const BCFString text = BCFString::FromUTF8(c.formula);
        const vexil::PreparedFormula prepared(text, nullptr);
        // Run 0 evaluates the text; runs 1 and 2 use the same prepared plan, so the last one would
        // show state left behind by the evaluation before it.
        for (int run = 0; run < 3; ++run) {
            CCustomIndicatorEvalResultRec result;
            if (run == 0)
                result = Evaluate(c.formula);
            else
                prepared.Evaluate(Fixture(), result, nullptr);
            ASSERT_EQ(result.errorCode, 0) << run;
            ASSERT_FALSE(result.outputSeries.empty()) << run;
            std::vector<double> stored;
            for (const CQuoteLineRec& line : result.outputSeries.back().series.GetLines().items)
                stored.push_back(line.close.GetScaled());
            // Compares the stored doubles exactly, without passing them through Units as the other
            // tables do.
            EXPECT_EQ(stored, c.scaled) << "run " << run;
        }
    }
}

// The rows tell the statement forms apart: "name : number" adds a constant, "# name := ..." adds a
// named output, and a plain ":=" before the last statement adds neither.
TEST(FormulaEvaluationTest, StatementsAndOutputs)
{
    struct Case
    {
        const char* formula;
        std::vector<double> parameters;
        std::vector<std::string> outputs;
        std::vector<std::string> constants;
        std::vector<double> lastOutput;
    };
    const Case cases[] = {
        {"Len : 10; Avg := Close * Len; Avg + 1", {20}, {""}, {"Len"}, {201, 221, 241, 261, 281}},
        {"# Hi := High; # Lo := Low; (Hi + Lo) / 2", {}, {"Hi", "Lo", ""}, {}, {10, 11, 12, 13, 14}},
        {"Fast MA := C", {}, {"FastMA"}, {}, {10, 11, 12, 13, 14}},
        {"# A1 := 1; # A2 := 2; # A3 := 3; # A4 := 4; # A5 := 5; # A6 := 6; C",
         {},
         {"A1", "A2", "A3", "A4", "A5"},
         {},
         {5, 5, 5, 5, 5}},
        {"K1:1; K2:2; K3:3; K4:4; K5:5; K6:6; K6 + K1", {}, {""}, {"K1", "K2", "K3", "K4", "K5"}, {7, 7, 7, 7, 7}},
        {"DayOfWeek( { note } ) * 0 + 1", {}, {""}, {}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        BVector<BPrice> parameters(uint8_t(1));
        for (double p : c.parameters)
            parameters.push_back(BPrice::FromDouble(p));
        // The pointer is passed even when the row has no parameters; an empty list leaves the
        // constants at their written values.
        const CCustomIndicatorEvalResultRec result = Evaluate(c.formula, &parameters);
        ASSERT_EQ(result.errorCode, 0);
        EXPECT_EQ(OutputNames(result), c.outputs);
        std::vector<std::string> constants;
        for (const BCFString& name : result.constantNames)
            constants.push_back(name.ToUTF8());
        EXPECT_EQ(constants, c.constants);
        EXPECT_EQ(FieldUnits(result.outputSeries.back(), kClose), Units(c.lastOutput));
    }
}

// The same empty text gives 1910 on the normal fixture, so the range must be looked at before the
// text is judged.
TEST(FormulaEvaluationTest, EmptyInputRangeOutranksFormulaErrors)
{
    CIndicatorData empty = Fixture();
    // All five lines stay in place; first above last alone makes the valid range empty.
    empty.first = 3;
    empty.last = 2;
    for (const char* formula : {"", "{ }", "C"})
        EXPECT_EQ(Evaluate(formula, nullptr, empty).errorCode, kFormulaEmptyInputRange) << formula;
}

TEST(FormulaEvaluationTest, NestingBeyondTheBoundIsUnmatched)
{
    // Gives depth opening brackets from position 0 on, the digit 1, and as many closing brackets.
    const auto nested = [](int32_t depth) {
        return std::string(size_t(depth), '(') + "1" + std::string(size_t(depth), ')');
    };
    const CCustomIndicatorEvalResultRec atBound = Evaluate(nested(kMaxFormulaNesting));
    EXPECT_EQ(atBound.errorCode, 0);
    const CCustomIndicatorEvalResultRec past = Evaluate(nested(kMaxFormulaNesting + 1));
    EXPECT_EQ(past.errorCode, kFormulaParentheses);
    // With a bound of N the text opens N + 1 brackets at positions 0 to N, so the first one too
    // many stands at position N.
    EXPECT_EQ(past.errorStart, kMaxFormulaNesting);
    EXPECT_EQ(past.errorEnd, kMaxFormulaNesting);
}

TEST(FormulaEvaluationTest, DocumentCycles)
{
    ScopedTestEnvironment environment;
    FakeDocuments documents;
    // "A" asks for "b" and "B" asks for "A", which closes a circle of two documents, while "SELF"
    // is a circle of one. The mixed case shows that references are matched without regard to case.
    documents.formulas[{kFormulaRefCustomIndicator, "A"}] = "C + FN(\"b\")";
    documents.formulas[{kFormulaRefCustomIndicator, "B"}] = "CustInd(\"A\")";
    documents.formulas[{kFormulaRefCustomIndicator, "SELF"}] = "FN(\"Self\")";
    documents.formulas[{kFormulaRefTradingSystem, "A"}] = "C";
    documents.formulas[{kFormulaRefCustomIndicator, "BAD"}] = "FN(\"missing\") +";
    // The reader is a local object handed over by pointer, so it must stay alive as long as it is
    // installed.
    SetFormulaDocumentReader(&documents);
    struct Case
    {
        const char* formula;
        int32_t code;
    };
    const Case cases[] = {
        {"FN(\"a\")", kFormulaCircularReference},
        {"ScanFN(\"self\") + 1", kFormulaCircularReference},
        {"Pos(\"A\")", 0},        // a trading system of the same name is another document
        {"FN(\"bad\")", 0},       // its own error is no circle
        {"FN(\"missing\")", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(c.formula).errorCode, c.code) << c.formula;

    // With a result constructed this way the evaluation lists the documents the formula names, and
    // the circle behind FN("a") gives no error code.
    CCustomIndicatorEvalResultRec collected(uint8_t(1));
    BuildKeywordTable();
    EvaluateFormula(Fixture(), collected, BCFString("FN(\"a\") + Traded(\"Sys\") + FN(\"A\")"), nullptr, nullptr);
    EXPECT_EQ(collected.errorCode, 0);
    // FN("a") and FN("A") are the same document and are listed once, under the upper-case name and
    // in order of first use.
    ASSERT_EQ(collected.references.GetCount(), 2);
    EXPECT_EQ(collected.references[0].kind, kFormulaRefCustomIndicator);
    EXPECT_EQ(collected.references[0].name.ToUTF8(), "A");
    EXPECT_EQ(collected.references[1].kind, kFormulaRefTradingSystem);
    EXPECT_EQ(collected.references[1].name.ToUTF8(), "SYS");
    SetFormulaDocumentReader(nullptr);
}

TEST(FormulaEvaluationTest, DocumentAlreadyRunningOnThisThreadIsCircular)
{
    ScopedTestEnvironment environment;
    // Marks the document as running for the life of this object. No reader is installed here, so
    // the circle is found from the mark alone.
    ScopedDocumentEvaluation running(CCustomIndicatorFileRefRec{kFormulaRefCustomIndicator, BCFString("Outer")});
    const CCustomIndicatorEvalResultRec result = Evaluate("C + FN(\"outer\")");
    EXPECT_EQ(result.errorCode, kFormulaCircularReference);
    // The range covers the whole call, from the F at 4 to the closing bracket at 14.
    EXPECT_EQ(result.errorStart, 4);
    EXPECT_EQ(result.errorEnd, 14);
    EXPECT_EQ(Evaluate("FN(\"inner\")").errorCode, 0);
}

TEST(FormulaEvaluationTest, QueuedTaskSignalPropagates)
{
    BuildKeywordTable();
    IdleTask task;
    // One task serves both rounds, so the second also shows that the cancel command no longer
    // decides the outcome.
    for (const int32_t command : {kTaskCancelCommand, kTaskRunCommand}) {
        task.GetCommandQueue().Notify(command);
        CCustomIndicatorEvalResultRec result;
        try {
            EvaluateFormula(Fixture(), result, BCFString("X := Prev() + C; X"), nullptr, &task);
            // Reached only when the evaluation returns normally. The failure is not fatal, so the
            // other command is still tried.
            ADD_FAILURE() << "no task signal";
        } catch (const BException& e) {
            EXPECT_EQ(e.GetCode(), command == kTaskCancelCommand ? kTaskCancelSignal : kTaskRestartSignal);
        }
    }
}
