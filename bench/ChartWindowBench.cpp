// Chart windows offscreen, each beside a plain hand-written loop:
// (a) printing a suite of 100 contents (two years of daily lines each, 2 x 2 cells,
//     so 96 pages go through temporary charts) to PDF: counter "pages_per_second";
//     baseline: the same pages with each stock's bars drawn as plain lines;
// (b) a window of 1600 x 1000 over 25 stocks of 10,000 daily lines switching from
//     1 x 1 to 5 x 5: counters "first_paint_ms" (until the window's first paint
//     after the switch) and "all_done_ms" (until every chart's indicators are done
//     and shown); each iteration goes back to 1 x 1 untimed; baseline: the same 25
//     series averaged over 20 bars and drawn as 25 lines into an image of the
//     window's size.
// The quote files are made once per benchmark in a scratch data home and removed
// with it.
#include "bench/OffscreenBench.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindow.h"
#include "indicators/AllIndicatorKinds.h"
#include "quotes/QuotesDatabase.h"
#include "ui/BNibRegistry.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vexil;
using Clock = std::chrono::steady_clock;

constexpr int32_t kTickers = 25;
// 39 years of weekdays: a little over 10,000 lines.
constexpr int32_t kYears = 39;
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int32_t kPrintedContents = 100;
constexpr int32_t kPrintedYears = 2;

struct WindowBench
{
    bench::OffscreenDataHome data{"chartwindowbench"};
    std::vector<CQuoteFile> files;
    CChartWindow* window = nullptr;

    // A window on the first of tickers stocks of years each, in the layout.
    WindowBench(int32_t tickers, int32_t years, uint32_t layout, int width, int height)
    {
        RegisterAllIndicatorKinds();
        RegisterFrameworkNibs();
        CChartWindow::Register();
        for (int32_t i = 0; i < tickers; ++i) {
            files.push_back(bench::MakeQuoteFile(bench::GeneratedTicker(i), years, uint32_t(i)));
            bench::AddListedQuoteFile(files.back());
        }
        CChartWindowPrefs& prefs = GetChartWindowPrefs();
        prefs.layout = layout;
        prefs.navigatorMode = 1;
        prefs.navigatorSecType = 1;
        prefs.syncXAxis = false;
        prefs.syncContent = false;
        OpenChartForTicker(bench::GeneratedTicker(0), -1);
        const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
        window = windows.empty() ? nullptr : static_cast<CChartWindow*>(windows.front());
        if (window != nullptr) {
            window->GetWindowRef()->resize(width, height);
            window->DoWindowResized(BCarbonEvent(FourCharCode("wind"), 27), window->GetWindowRef(), Rect{}, Rect{});
            WaitUntilAllDone();
        }
    }
    ~WindowBench()
    {
        if (window != nullptr)
            window->SetModified(false);
        BWindowController::CloseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DisposeQuotesDatabase();
    }

    bool AllDone() const
    {
        for (int32_t cell = 0; CChartView* view = window->GetChartView(cell); ++cell)
            if (!view->AllPlotsReady())
                return false;
        return true;
    }

    // Lets the indicator results reach their charts (30 seconds at most).
    void WaitUntilAllDone()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!AllDone() && Clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        QCoreApplication::processEvents();
    }
};

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_SwitchOneToTwentyFive(benchmark::State& state)
{
    WindowBench bench(kTickers, kYears, FourCharCode("CL11"), kWidth, kHeight);
    if (bench.window == nullptr) {
        state.SkipWithError("no chart window");
        return;
    }
    double firstPaint = 0;
    double allDone = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bench.window->SetLayoutEndingZoom(FourCharCode("CL55"));
        // grab paints the window and every chart in it, as the first screen update would.
        const QImage shot = bench.window->GetWindowRef()->grab().toImage();
        benchmark::DoNotOptimize(shot.constBits());
        firstPaint += Milliseconds(Clock::now() - start);
        bench.WaitUntilAllDone();
        const QImage done = bench.window->GetWindowRef()->grab().toImage();
        benchmark::DoNotOptimize(done.constBits());
        allDone += Milliseconds(Clock::now() - start);

        state.PauseTiming();
        bench.window->SetLayoutEndingZoom(FourCharCode("CL11"));
        bench.WaitUntilAllDone();
        state.ResumeTiming();
    }
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["first_paint_ms"] = firstPaint / n;
    state.counters["all_done_ms"] = allDone / n;
    state.counters["charts"] = kTickers;
}
BENCHMARK(BM_SwitchOneToTwentyFive)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same 25 series, each averaged over 20 bars and drawn as one line in its cell.
void BM_PlainAverageLines(benchmark::State& state)
{
    std::vector<CQuoteFile> files;
    for (int32_t i = 0; i < kTickers; ++i)
        files.push_back(bench::MakeQuoteFile(bench::GeneratedTicker(i), kYears, uint32_t(i)));
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> averages;
    QPolygonF line;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int32_t i = 0; i < kTickers; ++i) {
            const auto& lines = files[size_t(i)].lines.GetLines().items;
            averages.assign(lines.size(), 0);
            double sum = 0, low = 1e300, high = -1e300;
            for (size_t k = 0; k < lines.size(); ++k) {
                sum += lines[k].close.GetDouble();
                if (k >= 20)
                    sum -= lines[k - 20].close.GetDouble();
                averages[k] = sum / double(std::min<size_t>(k + 1, 20));
                low = std::min(low, averages[k]);
                high = std::max(high, averages[k]);
            }
            const double cellWidth = kWidth / 5.0, cellHeight = kHeight / 5.0;
            const double left = (i % 5) * cellWidth, top = (i / 5) * cellHeight;
            line.resize(qsizetype(averages.size()));
            for (size_t k = 0; k < averages.size(); ++k)
                line[qsizetype(k)] = QPointF(left + cellWidth * double(k) / double(averages.size()),
                                             top + cellHeight * (high - averages[k]) / std::max(high - low, 1e-9));
            painter.drawPolyline(line);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlainAverageLines)->Unit(benchmark::kMillisecond);

void SetUpPdf(QPrinter& printer, const WindowBench& bench)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((bench.data.home / "suite.pdf").string()));
}

void BM_PrintSuiteToPdf(benchmark::State& state)
{
    WindowBench bench(kPrintedContents, kPrintedYears, FourCharCode("CL22"), 900, 600);
    if (bench.window == nullptr) {
        state.SkipWithError("no chart window");
        return;
    }
    bench.window->SetPrintMode(FourCharCode("PrSt"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, bench);
    const PMPageFormat format{printer.pageLayout(), 100.0};
    const int32_t pages = bench.window->GetPageCount(format);
    const auto start = Clock::now();
    for (auto _ : state) {
        PMPrintSettings settings;
        settings.lastPage = pages;
        benchmark::DoNotOptimize(bench.window->PrintPages(printer, format, settings));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["pages"] = pages;
    const CChartView* chart = bench.window->GetChartView(0);
    state.counters["bars_per_page"] = double(chart->GetLastVisibleBar() - chart->GetFirstVisibleBar() + 1);
    state.counters["pages_per_second"] = double(state.iterations()) * pages / std::max(seconds, 1e-9);
}
BENCHMARK(BM_PrintSuiteToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same pages, each stock's last bars (as many as a chart of the suite shows) as
// high-low lines with a closing line over them.
void BM_PlainBarsToPdf(benchmark::State& state)
{
    WindowBench bench(kPrintedContents, kPrintedYears, FourCharCode("CL22"), 900, 600);
    const CChartView* chart = bench.window == nullptr ? nullptr : bench.window->GetChartView(0);
    if (chart == nullptr) {
        state.SkipWithError("no chart window");
        return;
    }
    const size_t shown = size_t(std::max(1, chart->GetLastVisibleBar() - chart->GetFirstVisibleBar() + 1));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, bench);
    QPolygonF closes;
    const auto start = Clock::now();
    for (auto _ : state) {
        QPainter painter(&printer);
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        for (int32_t i = 0; i < kPrintedContents; ++i) {
            if (i > 0)
                printer.newPage();
            const auto& lines = bench.files[size_t(i)].lines.GetLines().items;
            const size_t first = lines.size() - std::min(shown, lines.size());
            const size_t count = lines.size() - first;
            double low = 1e300, high = -1e300;
            for (size_t k = first; k < lines.size(); ++k) {
                low = std::min(low, lines[k].low.GetDouble());
                high = std::max(high, lines[k].high.GetDouble());
            }
            const double step = page.width() / double(count);
            const double scale = page.height() * 0.6 / std::max(high - low, 1e-9);
            closes.resize(qsizetype(count));
            for (size_t k = first; k < lines.size(); ++k) {
                const double x = step * double(k - first);
                painter.drawLine(QPointF(x, (high - lines[k].high.GetDouble()) * scale),
                                 QPointF(x, (high - lines[k].low.GetDouble()) * scale));
                closes[qsizetype(k - first)] = QPointF(x, (high - lines[k].close.GetDouble()) * scale);
            }
            painter.drawPolyline(closes);
        }
        painter.end();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["pages"] = kPrintedContents;
    state.counters["bars_per_page"] = double(shown);
    state.counters["pages_per_second"] = double(state.iterations()) * kPrintedContents / std::max(seconds, 1e-9);
}
BENCHMARK(BM_PlainBarsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
