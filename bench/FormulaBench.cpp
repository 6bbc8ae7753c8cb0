// A scan-style formula over 10,000 bars: (a) parsing and evaluation per call,
// as a scan does per ticker; (b) evaluation of a text already prepared once;
// (c) a hand-written loop computing the same values. The ratios of (a) and (b)
// to (c) are the formula language's overhead.

#include <benchmark/benchmark.h>

#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaEvaluation.h"
#include "formula/FormulaExpression.h"
#include "formula/FormulaScanner.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace {

constexpr int32_t kBars = 10'000;
constexpr const char* kFormula = "Summation(C, 10) / 10 > Summation(C, 50) / 50 AND C > Lowest(C, 20) * 1.01";

// A random walk of closes around 100, made once.
const CIndicatorData& Series()
{
    static const CIndicatorData data = [] {
        CIndicatorData result;
        auto& lines = result.series.GetLines().items;
        lines.resize(kBars);
        std::mt19937 random(20240611);
        std::uniform_real_distribution<double> step(-1.0, 1.0);
        double close = 100.0;
        for (int32_t i = 0; i < kBars; ++i) {
            close = std::max(1.0, close + step(random));
            lines[size_t(i)].date = uint32_t(i + 1);
            lines[size_t(i)].close = BPrice::FromDouble(close);
        }
        result.SetWholeSeries(vexil::kPeriodicityDaily);
        return result;
    }();
    return data;
}

void BM_ParseAndEvaluate(benchmark::State& state)
{
    BuildKeywordTable();
    const BCFString formula(kFormula);
    for (auto _ : state) {
        CCustomIndicatorEvalResultRec result;
        EvaluateFormula(Series(), result, formula, nullptr, nullptr);
        benchmark::DoNotOptimize(result.outputSeries);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_ParseAndEvaluate);

void BM_EvaluatePrepared(benchmark::State& state)
{
    BuildKeywordTable();
    CCustomIndicatorEvalTextRec prepared = CopyFormulaText(BCFString(kFormula));
    RunPreparationPasses(prepared);
    const int32_t last = prepared.GetCount() - 1;
    for (auto _ : state) {
        CCustomIndicatorEvalTextRec text = prepared;
        CCustomIndicatorEvalKonstStore konst(uint8_t(0));
        CCustomIndicatorEvalDataStoreRec store;
        CCustomIndicatorEvalResultRec result;
        const int32_t previous = AddConstantSeries(store, BPrice(), Series());
        benchmark::DoNotOptimize(
            EvaluateExpression(Series(), previous, text, 0, last, result, konst, store, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_EvaluatePrepared);

void BM_HandLoop(benchmark::State& state)
{
    const CIndicatorData& data = Series();
    for (auto _ : state) {
        std::vector<BPrice> out(static_cast<size_t>(kBars));
        double sum10 = 0.0;
        double sum50 = 0.0;
        std::deque<int32_t> lows;   // indexes of rising closes: the window's lowest first
        for (int32_t i = 0; i < kBars; ++i) {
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
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_HandLoop);

} // namespace
