// A two-rule formula system run over every ticker of a generated quote tree
// (200 tickers x 10 years in memory, VEXIL_QUOTE_TREE_SCALE to change): signals,
// simulation, statistics and trade list per ticker, against evaluating the two
// rule formulas alone (and both alternated in one row, with their ratio). Also the simulation of one long position held over a
// rising-then-falling series at growing lengths, whose drawdown search must stay
// linear.

#include "bench/AlternatedRatio.h"
#include "bench/QuoteTreeGenerator.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/CSystemTestStatsRec.h"
#include "indicators/CSystemTestTradeListRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemRun.h"
#include "indicators/TradingSystemSignals.h"
#include "indicators/engine/Periodicity.h"
#include "foundation/ProcessContext.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

struct Tickers
{
    // A private data home, so that the run never reads the user's own files.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vexil-tsrunbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;
    std::vector<CIndicatorData> series;

    Tickers()
    {
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "config");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        context = std::make_unique<vexil::ProcessContext>();
        vexil::RegisterFormulaIndicatorKinds();
        const vexil::bench::QuoteTreeScale scale = vexil::bench::GetQuoteTreeScale();
        for (int32_t t = 0; t < scale.tickers; ++t) {
            const CQuoteFile file = vexil::bench::MakeQuoteFile(CTickerID(), scale.years, uint32_t(t + 1));
            CIndicatorData data;
            data.Set(file.lines, 0, file.lines.GetCount() - 1, 1, vexil::kPeriodicityDaily);
            series.push_back(data);
        }
    }
    ~Tickers()
    {
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

Tickers& GetTickers()
{
    static Tickers tickers;
    return tickers;
}

const char* const kEnter = "C > Sum(C, 20) / 20";
const char* const kExit = "C < Sum(C, 50) / 50";

CTradingSystemRec TwoRuleSystem()
{
    CTradingSystemRec system;
    system.EnterLongFormula = BCFString(kEnter);
    system.ExitLongFormula = BCFString(kExit);
    system.EnterShortType = 13;
    system.ExitShortType = 13;
    return system;
}

// The system run over every ticker: signals, simulation, statistics and trade list,
// with the equity series too unless the run is the system test's own (which asks
// for none).
struct EveryTickerRun
{
    const CTradingSystemRec system = TwoRuleSystem();
    CSystemTestAcctgRec accounting;
    CSystemTestStatsRec stats;
    BVector<CSystemTestTradeListRec> trades;
    CIndicatorData equity;
    bool withEquity = true;

    void operator()()
    {
        for (const CIndicatorData& quotes : GetTickers().series)
            RunTradingSystem(quotes, system, {}, accounting, BDate(), BDate(), nullptr, withEquity ? &equity : nullptr,
                             &stats, &trades, nullptr);
        benchmark::DoNotOptimize(stats.NetPL);
    }
};

// The two rule formulas evaluated over every ticker, nothing else, keeping what the
// run keeps: each ticker's rule parameters worked out once for both rules, and the
// formulas prepared once per thread. So the ratio below compares the same formula work.
void EvaluateEveryTicker()
{
    static const CTradingSystemRec system = TwoRuleSystem();
    for (const CIndicatorData& quotes : GetTickers().series) {
        const RuleParameterValues values = GetRuleParameterValues(system, {});
        benchmark::DoNotOptimize(EvaluateSystemRule(quotes, system, 1, values, nullptr));
        benchmark::DoNotOptimize(EvaluateSystemRule(quotes, system, 2, values, nullptr));
    }
}

void BM_RunTwoRuleSystem(benchmark::State& state)
{
    Tickers& tickers = GetTickers();
    EveryTickerRun run;
    for (auto _ : state)
        run();
    state.counters["per_ticker"] = benchmark::Counter(
        double(tickers.series.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunTwoRuleSystem)->Unit(benchmark::kMillisecond);

// The plain reference: the same two formulas evaluated, nothing else.
void BM_TwoRuleFormulasAlone(benchmark::State& state)
{
    Tickers& tickers = GetTickers();
    for (auto _ : state)
        EvaluateEveryTicker();
    state.counters["per_ticker"] = benchmark::Counter(
        double(tickers.series.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwoRuleFormulasAlone)->Unit(benchmark::kMillisecond);

// The system run against its two formulas alone, alternated over every ticker:
// "ratio" is the run's cost in formula evaluations.
void RunOverFormulasAlone(benchmark::State& state, bool withEquity)
{
    EveryTickerRun run;
    run.withEquity = withEquity;
    vexil::bench::RunAlternated(state, "run", run, "formulas", &EvaluateEveryTicker);
    const double perTicker = 1e3 / double(GetTickers().series.size());
    state.counters["run_us_ticker"] = state.counters["run_ms"] * perTicker;
    state.counters["formulas_us_ticker"] = state.counters["formulas_ms"] * perTicker;
}

void BM_RunOverFormulasAlone(benchmark::State& state)
{
    RunOverFormulasAlone(state, true);
}
BENCHMARK(BM_RunOverFormulasAlone)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same as the system test runs it: statistics and trade list, no equity series.
void BM_SystemTestRunOverFormulasAlone(benchmark::State& state)
{
    RunOverFormulasAlone(state, false);
}
BENCHMARK(BM_SystemTestRunOverFormulasAlone)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Long from the first close over a series rising by 1 for half its bars and
// falling for the rest: each rising bar is a new equity high.
void BM_SimulateRisingThenFalling(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    CIndicatorData quotes;
    CIndicatorData signals;
    {
        CQuoteLineSeries q;
        CQuoteLineSeries s;
        for (int32_t i = 0; i < n; ++i) {
            CQuoteLineRec line;
            line.date = 2000000000u + uint32_t(i) * 86400u;
            line.close = BPrice::FromDouble(i < n / 2 ? 100 + i : 100 + n - i);
            q.GetLines().items.push_back(line);
            CQuoteLineRec mark;
            mark.date = line.date;
            mark.open = i == 0 ? BPrice() : BPrice::FromDouble(100);
            mark.close = BPrice::FromDouble(100);
            if (i == 0) {
                mark.high = BPrice::FromDouble(100);
                mark.secondWord = 11;
            }
            s.GetLines().items.push_back(mark);
        }
        quotes.Set(q, 0, n - 1, 1, vexil::kPeriodicityDaily);
        signals.Set(s, 0, n - 1, 1, vexil::kPeriodicityDaily);
    }
    CSystemTestAcctgRec accounting;
    CSystemTestStatsRec stats;
    BVector<CSystemTestTradeListRec> trades;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            SimulateSystemTrades(quotes, signals, accounting, BDate(), BDate(), &stats, &trades, nullptr));
        benchmark::DoNotOptimize(stats.MaxDrawdown);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SimulateRisingThenFalling)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

} // namespace

BENCHMARK_MAIN();
