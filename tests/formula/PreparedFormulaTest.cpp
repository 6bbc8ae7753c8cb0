// Prepared formulas against the text evaluator they replace: seeded random
// formulas, and the formulas of the golden cases and the evaluation tests, must
// give identical results (or identical errors) through both; and one prepared
// formula must serve several threads at once.

#include "formula/PreparedFormula.h"

#include "formula/FormulaEvaluation.h"
#include "formula/FormulaPlan.h"
#include "formula/VoskKeywordTable.h"
#include "tests/formula/reference/ReferenceEvaluator.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace vexil;
using namespace vexil::test;

namespace {

// Bars with gaps (every field 0) and flat stretches, so zero divisors, equal
// extremes and unchanged values all occur.
CIndicatorData RandomSeries(std::mt19937& random, int32_t bars)
{
    std::uniform_real_distribution<double> step(-2.0, 2.0);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<Prices> rows;
    double close = 50.0;
    for (int32_t i = 0; i < bars; ++i) {
        const int k = kind(random);
        if (k == 0) {
            rows.push_back(Prices{});
            continue;
        }
        if (k > 3)
            close = std::max(0.5, close + std::round(step(random) * 100.0) / 100.0);
        rows.push_back(Prices{close - 0.25, close + 1.0, close - 1.0, close, 1000.0 + 10.0 * i, 5.0});
    }
    CIndicatorData data = MakeData(rows);
    if (bars > 8 && kind(random) == 0)
        data.first = 3;   // a narrower valid range than the lines
    return data;
}

// A small grammar over operators, constants, price fields, the look-back and
// conditional families, a few others, Previous and named lines. Some formulas
// are broken on purpose so that errors are compared too.
class FormulaMaker
{
public:
    explicit FormulaMaker(uint32_t seed) : mRandom(seed) {}

    std::string Make()
    {
        mLines.clear();
        std::ostringstream text;
        if (Chance(4))
            text << "K1 : " << Pick({"3", "0", "2.5", "-1"}) << "; ";
        if (Chance(3))
            mLines.push_back("K1");
        const int lines = Uniform(0, 2);
        for (int i = 1; i <= lines; ++i) {
            const std::string name = "L" + std::to_string(i);
            text << (Chance(2) ? "# " : "") << name << " := " << Expression(3, true) << "; ";
            mLines.push_back(name);
        }
        text << Expression(3, false);
        std::string formula = text.str();
        if (Chance(8))
            Break(formula);
        if (formula.find("K1") != std::string::npos && formula.find("K1 :") == std::string::npos)
            formula = "K1 : 4; " + formula;
        return formula;
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }
    bool Chance(int oneIn) { return Uniform(1, oneIn) == 1; }
    std::string Pick(std::initializer_list<const char*> options)
    {
        return *(options.begin() + Uniform(0, int(options.size()) - 1));
    }

    std::string Length()
    {
        return Chance(5) ? Expression(0, false) : Pick({"1", "2", "3", "5", "10", "0", "-2"});
    }

    std::string Expression(int depth, bool mayUsePrevious)
    {
        std::string text = Term(depth, mayUsePrevious);
        const int more = Uniform(0, depth > 0 ? 2 : 1);
        for (int i = 0; i < more; ++i)
            text += Pick({" * ", " / ", " + ", " - ", " < ", " <= ", " > ", " >= ", " = ", " <> ", " AND ",
                          " OR "}) +
                    Term(depth, mayUsePrevious);
        return text;
    }

    std::string Term(int depth, bool mayUsePrevious)
    {
        const int choice = Uniform(0, depth > 0 ? 12 : 3);
        const auto sub = [&] { return Expression(depth - 1, mayUsePrevious); };
        switch (choice) {
        case 0: return Pick({"0", "1", "2.5", "10", "0.00001", "100", "3"});
        case 1: return Pick({"C", "O", "H", "L", "V", "Close", "High", "TRUE", "FALSE"});
        case 2: return mLines.empty() ? "C" : mLines[size_t(Uniform(0, int(mLines.size()) - 1))];
        case 3: return Chance(2) ? "-" + Term(0, false) : "C";
        case 4: return "(" + sub() + ")";
        case 5:
            return std::string(Pick({"Summation", "Sum", "Highest", "Lowest", "HighestBarsAgo", "LowestBarsAgo",
                                     "Change", "Slope", "IsRising", "IsFalling"})) +
                   "(" + sub() + ", " + Length() + ")";
        case 6: return "Ref(" + sub() + ", " + Pick({"-1", "-3", "0", "2", "-40"}) + ")";
        case 7: return "If(" + sub() + ", " + sub() + ", " + sub() + ")";
        case 8:
            return std::string(Pick({"Cross", "CrossesAbove", "CrossesBelow", "MAX", "MIN", "MOD", "Power"})) +
                   "(" + sub() + ", " + sub() + ")";
        case 9:
            return std::string(Pick({"BarsSince", "Cumulate", "ABS", "SQRT", "INT", "Round", "LOG", "Floor"})) +
                   "(" + sub() + ")";
        case 10: return "ValueWhen(" + sub() + ", " + sub() + (Chance(2) ? ", 2)" : ")");
        case 11: return Pick({"DayOfWeek()", "Year()", "Month()", "MA(10)", "MA(3, H)"});
        default: return mayUsePrevious && Chance(2) ? "Prev()" : "(" + sub() + ")";
        }
    }

    void Break(std::string& formula)
    {
        const size_t at = size_t(Uniform(0, int(formula.size())));
        switch (Uniform(0, 4)) {
        case 0: formula.insert(at, ")"); break;
        case 1: formula.insert(at, " Foo "); break;
        case 2: formula.insert(at, "\"q\""); break;
        case 3: formula.insert(at, " + "); break;
        default:
            if (at < formula.size())
                formula.erase(at, 1);
            break;
        }
    }

    std::mt19937 mRandom;
    std::vector<std::string> mLines;
};

std::vector<std::string> Texts(const BVector<BCFString>& list)
{
    std::vector<std::string> texts;
    for (const BCFString& text : list)
        texts.push_back(text.ToUTF8());
    return texts;
}

// Equal field by field; values compared bit for bit.
void ExpectSame(const CCustomIndicatorEvalResultRec& expected, const CCustomIndicatorEvalResultRec& actual,
                const std::string& formula)
{
    SCOPED_TRACE(formula);
    ASSERT_EQ(expected.errorCode, actual.errorCode);
    EXPECT_EQ(expected.errorStart, actual.errorStart);
    EXPECT_EQ(expected.errorEnd, actual.errorEnd);
    if (expected.errorCode != 0)
        return;
    EXPECT_EQ(Texts(expected.constantNames), Texts(actual.constantNames));
    EXPECT_EQ(Texts(expected.constantUpperNames), Texts(actual.constantUpperNames));
    ASSERT_EQ(expected.constantValues.GetCount(), actual.constantValues.GetCount());
    for (int32_t j = 0; j < expected.constantValues.GetCount(); ++j)
        EXPECT_EQ(expected.constantValues[j].GetScaled(), actual.constantValues[j].GetScaled());
    EXPECT_EQ(Texts(expected.outputNames), Texts(actual.outputNames));
    EXPECT_EQ(Texts(expected.outputUpperNames), Texts(actual.outputUpperNames));
    ASSERT_EQ(expected.outputSeries.size(), actual.outputSeries.size());
    for (size_t k = 0; k < expected.outputSeries.size(); ++k) {
        const CIndicatorData& e = expected.outputSeries[k];
        const CIndicatorData& a = actual.outputSeries[k];
        EXPECT_EQ(e.first, a.first) << "output " << k;
        EXPECT_EQ(e.last, a.last) << "output " << k;
        EXPECT_EQ(e.zeroIsMissing, a.zeroIsMissing);
        ASSERT_EQ(e.GetCount(), a.GetCount());
        for (int32_t i = 0; i < e.GetCount(); ++i) {
            ASSERT_EQ(std::bit_cast<uint64_t>(e.series[i].close.GetScaled()),
                      std::bit_cast<uint64_t>(a.series[i].close.GetScaled()))
                << "output " << k << " bar " << i;
            ASSERT_EQ(e.series[i].date, a.series[i].date);
            // The other fields of an output line are empty, whatever the storage held.
            const CQuoteLineRec& line = a.series[i];
            ASSERT_EQ(line.secondWord, 0);
            for (const BPrice field : {line.open, line.high, line.low, line.volume, line.openInterest})
                ASSERT_EQ(std::bit_cast<uint64_t>(field.GetScaled()), 0u) << "output " << k << " bar " << i;
        }
    }
}

// A values-only evaluation against the full one: the same outputs, ranges and
// bits, as values instead of quote lines when the plan ran.
void ExpectSameValues(const CCustomIndicatorEvalResultRec& expected, const CCustomIndicatorEvalResultRec& actual,
                      const std::string& formula)
{
    SCOPED_TRACE(formula + " (values only)");
    ASSERT_EQ(expected.errorCode, actual.errorCode);
    if (expected.errorCode != 0 || !actual.outputSeries.empty()) {
        ExpectSame(expected, actual, formula);
        return;
    }
    ASSERT_EQ(expected.outputSeries.size(), actual.outputValues.size());
    for (size_t k = 0; k < expected.outputSeries.size(); ++k) {
        const CIndicatorData& e = expected.outputSeries[k];
        const CCustomIndicatorEvalDataArrayRec& a = actual.outputValues[k];
        EXPECT_EQ(e.first, a.first) << "output " << k;
        EXPECT_EQ(e.last, a.last) << "output " << k;
        for (int32_t i = 0; i < e.GetCount(); ++i) {
            const double value = a.values && i < a.GetCount() ? a[i].GetScaled() : 0.0;
            ASSERT_EQ(std::bit_cast<uint64_t>(e.series[i].close.GetScaled()), std::bit_cast<uint64_t>(value))
                << "output " << k << " bar " << i;
        }
    }
}

void ExpectEquivalent(const std::string& formula, const CIndicatorData& input, const BVector<BPrice>* parameters,
                      int32_t* planned = nullptr, bool alsoDirect = true)
{
    const BCFString text = BCFString::FromUTF8(formula);
    CCustomIndicatorEvalResultRec expected;
    ReferenceEvaluateFormula(input, expected, text, parameters, nullptr);
    const PreparedFormula prepared(text, parameters);
    CCustomIndicatorEvalResultRec actual;
    prepared.Evaluate(input, actual, nullptr);
    ExpectSame(expected, actual, formula);
    // Later evaluations write into the output lines the prepared formula keeps:
    // the second into fresh ones, the third into those the second let go.
    for (int again = 0; again < 2; ++again) {
        CCustomIndicatorEvalResultRec later;
        prepared.Evaluate(input, later, nullptr);
        ExpectSame(expected, later, formula);
    }
    CCustomIndicatorEvalResultRec values;
    values.valuesOnly = 1;
    prepared.Evaluate(input, values, nullptr);
    ExpectSameValues(expected, values, formula);
    if (alsoDirect) {
        CCustomIndicatorEvalResultRec direct;
        EvaluateFormula(input, direct, text, parameters, nullptr);
        ExpectSame(expected, direct, formula);
    }
    if (planned && prepared.HasPlan())
        ++*planned;
}

TEST(PreparedFormulaTest, RandomFormulasMatchTheTextEvaluation)
{
    BuildKeywordTable();
    std::mt19937 random(41);
    FormulaMaker maker(20261213);
    int32_t planned = 0;
    constexpr int kFormulas = 2500;
    for (int n = 0; n < kFormulas; ++n) {
        const CIndicatorData input = RandomSeries(random, std::uniform_int_distribution<int>(1, 40)(random));
        ExpectEquivalent(maker.Make(), input, nullptr, &planned, false);
        if (HasFatalFailure())
            return;
    }
    // Many formulas are broken or use Previous on purpose; enough of the rest must
    // actually run as plans, or the comparison proves little.
    EXPECT_GT(planned, kFormulas / 8);
}

TEST(PreparedFormulaTest, KnownFormulasMatchTheTextEvaluation)
{
    BuildKeywordTable();
    const char* const formulas[] = {
        // golden cases
        "2 + 3 * 4", "X := Prev() + 1; X", "Summation(C, 3)", "Foo + 1",
        // evaluation tests
        "(2 + 3) * 4", "10 - 4 - 3", "8 / 4 / 2", "1 000 + 1", "-C", "2 * -C", "2 - -3", "- -3", "1 / 0", "C / 0",
        "1 < 2 = 0", "1 <= 2 = 1", "1 OR 0 AND 0", "1\tor\t0", "0.000001 AND 1", "0.00001 and 1", "C > O + 1.5",
        "c >= open + 1", "TRUE + true", "1 + Summation(C, 3)", "Summation(C, 3) - C", "C C", "C +", "(C", "C)",
        "C \"x\"", "C + Foo", "MA", "C)AND(O", "", " {only a note} ;; ", "Y := Z; Z := C; Y", "X := C; Y := X",
        "Len : 5", "X + 1; Y := C", "X := C; x := O", "X : 1; X := C", "X : 2a", "Fast MA := C + 1", "1MA := C",
        "C := 1", "A := 1", "X := Prev() + 1", "X := Prev(1) + 1", "MA(10,)", "MA()", "MA(Close)", "MA(20, X)",
        "RSI(14, C,)", "MA(10, S, C, 5)", "XREF(MSFT, S)", "DayOfWeek(1)", "MA(",
        "Len : 10; Avg := Close * Len; Avg + 1", "# Hi := High; # Lo := Low; (Hi + Lo) / 2", "Fast MA := C",
        "# A1 := 1; # A2 := 2; # A3 := 3; # A4 := 4; # A5 := 5; # A6 := 6; C",
        "K1:1; K2:2; K3:3; K4:4; K5:5; K6:6; K6 + K1", "DayOfWeek( { note } ) * 0 + 1", "{ }", "C",
        "X := Prev() + C; X",
        // the benchmark's formula
        "Summation(C, 10) / 10 > Summation(C, 50) / 50 AND C > Lowest(C, 20) * 1.01",
        // arguments of one price field or one number, written oddly
        "Summation( C {note} , 1 0 )", "Summation(Cl{x}ose, 3)", "Summation(close\t, 3.)", "Ref(C, .5)",
        "Ref(C, 1.2.3)", "Summation(Open, 02)", "Summation(CLOSE1, 2)", "Sum(H, 1\n0)", "Ref(C, .)",
        "Lowest(C C, 2)", "Summation(Cl ose, 3)", "Summation(2 , C)", "MA(3, I)", "Ref(C, 1e2)",
        "Summation(OPENINTERES, 2)", "Summation(C, 000000000000000000003)",
        // signed numbers as arguments, and what only looks like one
        "Ref(C, -5)", "Ref(C, - 5)", "Ref(C, -{x}5)", "Ref(C, -1 0)", "Ref(C, -.5)", "Ref(C, -)", "Ref(C, --5)",
        "Ref(C, -C)", "Ref(C, -5-)", "Ref(C, 5-)", "Ref(C, -5 -3)", "Ref(C, -\"5\")", "Summation(C, -3)",
        "Ref(-5, -2)", "Ref(C, -0)",
        // a number written as '.' alone, in a range with no digit
        "C + .",
        // names whose ASCII letters come from upper-casing other units
        "X := Prev\u0131ous() + C; X", "X := \u017Fummation(C, 2) + Prev(); X",
    };
    std::mt19937 random(7);
    const CIndicatorData input = RandomSeries(random, 60);
    BVector<BPrice> parameters(uint8_t(1));
    parameters.push_back(BPrice::FromDouble(3.0));
    for (const char* formula : formulas) {
        ExpectEquivalent(formula, input, nullptr);
        ExpectEquivalent(formula, input, &parameters);
    }
    CIndicatorData empty = input;
    empty.first = 5;
    empty.last = 4;
    ExpectEquivalent("C + 1", empty, nullptr);
}

TEST(PreparedFormulaTest, FusedChainsMatchAcrossBlocksAndOddValues)
{
    BuildKeywordTable();
    // Longer than two blocks of a fused pass and not a multiple of one; NaN, the
    // +-1e16 ends of the extremes, ties and a gap among the closes.
    std::mt19937 random(13);
    CIndicatorData input = RandomSeries(random, 301);
    auto& lines = input.series.GetLines().items;
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(), 1e16, -1e16, 0.0, 1e16};
    for (size_t k = 0; k < std::size(odd); ++k) {
        lines[40 + 60 * k].close = BPrice::FromDouble(odd[k]);
        lines[41 + 60 * k].close = lines[42 + 60 * k].close;
    }
    const char* const formulas[] = {
        "Summation(C, 10) / 10 > Summation(C, 50) / 50 AND C > Lowest(C, 20) * 1.01",
        "(C + O) * 2 - H / 3 + L * 1.5 - V / 1000 + C * C / 100 - O + H - L * 0.5 + C / 2 + 1",
        "Ref(C, 3) - Ref(C, -3) * 2 + 1 / C",
        "Highest(C, 5) = C * 1 OR Lowest(C, 7) >= C - 0",
        "Lowest(C, 500) + C * 2",
        "X := C * 2; X + X / 3 - (X > O)",
        "# A := C / O - 1; B := A * 100 <> 0; 1 - A + B",
        "2 * (C - Ref(C, -1)) / (H - L) <= 0.5",
    };
    for (const char* formula : formulas) {
        ExpectEquivalent(formula, input, nullptr);
        CIndicatorData narrower = input;
        narrower.first = 130;
        narrower.last = 260;
        ExpectEquivalent(formula, narrower, nullptr);
    }
}

TEST(PreparedFormulaTest, LinesWithPreviousWalkedBarByBarMatch)
{
    BuildKeywordTable();
    std::mt19937 random(17);
    CIndicatorData input = RandomSeries(random, 150);
    auto& lines = input.series.GetLines().items;
    lines[20].close = BPrice::FromDouble(std::numeric_limits<double>::quiet_NaN());
    lines[60].close = BPrice::FromDouble(1e16);
    lines[61].close = BPrice::FromDouble(-1e16);
    const struct
    {
        const char* formula;
        bool planned;
    } cases[] = {
        {"X := Prev() + C; X", true},
        {"X := 100 - Prev(); X", true},
        {"X := C / Prev(); X", true},
        {"X := Prev() <= C; X", true},
        {"Diff := C - O; X := Diff * Prev(); X", true},
        {"X := Prev() * 0.9 + C * 0.1; X", true},
        {"Diff := C - O; Acc := Prev() + Diff * -1; Acc / 2", true},
        {"X := -Prev() + 1; X", true},
        {"X := Prev() > C OR C = O; X + 1", true},
        {"Len : 3; # Fast := (Prev() + Len) / 2 - L; # Slow := Prev() - Fast; Slow", true},
        {"X := If(C > Prev(), C, Prev()); X", false},
        // More nodes than a walk holds without an allocation.
        {"X := (Prev() + C) * 0.5 - (H - L) / 4 + O * 0.1 - Prev() / 3 + V / 1000; X", true},
    };
    for (const auto& c : cases) {
        for (const int32_t first : {0, 40}) {
            CIndicatorData ranged = input;
            ranged.first = first;
            ranged.last = first == 0 ? ranged.last : 120;
            ExpectEquivalent(c.formula, ranged, nullptr);
        }
        EXPECT_EQ(PreparedFormula(BCFString(c.formula), nullptr).HasPlan(), c.planned) << c.formula;
    }
}

TEST(PreparedFormulaTest, ALineWithPreviousLeavesTheSameSeriesWhateverItsLength)
{
    BuildKeywordTable();
    // Each bar's own series must go once the bar is done; kept, they grow with the
    // bars (and their memory with the square of them), and the line's id with them,
    // so a plan recorded over a few bars would never fit a long series.
    std::mt19937 random(3);
    std::vector<int32_t> lineIds;
    for (const int32_t bars : {3, 80}) {
        FormulaPlan plan;
        CCustomIndicatorEvalResultRec recorded;
        EvaluateFormulaText(RandomSeries(random, bars), recorded, BCFString("X := Prev() + C * H; X"), nullptr,
                            nullptr, &plan);
        ASSERT_EQ(recorded.errorCode, 0);
        for (const FormulaPlanStep& step : plan.GetSteps())
            if (step.kind == FormulaPlanStep::Kind::PreviousLine)
                lineIds.push_back(step.id);
    }
    ASSERT_EQ(lineIds.size(), 2u);
    EXPECT_EQ(lineIds[0], lineIds[1]);
}

TEST(PreparedFormulaTest, AnOperatorChainBecomesOneFusedStep)
{
    BuildKeywordTable();
    // Six operators, each value read once by the next: five are absorbed into the
    // last. A line read twice keeps its own series.
    // Forty lines first, so that the last line's operators have series ids past
    // the first 64.
    std::string late;
    for (int k = 0; k < 40; ++k)
        late += "X" + std::to_string(k) + " := Ref(C, -1); ";
    late += "X39 * 2 + 1";
    const struct
    {
        std::string formula;
        int absorbed;
        int fused;
    } cases[] = {
        {"Summation(C, 10) / 10 > Summation(C, 50) / 50 AND C > Lowest(C, 20) * 1.01", 5, 1},
        {"X := C * 2; X + X / 3", 1, 1},
        {"Sum(C * 2, 3) + 1", 0, 0},
        {"If(C > O, H - C, C - L)", 0, 0},
        {late, 1, 1},
    };
    std::mt19937 random(5);
    const CIndicatorData input = RandomSeries(random, 12);
    for (const auto& c : cases) {
        FormulaPlan plan;
        CCustomIndicatorEvalResultRec recorded;
        EvaluateFormulaText(input, recorded, BCFString::FromUTF8(c.formula), nullptr, nullptr, &plan);
        ASSERT_EQ(recorded.errorCode, 0) << c.formula;
        plan.Fuse();
        int absorbed = 0;
        int fused = 0;
        for (const FormulaPlanStep& step : plan.GetSteps()) {
            absorbed += step.kind == FormulaPlanStep::Kind::Absorbed;
            fused += step.kind == FormulaPlanStep::Kind::Operator && step.group >= 0;
        }
        EXPECT_EQ(absorbed, c.absorbed) << c.formula;
        EXPECT_EQ(fused, c.fused) << c.formula;
    }
}

TEST(PreparedFormulaTest, NewFormulasReuseOutputLinesOnlyOnceTheirHoldersLetGo)
{
    BuildKeywordTable();
    std::mt19937 random(12);
    const CIndicatorData input = RandomSeries(random, 300);
    const auto reference = [&](const char* text) {
        CCustomIndicatorEvalResultRec expected;
        ReferenceEvaluateFormula(input, expected, BCFString(text), nullptr, nullptr);
        return expected;
    };
    const auto firstEvaluation = [&](const char* text) {
        const PreparedFormula prepared(BCFString(text), nullptr);
        EXPECT_TRUE(prepared.HasPlan()) << text;
        CCustomIndicatorEvalResultRec result;
        prepared.Evaluate(input, result, nullptr);
        return result;
    };
    CCustomIndicatorEvalResultRec held = firstEvaluation("C * 2 + Ref(C, -1)");
    ASSERT_EQ(held.outputSeries.size(), 1u);
    const CQuoteLineRec* const heldLines = &held.outputSeries[0].series[0];

    // While held, another new formula writes elsewhere and leaves them intact.
    const CCustomIndicatorEvalResultRec other = firstEvaluation("H - L");
    ASSERT_EQ(other.outputSeries.size(), 1u);
    EXPECT_NE(&other.outputSeries[0].series[0], heldLines);
    ExpectSame(reference("C * 2 + Ref(C, -1)"), held, "held");
    ExpectSame(reference("H - L"), other, "other");

    // Once let go, the next new formula writes into them, every field anew.
    held = CCustomIndicatorEvalResultRec();
    const CCustomIndicatorEvalResultRec next = firstEvaluation("O / 2");
    ASSERT_EQ(next.outputSeries.size(), 1u);
    EXPECT_EQ(&next.outputSeries[0].series[0], heldLines);
    ExpectSame(reference("O / 2"), next, "next");
}

TEST(PreparedFormulaTest, LongSeriesOfChangingLengthsMatch)
{
    // Value buffers of long series are kept for reuse by length: lengths that go
    // up and down must still give every value. From 65,536 lines on, output lines
    // are stored two at a time past the caches (an odd count ends on one line).
    BuildKeywordTable();
    std::mt19937 random(4096);
    for (const int32_t bars : {5000, 4100, 9000, 4096, 6000, 65537, 65536}) {
        const CIndicatorData input = RandomSeries(random, bars);
        for (const char* formula : {"Mov(C, 10, S) - Ref(L, -3) * 2", "If(C > O, Highest(H, 5), Sum(V, 4) / 4)"})
            ExpectEquivalent(formula, input, nullptr);
        if (HasFatalFailure())
            return;
    }
}

TEST(PreparedFormulaTest, OnePreparedFormulaServesEightThreads)
{
    BuildKeywordTable();
    const PreparedFormula prepared(
        BCFString("# Fast := Sum(C, 5) / 5; Fast > Highest(H, 10) * 0.99 OR C < Lowest(L, 3) + If(V > 1200, 1, 2)"),
        nullptr);
    ASSERT_TRUE(prepared.HasPlan());
    constexpr int kThreads = 8;
    std::vector<CIndicatorData> inputs;
    std::vector<CCustomIndicatorEvalResultRec> alone(kThreads);
    std::mt19937 random(8);
    for (int t = 0; t < kThreads; ++t) {
        inputs.push_back(RandomSeries(random, 200 + 37 * t));
        prepared.Evaluate(inputs.back(), alone[size_t(t)], nullptr);
    }
    std::vector<CCustomIndicatorEvalResultRec> together(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                CCustomIndicatorEvalResultRec result;
                prepared.Evaluate(inputs[size_t(t)], result, nullptr);
                together[size_t(t)] = result;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        ExpectSame(alone[size_t(t)], together[size_t(t)], "thread " + std::to_string(t));
}

TEST(PreparedFormulaTest, ShortSeriesOutliveTheThreadsThatMadeThem)
{
    BuildKeywordTable();
    // A few dozen bars: each thread takes such buffers from a list of its own.
    // The results are let go here, after their threads ended and emptied theirs.
    const std::string formula = "X := Prev() * 0.5 + C; Summation(X, 3) - C / 2";
    constexpr int kThreads = 4;
    std::vector<CIndicatorData> inputs;
    std::mt19937 random(21);
    for (int t = 0; t < kThreads; ++t)
        inputs.push_back(RandomSeries(random, 10 + 13 * t));
    std::vector<CCustomIndicatorEvalResultRec> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const PreparedFormula prepared(BCFString::FromUTF8(formula), nullptr);
            for (int round = 0; round < 3; ++round) {
                CCustomIndicatorEvalResultRec result;
                result.valuesOnly = 1;
                prepared.Evaluate(inputs[size_t(t)], result, nullptr);
                made[size_t(t)] = result;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        CCustomIndicatorEvalResultRec expected;
        ReferenceEvaluateFormula(inputs[size_t(t)], expected, BCFString::FromUTF8(formula), nullptr, nullptr);
        ExpectSameValues(expected, made[size_t(t)], formula + " on thread " + std::to_string(t));
    }
}

} // namespace
