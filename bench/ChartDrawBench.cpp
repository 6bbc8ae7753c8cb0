// Time to draw a whole chart offscreen: candles and a moving average over ten years of
// daily bars (about 2,600), a volume pane and an RSI pane, every indicator calculated.
// (a) a full redraw at spacing 4 in 1600 x 1000, (b) every bar at spacing 1 in
// 2,700 x 1,000, a one-page scroll and a zoom step (each with its re-layout). The build
// (load and compress the quotes, make the views, calculate) is timed apart. Baselines:
// a copy of the image's bytes and a plain loop that sets the pixels of 2,600 candles
// by hand.
#include "bench/OffscreenBench.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartView.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/IndicatorFactory.h"
#include "quotes/QuotesDatabase.h"
#include "ui/StCGContext.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstring>
#include <memory>
#include <vector>

using namespace vexil;

namespace {

struct ChartBench
{
    bench::OffscreenDataHome home{"chartdraw"};
    CTickerID ticker = MakeTickerIDFromText(BCFString("WALK"), 1);
    QWidget parent;
    std::shared_ptr<CChartView> view;
    QImage image;

    ChartBench()
    {
        RegisterAllIndicatorKinds();
        bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 10, 7));
    }
    ~ChartBench()
    {
        view.reset();
        DisposeQuotesDatabase();
    }

    static std::shared_ptr<CIndicator> Make(const char (&code)[5])
    {
        CIndicatorIdentityRec identity;
        identity.typeCode = FourCharCode(code);
        return CreateDefaultIndicator(identity, nullptr, true);
    }

    // The chart made, laid out and drawn once (which waits for every indicator).
    void Build(int width, int height)
    {
        view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        CChartFile& file = view->GetChart();
        file.InsertIndicator(Make("Cand"), -1, -1, -1);
        file.InsertIndicator(Make("MovA"), 0, 0, -1);
        file.InsertIndicator(Make("Volu"), -1, -1, -1);
        file.InsertIndicator(Make("RSIn"), -1, -1, -1);
        parent.resize(width, height);
        view->CreateAtFrame(HIRect{{0, 0}, {float(width), float(height)}}, &parent, nullptr, 0, false, true, true);
        view->ApplySettingsToViews();
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        Draw();
    }

    void Resize(int width, int height)
    {
        parent.resize(width, height);
        view->SetFrame(HIRect{{0, 0}, {float(width), float(height)}});
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    }

    void Draw()
    {
        QPainter painter(&image);
        StCGContext context(&painter);
        view->DrawIntoContext(context, 0);
    }

    static ChartBench& Get()
    {
        static ChartBench bench;
        return bench;
    }
};

void BM_Build(benchmark::State& state)
{
    ChartBench& bench = ChartBench::Get();
    for (auto _ : state) {
        bench.Build(1600, 1000);
        benchmark::DoNotOptimize(bench.image.constBits());
    }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_LoadAndCompress(benchmark::State& state)
{
    ChartBench& bench = ChartBench::Get();
    bench.Build(1600, 1000);
    for (auto _ : state) {
        bench.view->OpenQuoteFile();
        bench.view->LoadQuoteSeries();
        benchmark::DoNotOptimize(bench.view->GetQuoteSeries().GetCount());
    }
}
BENCHMARK(BM_LoadAndCompress)->Unit(benchmark::kMillisecond);

void BM_FullRedrawSpacing4(benchmark::State& state)
{
    ChartBench& bench = ChartBench::Get();
    bench.Build(1600, 1000);
    for (auto _ : state)
        bench.Draw();
    state.counters["bars"] = double(bench.view->GetLastVisibleBar() - bench.view->GetFirstVisibleBar() + 1);
}
BENCHMARK(BM_FullRedrawSpacing4)->Unit(benchmark::kMillisecond);

void BM_FullRedrawAllBars(benchmark::State& state)
{
    ChartBench& bench = ChartBench::Get();
    bench.Build(1600, 1000);
    bench.Resize(2700, 1000);
    CChartXAxisRec axis = bench.view->GetChart().xAxis;
    axis.barSpacing = 1;
    axis.rangeMode = -1;
    bench.view->SetXAxisSettings(axis);
    bench.Draw();
    for (auto _ : state)
        bench.Draw();
    state.counters["bars"] = double(bench.view->GetLastVisibleBar() - bench.view->GetFirstVisibleBar() + 1);
}
BENCHMARK(BM_FullRedrawAllBars)->Unit(benchmark::kMillisecond);

// One page back and forth: the date axis ends a page earlier, then at the last line.
void BM_ScrollOnePage(benchmark::State& state)
{
    ChartBench& bench = ChartBench::Get();
    bench.Build(1600, 1000);
    CChartView& view = *bench.view;
    const int32_t page = view.GetLastVisibleBar() - view.GetFirstVisibleBar() + 1;
    const uint32_t earlier = view.GetQuoteSeries()[view.GetLastVisibleBar() - page].date;
    bool back = true;
    for (auto _ : state) {
        CChartXAxisRec axis = view.GetChart().xAxis;
        axis.rangeMode = back ? 2 : -2;
        axis.endDate = earlier;
        view.SetXAxisSettings(axis);
        bench.Draw();
        back = !back;
    }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State& state)
{
    ChartBench& bench = ChartBench::Get();
    bench.Build(1600, 1000);
    bool wider = true;
    for (auto _ : state) {
        CChartXAxisRec axis = bench.view->GetChart().xAxis;
        axis.barSpacing = wider ? 5 : 4;
        bench.view->SetXAxisSettings(axis);
        bench.Draw();
        wider = !wider;
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

// Baseline: the bytes of a 1600 x 1000 image copied.
void BM_ImageCopy(benchmark::State& state)
{
    QImage from(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    from.fill(Qt::white);
    QImage to(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
        benchmark::DoNotOptimize(to.constBits());
    }
}
BENCHMARK(BM_ImageCopy)->Unit(benchmark::kMillisecond);

// Baseline: 2,600 candles of a 3-pixel body and a 1-pixel wick set by hand into a
// cleared 2,700 x 1,000 image.
void BM_HandLoopCandles(benchmark::State& state)
{
    QImage image(2700, 1000, QImage::Format_ARGB32_Premultiplied);
    std::vector<int> tops(2600);
    for (size_t i = 0; i < tops.size(); ++i)
        tops[i] = 100 + int((i * 7919u) % 500u);
    for (auto _ : state) {
        image.fill(Qt::white);
        auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
        const int stride = int(image.bytesPerLine() / 4);
        for (size_t i = 0; i < tops.size(); ++i) {
            const int x = 50 + int(i);
            for (int y = tops[i]; y < tops[i] + 60; ++y)
                pixels[y * stride + x] = 0xFF000000u;
            for (int y = tops[i] + 10; y < tops[i] + 40; ++y)
                pixels[y * stride + x] = 0xFF00AA00u;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_HandLoopCandles)->Unit(benchmark::kMillisecond);

} // namespace
