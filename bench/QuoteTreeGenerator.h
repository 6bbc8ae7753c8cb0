#pragma once
// Makes a folder of generated quote files laid out as under "Quotes" (type folder,
// first-character folder, file), for benchmarks. Scale from VEXIL_QUOTE_TREE_SCALE as
// "<tickers>x<years>" (up to 10000x40); the default is 200x10. Never committed.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BVectorStream.h"
#include "foundation/WorkerPool.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QFileWriteHandle.h"
#include "quotes/QuoteFileNames.h"
#include "quotes/QuotesDatabase.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vexil::bench {

struct QuoteTreeScale
{
    int32_t tickers = 200;
    int32_t years = 10;
};

inline QuoteTreeScale GetQuoteTreeScale()
{
    QuoteTreeScale scale;
    if (const char* text = std::getenv("VEXIL_QUOTE_TREE_SCALE"))
    {
        int tickers = 0, years = 0;
        if (std::sscanf(text, "%dx%d", &tickers, &years) == 2 && tickers > 0 && years > 0)
            scale = {tickers, years};
    }
    return scale;
}

// A quote file of about 261 weekday lines a year ending 2024-12-31, with prices that
// wander from the ticker's seed.
inline CQuoteFile MakeQuoteFile(const CTickerID& ticker, int32_t years, uint32_t seed)
{
    CQuoteFile file;
    file.spec.ticker = ticker;
    BDate first;
    first.SetDate(2024 - years + 1, 1, 1);
    BDate last;
    last.SetDate(2024, 12, 31);
    file.lines.Reserve(years * 262);
    double close = 10.0 + double(seed % 90);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t d = first.GetSeconds(); d <= last.GetSeconds(); d += BDate::kSecondsPerDay)
    {
        if (BDate(d).IsWeekend())
            continue;
        state = state * 1664525u + 1013904223u;
        close *= 1.0 + (double(state >> 8) / double(1u << 24) - 0.5) * 0.04;
        CQuoteLineRec line;
        line.date = d;
        line.open = BPrice::FromDouble(close * 0.99);
        line.high = BPrice::FromDouble(close * 1.02);
        line.low = BPrice::FromDouble(close * 0.97);
        line.close = BPrice::FromDouble(close);
        line.volume = BPrice::FromDouble(double(100000 + state % 900000));
        file.lines.GetLines().items.push_back(line);
    }
    return file;
}

// Writes one file's bytes directly (generation only; the product saves atomically).
inline void WriteGeneratedFile(const CQuoteFile& file, const std::filesystem::path& path)
{
    BVectorStream stream;
    file.StreamOut(stream);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(stream.GetData().items.data(), std::streamsize(stream.GetData().items.size()));
}

// The stock ticker of generated file i: "T" and four digits (T0000, T0001, ...).
inline CTickerID GeneratedTicker(int32_t i)
{
    std::string name = std::to_string(10000 + i);
    name[0] = 'T';
    return MakeTickerIDFromText(BCFString(name.c_str()), 1);
}

// Fills quotesFolder with scale.tickers stock files named T0000, T0001, ...
inline void GenerateQuoteTree(const std::filesystem::path& quotesFolder, const QuoteTreeScale& scale)
{
    for (int32_t i = 0; i < scale.tickers; ++i)
    {
        const CTickerID ticker = GeneratedTicker(i);
        WriteGeneratedFile(MakeQuoteFile(ticker, scale.years, uint32_t(i)),
                           quotesFolder / vexil::GetQuoteFileRelativePath(ticker));
    }
}

// The scale (1,000 tickers when VEXIL_QUOTE_TREE_SCALE is unset), its tree generated
// under the data folder's "Quotes", the quote database opened on it and the
// VadovuRuroze rebuilt from the files.
inline QuoteTreeScale OpenGeneratedQuoteDatabase()
{
    QuoteTreeScale scale = GetQuoteTreeScale();
    if (!std::getenv("VEXIL_QUOTE_TREE_SCALE"))
        scale.tickers = 1000;
    GenerateQuoteTree(GetDataFolders().quotes, scale);
    CreateQuotesDatabase();
    CVadovuRurozeDB::GetVadovuRurozeDB().Rebuild();
    return scale;
}

// The cost of reading alone: every file read through the cache on pool and every
// line's values touched, their sum per file in sums. window as the pool's Run
// takes it (0: the pool's own), so the pass runs as the work it is compared with.
inline void ReadEveryFile(WorkerPool& pool, const std::vector<CTickerID>& tickers, std::vector<double>& sums,
                          int32_t window = 0)
{
    sums.resize(tickers.size());
    pool.Run(
        int32_t(tickers.size()), window > 0 ? window : pool.GetWindow(),
        [&](int32_t, int32_t index) {
            QFileReadHandle file(tickers[size_t(index)]);
            double sum = 0;
            for (const CQuoteLineRec& line : file->lines.GetLines().items)
                sum += line.open.GetScaled() + line.high.GetScaled() + line.low.GetScaled() + line.close.GetScaled() +
                       line.volume.GetScaled() + double(line.date);
            sums[size_t(index)] = sum;
        },
        [](int32_t) {}, [] {});
}

// The process's peak resident memory so far, in MB.
inline double PeakMemoryMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Lists the file's ticker in the current workspace and saves the file through the
// writer, as an import would.
inline void AddListedQuoteFile(const CQuoteFile& file)
{
    QFileReadCache::GetQFileReadCache().CreateQuoteFile(file.spec);
    CVadovuRurozeRec record;
    record.InitFromTickerID(file.spec.ticker);
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    QFileWriteHandle writer(file.spec.ticker);
    writer.GetFile().spec = file.spec;
    writer.GetFile().lines = file.lines;
}

} // namespace vexil::bench
