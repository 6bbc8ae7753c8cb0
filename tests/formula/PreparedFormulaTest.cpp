// Prepared formulas against the text evaluator they replace: seeded random
// formulas, and the formulas of the golden cases and the evaluation tests, must
// give identical results (or identical errors) through both; and one prepared
// formula must serve several threads at once.

#include "formula/PreparedFormula.h"

#include "formula/FormulaEvaluation.h"
#include "formula/VoskKeywordTable.h"
#include "tests/formula/reference/ReferenceEvaluator.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <bit>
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

} // namespace
