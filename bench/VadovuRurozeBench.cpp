// The VadovuRuroze rebuild over a generated quote tree (each file contributes its
// specification and its first and last two lines, never its whole line block),
// the check of up-to-date records against the same tree that follows an unclean
// end (its time is meant to stay within twice the rebuild's), and the read
// cache's lookup of an open ticker among 10,000 open files.
// VEXIL_BENCH_FULL=1 scans 10,000 tickers x 40 years; the default tree is 200
// tickers x 10 years. Trees are made in a temporary folder and removed after.

#include "foundation/BVectorStream.h"
#include "foundation/ProcessContext.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuoteFileNames.h"
#include "quotes/QuotesDBRecovery.h"
#include "quotes/QuotesDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr uint32_t kFirstDate = 2398377600u;   // 1980-01-01
constexpr int32_t kLinesPerYear = 252;

bool FullSize()
{
    const char* full = std::getenv("VEXIL_BENCH_FULL");
    return full && *full == '1';
}

// A data home of its own with a process context over it, gone at the end.
struct BenchEnvironment
{
    fs::path home = fs::temp_directory_path() / ("vexil-vrbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;

    BenchEnvironment()
    {
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        context = std::make_unique<vexil::ProcessContext>();
    }
    ~BenchEnvironment()
    {
        DisposeQuotesDatabase();
        context.reset();
        fs::remove_all(home);
    }
};

CTickerID BenchTicker(int32_t n)
{
    std::string text = "T";
    for (int32_t i = 0; i < 4; ++i, n /= 26)
        text += char('A' + n % 26);
    return MakeTickerIDFromText(BCFString(text.c_str()), 1);
}

// Writes the quote files straight to disk (no atomic save: the tree is scratch).
void MakeTree(int32_t tickers, int32_t lines)
{
    const fs::path quotes = GetDataFolders().quotes;
    for (int32_t t = 0; t < tickers; ++t) {
        CQuoteFile file;
        file.spec.ticker = BenchTicker(t);
        file.lines.Reserve(lines);
        for (int32_t i = 0; i < lines; ++i) {
            CQuoteLineRec line;
            line.date = kFirstDate + uint32_t(i) * 86400u;
            line.close = BPrice::FromDouble(10.0 + i % 97);
            file.lines.GetLines().items.push_back(line);
        }
        BVectorStream image;
        file.StreamOut(image);
        const fs::path path = quotes / vexil::GetQuoteFileRelativePath(file.spec.ticker);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(image.GetData().items.data(), image.GetData().size());
    }
}

int32_t TreeTickers()
{
    return FullSize() ? 10000 : 200;
}

void MakeSizedTree()
{
    MakeTree(TreeTickers(), (FullSize() ? 40 : 10) * kLinesPerYear);
}

void Rebuild(benchmark::State& state)
{
    BenchEnvironment environment;
    const int32_t tickers = TreeTickers();
    MakeSizedTree();
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    for (auto _ : state)
        db.Rebuild();
    if (db.CountBySecType(0) != tickers)
        state.SkipWithError("the rebuild missed files");
    state.SetItemsProcessed(int64_t(state.iterations()) * tickers);
}

void CheckAgainstFiles(benchmark::State& state)
{
    BenchEnvironment environment;
    const int32_t tickers = TreeTickers();
    MakeSizedTree();
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    db.Rebuild();
    for (auto _ : state) {
        const vexil::VadovuRurozeRepairs repairs = vexil::CheckVadovuRurozeAgainstFiles();
        if (repairs.updated + repairs.adopted + repairs.dropped != 0)
            state.SkipWithError("the check changed records the rebuild made");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * tickers);
}

void OpenAmongManyOpenFiles(benchmark::State& state)
{
    BenchEnvironment environment;
    constexpr int32_t kOpenFiles = 10000;
    MakeTree(kOpenFiles, 1);
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    QFileReadCache& cache = QFileReadCache::GetQFileReadCache();
    std::vector<CTickerID> tickers;
    std::vector<const CQuoteFile*> held;
    for (int32_t t = 0; t < kOpenFiles; ++t) {
        tickers.push_back(BenchTicker(t));
        CVadovuRurozeRec record;
        record.InitFromTickerID(tickers.back());
        db.AddOrReplaceRecord(record);
        held.push_back(cache.OpenQuoteFile(tickers.back()));
    }
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> pick(0, kOpenFiles - 1);
    for (auto _ : state) {
        const CQuoteFile* file = cache.OpenQuoteFile(tickers[size_t(pick(random))]);
        benchmark::DoNotOptimize(file);
        cache.ReleaseQuoteFile(file);
    }
    for (const CQuoteFile* file : held)
        cache.ReleaseQuoteFile(file);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
} // namespace

BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAgainstFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAmongManyOpenFiles)->Unit(benchmark::kMicrosecond);
