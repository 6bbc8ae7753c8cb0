// The volume, market-breadth, market-data and comparison kinds over a 10^6-bar chart;
// the kinds that read other tickers read market-data files of the same length from a
// scratch data home. The counter "per_bar" is the time per bar.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "foundation/BVectorStream.h"
#include "foundation/ProcessContext.h"
#include "indicators/CAccumulationDistributionIndicatorSpec.h"
#include "indicators/CAdvanceDeclineLineIndicatorSpec.h"
#include "indicators/CBollingerPutVolumeIndicatorSpec.h"
#include "indicators/CChaikenOscillatorIndicatorSpec.h"
#include "indicators/CEaseOfMovementIndicatorSpec.h"
#include "indicators/CForceIndexIndicatorSpec.h"
#include "indicators/CMFIIndicatorSpec.h"
#include "indicators/CMcClellanOscillatorIndicatorSpec.h"
#include "indicators/CNegativeVolumeIndexIndicatorSpec.h"
#include "indicators/CNewHighsLowsIndicatorSpec.h"
#include "indicators/COBVIndicatorSpec.h"
#include "indicators/COEXPutCallRatioIndicatorSpec.h"
#include "indicators/CPositiveVolumeIndexIndicatorSpec.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kBars = 1'000'000;

// Random-walk prices and volumes on strictly increasing dates, the same for every
// series, so that every chart line has its market-data line.
CQuoteLineSeries MakeLines(uint32_t seed)
{
    CQuoteLineSeries series;
    auto& lines = series.GetLines().items;
    lines.resize(kBars);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    std::uniform_real_distribution<double> count(100.0, 3000.0);
    double close = 100.0;
    for (int32_t i = 0; i < kBars; ++i)
    {
        close = std::max(1.0, close + step(random));
        CQuoteLineRec& line = lines[size_t(i)];
        line.date = uint32_t(i + 1);
        line.open = BPrice::FromDouble(count(random));
        line.high = BPrice::FromDouble(std::max(close + 1.0, count(random)));
        line.low = BPrice::FromDouble(close - 0.5);
        line.close = BPrice::FromDouble(close);
        line.volume = BPrice::FromDouble(count(random) * 1000.0);
    }
    return series;
}

// A scratch data home with a process context and the market-data files the kinds read.
struct BenchEnvironment
{
    fs::path home = fs::temp_directory_path() / ("vexil-volbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;
    CIndicatorData chart;

    BenchEnvironment()
    {
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        context = std::make_unique<vexil::ProcessContext>();
        chart.series = MakeLines(1);
        chart.SetWholeSeries(vexil::kPeriodicityDaily);
        AddFile("NYSE A/D", 7, 2);
        AddFile("NYSE H/L", 7, 3);
        AddFile("PUT/CALL", 7, 4);
        AddFile("SPX", 3, 5);
    }

    ~BenchEnvironment()
    {
        DisposeQuotesDatabase();
        context.reset();
        fs::remove_all(home);
    }

    // Writes the file straight to disk (scratch data: no atomic save) and lists it.
    static void AddFile(const char* text, int16_t secType, uint32_t seed)
    {
        CQuoteFile file;
        file.spec.ticker = MakeTickerIDFromText(BCFString(text), secType);
        file.lines = MakeLines(seed);
        BVectorStream image;
        file.StreamOut(image);
        const fs::path path = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(file.spec.ticker, true);
        std::ofstream(path, std::ios::binary).write(image.GetData().items.data(), image.GetData().size());
        CVadovuRurozeRec record;
        record.InitFromTickerID(file.spec.ticker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    }
};

BenchEnvironment& Environment()
{
    static BenchEnvironment environment;
    return environment;
}

void BM_Kind(benchmark::State& state, const std::function<std::shared_ptr<CIndicatorSpec>()>& make)
{
    const CIndicatorData& chart = Environment().chart;
    const std::shared_ptr<CIndicatorSpec> spec = make();
    for (auto _ : state)
    {
        CIndicatorData result = spec->Calculate(chart, nullptr);
        benchmark::DoNotOptimize(result);
    }
    state.counters["per_bar"] =
        benchmark::Counter(double(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Kind, class... Args>
std::function<std::shared_ptr<CIndicatorSpec>()> Make(Args... args)
{
    return [=] { return std::make_shared<Kind>(args...); };
}

BENCHMARK_CAPTURE(BM_Kind, AccumulationDistribution_1, Make<CAccumulationDistributionIndicatorSpec>(1));
BENCHMARK_CAPTURE(BM_Kind, AccumulationDistribution_14, Make<CAccumulationDistributionIndicatorSpec>(14));
BENCHMARK_CAPTURE(BM_Kind, ChaikinOscillator, Make<CChaikenOscillatorIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, EaseOfMovement, Make<CEaseOfMovementIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, ForceIndex, Make<CForceIndexIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, MoneyFlowIndex, Make<CMFIIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, OnBalanceVolume_1, Make<COBVIndicatorSpec>(1));
BENCHMARK_CAPTURE(BM_Kind, OnBalanceVolume_14, Make<COBVIndicatorSpec>(14));
BENCHMARK_CAPTURE(BM_Kind, PositiveVolumeIndex, Make<CPositiveVolumeIndexIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, NegativeVolumeIndex, Make<CNegativeVolumeIndexIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, AdvanceDeclineLine, Make<CAdvanceDeclineLineIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, McClellanOscillator, Make<CMcClellanOscillatorIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, NewHighsLows, Make<CNewHighsLowsIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, PutCallRatio, Make<COEXPutCallRatioIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, BollingerPutVolume, Make<CBollingerPutVolumeIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, PriceOverlayBars, Make<CPriceOverlayIndicatorSpec>());

} // namespace
