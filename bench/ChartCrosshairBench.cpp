// Crosshairs over a four-pane chart (bars and three RSI panes) in an offscreen
// window: one gesture of 1,000 scripted mouse moves per iteration through the real
// tracking loop, each move followed by the paint it causes. Reported per move: the
// time, and how often the chart's own views, its pane headings (whose readouts change
// with the bar) and the overlay painted. Baseline: a plain QPainter loop that erases
// the last crosshair from a window-sized image, draws the new one and copies both
// strips to a second image, as a flush would. A second pair times the bar lookup
// under the mouse against a hand-written binary search.
#include "bench/OffscreenBench.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/ChartXAxisLayout.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartTrackings.h"
#include "charts/ui/CChartView.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/IndicatorFactory.h"
#include "quotes/QuotesDatabase.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using namespace vexil;

namespace {

constexpr int kMoves = 1000;
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// Counts the paints of the chart's widgets by kind while installed.
class PaintCounter : public QObject
{
public:
    QWidget* chart = nullptr;
    std::set<const QObject*> headings;
    int64_t chartPaints = 0;
    int64_t headingPaints = 0;
    int64_t otherPaints = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (headings.count(object) != 0)
            ++headingPaints;
        else if (widget != nullptr && (widget == chart || chart->isAncestorOf(widget)))
            ++chartPaints;
        else
            ++otherPaints;
        return false;
    }
};

struct CrosshairBench
{
    bench::OffscreenDataHome home{"crosshair"};
    QWidget window;
    std::shared_ptr<CChartView> view;
    std::vector<QPoint> path;   // in the chart view's coordinates
    PaintCounter counter;

    CrosshairBench()
    {
        RegisterAllIndicatorKinds();
        const CTickerID ticker = MakeTickerIDFromText(BCFString("WALK"), 1);
        bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 10, 7));
        view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        window.resize(kWidth, kHeight);
        view->CreateAtFrame(HIRect{{0, 0}, {float(kWidth), float(kHeight)}}, &window, nullptr, 0, false, true, true);
        CChartFile& chart = view->GetChart();
        for (int i = 0; i < 3; ++i) {
            CIndicatorIdentityRec rsi;
            rsi.typeCode = FourCharCode("RSIn");
            chart.InsertIndicator(CreateDefaultIndicator(rsi, view->GetEventTarget(), true), -1, -1, -1);
        }
        view->RebuildViews(-1, -1);
        view->ApplySettingsToViews();
        window.show();
        for (int i = 0; i < 50 && !view->AllPlotsReady(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::processEvents();
        RegisterChartTrackings();
        // Across the bars and down through every pane, back and forth.
        QWidget* chartWidget = view->GetView();
        for (int i = 0; i < kMoves; ++i) {
            const int x = 20 + (i * 7) % (chartWidget->width() - 120);
            const int y = 40 + (i * 13) % (chartWidget->height() - 80);
            path.emplace_back(x, y);
        }
        counter.chart = chartWidget;
        for (const CChartPaneViewsRec& pane : view->GetPaneViews().items)
            counter.headings.insert(pane.heading->GetView());
        qApp->installEventFilter(&counter);
    }
    ~CrosshairBench()
    {
        qApp->removeEventFilter(&counter);
        SetChartTrackingFactory(nullptr);
        view.reset();
        DisposeQuotesDatabase();
    }

    // One gesture: pressed in the first pane, moved along the path (each move
    // followed by its paint) and released.
    void Gesture()
    {
        QWidget* chart = view->GetView();
        QWidget* body = view->GetPaneViews().items[0].bodyClick->GetView();
        QTimer::singleShot(0, body, [this, chart, body] {
            for (const QPoint& at : path) {
                const QPointF local = body->mapFrom(chart, QPointF(at));
                QMouseEvent move(QEvent::MouseMove, local, local, chart->mapToGlobal(QPointF(at)), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(body, &move);
                QApplication::processEvents();
            }
            const QPointF end = body->mapFrom(chart, QPointF(path.back()));
            QMouseEvent release(QEvent::MouseButtonRelease, end, end, body->mapToGlobal(end), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(body, &release);
        });
        const QPointF start = body->mapFrom(chart, QPointF(path.front()));
        QMouseEvent press(QEvent::MouseButtonPress, start, start, body->mapToGlobal(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(body, &press);
        QApplication::processEvents();
    }

    static CrosshairBench& Get()
    {
        static CrosshairBench bench;
        return bench;
    }
};

void BM_CrosshairMoves(benchmark::State& state)
{
    CrosshairBench& bench = CrosshairBench::Get();
    bench.Gesture();   // warm: first paints of the headings' readouts
    PaintCounter& counter = bench.counter;
    counter.chartPaints = counter.headingPaints = counter.otherPaints = 0;
    for (auto _ : state)
        bench.Gesture();
    const double moves = double(state.iterations()) * kMoves;
    state.SetItemsProcessed(int64_t(moves));
    state.counters["ms/move"] =
        benchmark::Counter(moves / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["chartPaints/move"] = double(counter.chartPaints) / moves;
    state.counters["headingPaints/move"] = double(counter.headingPaints) / moves;
    state.counters["overlayPaints/move"] = double(counter.otherPaints) / moves;
}
BENCHMARK(BM_CrosshairMoves)->Unit(benchmark::kMillisecond);

// Baseline: the least a crosshair move can cost, by hand.
void BM_HandCrosshairMoves(benchmark::State& state)
{
    CrosshairBench& bench = CrosshairBench::Get();
    QImage overlay(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage screen(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    screen.fill(Qt::white);
    QPoint last(-100, -100);
    for (auto _ : state) {
        for (const QPoint& at : bench.path) {
            QPainter painter(&overlay);
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(QRect(last.x() - 1, 0, 3, kHeight), Qt::transparent);
            painter.fillRect(QRect(0, last.y() - 1, kWidth, 3), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setPen(QColor(0, 0, 0, 153));
            painter.drawLine(at.x(), 0, at.x(), at.y() - 8);
            painter.drawLine(at.x(), at.y() + 8, at.x(), kHeight);
            painter.drawLine(0, at.y(), at.x() - 8, at.y());
            painter.drawLine(at.x() + 8, at.y(), kWidth, at.y());
            painter.end();
            QPainter flush(&screen);
            for (const QRect& strip : {QRect(std::min(last.x(), at.x()) - 1, 0, std::abs(last.x() - at.x()) + 3, kHeight),
                                       QRect(0, std::min(last.y(), at.y()) - 1, kWidth, std::abs(last.y() - at.y()) + 3)})
                flush.drawImage(strip, overlay, strip);
            last = at;
        }
        benchmark::DoNotOptimize(screen.constBits());
    }
    const double moves = double(state.iterations()) * kMoves;
    state.SetItemsProcessed(int64_t(moves));
    state.counters["ms/move"] =
        benchmark::Counter(moves / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandCrosshairMoves)->Unit(benchmark::kMillisecond);

// The bar under the mouse, for every move of the path.
void BM_BarIndexAt(benchmark::State& state)
{
    CrosshairBench& bench = CrosshairBench::Get();
    int64_t sum = 0;
    for (auto _ : state)
        for (const QPoint& at : bench.path)
            sum += bench.view->BarIndexAtX(float(at.x()), true);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_BarIndexAt);

// Baseline: a binary search for the nearest of the same positions.
void BM_HandBinarySearch(benchmark::State& state)
{
    CrosshairBench& bench = CrosshairBench::Get();
    const std::vector<float>& xs = bench.view->GetXPositions().items;
    int64_t sum = 0;
    for (auto _ : state)
        for (const QPoint& at : bench.path) {
            const float x = float(at.x());
            const auto above = std::lower_bound(xs.begin(), xs.end(), x);
            int64_t i = above - xs.begin();
            if (i > 0 && (above == xs.end() || x - *(above - 1) <= *above - x))
                --i;
            sum += i;
        }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_HandBinarySearch);

} // namespace
