#pragma once
// A scratch data home for the kinds' benchmarks: a process context, a 10^6-bar chart
// and the quote files of the same length that the kinds reading other tickers need.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>

#include "foundation/BVectorStream.h"
#include "foundation/ProcessContext.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDatabase.h"

namespace vexil::bench {

namespace fs = std::filesystem;

inline constexpr int32_t kBars = 1'000'000;

// Random-walk prices and volumes on strictly increasing dates, the same for every
// series, so that every chart line has its market-data line.
inline CQuoteLineSeries MakeLines(uint32_t seed)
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
    fs::path home = fs::temp_directory_path() / ("vexil-kindbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;
    CIndicatorData chart;

    // Each file: ticker text, security type and the seed of its lines.
    struct File
    {
        const char* text;
        int16_t secType;
        uint32_t seed;
    };

    explicit BenchEnvironment(std::initializer_list<File> files)
    {
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        context = std::make_unique<vexil::ProcessContext>();
        chart.series = MakeLines(1);
        chart.SetWholeSeries(vexil::kPeriodicityDaily);
        for (const File& file : files)
            AddFile(file.text, file.secType, file.seed);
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

} // namespace vexil::bench
