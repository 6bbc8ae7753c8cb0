// Formulas as scans run them, at 10^3, 10^4 and 10^6 bars: (a) parsing and
// evaluation per call, as a scan does per ticker without preparing; (b) a formula
// prepared once and evaluated per ticker, giving whole output lines, and (b')
// giving value series only, as scans ask; (c) a hand-written loop computing the
// same values, and (c') the same loop writing whole output lines as (b) does. The
// ratios of (a), (b) and (b') to (c), and of (b) to (c'), are the formula language's
// overhead; (d) preparing alone is the part of (a) that does not grow with the
// bars, and (d') the same preparing right after a long evaluation, as (a) runs
// it. Formulas: a scan test, a look-back family, a conditional family, a line
// with Previous, and a 20-operator arithmetic formula.

#include <benchmark/benchmark.h>

#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaEvaluation.h"
#include "formula/PreparedFormula.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr const char* kScan = "Summation(C, 10) / 10 > Summation(C, 50) / 50 AND C > Lowest(C, 20) * 1.01";
constexpr const char* kLookBack = "Ref(C, -5) + Change(C, 10)";
constexpr const char* kConditional = "If(C > O, H - C, C - L)";
constexpr const char* kPrevious = "X := Prev() + C; X";
// Fraction and Modulus over prices and volumes: the remainders of scaled values.
constexpr const char* kRemainders = "Frac(C * 3.7) + Mod(V, 7) + Frac(H / 3) + Mod(C * 100, 13) + Frac(L) + Mod(O, 0.25)";

constexpr const char* kArithmetic =
    "(C + O) * 2 - H / 3 + L * 1.5 - V / 1000 + C * C / 100 - O + H - L * 0.5 + C / 2 + 1 - O * 0.1 + H - 2 * L + C";

// A random walk of prices around 100, made once per length.
const CIndicatorData& Series(int64_t bars)
{
    static std::map<int64_t, CIndicatorData> made;
    auto found = made.find(bars);
    if (found != made.end())
        return found->second;
    CIndicatorData result;
    auto& lines = result.series.GetLines().items;
    lines.resize(size_t(bars));
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    double close = 100.0;
    for (int64_t i = 0; i < bars; ++i) {
        const double open = close;
        close = std::max(1.0, close + step(random));
        CQuoteLineRec& line = lines[size_t(i)];
        line.date = uint32_t(i + 1);
        line.open = BPrice::FromDouble(open);
        line.high = BPrice::FromDouble(std::max(open, close) + 0.5);
        line.low = BPrice::FromDouble(std::min(open, close) - 0.5);
        line.close = BPrice::FromDouble(close);
        line.volume = BPrice::FromDouble(1000.0 + double(i % 97));
    }
    result.SetWholeSeries(vexil::kPeriodicityDaily);
    return made.emplace(bars, result).first->second;
}

void ParseAndEvaluate(benchmark::State& state, const char* text)
{
    BuildKeywordTable();
    const BCFString formula(text);
    const CIndicatorData& data = Series(state.range(0));
    for (auto _ : state) {
        CCustomIndicatorEvalResultRec result;
        EvaluateFormula(data, result, formula, nullptr, nullptr);
        benchmark::DoNotOptimize(result.outputSeries);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// valuesOnly: the outputs as value series alone, as a scan asks for them; else
// whole output lines, as a chart or a custom indicator takes them.
void RunPrepared(benchmark::State& state, const char* text, bool valuesOnly)
{
    BuildKeywordTable();
    const vexil::PreparedFormula prepared(BCFString(text), nullptr);
    const CIndicatorData& data = Series(state.range(0));
    for (int warm = 0; warm < 2; ++warm) {
        // Evaluations first, as a caller going from ticker to ticker has made
        // (the first writes fresh lines, the second fills the kept storage): the
        // timed ones then reuse their buffers, as the hand loop reuses its own.
        CCustomIndicatorEvalResultRec result;
        result.valuesOnly = valuesOnly;
        prepared.Evaluate(data, result, nullptr);
    }
    for (auto _ : state) {
        CCustomIndicatorEvalResultRec result;
        result.valuesOnly = valuesOnly;
        prepared.Evaluate(data, result, nullptr);
        benchmark::DoNotOptimize(result.outputSeries);
        benchmark::DoNotOptimize(result.outputValues);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void EvaluatePrepared(benchmark::State& state, const char* text)
{
    RunPrepared(state, text, false);
}

void EvaluateValuesOnly(benchmark::State& state, const char* text)
{
    RunPrepared(state, text, true);
}

// Preparing alone (the text passes over the recording sample and the plan), the
// part of parse + evaluate that does not grow with the bars.
void Prepare(benchmark::State& state, const char* text)
{
    BuildKeywordTable();
    const BCFString formula(text);
    for (auto _ : state) {
        const vexil::PreparedFormula prepared(formula, nullptr);
        benchmark::DoNotOptimize(prepared.HasPlan());
    }
}

// Preparing as parse + evaluate meets it, ticker after ticker: right after an
// evaluation over 10^4 bars has pushed its code and tables out of the caches.
// Only the preparation (with its freeing) is timed; this less (d) is what running
// cold adds.
void PrepareCold(benchmark::State& state, const char* text)
{
    BuildKeywordTable();
    const BCFString formula(text);
    const CIndicatorData& data = Series(10'000);
    const vexil::PreparedFormula kept(formula, nullptr);
    for (auto _ : state) {
        {
            CCustomIndicatorEvalResultRec result;
            kept.Evaluate(data, result, nullptr);
            benchmark::DoNotOptimize(result.outputSeries);
        }
        const auto start = std::chrono::steady_clock::now();
        {
            const vexil::PreparedFormula prepared(formula, nullptr);
            benchmark::DoNotOptimize(prepared.HasPlan());
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The hand loops keep their output in a buffer reused across iterations, as a
// caller evaluating ticker after ticker would.
template <class Body>
void HandLoop(benchmark::State& state, Body body)
{
    const CIndicatorData& data = Series(state.range(0));
    const int32_t bars = int32_t(state.range(0));
    std::vector<BPrice> out(static_cast<size_t>(bars));
    for (auto _ : state) {
        body(data, bars, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * bars);
}

// The same hand loops giving whole output lines (the input's date, the value in
// Close, every other field 0), as the prepared formula's line output does: the
// 56-byte line each bar writes is then in both.
template <class Body>
void HandLoopLines(benchmark::State& state, Body body)
{
    const CIndicatorData& data = Series(state.range(0));
    const int32_t bars = int32_t(state.range(0));
    std::vector<BPrice> values(static_cast<size_t>(bars));
    std::vector<CQuoteLineRec> lines(static_cast<size_t>(bars));
    for (auto _ : state) {
        body(data, bars, values);
        for (int32_t i = 0; i < bars; ++i) {
            CQuoteLineRec& line = lines[size_t(i)];
            line = CQuoteLineRec();
            line.date = data.series[i].date;
            line.close = values[size_t(i)];
        }
        benchmark::DoNotOptimize(lines.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * bars);
}

void HandScan(const CIndicatorData& data, int32_t bars, std::vector<BPrice>& out)
{
    double sum10 = 0.0;
    double sum50 = 0.0;
    std::deque<int32_t> lows;   // indexes of rising closes: the window's lowest first
    for (int32_t i = 0; i < bars; ++i) {
        const BPrice c = data.series[i].close;
        sum10 += c.GetScaled();
        sum50 += c.GetScaled();
        if (i >= 10)
            sum10 -= data.series[i - 10].close.GetScaled();
        if (i >= 50)
            sum50 -= data.series[i - 50].close.GetScaled();
        while (!lows.empty() && data.series[lows.back()].close.GetScaled() >= c.GetScaled())
            lows.pop_back();
        lows.push_back(i);
        if (lows.front() <= i - 20)
            lows.pop_front();
        if (i < 49)
            continue;
        const BPrice fast = BPrice::FromScaled(sum10) / 10.0;
        const BPrice slow = BPrice::FromScaled(sum50) / 50.0;
        const BPrice low = data.series[lows.front()].close * 1.01;
        out[size_t(i)] = BPrice::FromDouble(fast > slow && c > low ? 1.0 : 0.0);
    }
}

void HandLookBack(const CIndicatorData& data, int32_t bars, std::vector<BPrice>& out)
{
    for (int32_t i = 10; i < bars; ++i)
        out[size_t(i)] = data.series[i - 5].close + (data.series[i].close - data.series[i - 10].close);
}

void HandConditional(const CIndicatorData& data, int32_t bars, std::vector<BPrice>& out)
{
    for (int32_t i = 0; i < bars; ++i) {
        const CQuoteLineRec& line = data.series[i];
        out[size_t(i)] = line.close > line.open ? line.high - line.close : line.close - line.low;
    }
}

void HandPrevious(const CIndicatorData& data, int32_t bars, std::vector<BPrice>& out)
{
    BPrice sum;
    for (int32_t i = 0; i < bars; ++i) {
        sum += data.series[i].close;
        out[size_t(i)] = sum;
    }
}

void HandArithmetic(const CIndicatorData& data, int32_t bars, std::vector<BPrice>& out)
{
    const auto n = [](double v) { return BPrice::FromDouble(v); };
    for (int32_t i = 0; i < bars; ++i) {
        const CQuoteLineRec& l = data.series[i];
        const BPrice c = l.close, o = l.open, h = l.high, lo = l.low, v = l.volume;
        out[size_t(i)] = (c + o) * n(2) - h / n(3) + lo * n(1.5) - v / n(1000) + c * c / n(100) - o + h -
                         lo * n(0.5) + c / n(2) + n(1) - o * n(0.1) + h - n(2) * lo + c;
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1'000)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(ParseAndEvaluate, Scan, kScan)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluatePrepared, Scan, kScan)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluateValuesOnly, Scan, kScan)->Apply(Sizes);
BENCHMARK_CAPTURE(HandLoop, Scan, HandScan)->Apply(Sizes);
BENCHMARK_CAPTURE(ParseAndEvaluate, LookBack, kLookBack)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluatePrepared, LookBack, kLookBack)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluateValuesOnly, LookBack, kLookBack)->Apply(Sizes);
BENCHMARK_CAPTURE(HandLoop, LookBack, HandLookBack)->Apply(Sizes);
BENCHMARK_CAPTURE(HandLoopLines, LookBack, HandLookBack)->Apply(Sizes);
BENCHMARK_CAPTURE(ParseAndEvaluate, Conditional, kConditional)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluatePrepared, Conditional, kConditional)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluateValuesOnly, Conditional, kConditional)->Apply(Sizes);
BENCHMARK_CAPTURE(HandLoop, Conditional, HandConditional)->Apply(Sizes);
BENCHMARK_CAPTURE(ParseAndEvaluate, Previous, kPrevious)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluatePrepared, Previous, kPrevious)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluateValuesOnly, Previous, kPrevious)->Apply(Sizes);
BENCHMARK_CAPTURE(HandLoop, Previous, HandPrevious)->Apply(Sizes);
BENCHMARK_CAPTURE(HandLoopLines, Previous, HandPrevious)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluatePrepared, Remainders, kRemainders)->Apply(Sizes);
BENCHMARK_CAPTURE(ParseAndEvaluate, Arithmetic, kArithmetic)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluatePrepared, Arithmetic, kArithmetic)->Apply(Sizes);
BENCHMARK_CAPTURE(EvaluateValuesOnly, Arithmetic, kArithmetic)->Apply(Sizes);
BENCHMARK_CAPTURE(HandLoop, Arithmetic, HandArithmetic)->Apply(Sizes);
BENCHMARK_CAPTURE(Prepare, Scan, kScan)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Prepare, LookBack, kLookBack)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Prepare, Conditional, kConditional)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Prepare, Previous, kPrevious)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Prepare, Arithmetic, kArithmetic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrepareCold, Scan, kScan)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrepareCold, LookBack, kLookBack)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrepareCold, Conditional, kConditional)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrepareCold, Previous, kPrevious)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrepareCold, Arithmetic, kArithmetic)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
