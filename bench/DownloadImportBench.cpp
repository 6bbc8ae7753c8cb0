// The daily update of a download: every ticker of a generated tree gets three new
// lines through the session's import (one merge request to the quote writer and
// one wait per ticker), beside a hand-written loop that appends the same 96 bytes
// to each file, with and without flushing it. Bytes written per ticker (from /proc/self/io) show that the writer
// appends instead of rewriting whole files. Scale from VEXIL_QUOTE_TREE_SCALE
// ("10000x10" for the full run; the default is 200x10).

#include "bench/ProcessIO.h"
#include "bench/QuoteTreeGenerator.h"

#include "download/CDialData.h"
#include "foundation/ProcessContext.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuotesDatabase.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

struct TreeEnvironment
{
    fs::path home = fs::temp_directory_path() / ("vexil-importbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;
    vexil::bench::QuoteTreeScale scale = vexil::bench::GetQuoteTreeScale();

    TreeEnvironment()
    {
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        context = std::make_unique<vexil::ProcessContext>();
        vexil::bench::GenerateQuoteTree(GetDataFolders().quotes, scale);
        CVadovuRurozeDB::GetVadovuRurozeDB().Rebuild();
    }
    ~TreeEnvironment()
    {
        CDialData::StopDialData();
        DisposeQuotesDatabase();
        context.reset();
        fs::remove_all(home);
    }
};

void BM_DailyUpdate(benchmark::State& state)
{
    TreeEnvironment environment;
    CDialData& task = CDialData::GetDialData();
    CDialDataImportTotals totals;
    CQuoteLineVector batch(1, 3);
    BDate day;
    day.SetDate(2025, 1, 1);
    int64_t written = 0;
    for (auto _ : state)
    {
        const int64_t before = vexil::bench::BytesWritten();
        for (int32_t i = 0; i < environment.scale.tickers; ++i)
        {
            for (int32_t n = 0; n < 3; ++n)
            {
                CQuoteLineRec line;
                line.date = day.GetSeconds() + uint32_t(n) * BDate::kSecondsPerDay;
                line.open = line.high = line.low = line.close = BPrice::FromDouble(10.0 + n);
                line.volume = BPrice::FromDouble(1000);
                batch.Insert(line);
            }
            task.ImportTickerLines(vexil::bench::GeneratedTicker(i), batch, nullptr, totals);
        }
        written += vexil::bench::BytesWritten() - before;
        day.Add(int32_t(3 * BDate::kSecondsPerDay));
    }
    state.SetItemsProcessed(state.iterations() * environment.scale.tickers);
    state.counters["bytesPerTicker"] =
        double(written) / double(std::max<int64_t>(1, state.iterations() * environment.scale.tickers));
    state.counters["failedFiles"] = totals.failedQuoteFiles;
}
BENCHMARK(BM_DailyUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hand-written append, flushed to the disk per file (0) or not (1): the quote
// writer flushes every change it makes.
void BM_DailyUpdateBaseline(benchmark::State& state)
{
    const bool flush = state.range(0) == 0;
    TreeEnvironment environment;
    const std::string lines(96, 'x');
    for (auto _ : state)
    {
        for (int32_t i = 0; i < environment.scale.tickers; ++i)
        {
            const fs::path path = GetDataFolders().quotes / vexil::GetQuoteFileRelativePath(vexil::bench::GeneratedTicker(i));
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            (void)!::write(fd, lines.data(), lines.size());
            if (flush)
                (void)::fsync(fd);
            ::close(fd);
        }
    }
    state.SetItemsProcessed(state.iterations() * environment.scale.tickers);
}
BENCHMARK(BM_DailyUpdateBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
