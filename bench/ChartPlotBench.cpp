// Time per draw of one pane's plots offscreen: candles and a line over 2,600 visible
// bars into a 2,700 by 400 image, and point and figure with a box of 0.01 on prices
// near 5,000. Baselines: a copy of the image's bytes and a plain loop that sets the
// pixels of 2,600 one-pixel bars by hand.
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartLinePlotView.h"
#include "charts/ui/CChartPricePlotView.h"
#include "foundation/ProcessContext.h"
#include "ui/StCGContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Bars one pixel apart, with a margin of 50 pixels on either side, fill the width of 2,700.
constexpr int32_t kBars = 2600;
constexpr int kWidth = 2700;
constexpr int kHeight = 400;

// Qt permits one application object per process, so an existing one is reused. The platform
// variable is set before construction, when Qt reads it, and a value already in the environment is
// kept.
QApplication& Application()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, so they must live as long as it does; hence
    // the statics.
    static int argc = 1;
    static char name[] = "ChartPlotBench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Each benchmark call makes its own Pane. The application member comes before parent and image, so
// Qt is running when the widget is constructed.
struct Pane
{
    Pane()
    {
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        // Made only after the directories exist and the XDG variables point at them, so that it
        // cannot pick up the user's own folders.
        context = std::make_unique<vexil::ProcessContext>();
        axis = std::make_shared<CChartYAxisRec>(2);
        for (int32_t i = 0; i < kBars; ++i)
            positions.items.push_back(float(50 + i));
        parent.resize(kWidth, kHeight);
    }
    ~Pane()
    {
        // The context is released before its directory is deleted. The error code keeps a failed
        // removal from throwing out of the destructor.
        context.reset();
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    // A random walk of daily bars around 100.
    CIndicatorData Bars()
    {
        // The fixed seed gives the same bars in each run, so timings can be compared.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> step(-1.0, 1.0);
        CIndicatorData data;
        double close = 100;
        for (int32_t i = 0; i < kBars; ++i) {
            CQuoteLineRec line;
            // One bar per day of 86,400 seconds; the last of the 2,600 dates is 3285619200, which
            // still fits in 32 unsigned bits.
            line.date = 3061065600u + uint32_t(i) * 86400u;
            const double open = close;
            // Each bar opens at the previous close, and the floor of 10 keeps prices positive. An
            // open of 100 and a close of 100.4 give a high of 100.9 and a low of 99.5.
            close = std::max(10.0, close + step(random));
            line.open = BPrice::FromDouble(open);
            line.close = BPrice::FromDouble(close);
            line.high = BPrice::FromDouble(std::max(open, close) + 0.5);
            line.low = BPrice::FromDouble(std::min(open, close) - 0.5);
            data.series.GetLines().items.push_back(line);
        }
        data.first = 0;
        data.last = kBars - 1;
        // Besides returning data, Bars sets the axis range. As an argument to Place it is
        // evaluated before the body runs, so Configure is handed an axis already scaled.
        axis->specs.minimum = BPrice::FromDouble(0);
        axis->specs.maximum = BPrice::FromDouble(200);
        return data;
    }

    // The view is configured with the address of positions and with the shared axis, so both must
    // be filled beforehand and the Pane must outlive the view. The benchmarks declare pane first,
    // which destroys it last.
    template <class View>
    std::shared_ptr<View> Place(const CIndicatorData& data, int16_t spacing)
    {
        auto view = std::make_shared<View>();
        view->CreateView();
        view->GetView()->setParent(&parent);
        view->SetFrame(HIRect{HIPoint{0, 0}, HISize{float(kWidth), float(kHeight)}});
        view->Configure(data, true, &positions, 0, data.GetCount() - 1, axis, spacing, BRGBAColorRec{1, 1, 1, 1}, 1,
                        -1);
        return view;
    }

    // Draws straight into the image without a paint event. The white fill stops one draw from
    // building on the last, and its cost is part of the measured time. The graphics context is
    // destroyed before the painter it wraps.
    void Draw(CChartPlotBaseView& view)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        StCGContext context(&painter);
        view.Draw(context, 0);
    }

    QApplication& application = Application();
    fs::path home = fs::temp_directory_path() / ("vexil-plotbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;
    std::shared_ptr<CChartYAxisRec> axis;
    BVector<float> positions;
    QWidget parent;
    QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

void BM_CandlePlot(benchmark::State& state)
{
    Pane pane;
    auto view = pane.Place<CChartPricePlotView>(pane.Bars(), 1);
    view->SetPricePlotSpec(CPricePlotIndicatorSpec(CPricePlotIndicatorSpec::kCandles));
    for (auto _ : state)
        pane.Draw(*view);
}
BENCHMARK(BM_CandlePlot)->Unit(benchmark::kMillisecond);

void BM_LinePlot(benchmark::State& state)
{
    Pane pane;
    auto view = pane.Place<CChartLinePlotView>(pane.Bars(), 1);
    CIndicatorPlotLinesRec lines;
    // Whatever lists a new record starts with are emptied, so that only the one line added below
    // is drawn.
    lines.lines.items.clear();
    lines.fieldBits.items.clear();
    lines.horzLines.items.clear();
    lines.AddLine(CIndicatorLineRec(), 16);
    view->SetPlotLines(lines, 100);
    for (auto _ : state)
        pane.Draw(*view);
}
BENCHMARK(BM_LinePlot)->Unit(benchmark::kMillisecond);

void BM_PointAndFigureTinyBox(benchmark::State& state)
{
    Pane pane;
    // 260 columns swinging 20 points about 5,000 in boxes of 0.01 (2,000 a column).
    CIndicatorData data;
    // Even columns rise from 4,990 to 5,010 and odd ones fall back, so each opens where the last
    // closed.
    for (int32_t i = 0; i < 260; ++i) {
        CQuoteLineRec line;
        line.date = 3061065600u + uint32_t(i) * 86400u;
        line.open = BPrice::FromDouble(i % 2 ? 5010.0 : 4990.0);
        line.close = BPrice::FromDouble(i % 2 ? 4990.0 : 5010.0);
        data.series.GetLines().items.push_back(line);
    }
    // The box size travels in the open interest of the first bar.
    data.series.GetLines().items[0].openInterest = BPrice::FromDouble(0.01);
    data.first = 0;
    data.last = 259;
    // If the range of 100 points fills the 400 pixels, a box is 0.04 pixels high, so 25 boxes
    // share each pixel row.
    pane.axis->specs.minimum = BPrice::FromDouble(4950);
    pane.axis->specs.maximum = BPrice::FromDouble(5050);
    // The constructor filled in 2,600 positions one pixel apart; these 260, ten apart to match the
    // spacing passed to Place, must replace them.
    pane.positions.items.clear();
    for (int32_t i = 0; i < 260; ++i)
        pane.positions.items.push_back(float(50 + 10 * i));
    auto view = pane.Place<CChartPricePlotView>(data, 10);
    view->SetPricePlotSpec(CPricePlotIndicatorSpec(CPricePlotIndicatorSpec::kPointAndFigure));
    for (auto _ : state)
        pane.Draw(*view);
}
BENCHMARK(BM_PointAndFigureTinyBox)->Unit(benchmark::kMillisecond);

// Baselines on the same image: copying its bytes, and setting 2,600 one-pixel bars.
void BM_ImageCopy(benchmark::State& state)
{
    QImage source(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::white);
    // 2,700 by 400 pixels of 4 bytes make 4,320,000 bytes per copy.
    std::vector<uint8_t> target(size_t(source.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(target.data(), source.constBits(), target.size());
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_ImageCopy)->Unit(benchmark::kMillisecond);

void BM_HandWrittenBars(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(7);
    // Tops lie between 0 and 299 and bars are 60 pixels tall, so the lowest row written is 358,
    // inside the height of 400. The columns run from 50 to 2649, inside the width.
    std::vector<int> tops(kBars);
    for (int& top : tops)
        top = int(random() % 300);
    for (auto _ : state) {
        image.fill(Qt::white);
        for (int i = 0; i < kBars; ++i) {
            auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
            // The row length in pixels comes from the image's byte stride, which Qt may pad, not
            // from the width.
            const qsizetype stride = image.bytesPerLine() / 4;
            for (int y = tops[size_t(i)]; y < tops[size_t(i)] + 60; ++y)
                pixels[y * stride + 50 + i] = 0xff00ff00u;
        }
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_HandWrittenBars)->Unit(benchmark::kMillisecond);

} // namespace
