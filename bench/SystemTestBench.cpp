// System tests on the shared worker pool. An optimise run of 200 combinations
// of a two-rule system over 10,000 bars, on one worker and on every core (the
// speed-up is the ratio of the two); a batch-tickers run over a generated quote
// tree (VEXIL_QUOTE_TREE_SCALE, default 200 x 10) against a read-only pass over
// the same files on the same pool; both on one worker against every core,
// alternated (their ratio the speed-up); and 10,000 item summaries written to and read
// from a 'VXLr' document, against a memcpy of the same bytes.

#include "bench/AlternatedRatio.h"
#include "bench/OneWriteSave.h"
#include "bench/QuoteTreeGenerator.h"
#include "foundation/AliasRecord.h"
#include "foundation/BCFString.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BVectorStream.h"
#include "foundation/MainLoop.h"
#include "foundation/ProcessContext.h"
#include "foundation/WorkerPool.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemDocument.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDatabase.h"
#include "systemtest/CSystemTestEngine.h"
#include "systemtest/SystemTestResultsDocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A private data home with a two-rule system, a 10,000-bar ticker and a
// generated quote tree, all listed.
struct Environment
{
    fs::path root = fs::temp_directory_path() / ("vexil-systestbench-" + std::to_string(::getpid()));
    vexil::ManualMainLoop loop;
    std::unique_ptr<vexil::ProcessContext> context;
    StHandle system;
    CTickerID longTicker = MakeTickerIDFromText(BCFString("LONG"), 1);

    Environment()
    {
        fs::create_directories(root / "data");
        fs::create_directories(root / "config");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        vexil::SetMainLoop(&loop);
        context = std::make_unique<vexil::ProcessContext>();
        vexil::RegisterFormulaIndicatorKinds();

        CTradingSystemRec rec;
        rec.EnterLongFormula = BCFString("Fast : 5; Slow : 20; Sum(C, Fast) / Fast > Sum(C, Slow) / Slow");
        rec.ExitLongFormula = BCFString("Fast : 5; Slow : 20; Sum(C, Fast) / Fast < Sum(C, Slow) / Slow");
        rec.EnterShortType = vexil::kRuleNotUsed;
        rec.ExitShortType = vexil::kRuleNotUsed;
        BFile file(GetDataFolders().tradingSystems, BCFString("Cross.tradingsystem"));
        vexil::SaveTradingSystemDocument(file, rec, CTradingSystemWindowStateRec());
        system = StHandle(vexil::NewAliasRecordHandle(GetDataFolders().tradingSystems / "Cross.tradingsystem"), false);

        const fs::path quotes = QFileReadCache::GetQFileReadCache().GetQuotesFolder();
        vexil::bench::GenerateQuoteTree(quotes, vexil::bench::GetQuoteTreeScale());
        vexil::bench::WriteGeneratedFile(vexil::bench::MakeQuoteFile(longTicker, 38, 7),
                                         quotes / vexil::GetQuoteFileRelativePath(longTicker));
        CVadovuRurozeDB::GetVadovuRurozeDB().Rebuild();
    }
    ~Environment()
    {
        DisposeQuotesDatabase();
        context.reset();
        vexil::SetMainLoop(nullptr);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Environment& Env()
{
    static Environment env;
    return env;
}

void RunToEnd(const CSystemTestSpecRec& spec, int32_t workers, int32_t& items)
{
    CSystemTestEngine engine(workers);
    engine.StartRun(spec);
    // Woken as the run finishes: a poll would add up to its interval to either side.
    while (!engine.WaitUntilFinished(std::chrono::milliseconds(100)))
    {
    }
    items = engine.TestedItems.GetCount() + engine.ExcludedItems.GetCount();
    if (engine.GetErrorCode() != 0)
        std::fprintf(stderr, "run ended with %u\n", engine.GetErrorCode());
}

CSystemTestSpecRec OptimizeSpec()
{
    CSystemTestSpecRec spec;
    spec.TestType = vexil::kTestOptimize;
    spec.TradingSystemFileRef = Env().system;
    spec.Scope.Ticker = Env().longTicker;
    spec.Optimize.Values.items = {BPrice::FromDouble(2), BPrice::FromDouble(20)};
    spec.Optimize.End.items = {BPrice::FromDouble(21), BPrice::FromDouble(65)};
    spec.Optimize.Step.items = {BPrice::FromDouble(1), BPrice::FromDouble(5)};   // 20 x 10
    return spec;
}

// Arg: workers (0 = one per core).
void Optimize(benchmark::State& state)
{
    const CSystemTestSpecRec spec = OptimizeSpec();
    int32_t items = 0;
    for (auto _ : state)
        RunToEnd(spec, int32_t(state.range(0)), items);
    state.counters["items"] = double(items);
    state.counters["workers"] = double(state.range(0) > 0 ? state.range(0) : vexil::WorkerPool::GetCoreCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

CSystemTestSpecRec BatchSpec()
{
    CSystemTestSpecRec spec;
    spec.TestType = vexil::kTestBatchTickers;
    spec.TradingSystemFileRef = Env().system;
    spec.Optimize.Values.items = {BPrice::FromDouble(5), BPrice::FromDouble(20)};
    return spec;
}

void BatchTickers(benchmark::State& state)
{
    const CSystemTestSpecRec spec = BatchSpec();
    int32_t items = 0;
    for (auto _ : state)
        RunToEnd(spec, 0, items);
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

// One worker against every core, alternated: "ratio" is how many times faster every
// core runs it (the one_ms side over the all_ms side).
void OptimizeOneOverAllCores(benchmark::State& state)
{
    const CSystemTestSpecRec spec = OptimizeSpec();
    int32_t items = 0;
    vexil::bench::RunAlternated(state, "one", [&] { RunToEnd(spec, 1, items); }, "all", [&] { RunToEnd(spec, 0, items); });
    state.counters["workers"] = double(vexil::WorkerPool::GetCoreCount());
}

void BatchOneOverAllCores(benchmark::State& state)
{
    const CSystemTestSpecRec spec = BatchSpec();
    int32_t items = 0;
    vexil::bench::RunAlternated(state, "one", [&] { RunToEnd(spec, 1, items); }, "all", [&] { RunToEnd(spec, 0, items); });
    state.counters["workers"] = double(vexil::WorkerPool::GetCoreCount());
}

// The baseline of BatchTickers: every ticker's file opened through the read
// cache and its closes summed, on the same pool.
void ReadTickersOnPool(benchmark::State& state)
{
    BVector<CTickerID> tickers;
    CBatchTickerSelectionRec().GetTickers(tickers);
    vexil::WorkerPool pool;
    std::vector<double> sums(size_t(pool.GetWindow()));
    double total = 0;
    for (auto _ : state) {
        pool.Run(
            tickers.GetCount(),
            [&](int32_t, int32_t k) {
                QFileReadHandle handle(tickers[k]);
                double sum = 0;
                for (const CQuoteLineRec& line : handle->lines.GetLines().items)
                    sum += line.close.GetScaled();
                sums[size_t(k % pool.GetWindow())] = sum;
            },
            [&](int32_t k) { total += sums[size_t(k % pool.GetWindow())]; }, [] {});
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(int64_t(state.iterations()) * tickers.GetCount());
}

vexil::SystemTestResultsDocument ManySummaries()
{
    Env();
    vexil::SystemTestResultsDocument doc;
    for (int32_t i = 0; i < 10000; ++i) {
        auto s = std::make_shared<CSystemTestItemSummaryRec>(i, MakeTickerIDFromText(BCFString("T1234"), 1));
        s->Stats.NetPL = BPrice::FromDouble(i);
        s->Trades.items.resize(3);
        doc.TestedItems.items.push_back(s);
    }
    return doc;
}

void WriteResults(benchmark::State& state)
{
    const vexil::SystemTestResultsDocument doc = ManySummaries();
    BVectorStream stream;
    for (auto _ : state) {
        doc.StreamOutDocument(stream);
        benchmark::DoNotOptimize(stream.GetData().items.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.GetLength());
}

// The first write of the results (a fresh output stream, as a document's first save
// has) against a warm one (the stream of the write before), alternated, each the best
// of the iterations; "ratio" is first over warm.
void WriteResultsFirstOverWarm(benchmark::State& state)
{
    const vexil::SystemTestResultsDocument doc = ManySummaries();
    vexil::bench::RunFirstOverWarmSave(state, [&](BVectorStream& out) { doc.StreamOutDocument(out); });
}

// What the user waits for: the results' first save into a file (a fresh process
// state) against a warm one, through the document's own safe save, alternated with
// one write of the same bytes; "ratio" is first over warm. The saved file must hold
// exactly the bytes the document streams (with the fingerprint its first save made).
void WriteResultsFirstOverWarmFileSave(benchmark::State& state)
{
    const vexil::SystemTestResultsDocument doc = ManySummaries();
    const fs::path folder = Env().root / "results";
    fs::create_directories(folder);
    BFile file(folder, BCFString("Run.results"));
    BVectorStream once;
    doc.StreamOutDocument(once);
    bool saved = true, oneWritten = true;
    vexil::bench::RunFirstOverWarmFileSave(
        state, [] { BFile::ReleaseKeptWriteBuffer(); },
        [&] {
            try
            {
                doc.Save(file);
            }
            catch (const BException&)
            {
                saved = false;
            }
        },
        [&] { oneWritten = vexil::bench::SaveWithOneWrite(once.GetData(), folder / "OneWrite.results") && oneWritten; });
    // The document streamed over the saved file's header keeps its fingerprint.
    const std::string onDisk = vexil::bench::FileBytes(folder / "Run.results");
    BVectorStream expected;
    expected.WriteBytes(onDisk.data(), int32_t(std::min<size_t>(onDisk.size(), 20)));
    doc.StreamOutDocument(expected);
    if (!saved || !oneWritten)
        state.SkipWithError("a save failed");
    else if (!vexil::bench::FileHolds(folder / "Run.results", expected.GetData()))
        state.SkipWithError("the saved file differs from the document's bytes");
    state.counters["MB"] = double(expected.GetLength()) / 1e6;
}

void ReadResults(benchmark::State& state)
{
    BVectorStream stream;
    ManySummaries().StreamOutDocument(stream);
    vexil::SystemTestResultsDocument doc;
    for (auto _ : state) {
        stream.SetPosition(0);
        doc.StreamInDocument(stream);
        benchmark::DoNotOptimize(doc.TestedItems.items.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.GetLength());
}

// The baseline of WriteResults and ReadResults: a memcpy of as many bytes.
void CopyResultsBytes(benchmark::State& state)
{
    BVectorStream stream;
    ManySummaries().StreamOutDocument(stream);
    const std::vector<char>& from = stream.GetData().items;
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

BENCHMARK(Optimize)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BatchTickers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OptimizeOneOverAllCores)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BatchOneOverAllCores)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTickersOnPool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteResults)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteResultsFirstOverWarm)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WriteResultsFirstOverWarmFileSave)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadResults)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyResultsBytes)->Unit(benchmark::kMillisecond);

} // namespace
