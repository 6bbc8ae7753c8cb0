// The portfolio cell engine over a generated quote tree (VEXIL_QUOTE_TREE_SCALE,
// default 200 x 10): 5,000 rows cycling over the tree's tickers, computed in one
// pass on the engine's own thread. Four column sets: the default columns
// (Ticker, Type, Name, Close, Records), a heavy set (MA 200, Candlestick, a
// custom indicator, a trading system), the quote-only columns (Close, Change,
// Range, Volume Analysis), and as the baseline a plain loop that opens the same
// 5,000 quote files and reads their last line. Counters: cells per second, and
// the longest wait of a second thread that takes the document lock in a loop
// throughout the pass (the longest hold the window could meet), in microseconds.

#include "bench/QuoteTreeGenerator.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BFile.h"
#include "foundation/MainLoop.h"
#include "foundation/ProcessContext.h"
#include "foundation/StSemaphoreLock.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "portfolio/CPortfolioCellComputer.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int32_t kRows = 5000;

struct Environment
{
    fs::path root = fs::temp_directory_path() / ("vexil-portfoliobench-" + std::to_string(::getpid()));
    vexil::ManualMainLoop loop;
    std::unique_ptr<vexil::ProcessContext> context;
    std::vector<CTickerID> tickers;    // one a row

    Environment()
    {
        fs::create_directories(root / "data");
        fs::create_directories(root / "config");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        vexil::SetMainLoop(&loop);
        context = std::make_unique<vexil::ProcessContext>();
        vexil::RegisterAllIndicatorKinds();
        vexil::RegisterFormulaDocuments();
        BuildKeywordTable();

        CCustomIndicatorSpec average;
        average.SetFormulaText(BCFString("Sum(C, 20) / 20"));
        BFile averageFile(GetDataFolders().customIndicators, BCFString("Average.custind"));
        vexil::SaveCustomIndicatorDocument(averageFile, average, CCustomIndicatorWindowStateRec());
        CTradingSystemRec cross;
        cross.EnterLongFormula = BCFString("Sum(C, 5) / 5 > Sum(C, 20) / 20");
        cross.ExitLongFormula = BCFString("Sum(C, 5) / 5 < Sum(C, 20) / 20");
        cross.EnterShortType = vexil::kRuleNotUsed;
        cross.ExitShortType = vexil::kRuleNotUsed;
        BFile crossFile(GetDataFolders().tradingSystems, BCFString("Cross.tradingsystem"));
        vexil::SaveTradingSystemDocument(crossFile, cross, CTradingSystemWindowStateRec());

        const vexil::bench::QuoteTreeScale scale = vexil::bench::GetQuoteTreeScale();
        vexil::bench::GenerateQuoteTree(QFileReadCache::GetQFileReadCache().GetQuotesFolder(), scale);
        CVadovuRurozeDB::GetVadovuRurozeDB().Rebuild();
        for (int32_t i = 0; i < kRows; ++i)
            tickers.push_back(vexil::bench::GeneratedTicker(i % scale.tickers));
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

CPortfolioColRec Column(int32_t kind, std::initializer_list<int32_t> ints, const char* name = "")
{
    CPortfolioColRec column(kind, BCFString());
    std::copy(ints.begin(), ints.end(), column.ints.begin());
    column.strings[0] = BCFString(name);
    return column;
}

// One full pass over every row and column, with a second thread timing how
// long it waits for the document lock.
void RunPass(benchmark::State& state, const std::vector<CPortfolioColRec>& columns)
{
    CPortfolioDocRec doc;
    doc.RemoveColumn(0);
    for (const CPortfolioColRec& column : columns)
        doc.AddColumn(column);
    doc.AddTickers(Env().tickers);
    uint64_t mask = 0;
    for (int32_t slot = 0; slot < doc.GetColumnCount(); ++slot)
        if (doc.GetColumnKind(slot) != vexil::kPortfolioKindFree)
            mask |= vexil::PortfolioColumnBit(slot);

    CPortfolioCellComputer computer;
    CPortfolioCellEngine engine(computer.StatusFunction(), computer.CellFunction());
    computer.SetEngine(&engine);
    engine.SetDocument(&doc);
    int64_t cells = 0;
    double longestWait = 0;
    for (auto _ : state) {
        std::atomic<bool> running{true};
        double waited = 0;
        std::thread window([&] {
            while (running.load()) {
                const auto start = std::chrono::steady_clock::now();
                {
                    StSemaphoreLock lock(doc.lock);
                }
                waited = std::max(waited, std::chrono::duration<double, std::micro>(
                                              std::chrono::steady_clock::now() - start).count());
                std::this_thread::yield();
            }
        });
        engine.MarkRowsDirty(doc.GetRowIndexes(), mask, false);
        engine.RunQueues();
        running = false;
        window.join();
        longestWait = std::max(longestWait, waited);
        while (auto response = engine.TakeResponse())
            cells += int64_t(response->cells.size());
    }
    state.counters["cells/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsRate);
    state.counters["max_lock_wait_us"] = longestWait;
}

void DefaultColumns(benchmark::State& state)
{
    Env();
    RunPass(state, {Column(9999, {}), Column(10, {1}), Column(11, {}), Column(100, {16, 1}), Column(12, {4})});
}

void HeavyColumns(benchmark::State& state)
{
    Env();
    RunPass(state, {Column(112, {1, 200, 1}), Column(114, {}), Column(300, {1}, "Average.custind"),
                    Column(301, {1, 1}, "Cross.tradingsystem")});
}

void QuoteColumns(benchmark::State& state)
{
    Env();
    RunPass(state, {Column(100, {16, 1}), Column(110, {16, 1, 2}), Column(111, {1, 6}), Column(113, {50})});
}

// The baseline: the same files opened through the read cache, the last line read.
void ReadSameFiles(benchmark::State& state)
{
    const std::vector<CTickerID>& tickers = Env().tickers;
    double sum = 0;
    for (auto _ : state) {
        for (const CTickerID& ticker : tickers) {
            const QFileReadHandle handle(ticker);
            sum += handle->lines.GetLastLine().close.GetDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["files/s"] =
        benchmark::Counter(double(state.iterations()) * double(tickers.size()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(DefaultColumns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(HeavyColumns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(QuoteColumns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ReadSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
