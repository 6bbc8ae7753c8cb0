// The text import. The line path (split, date, five numbers, grouping by ticker; no
// writer) over starter-layout text in memory, in MB/s, beside a plain loop that only
// finds the line ends and commas of the same text: their ratio is the line path's
// cost (also alternated in one row, with their ratio). Then whole files through the
// import queue into a temporary tree, beside the quote writer alone doing the same
// creates and merges (files/s, lines/s); and one large file of 1,000 tickers end to
// end against the line path over its bytes, with the import's peak memory.

#include "bench/AlternatedRatio.h"
#include "foundation/BMPQueue.h"
#include "foundation/MainLoop.h"
#include "foundation/MPDuration.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/NewQuoteFiles.h"
#include "quotes/QuotesDatabase.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/UTILinePath.h"
#include "textimport/UTILineReader.h"
#include "textimport/UTISourceHeader.h"
#include "tests/foundation/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Lines of the starter layout: ticker, type letter, MM/DD/YYYY, four prices, volume;
// tickers one after another, each with its run of days from the first trading day of
// firstYear, up to about `bytes` bytes or `tickers` tickers, appended to out (a
// string, or a file by FileSink). Ticker t is "T" and three digits, or `name` for a
// single one.
template <class Out>
void WriteStarterText(Out& out, size_t bytes, int32_t linesPerTicker, int32_t tickers = 1000000,
                      const std::string& name = "", int firstYear = 2000)
{
    std::mt19937 generator(7);
    const std::string header = "<DELIM> COMMA\n<FIELDS> TICKER, TYPE, DATE, OPEN, HIGH, LOW, CLOSE, VOLUME\n"
                               "<NEWSYMBOLS> AUTO CREATE\n";
    out.append(header.data(), header.size());
    char line[160];
    for (int32_t t = 0; t < tickers && out.size() < bytes; ++t)
    {
        const std::string ticker = name.empty() ? "T" + std::to_string(1000 + t % 1000).substr(1) : name;
        int year = firstYear, month = 1, day = 3;
        for (int32_t i = 0; i < linesPerTicker && out.size() < bytes; ++i)
        {
            const unsigned price = 1000 + unsigned(generator() % 90000);
            const unsigned cents = unsigned(generator() % 100);
            const unsigned volume = unsigned(generator() % 10000000);
            const int n = std::snprintf(line, sizeof line, "%s,S,%02d/%02d/%04d,%u.%02u,%u.%02u,%u.%02u,%u.%02u,%u\n",
                                        ticker.c_str(), month, day, year, price / 100, price % 100, price / 100 + 1,
                                        price % 100, price / 100 - 1, price % 100, price / 100, cents, volume);
            out.append(line, size_t(n));
            if (++day > 28)
            {
                day = 1;
                if (++month > 12)
                {
                    month = 1;
                    ++year;
                }
            }
        }
    }
}

std::string MakeStarterText(size_t bytes, int32_t linesPerTicker, int32_t tickers = 1000000,
                            const std::string& name = "")
{
    std::string text;
    WriteStarterText(text, bytes, linesPerTicker, tickers, name);
    return text;
}

// A file written as the text is made, so that a text of hundreds of megabytes is
// never held in memory whole.
class FileSink
{
public:
    explicit FileSink(const std::filesystem::path& path) : mOut(path, std::ios::binary | std::ios::trunc) {}
    void append(const char* bytes, size_t count)
    {
        mOut.write(bytes, std::streamsize(count));
        mSize += count;
    }
    size_t size() const { return mSize; }

private:
    std::ofstream mOut;
    size_t mSize = 0;
};

// The line path: each line split, its date and five numbers parsed, grouped by
// ticker (no writer). Returns the lines made.
int64_t RunLinePath(std::string_view text)
{
    vexil::UTIColumnTable columns{};
    columns[2] = 1;   // ticker
    columns[3] = 2;   // type
    columns[6] = 3;   // date
    for (int i = 0; i < 5; ++i)
        columns[size_t(7 + i)] = 4 + i;   // open .. volume
    static vexil::UTIDateCache dates;
    static CQuoteLineVector group = [] {
        CQuoteLineVector made(0);
        made.reserve(8000);
        return made;
    }();
    int64_t lines = 0;
    vexil::UTILineReader reader(text, nullptr, ',');
    std::string_view current;
    while (reader.NextLine())
    {
        if (reader.LinesAccepted() <= 20 && vexil::IsHeaderTagLine(reader.Line()))
            continue;
        reader.SplitFields();
        const std::string_view ticker = reader.Field(1);
        if (ticker != current)
        {
            group.items.clear();   // keeps its capacity
            current = ticker;
        }
        CQuoteLineRec line;
        bool pastLast = false;
        line.date = dates.Parse(reader.Field(3), false, pastLast);
        vexil::FillQuotePrices(reader, columns, 0, line);
        group.Insert(line);
        ++lines;
    }
    benchmark::DoNotOptimize(group);
    return lines;
}

// The baseline: every line end and comma of the text found, nothing else.
int64_t RunPlainLineLoop(std::string_view text)
{
    int64_t fields = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end)
    {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol)
            eol = end;
        for (const char* c = p; c < eol; ++c)
            fields += *c == ',';
        p = eol + 1;
    }
    benchmark::DoNotOptimize(fields);
    return fields;
}

void BM_ImportLinePath(benchmark::State& state)
{
    const std::string text = MakeStarterText(size_t(state.range(0)) << 20, 6783);
    int64_t lines = 0;
    for (auto _ : state)
        lines += RunLinePath(text);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["lines"] = double(lines) / double(state.iterations());
}
BENCHMARK(BM_ImportLinePath)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_PlainLineLoop(benchmark::State& state)
{
    const std::string text = MakeStarterText(size_t(state.range(0)) << 20, 6783);
    for (auto _ : state)
        RunPlainLineLoop(text);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlainLineLoop)->Arg(50)->Unit(benchmark::kMillisecond);

// The line path against the plain loop over the same text, alternated: "ratio" is
// the line path's cost in plain loops.
void BM_LinePathOverPlainLoop(benchmark::State& state)
{
    const std::string text = MakeStarterText(size_t(state.range(0)) << 20, 6783);
    vexil::bench::RunAlternated(state, "line_path", [&] { RunLinePath(text); }, "plain", [&] { RunPlainLineLoop(text); });
}
BENCHMARK(BM_LinePathOverPlainLoop)->Arg(50)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A fresh tree, the quote database and one generated file per ticker (250 lines).
class ImportTree
{
public:
    explicit ImportTree(int32_t files)
    {
        vexil::SetMainLoop(&mLoop);
        CreateQuotesDatabase();
        const std::filesystem::path folder = mEnvironment.Root() / "sources";
        std::filesystem::create_directories(folder);
        for (int32_t i = 0; i < files; ++i)
        {
            const std::string ticker = "F" + std::to_string(100000 + i).substr(1);
            const auto path = folder / (ticker + ".csv");
            std::ofstream(path, std::ios::binary) << MakeStarterText(SIZE_MAX, 250, 1, ticker);
            mPaths.push_back(path);
        }
    }

    ~ImportTree()
    {
        CUTIQueue::StopQueue();
        CUTISpecsDB::DeleteDB();
        DisposeQuotesDatabase();
        vexil::SetMainLoop(nullptr);
        if (!mKeptAs.empty())
        {
            std::error_code ignored;
            std::filesystem::rename(mEnvironment.DataHome(), mKeptAs, ignored);
        }
    }

    const std::vector<std::filesystem::path>& Paths() const { return mPaths; }

    // Moves the files this tree made to path when it goes, instead of deleting them.
    void KeepFilesAs(const std::filesystem::path& path) { mKeptAs = path; }

private:
    vexil::test::ScopedTestEnvironment mEnvironment;
    vexil::ManualMainLoop mLoop;
    std::vector<std::filesystem::path> mPaths;
    std::filesystem::path mKeptAs;
};

// A folder beside the temporary trees that keeps the trees of a row's iterations
// until the row ends. Deleting a thousand quote files and creating a thousand more
// a moment later makes the file system search past the recently freed entries for
// every file it creates, which would time the previous iteration's clean-up rather
// than the import.
class KeptTrees
{
public:
    KeptTrees()
        : mFolder(std::filesystem::temp_directory_path() /
                  ("vexil-importbench-kept-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(mFolder);
    }
    ~KeptTrees()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    KeptTrees(const KeptTrees&) = delete;
    KeptTrees& operator=(const KeptTrees&) = delete;

    // Where the next tree's files go.
    std::filesystem::path Next() { return mFolder / std::to_string(mCount++); }

private:
    std::filesystem::path mFolder;
    int mCount = 0;
};

void BM_ImportFilesThroughQueue(benchmark::State& state)
{
    for (auto _ : state)
    {
        ImportTree tree(int32_t(state.range(0)));
        CUTIQueue& queue = CUTIQueue::GetQueue();
        const auto start = std::chrono::steady_clock::now();
        int32_t last = 0;
        for (const auto& path : tree.Paths())
            last = queue.EnqueueDocuments(path);
        while (!queue.CompletedJobExists(last))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const std::string report = queue.GetCompletedJob(last).report.ToUTF8();
        if (report.find("250 lines were successfully imported.") == std::string::npos)
            state.SkipWithError(report.substr(0, 600).c_str());
    }
    state.counters["files/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["lines/s"] = benchmark::Counter(250.0 * double(state.range(0)) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportFilesThroughQueue)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The large import: 1,000 tickers of 2,500 lines each (about 136 MB), and a second
// file of the same tickers' next 2,500 days, written once per process beside the
// trees the imports make.
struct LargeSources
{
    static constexpr int32_t kTickers = 1000;
    static constexpr int32_t kLinesPerTicker = 2500;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("vexil-importbench-" + std::to_string(::getpid()));
    std::filesystem::path first = folder / "first.csv";
    std::filesystem::path later = folder / "later.csv";
    size_t firstBytes = 0;
    size_t laterBytes = 0;

    LargeSources()
    {
        std::filesystem::create_directories(folder);
        FileSink a(first);
        WriteStarterText(a, SIZE_MAX, kLinesPerTicker, kTickers);
        firstBytes = a.size();
        FileSink b(later);
        WriteStarterText(b, SIZE_MAX, kLinesPerTicker, kTickers, "", 2010);
        laterBytes = b.size();
    }
    ~LargeSources()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};
LargeSources& Large()
{
    static LargeSources sources;
    return sources;
}

// Imports path through the queue into the open database; an error when not every
// line came in.
void ImportLarge(benchmark::State& state, const std::filesystem::path& path)
{
    CUTIQueue& queue = CUTIQueue::GetQueue();
    const int32_t job = queue.EnqueueDocuments(path);
    while (!queue.CompletedJobExists(job))
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    const std::string report = queue.GetCompletedJob(job).report.ToUTF8();
    const std::string all = std::to_string(LargeSources::kTickers * LargeSources::kLinesPerTicker) +
                            " lines were successfully imported.";
    if (report.find(all) == std::string::npos)
        state.SkipWithError(report.substr(0, 600).c_str());
}

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The large file imported end to end (Arg 0: into an empty database; 1: into one
// that already holds its tickers, every line new) against the line path over the
// same bytes in memory, alternated; "ratio" is the import over the line path. The
// trees are made outside the times and kept until the row ends (see KeptTrees);
// "later_flush_ms" is the flush of the files the import made, which the writer
// does once it idles.
void BM_LargeImportOverLinePath(benchmark::State& state)
{
    const bool existing = state.range(0) != 0;
    const std::filesystem::path& path = existing ? Large().later : Large().first;
    const std::string text = ReadWhole(path);
    using Clock = std::chrono::steady_clock;
    double bestImport = 1e300, bestLinePath = 1e300, bestFlush = 1e300;
    KeptTrees kept;
    for (auto _ : state)
    {
        double import = 0;
        {
            ImportTree tree(0);
            tree.KeepFilesAs(kept.Next());
            if (existing)
            {
                ImportLarge(state, Large().first);
                vexil::NewQuoteFiles::MakeDurableIfAny();
            }
            const Clock::time_point start = Clock::now();
            ImportLarge(state, path);
            import = std::chrono::duration<double>(Clock::now() - start).count();
            // New files' flushes come after the job, when the writer idles: shown
            // apart (the writer may have begun them already).
            const Clock::time_point flushStart = Clock::now();
            vexil::NewQuoteFiles::MakeDurableIfAny();
            bestFlush = std::min(bestFlush, std::chrono::duration<double>(Clock::now() - flushStart).count());
        }
        const Clock::time_point start = Clock::now();
        RunLinePath(text);
        const double linePath = std::chrono::duration<double>(Clock::now() - start).count();
        bestImport = std::min(bestImport, import);
        bestLinePath = std::min(bestLinePath, linePath);
        state.SetIterationTime(import + linePath);
    }
    state.counters["import_ms"] = bestImport * 1e3;
    state.counters["line_path_ms"] = bestLinePath * 1e3;
    state.counters["later_flush_ms"] = bestFlush * 1e3;
    state.counters["ratio"] = bestImport / bestLinePath;
    // With the later flush: the import until its files are on the disk.
    state.counters["ratio_flushed"] = (bestImport + bestFlush) / bestLinePath;
    state.counters["import_MB/s"] = double(text.size()) / 1e6 / bestImport;
}
BENCHMARK(BM_LargeImportOverLinePath)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The large file imported once into an empty database; "peak_over_file" is the
// process's peak resident size over the file's size. Meaningful in a run of this
// row alone (--benchmark_filter=BM_LargeImportPeakMemory): the other rows hold
// their texts in memory.
void BM_LargeImportPeakMemory(benchmark::State& state)
{
    const std::filesystem::path& path = Large().first;
    for (auto _ : state)
    {
        ImportTree tree(0);
        ImportLarge(state, path);
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["file_MB"] = double(Large().firstBytes) / (1024.0 * 1024.0);
    state.counters["peak_over_file"] = double(usage.ru_maxrss) * 1024.0 / double(Large().firstBytes);
}
BENCHMARK(BM_LargeImportPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The writer alone: the same creates and one merge of 250 lines per file.
void BM_WriterAloneSameWork(benchmark::State& state)
{
    for (auto _ : state)
    {
        ImportTree tree(int32_t(state.range(0)));
        BMPQueue* replies = CQuotesDBProcessor::NewReplyQueue();
        std::vector<std::pair<CTickerID, CQuoteLineVector>> work;
        for (const auto& path : tree.Paths())
        {
            const CTickerID ticker = MakeTickerIDFromText(BCFString(path.stem().c_str()), 1);
            CQuoteLineVector lines(0);
            for (int32_t i = 0; i < 250; ++i)
            {
                CQuoteLineRec line;
                BDate date;
                date.SetDate(2000 + i / 336, 1 + (i / 28) % 12, 1 + i % 28);
                line.date = date.GetSeconds();
                line.close = BPrice::FromDouble(10 + i);
                lines.Insert(line);
            }
            work.emplace_back(ticker, std::move(lines));
        }
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [ticker, lines] : work)
        {
            CQFileRec spec;
            spec.ticker = ticker;
            QuotesDBReplyRec reply;
            CQuotesDBProcessor::CreateQuoteFile(spec, replies);
            CQuotesDBProcessor::WaitForReply(replies, reply, vexil::kDurationForever);
            if (reply.errorCode != 0)
                state.SkipWithError("the writer refused a file");
            CQuotesDBProcessor::MergeQuoteLines(ticker, lines, replies, 0);
            CQuotesDBProcessor::WaitForReply(replies, reply, vexil::kDurationForever);
            if (reply.errorCode != 0)
                state.SkipWithError("the writer refused the lines");
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        CQuotesDBProcessor::DisposeReplyQueue(replies);
    }
    state.counters["files/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriterAloneSameWork)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
