// Hit testing under the mouse: GetItemViewsAtPoint over a four-pane chart (bars and
// three RSI panes) whose price pane holds 20 trend lines and 5 text items, asked at
// 64 points across the price pane per iteration, as mouse moves would. Baseline: a
// plain loop measuring the distance from the same points to 20 segments and testing
// 5 rectangles.
#include "bench/OffscreenBench.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/LineStudyFactory.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartView.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/IndicatorFactory.h"
#include "quotes/QuotesDatabase.h"

#include <benchmark/benchmark.h>

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace vexil;

namespace {

constexpr int kStudies = 20;
constexpr int kTextItems = 5;
constexpr int kPoints = 64;

// Members are built top to bottom, so home is in place before parent, a QWidget, which Qt allows
// only once a QApplication exists.
struct HitBench
{
    bench::OffscreenDataHome home{"charthit"};
    QWidget parent;
    std::shared_ptr<CChartView> view;
    std::vector<HIPoint> points;

    HitBench()
    {
        RegisterAllIndicatorKinds();
        const CTickerID ticker = MakeTickerIDFromText(BCFString("WALK"), 1);
        // The quotes must be listed before SetChartSource names the ticker, since everything
        // placed below takes its dates and prices from the loaded series.
        bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 10, 7));
        view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        parent.resize(1200, 800);
        view->CreateAtFrame(HIRect{{0, 0}, {1200, 800}}, &parent, nullptr, 0, false, true, true);
        CChartFile& chart = view->GetChart();
        for (int i = 0; i < 3; ++i) {
            CIndicatorIdentityRec rsi;
            rsi.typeCode = FourCharCode("RSIn");
            // With -1 for the pane, each RSI gets a pane of its own, which leaves pane 0 to the
            // bars and the items under test.
            chart.InsertIndicator(CreateDefaultIndicator(rsi, view->GetEventTarget(), true), -1, -1, -1);
        }
        const CQuoteLineSeries& series = view->GetQuoteSeries();
        const int32_t last = series.GetCount() - 1;
        for (int i = 0; i < kStudies; ++i) {
            std::shared_ptr<CLineStudy> study = CreateLineStudy(FourCharCode("TrdL"), nullptr, nullptr, nullptr, false);
            // The lines start 5 bars apart and end 1 bar apart: study 0 runs from last - 200 to
            // last, study 19 from last - 105 to last - 19. The series must hold at least 201 bars,
            // as the index is not checked.
            const int32_t from = last - 200 + i * 5;
            study->dates.items = {series[from].date, series[last - i].date};
            study->prices.items = {series[from].low, series[last - i].high};
            chart.InsertLineStudy(study, 0, 0, -1);
        }
        for (int i = 0; i < kTextItems; ++i) {
            auto item = std::make_shared<CChartTextItem>(nullptr);
            item->date = series[last - 20 * (i + 1)].date;
            item->price = series[last - 20 * (i + 1)].close;
            chart.InsertTextItem(item, 0, 0, -1);
        }
        view->RebuildViews(-1, -1);
        view->ApplySettingsToViews();
        // Items are hit where they were last drawn.
        for (int i = 0; i < 50 && !view->AllPlotsReady(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The wait above ends after 50 rounds even if some plot is not ready. The grabbed pixmap
        // is thrown away; only the painting it forces matters, and it has to come before the first
        // hit test.
        parent.grab();
        const HIRect bounds = view->GetPaneViews().items[0].bodyClick->GetBounds();
        // x moves evenly from left to right while y jumps about: i = 0, 1, 2 give rows 1, 38, 11
        // of 65. As 37 and 64 share no factor, each of the 64 rows is used once, and dividing by
        // 65 keeps points off the edges.
        for (int i = 0; i < kPoints; ++i)
            points.push_back(HIPoint{bounds.size.width * float(i + 1) / float(kPoints + 1),
                                     bounds.size.height * float((i * 37) % kPoints + 1) / float(kPoints + 1)});
    }
    ~HitBench()
    {
        // The view goes first, while the quotes database and its parent widget still exist; parent
        // is destroyed only after this body.
        view.reset();
        DisposeQuotesDatabase();
    }

    static HitBench& Get()
    {
        // Built on the first call and shared by both benchmarks, so they use the same points
        // whichever runs first. Both call Get before their timed loop, which keeps the set-up out
        // of the result.
        static HitBench bench;
        return bench;
    }
};

void BM_HitTestPriceMoves(benchmark::State& state)
{
    HitBench& bench = HitBench::Get();
    // Summed over all iterations, then divided by iterations times 64 to give the average number
    // of views found per point.
    int64_t hits = 0;
    for (auto _ : state)
        for (const HIPoint& point : bench.points)
            hits += bench.view->GetItemViewsAtPoint(point, 0).size();
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["hits/move"] = double(hits) / double(state.iterations() * kPoints);
}
BENCHMARK(BM_HitTestPriceMoves)->Unit(benchmark::kMicrosecond);

// Baseline: distance from each point to 20 segments and 5 rectangle tests by hand.
void BM_HandLoopHits(benchmark::State& state)
{
    HitBench& bench = HitBench::Get();
    struct Segment
    {
        float x0, y0, x1, y1;
    };
    // Fixed coordinates, not the chart's own lines: segment 0 runs from (100, 300) to (1100, 50),
    // segment 19 from (195, 281) to (1081, 107). None has zero length, so the division below is
    // defined.
    std::vector<Segment> segments;
    for (int i = 0; i < kStudies; ++i)
        segments.push_back({float(100 + i * 5), float(300 - i), float(1100 - i), float(50 + i * 3)});
    std::vector<QRectF> boxes;
    for (int i = 0; i < kTextItems; ++i)
        boxes.emplace_back(900 - 100 * i, 100 + 20 * i, 40, 16);
    for (auto _ : state) {
        int hits = 0;
        for (const HIPoint& p : bench.points) {
            for (const Segment& s : segments) {
                const float dx = s.x1 - s.x0;
                const float dy = s.y1 - s.y0;
                // t is the place along the segment nearest to the point, clamped so that points
                // beyond an end measure to that end. For segment 0 and the point (600, 175), t =
                // 531250 / 1062500 = 0.5 and the distance is 0, a hit.
                const float t = std::clamp(((p.x - s.x0) * dx + (p.y - s.y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
                hits += int(std::hypot(p.x - (s.x0 + t * dx), p.y - (s.y0 + t * dy)) <= 3.0f);
            }
            for (const QRectF& box : boxes)
                hits += int(box.contains(p.x, p.y));
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_HandLoopHits)->Unit(benchmark::kMicrosecond);

} // namespace
