// Batch processes over a generated quote tree. The export of every file with seven
// columns is measured against a read-only pass over the same files on the same
// pool (the cost of reading alone), and reports text MB/s, the process's CPU time
// per run (all workers), its page faults per run and its peak memory; the first
// export, which maps the engine's text blocks, is reported on its own. The line
// formatting alone is measured on one thread against a copy of the same bytes.
// An adjust over every ticker through the writer is measured against the
// writer's own full-file save of the same files (replacing each file's last line).
// Scale from VEXIL_QUOTE_TREE_SCALE ("<tickers>x<years>"); without it 1,000
// tickers x 10 years.

#include "bench/QuoteTreeGenerator.h"
#include "foundation/BMPQueue.h"
#include "foundation/MPDuration.h"
#include "foundation/MainLoop.h"
#include "foundation/WorkerPool.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDatabase.h"
#include "scans/BatchExportFormatter.h"
#include "scans/BatchExportText.h"
#include "scans/CBatchProcessingEngine.h"
#include "tests/foundation/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A fresh data tree of generated files with the quote database open on it.
class BenchTree
{
public:
    BenchTree()
    {
        vexil::SetMainLoop(&mLoop);
        mScale = vexil::bench::OpenGeneratedQuoteDatabase();
        mAdmin.tickerSelection.kind = CBatchTickerSelectionRec::kExplicitList;
        for (int32_t i = 0; i < mScale.tickers; ++i)
        {
            tickers.push_back(vexil::bench::GeneratedTicker(i));
            mAdmin.tickerSelection.tickers.Insert(tickers.back());
        }
    }
    ~BenchTree()
    {
        mEngine.reset();
        CQuotesDBProcessor::DisposeQuotesDBProcessor();
        DisposeQuotesDatabase();
        vexil::SetMainLoop(nullptr);
    }

    // Runs one process and waits for its end; the export text's size. One engine
    // serves every run, so its text buffers are reused as a window's would be.
    size_t Run(int32_t processType, const CBatchProcessesAdjustRec& adjust = {})
    {
        mAdmin.processType = processType;
        if (!mEngine)
            mEngine = std::make_unique<CBatchProcessingEngine>();
        mEngine->StartRun(mAdmin, {}, adjust, {}, {});
        while (mEngine->GetRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return mEngine->GetExportText().GetSize();
    }

    std::vector<CTickerID> tickers;

private:
    vexil::test::ScopedTestEnvironment mEnvironment;
    vexil::ManualMainLoop mLoop;
    vexil::bench::QuoteTreeScale mScale;
    CBatchProcessesAdminRec mAdmin;
    std::unique_ptr<CBatchProcessingEngine> mEngine;
};

using vexil::bench::PeakMemoryMB;

// The process's user and system time so far, in ms: every worker's share, which a
// loaded machine's wall clock hides.
struct ProcessCpu
{
    double user = 0;
    double system = 0;
    double pageFaults = 0;   // minor ones: pages first touched
};
ProcessCpu ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime), double(usage.ru_minflt)};
}

// As per-run counters: cpu_ms in all, sys_ms of it in the kernel, and the page
// faults, which memory not kept from run to run costs.
void SetCpuCounters(benchmark::State& state, const ProcessCpu& start)
{
    const ProcessCpu end = ProcessCpuMs();
    const double runs = double(state.iterations());
    state.counters["cpu_ms"] = (end.user + end.system - start.user - start.system) / runs;
    state.counters["sys_ms"] = (end.system - start.system) / runs;
    state.counters["faults"] = (end.pageFaults - start.pageFaults) / runs;
}

void BM_ExportEveryFile(benchmark::State& state)
{
    BenchTree tree;
    // The first run allocates the engine's text blocks; the timed runs reuse them.
    const auto start = std::chrono::steady_clock::now();
    tree.Run(vexil::kBatchExport);
    state.counters["first_run_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    size_t bytes = 0;
    const ProcessCpu cpuStart = ProcessCpuMs();
    for (auto _ : state)
        bytes += tree.Run(vexil::kBatchExport);
    SetCpuCounters(state, cpuStart);
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["text_MB"] = double(bytes) / double(state.iterations()) / 1e6;
    state.counters["peak_MB"] = PeakMemoryMB();
}

// The baseline: every file read through the cache on the same pool with the same
// window, every line's values touched, nothing formatted; after one untimed pass,
// as the export.
void BM_ReadOnlyPass(benchmark::State& state)
{
    BenchTree tree;
    vexil::WorkerPool pool;
    std::vector<double> sums;
    // The export's window: the whole list.
    const auto window = int32_t(tree.tickers.size());
    // Untimed, as the export's first run: the pool's workers start here.
    vexil::bench::ReadEveryFile(pool, tree.tickers, sums, window);
    const ProcessCpu cpuStart = ProcessCpuMs();
    for (auto _ : state)
    {
        vexil::bench::ReadEveryFile(pool, tree.tickers, sums, window);
        benchmark::DoNotOptimize(sums.data());
    }
    SetCpuCounters(state, cpuStart);
}

// Multiplies every close by 2 and by 0.5 in turn, so each request changes its file.
void BM_AdjustEveryTicker(benchmark::State& state)
{
    BenchTree tree;
    CBatchProcessesAdjustRec adjust;
    adjust.field = vexil::kQuoteFieldClose;
    bool doubling = true;
    for (auto _ : state)
    {
        adjust.adjustAmt = BPrice::FromDouble(doubling ? 2.0 : 0.5);
        doubling = !doubling;
        tree.Run(vexil::kBatchAdjust, adjust);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tree.tickers.size()));
}

// The writer's own full-file save: the last line of every file replaced, one
// request at a time.
void BM_ReplaceLastLineEveryTicker(benchmark::State& state)
{
    BenchTree tree;
    BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
    BDate day;
    day.SetDate(2024, 12, 31);
    double close = 50.0;
    for (auto _ : state)
    {
        CQuoteLineRec line;
        line.date = day.GetSeconds();
        line.close = BPrice::FromDouble(close);
        close += 1.0;
        for (const CTickerID& ticker : tree.tickers)
        {
            CQuotesDBProcessor::AddQuoteLine(ticker, line, queue, 0);
            QuotesDBReplyRec reply;
            CQuotesDBProcessor::WaitForReply(queue, reply, vexil::kDurationForever);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tree.tickers.size()));
    CQuotesDBProcessor::DisposeReplyQueue(queue);
}

// The formatting alone, on one thread: the lines of a few generated securities held
// in memory written with the export's seven columns into reused blocks, against a
// memcpy of the same bytes into a reused buffer. Small enough to stay in the
// caches, so it shows the line loop's own cost.
constexpr int32_t kFormatBenchSecurities = 4;

struct FormatBenchLines
{
    FormatBenchLines()
    {
        for (int32_t i = 0; i < kFormatBenchSecurities; ++i)
            files.push_back(vexil::bench::MakeQuoteFile(vexil::bench::GeneratedTicker(i), 10, uint32_t(i)));
        for (const CQuoteFile& file : files)
        {
            lineCount += file.lines.GetCount();
            formatter.AppendSecurity(file, bytes);
        }
        copy.resize(bytes.size());
    }

    vexil::test::ScopedTestEnvironment environment;
    std::vector<CQuoteFile> files;
    const vexil::BatchExportFormatter formatter{CBatchProcessesExportRec{}};
    std::string bytes;   // the text the formatter writes
    std::vector<char> copy;
    int64_t lineCount = 0;
};

void SetFormatCounters(benchmark::State& state, const FormatBenchLines& lines)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * lines.lineCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(lines.bytes.size()));
}

void BM_FormatLines(benchmark::State& state)
{
    FormatBenchLines lines;
    vexil::BatchExportText text;
    for (auto _ : state)
    {
        text.Start(1, kFormatBenchSecurities);
        for (int32_t i = 0; i < kFormatBenchSecurities; ++i)
            lines.formatter.AppendSecurity(lines.files[size_t(i)], text, 0, i);
        text.Finish(kFormatBenchSecurities);
        benchmark::ClobberMemory();
    }
    SetFormatCounters(state, lines);
}

// The baseline: the same bytes copied.
void BM_CopyFormattedLines(benchmark::State& state)
{
    FormatBenchLines lines;
    for (auto _ : state)
    {
        std::memcpy(lines.copy.data(), lines.bytes.data(), lines.bytes.size());
        benchmark::DoNotOptimize(lines.copy.data());
        benchmark::ClobberMemory();
    }
    SetFormatCounters(state, lines);
}

BENCHMARK(BM_FormatLines);
BENCHMARK(BM_CopyFormattedLines);
BENCHMARK(BM_ExportEveryFile)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadOnlyPass)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdjustEveryTicker)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceLastLineEveryTicker)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
