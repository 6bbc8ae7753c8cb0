// Time of one tick of a chart's change drain while the quote database reports 5,000
// changes over 50 tickers: the chart shows one of them and overlays another, so only
// those two reach it (one series reload, one indicator invalidated); the rest are
// filtered by the event hub as they are posted. The posting is timed apart. Baseline:
// a plain loop that compares the 5,000 events' tickers with the chart's two.
#include "bench/OffscreenBench.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/ui/CChartView.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "quotes/QuotesDBEvents.h"
#include "quotes/QuotesDatabase.h"

#include <benchmark/benchmark.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

using namespace vexil;

namespace {

constexpr int kTickers = 50;
constexpr int kEvents = 5000;

struct DrainBench
{
    bench::OffscreenDataHome home{"chartdrain"};
    std::vector<CTickerID> tickers;
    QWidget parent;
    std::shared_ptr<CChartView> view;

    DrainBench()
    {
        RegisterAllIndicatorKinds();
        for (int i = 0; i < kTickers; ++i)
            tickers.push_back(MakeTickerIDFromText(BCFString::FromUTF8("T" + std::to_string(i)), 1));
        bench::AddListedQuoteFile(bench::MakeQuoteFile(tickers[0], 10, 7));
        view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &tickers[0], true, nullptr, nullptr, nullptr, nullptr);
        parent.resize(1200, 800);
        view->CreateAtFrame(HIRect{{0, 0}, {1200, 800}}, &parent, nullptr, 0, false, true, true);
        view->GetChart().InsertIndicator(
            std::make_shared<CIndicator>(std::make_shared<CPriceOverlayIndicatorSpec>(BCFString("T1"), 1, 4, 1, 0),
                                         false, nullptr, nullptr, false, false),
            0, 0, -1);
        view->ApplySettingsToViews();
        view->UpdateChangeSubscription();
    }
    ~DrainBench()
    {
        view.reset();
        DisposeQuotesDatabase();
    }

    void PostAll()
    {
        QuotesDBEvents& hub = QuotesDBEvents::GetQuotesDBEvents();
        for (int i = 0; i < kEvents; ++i)
            hub.PostEvent(tickers[size_t(i % kTickers)], 4021);
    }

    static DrainBench& Get()
    {
        static DrainBench bench;
        return bench;
    }
};

void BM_DrainTick(benchmark::State& state)
{
    DrainBench& bench = DrainBench::Get();
    int64_t reloads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.PostAll();
        const CQuoteLineSeries shown = bench.view->GetQuoteSeries();
        state.ResumeTiming();
        bench.view->ProcessChangeNotifications();
        state.PauseTiming();
        reloads += bench.view->GetQuoteSeries().SharesLinesWith(shown) ? 0 : 1;
        state.ResumeTiming();
    }
    // One reload per tick: the chart's own ticker came 100 times.
    state.counters["reloads/tick"] = double(reloads) / double(state.iterations());
}
BENCHMARK(BM_DrainTick)->Unit(benchmark::kMillisecond);

void BM_PostEvents(benchmark::State& state)
{
    DrainBench& bench = DrainBench::Get();
    for (auto _ : state) {
        bench.PostAll();
        state.PauseTiming();
        bench.view->ProcessChangeNotifications();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostEvents)->Unit(benchmark::kMillisecond);

// Baseline: the 5,000 events' tickers compared with the chart's two by hand.
void BM_HandLoopMatch(benchmark::State& state)
{
    DrainBench& bench = DrainBench::Get();
    std::vector<CTickerID> events;
    for (int i = 0; i < kEvents; ++i)
        events.push_back(bench.tickers[size_t(i % kTickers)]);
    for (auto _ : state) {
        int matches = 0;
        for (const CTickerID& ticker : events)
            matches += int(ticker == bench.tickers[0] || ticker == bench.tickers[1]);
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_HandLoopMatch)->Unit(benchmark::kMicrosecond);

} // namespace
