// A database scan over a generated quote tree: criterion 10 with a three-function
// formula over a "Year" range on every core, measured against a read-only pass over
// the same files on the same pool (the cost of reading alone), on every core and
// on one worker (a core's own cost, which the shared cache's lock does not blur), and
// the scan on one worker against every core, alternated (the speed-up).
// Reports files per second, the process's peak memory and how long a cancel takes
// to land. Scale
// from VEXIL_QUOTE_TREE_SCALE ("<tickers>x<years>", up to 10000x40); without it
// 1,000 tickers x 10 years.

#include "bench/AlternatedRatio.h"
#include "bench/QuoteTreeGenerator.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/MainLoop.h"
#include "foundation/WorkerPool.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDatabase.h"
#include "scans/CDatabaseScanEngine.h"
#include "tests/foundation/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A fresh data tree of generated files with the quote database open on it, and
// the scan of every file.
class ScanTree
{
public:
    ScanTree()
    {
        vexil::SetMainLoop(&mLoop);
        const vexil::bench::QuoteTreeScale scale = vexil::bench::OpenGeneratedQuoteDatabase();
        BuildKeywordTable();
        scan.criterion = vexil::kScanCustomFormula;
        scan.formula = BCFString("Summation(C, 10) / 10 > Summation(C, 50) / 50 AND C > Lowest(C, 20) * 1.01");
        scan.dateRangeKind = vexil::kScanRangeYear;
        scan.SetDateRange();
        scan.selection.kind = CBatchTickerSelectionRec::kExplicitList;
        for (int32_t i = 0; i < scale.tickers; ++i) {
            tickers.push_back(vexil::bench::GeneratedTicker(i));
            scan.selection.tickers.Insert(tickers.back());
        }
    }
    ~ScanTree()
    {
        CQuotesDBProcessor::DisposeQuotesDBProcessor();
        DisposeQuotesDatabase();
        vexil::SetMainLoop(nullptr);
    }

    std::vector<CTickerID> tickers;
    CDatabaseScanSpecRec scan;

private:
    vexil::test::ScopedTestEnvironment mEnvironment;
    vexil::ManualMainLoop mLoop;
};

using vexil::bench::PeakMemoryMB;

void WaitWhileRunning(CDatabaseScanEngine& engine)
{
    while (engine.GetStatus() == vexil::kScanStatusRunning)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The argument is the worker count (0: one per core).
void BM_ScanEveryFile(benchmark::State& state)
{
    ScanTree tree;
    CDatabaseScanEngine engine(int32_t(state.range(0)));
    int32_t hits = 0;
    for (auto _ : state) {
        engine.StartScan(tree.scan);
        WaitWhileRunning(engine);
        if (engine.GetStatus() != vexil::kScanStatusFinished || engine.GetFailed() != 0)
            state.SkipWithError("the scan did not finish cleanly");
        hits = engine.GetHits();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tree.tickers.size()));
    state.counters["files_per_s"] =
        benchmark::Counter(double(state.iterations()) * double(tree.tickers.size()), benchmark::Counter::kIsRate);
    state.counters["hits"] = double(hits);
    state.counters["peak_MB"] = PeakMemoryMB();
}

// The baseline: every file read through the cache on the same pool, every line's
// values touched, nothing calculated.
void BM_ReadOnlyPass(benchmark::State& state)
{
    ScanTree tree;
    vexil::WorkerPool pool(int32_t(state.range(0)));
    std::vector<double> sums;
    for (auto _ : state) {
        vexil::bench::ReadEveryFile(pool, tree.tickers, sums);
        benchmark::DoNotOptimize(sums.data());
    }
    state.counters["files_per_s"] =
        benchmark::Counter(double(state.iterations()) * double(tree.tickers.size()), benchmark::Counter::kIsRate);
}

// The scan on one worker against every core, alternated: "ratio" is how many times
// faster every core runs it.
void BM_ScanOneOverAllCores(benchmark::State& state)
{
    ScanTree tree;
    CDatabaseScanEngine one(1);
    CDatabaseScanEngine all(0);
    const auto scan = [&](CDatabaseScanEngine& engine) {
        engine.StartScan(tree.scan);
        WaitWhileRunning(engine);
        if (engine.GetStatus() != vexil::kScanStatusFinished || engine.GetFailed() != 0)
            state.SkipWithError("the scan did not finish cleanly");
    };
    vexil::bench::RunAlternated(state, "one", [&] { scan(one); }, "all", [&] { scan(all); });
    state.counters["workers"] = double(vexil::WorkerPool::GetCoreCount());
}

// From the cancel to status 0 (every worker joined, results cleared), with the
// scan a tenth of the way through.
void BM_CancelLatency(benchmark::State& state)
{
    ScanTree tree;
    CDatabaseScanEngine engine;
    double worstMs = 0;
    for (auto _ : state) {
        engine.StartScan(tree.scan);
        while (engine.GetPosition() < int32_t(tree.tickers.size()) / 10 &&
               engine.GetStatus() == vexil::kScanStatusRunning)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const auto asked = Clock::now();
        engine.Cancel();
        WaitWhileRunning(engine);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
        state.SetIterationTime(ms / 1000.0);
        worstMs = std::max(worstMs, ms);
    }
    state.counters["worst_ms"] = worstMs;
}

// On the whole pool (0) and on one worker, three runs each, wall and process CPU.
void OnPoolAndOneWorker(benchmark::internal::Benchmark* runs)
{
    runs->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

BENCHMARK(BM_ScanEveryFile)->Apply(OnPoolAndOneWorker);
BENCHMARK(BM_ReadOnlyPass)->Apply(OnPoolAndOneWorker);
BENCHMARK(BM_ScanOneOverAllCores)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelLatency)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
