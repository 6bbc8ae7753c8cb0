// The text import. The line path (split, date, five numbers, grouping by ticker; no
// writer) over starter-layout text in memory, in MB/s, beside a plain loop that only
// finds the line ends and commas of the same text: their ratio is the line path's
// cost. Then whole files through the import queue into a temporary tree, beside the
// quote writer alone doing the same creates and merges (files/s, lines/s).

#include "foundation/BMPQueue.h"
#include "foundation/MainLoop.h"
#include "foundation/MPDuration.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/QuotesDatabase.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/UTILinePath.h"
#include "textimport/UTILineReader.h"
#include "textimport/UTISourceHeader.h"
#include "tests/foundation/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lines of the starter layout: ticker, type letter, MM/DD/YYYY, four prices, volume;
// tickers one after another, each with its run of days, up to about `bytes` bytes or
// `tickers` tickers. Ticker t is "T" and three digits, or `name` for a single one.
std::string MakeStarterText(size_t bytes, int32_t linesPerTicker, int32_t tickers = 1000000,
                            const std::string& name = "")
{
    std::mt19937 generator(7);
    std::string text = "<DELIM> COMMA\n<FIELDS> TICKER, TYPE, DATE, OPEN, HIGH, LOW, CLOSE, VOLUME\n"
                       "<NEWSYMBOLS> AUTO CREATE\n";
    char line[160];
    for (int32_t t = 0; t < tickers && text.size() < bytes; ++t)
    {
        const std::string ticker = name.empty() ? "T" + std::to_string(1000 + t % 1000).substr(1) : name;
        int year = 2000, month = 1, day = 3;
        for (int32_t i = 0; i < linesPerTicker && text.size() < bytes; ++i)
        {
            const unsigned price = 1000 + unsigned(generator() % 90000);
            const unsigned cents = unsigned(generator() % 100);
            const unsigned volume = unsigned(generator() % 10000000);
            const int n = std::snprintf(line, sizeof line, "%s,S,%02d/%02d/%04d,%u.%02u,%u.%02u,%u.%02u,%u.%02u,%u\n",
                                        ticker.c_str(), month, day, year, price / 100, price % 100, price / 100 + 1,
                                        price % 100, price / 100 - 1, price % 100, price / 100, cents, volume);
            text.append(line, size_t(n));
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
    return text;
}

void BM_ImportLinePath(benchmark::State& state)
{
    const std::string text = MakeStarterText(size_t(state.range(0)) << 20, 6783);
    vexil::UTIColumnTable columns{};
    columns[2] = 1;   // ticker
    columns[3] = 2;   // type
    columns[6] = 3;   // date
    for (int i = 0; i < 5; ++i)
        columns[size_t(7 + i)] = 4 + i;   // open .. volume
    vexil::UTIDateCache dates;
    CQuoteLineVector group(0);
    group.reserve(8000);
    int64_t lines = 0;
    for (auto _ : state)
    {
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
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["lines"] = double(lines) / double(state.iterations());
}
BENCHMARK(BM_ImportLinePath)->Arg(50)->Unit(benchmark::kMillisecond);

// The baseline: every line end and comma of the same text found, nothing else.
void BM_PlainLineLoop(benchmark::State& state)
{
    const std::string text = MakeStarterText(size_t(state.range(0)) << 20, 6783);
    for (auto _ : state)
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
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlainLineLoop)->Arg(50)->Unit(benchmark::kMillisecond);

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
    }

    const std::vector<std::filesystem::path>& Paths() const { return mPaths; }

private:
    vexil::test::ScopedTestEnvironment mEnvironment;
    vexil::ManualMainLoop mLoop;
    std::vector<std::filesystem::path> mPaths;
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
