// Rebuilding a chart suite's content list from 50,000 database tickers while 500
// stored chart states and 25 shown charts are re-attached (meant to stay well under
// 30 ms), beside the plain loop that only makes the 50,000 contents; and saving and
// loading a suite of 500 stored charts of 100 KB each in memory, beside memcpy of
// the same bytes; its first save against a warm one, in memory and, as the user
// waits for it, through the document's save into a file.

#include "charts/CChartSuite.h"
#include "foundation/BCFString.h"
#include "foundation/BFile.h"
#include "foundation/BVectorStream.h"
#include "ui/BDocument.h"
#include "bench/AlternatedRatio.h"
#include "bench/OffscreenBench.h"
#include "bench/OneWriteSave.h"
#include "bench/ScratchDataHome.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int32_t kTickers = 50000;
constexpr int32_t kStoredCharts = 500;
constexpr int32_t kShownCharts = 25;
constexpr int32_t kChartBytes = 100 * 1024;

struct BenchEnvironment : vexil::bench::ScratchDataHome
{
    BenchEnvironment() : ScratchDataHome("suitebench") {}
};

struct StillChart : ChartSuiteChart
{
    CTickerID ticker;
    CTickerID GetTicker() const override { return ticker; }
    CChartXAxisRec GetXAxis() const override { return {}; }
    void SetXAxis(const CChartXAxisRec&) override {}
    bool HasOwnTimeScale() const override { return false; }
    bool HasUndoActions() const override { return false; }
    bool HasDrawings() const override { return false; }
    void WriteImage(BStream&) const override {}
    void WriteUndoHistory(BStream&) const override {}
    void SetSelection(int32_t, int32_t) override {}
    void ChangeTicker(const CTickerID& t) override { ticker = t; }
};

class DatabaseHost : public ChartSuiteHost
{
public:
    std::vector<CTickerID> tickers;

    DatabaseHost()
    {
        // Ticker texts in identity order, as the database lists them.
        for (int32_t i = 0; i < kTickers; ++i)
        {
            char text[16];
            std::snprintf(text, sizeof(text), "T%06d", i);
            tickers.push_back(MakeTickerIDFromText(BCFString(text), 1));
        }
    }
    std::shared_ptr<ChartSuiteChart> MakeChart(const ChartSource& source) override
    {
        auto chart = std::make_shared<StillChart>();
        chart->ticker = source.content.ticker;
        return chart;
    }
    void GetDatabaseTickers(int16_t, std::vector<CTickerID>& out) override { out = tickers; }
};

void BM_RebuildContents(benchmark::State& state)
{
    BenchEnvironment environment;
    DatabaseHost host;
    CChartSuite suite(host);
    suite.doc.navigatorMode = 1;
    suite.RebuildContents();
    for (int32_t i = 0; i < kStoredCharts; ++i)
        suite.doc.fileRecs.Insert(CChartWindowFileRec(suite.doc.contents[size_t(i * 97)].id));
    suite.firstContentId = suite.doc.contents[1234].id;
    suite.SetLayout(FourCharCode("CL55"));
    for (auto _ : state)
    {
        suite.RebuildContents();
        benchmark::DoNotOptimize(suite.doc.contents.items.data());
    }
    if (suite.doc.fileRecs.size() != kStoredCharts || suite.chartViews.size() != size_t(kShownCharts))
        state.SkipWithError("stored states or shown charts were lost");
}
BENCHMARK(BM_RebuildContents)->Unit(benchmark::kMillisecond);

// The part no rebuild can avoid: one content per database ticker.
void BM_MakeContentsOnly(benchmark::State& state)
{
    BenchEnvironment environment;
    DatabaseHost host;
    std::vector<CChartWindowContentRec> contents;
    for (auto _ : state)
    {
        std::vector<CTickerID> tickers;
        host.GetDatabaseTickers(0, tickers);
        contents.clear();
        contents.reserve(tickers.size());
        for (const CTickerID& ticker : tickers)
            contents.emplace_back(ticker);
        benchmark::DoNotOptimize(contents.data());
    }
}
BENCHMARK(BM_MakeContentsOnly)->Unit(benchmark::kMillisecond);

CChartSuiteDocRec BigSuite()
{
    CChartSuiteDocRec doc;
    doc.navigatorMode = 3;
    std::vector<char> chart(size_t(kChartBytes), 'c');
    for (int32_t i = 0; i < kStoredCharts; ++i)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "T%d", i);
        doc.contents.push_back(CChartWindowContentRec(MakeTickerIDFromText(BCFString(text), 1)));
        CChartWindowFileRec rec(doc.contents.items.back().id);
        rec.image->WriteBytes(chart.data(), kChartBytes - 1024);
        rec.undo->WriteBytes(chart.data(), 1024);
        rec.hasImage = rec.hasXAxis = 1;
        doc.fileRecs.Insert(rec);
    }
    return doc;
}

void BM_SuiteSave(benchmark::State& state)
{
    BenchEnvironment environment;
    const CChartSuiteDocRec doc = BigSuite();
    BVectorStream out;
    for (auto _ : state)
    {
        out.SetPosition(0);
        doc.StreamOut(out);
        benchmark::DoNotOptimize(out.GetData().items.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * out.GetLength());
}
BENCHMARK(BM_SuiteSave)->Unit(benchmark::kMillisecond);

// The first save of the suite into memory (a fresh output stream) against a warm one
// (the stream of the save before, rewound), alternated, each the best of the
// iterations; "ratio" is first over warm. A reference only: a fresh 51 MB block's
// first-touched pages are its floor, while a user's save goes to a file (below).
void BM_SuiteFirstOverWarmSave(benchmark::State& state)
{
    BenchEnvironment environment;
    const CChartSuiteDocRec doc = BigSuite();
    vexil::bench::RunFirstOverWarmSave(state, [&](BVectorStream& out) {
        out.SetPosition(0);
        doc.StreamOut(out);
    });
}
BENCHMARK(BM_SuiteFirstOverWarmSave)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The suite as the chart window saves it: the document's safe save (a temporary file
// beside the target, flushed, renamed over it, the folder flushed) with the suite
// streamed straight into the file.
class SuiteDocument : public BDocument
{
public:
    explicit SuiteDocument(const CChartSuiteDocRec& doc) : mDoc(doc) {}
    void WriteToFile(BFile& file) override { mDoc.StreamOut(file); }

private:
    const CChartSuiteDocRec& mDoc;
};

// What the user waits for: the suite's first save through the document into a file
// (a fresh process state) against a warm save, alternated with one write of the same
// bytes; "ratio" is first over warm. The saved file must hold exactly the bytes the
// suite streams in memory.
void BM_SuiteFirstOverWarmFileSave(benchmark::State& state)
{
    vexil::bench::OffscreenDataHome environment("suitefilebench");
    CChartSuiteDocRec doc = BigSuite();
    doc.fingerprint = 0x5EED5EED5EED5EEDull;
    BVectorStream expected;
    doc.StreamOut(expected);
    const std::filesystem::path folder = environment.home / "suites";
    std::filesystem::create_directories(folder);
    SuiteDocument document(doc);
    if (!document.SaveAs(BCFString("Big.chartsuite"), folder, false, false))
    {
        state.SkipWithError("the first save as failed");
        return;
    }
    bool saved = true, oneWritten = true;
    vexil::bench::RunFirstOverWarmFileSave(
        state, [] { BFile::ReleaseKeptWriteBuffer(); }, [&] { saved = document.WriteFile(false) && saved; },
        [&] { oneWritten = vexil::bench::SaveWithOneWrite(expected.GetData(), folder / "OneWrite.chartsuite") && oneWritten; });
    if (!saved || !oneWritten)
        state.SkipWithError("a save failed");
    else if (!vexil::bench::FileHolds(folder / "Big.chartsuite", expected.GetData()))
        state.SkipWithError("the saved file differs from the suite's bytes");
    state.counters["MB"] = double(expected.GetLength()) / 1e6;
}
BENCHMARK(BM_SuiteFirstOverWarmFileSave)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SuiteLoad(benchmark::State& state)
{
    BenchEnvironment environment;
    BVectorStream bytes;
    BigSuite().StreamOut(bytes);
    for (auto _ : state)
    {
        bytes.Rewind();
        CChartSuiteDocRec doc;
        doc.StreamIn(bytes);
        benchmark::DoNotOptimize(doc.fileRecs.items.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.GetLength());
}
BENCHMARK(BM_SuiteLoad)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::vector<char> from(size_t(kStoredCharts) * size_t(kChartBytes), 'c');
    std::vector<char> to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

} // namespace
