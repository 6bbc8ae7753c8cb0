// The formula functions that run kinds and documents against running the same
// thing directly:
// - "RSI(14)" in a formula against the 'RSIn' kind alone over 10^5 bars;
// - "Position(...)" of a trading-system document over 200 generated tickers
//   (2,500 bars each, the document among 40 others in a "Trading Systems" tree
//   of 20 folders) against reading the system once and running its signals over
//   every ticker.
// Both pairs report items per second; the ratio of their times is the cost of
// going through the formula.

#include "bench/RandomBars.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaEvaluation.h"
#include "foundation/BFile.h"
#include "foundation/ProcessContext.h"
#include "indicators/CRSIIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemDocument.h"
#include "indicators/TradingSystemSignals.h"
#include "quotes/CDataFoldersRec.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRsiBars = 100'000;
constexpr int32_t kTickers = 200;
constexpr int32_t kTickerBars = 2'500;
// The document index modulo 20 picks the folder, so with 41 documents folders 1 to 19 hold two
// each and Folder 0 holds three.
constexpr int32_t kFolders = 20;
constexpr int32_t kOtherDocuments = 40;

// A private data home with the trading systems, removed when the benchmark ends.
struct Home
{
    // The process id keeps simultaneous runs out of each other's tree. Within one process the path
    // repeats, so one Home has to be gone before the next is made.
    fs::path root = fs::temp_directory_path() / ("vexil-fkbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;

    Home()
    {
        fs::create_directories(root / "data");
        fs::create_directories(root / "config");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // Made only after both variables point below root, so folders looked up through them from
        // here on lie in the scratch tree.
        context = std::make_unique<vexil::ProcessContext>();
        vexil::RegisterFormulaIndicatorKinds();
        vexil::RegisterFormulaDocuments();
        const fs::path top = GetDataFolders().tradingSystems;
        CTradingSystemRec rec = System();
        // The bound is inclusive: i from 0 to 39 writes the other documents and i = 40 writes
        // "Crossing". Since 40 % 20 is 0, it lies in Folder 0 beside System 0 and System 20. All
        // hold the same record, so only the file name tells them apart.
        for (int32_t i = 0; i <= kOtherDocuments; ++i) {
            const fs::path folder = top / ("Folder " + std::to_string(i % kFolders));
            fs::create_directories(folder);
            const std::string name = i == kOtherDocuments ? "Crossing.tradingsystem"
                                                          : "System " + std::to_string(i) + ".tradingsystem";
            BFile file(folder, BCFString::FromUTF8(name));
            vexil::SaveTradingSystemDocument(file, rec, CTradingSystemWindowStateRec());
            // Saved a while before the scan, as documents are.
            fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        // Their folders too: a folder changed within the last moments is listed afresh at every search.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top))
            if (entry.is_directory())
                fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
        // The recursive iterator yields what lies below top but not top itself, so its time is set
        // separately.
        fs::last_write_time(top, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ~Home()
    {
        // The context goes first, while the folders it was made over still exist.
        context.reset();
        fs::remove_all(root);
    }

    // Entry and exit use the same two averages with the arguments of Cross swapped: long when the
    // 10-bar average crosses above the 30-bar one, out on the crossing back.
    static CTradingSystemRec System()
    {
        CTradingSystemRec rec;
        rec.EnterLongFormula = BCFString("Fast : 10; Slow : 30; Cross(Mov(C, Fast, S), Mov(C, Slow, S))");
        rec.ExitLongFormula = BCFString("Fast : 10; Slow : 30; Cross(Mov(C, Slow, S), Mov(C, Fast, S))");
        return rec;
    }
};

// Tickers of their own random walks.
std::vector<CIndicatorData> MakeTickers()
{
    std::vector<CIndicatorData> tickers;
    std::mt19937 random(7);
    for (int32_t t = 0; t < kTickers; ++t) {
        CIndicatorData bars = vexil::bench::MakeRandomBars(kTickerBars);
        // One factor from 0.5 up to 1.5 serves all bars of a ticker: with 1.2, a low of 10 and a
        // high of 20 become 12 and 24, so the order of the four prices holds. The fixed seed
        // repeats the factors in every run.
        const double scale = 0.5 + std::uniform_real_distribution<double>(0.0, 1.0)(random);
        for (CQuoteLineRec& line : bars.series.GetLines().items) {
            line.open = BPrice::FromDouble(line.open.GetDouble() * scale);
            line.high = BPrice::FromDouble(line.high.GetDouble() * scale);
            line.low = BPrice::FromDouble(line.low.GetDouble() * scale);
            line.close = BPrice::FromDouble(line.close.GetDouble() * scale);
        }
        tickers.push_back(bars);
    }
    return tickers;
}

// Home, bars and formula text are made ahead of the loop, so the timing covers the evaluation and
// a fresh result record for each pass.
void RsiFormula(benchmark::State& state)
{
    const Home home;
    const CIndicatorData bars = vexil::bench::MakeRandomBars(kRsiBars);
    const BCFString formula("RSI(14)");
    for (auto _ : state) {
        CCustomIndicatorEvalResultRec result;
        EvaluateFormula(bars, result, formula, nullptr, nullptr);
        benchmark::DoNotOptimize(result.outputSeries.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRsiBars);
}
BENCHMARK(RsiFormula)->Unit(benchmark::kMillisecond);

// The spec is built once, with the formula's period of 14, so a timed pass is the bare calculation
// over the same number of bars.
void RsiKind(benchmark::State& state)
{
    const Home home;
    const CIndicatorData bars = vexil::bench::MakeRandomBars(kRsiBars);
    CRSIIndicatorSpec rsi(14);
    for (auto _ : state)
        benchmark::DoNotOptimize(rsi.Calculate(bars, nullptr).series.GetCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * kRsiBars);
}
BENCHMARK(RsiKind)->Unit(benchmark::kMillisecond);

// Each pass evaluates the formula separately for all 200 tickers, naming the document without
// folder or extension. Items are tickers here, not bars.
void PositionFormula(benchmark::State& state)
{
    const Home home;
    const std::vector<CIndicatorData> tickers = MakeTickers();
    const BCFString formula("Position(\"Crossing\")");
    for (auto _ : state) {
        for (const CIndicatorData& bars : tickers) {
            CCustomIndicatorEvalResultRec result;
            EvaluateFormula(bars, result, formula, nullptr, nullptr);
            benchmark::DoNotOptimize(result.outputSeries.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTickers);
}
BENCHMARK(PositionFormula)->Unit(benchmark::kMillisecond);

void SystemDirect(benchmark::State& state)
{
    const Home home;
    const std::vector<CIndicatorData> tickers = MakeTickers();
    for (auto _ : state) {
        CTradingSystemRec system;
        system.Name = BCFString("Crossing.tradingsystem");
        // Inside the timed loop but outside the ticker loop, so one read per pass is shared by 200
        // tickers.
        CTradingSystemRec::ReadFromFile(StHandle(), system, true);
        for (const CIndicatorData& bars : tickers) {
            const CIndicatorData signals = MakeTradingSystemSignals(bars, system, BVector<BPrice>(uint8_t(1)), nullptr);
            std::vector<double> position(size_t(signals.GetCount()));
            for (int32_t i = 0; i < signals.GetCount(); ++i) {
                const BPrice mark = signals.series[i].close;
                // The sign of the mark becomes the position: 2.5 gives 1, -2.5 gives -1 and 0
                // gives 0.
                position[size_t(i)] = mark > 0.0 ? 1 : mark < 0.0 ? -1 : 0;
            }
            benchmark::DoNotOptimize(position.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTickers);
}
BENCHMARK(SystemDirect)->Unit(benchmark::kMillisecond);

} // namespace
