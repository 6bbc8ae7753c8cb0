// Time to draw a whole chart offscreen: candles and a moving average over ten years of
// daily bars (about 2,600), a volume pane and an RSI pane, every indicator calculated.
// (a) a full redraw at spacing 4 in 1600 x 1000, (b) every bar at spacing 1 in
// 2,700 x 1,000, a one-page scroll and a zoom step (each with its re-layout). The build
// (load and compress the quotes, make the views, calculate) is timed apart. Baselines:
// a copy of the image's bytes, a plain loop that sets the pixels of 2,600 candles by
// hand, and the plots of (b) drawn by hand with a few batched QPainter calls.
#include "bench/OffscreenBench.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartShading.h"
#include "charts/ChartValueScale.h"
#include "charts/PriceBarGeometry.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/CChartPricePlotView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/IndicatorFactory.h"
#include "quotes/QuotesDatabase.h"
#include "ui/StCGContext.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace vexil;

namespace {

// One chart, its window and its target image, shared by the benchmarks that draw a chart. Build
// makes a new chart, Resize and ShowAllBars change the one Build left, and Draw paints it as it
// stands.
struct ChartBench
{
    // First member, so the data home exists before the ticker and widgets are made and is
    // destroyed after them.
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
    // The view goes first, while its parent widget and the database still exist; the members
    // themselves are destroyed after this body.
    ~ChartBench()
    {
        view.reset();
        DisposeQuotesDatabase();
    }

    // Taking the code as a reference to an array of five chars admits four characters and the
    // terminator; a literal of another length does not compile.
    static std::shared_ptr<CIndicator> Make(const char (&code)[5])
    {
        CIndicatorIdentityRec identity;
        identity.typeCode = FourCharCode(code);
        return CreateDefaultIndicator(identity, nullptr, true);
    }

    // The chart made, laid out and drawn once (which waits for every indicator).
    void Build(int width, int height)
    {
        // The new view exists before the assignment drops the old one, so a repeated Build also
        // pays for releasing the previous chart.
        view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        CChartFile& file = view->GetChart();
        // Leading -1 gives an indicator a pane of its own; the 0, 0 of the next call puts the
        // average into the candles' pane. The candles must therefore be inserted first.
        file.InsertIndicator(Make("Cand"), -1, -1, -1);
        file.InsertIndicator(Make("MovA"), 0, 0, -1);
        file.InsertIndicator(Make("Volu"), -1, -1, -1);
        file.InsertIndicator(Make("RSIn"), -1, -1, -1);
        parent.resize(width, height);
        view->CreateAtFrame(HIRect{{0, 0}, {float(width), float(height)}}, &parent, nullptr, 0, false, true, true);
        view->ApplySettingsToViews();
        // Same size as the view, and made before Draw, which opens a painter on it.
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        Draw();
    }

    // Keeps the parent, the view and the image at one size. Nothing is painted here, so the new
    // image holds no chart until Draw runs.
    void Resize(int width, int height)
    {
        parent.resize(width, height);
        view->SetFrame(HIRect{{0, 0}, {float(width), float(height)}});
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    }

    // Every bar at spacing 1 in 2,700 x 1,000, drawn once.
    void ShowAllBars()
    {
        Build(1600, 1000);
        Resize(2700, 1000);
        // A copy is edited and handed back through SetXAxisSettings, which is what makes the chart
        // lay itself out again.
        CChartXAxisRec axis = view->GetChart().xAxis;
        // About 2,600 bars at one pixel each take some 2,600 of the 2,700 pixels, leaving roughly
        // 100 for whatever stands beside the plots.
        axis.barSpacing = 1;
        axis.rangeMode = -1;
        view->SetXAxisSettings(axis);
        Draw();
    }

    // The context borrows the painter, so it is declared second and destroyed first. The painter
    // ends on return, when the image can be read.
    void Draw()
    {
        QPainter painter(&image);
        StCGContext context(&painter);
        view->DrawIntoContext(context, 0);
    }

    // Made on the first call and kept until the program exits. A benchmark finds the chart as the
    // last one left it, so each calls Build or ShowAllBars before using the view.
    static ChartBench& Get()
    {
        static ChartBench bench;
        return bench;
    }
};

// Each round makes a whole chart, including the first draw with its wait for the indicators, and
// from the second round on releases the chart before it.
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
    // Untimed: the loop needs an existing view, but repeats only the opening of the file and the
    // loading of the series, without layout or drawing.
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
    // Build has already drawn once, so the timed draws do not wait for a first calculation. It
    // sets no bar spacing; the 4 is what a new chart starts with.
    bench.Build(1600, 1000);
    for (auto _ : state)
        bench.Draw();
    // Both ends are visible, hence the + 1: bars 2240 to 2599 are 360. At spacing 4 a width of
    // 1600 has room for 400 at most.
    state.counters["bars"] = double(bench.view->GetLastVisibleBar() - bench.view->GetFirstVisibleBar() + 1);
}
BENCHMARK(BM_FullRedrawSpacing4)->Unit(benchmark::kMillisecond);

void BM_FullRedrawAllBars(benchmark::State& state)
{
    ChartBench& bench = ChartBench::Get();
    bench.ShowAllBars();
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
    // Measured once, before the loop moves the axis; the target date below depends on this
    // starting position.
    const int32_t page = view.GetLastVisibleBar() - view.GetFirstVisibleBar() + 1;
    // Last minus page is the bar just before the first visible one: with 2240 to 2599 shown, 2599
    // - 360 = 2239. The series must reach at least one bar further back than the window, which ten
    // years at this width do.
    const uint32_t earlier = view.GetQuoteSeries()[view.GetLastVisibleBar() - page].date;
    bool back = true;
    for (auto _ : state) {
        CChartXAxisRec axis = view.GetChart().xAxis;
        // Mode 2 ends the axis at endDate, -2 at the last line. Alternating makes each round a
        // real move; setting the same range twice would not measure a scroll.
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
        // The chart starts at 4, so the first round already changes the spacing. The reported time
        // is a mean over both steps: 1600 pixels hold at most 320 bars at 5 and 400 at 4.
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
        // Both images have the same size and format, so one's byte count fits the other: 1600 x
        // 1000 x 4 = 6,400,000 bytes.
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
    // Scatters the tops over rows 100 to 599 in a fixed pattern: i = 1 gives 100 + 7919 % 500 =
    // 519, i = 2 gives 438. With 60 rows below each top the lowest row written is 658, inside the
    // 1,000, so the pixel loops need no bounds check.
    for (size_t i = 0; i < tops.size(); ++i)
        tops[i] = 100 + int((i * 7919u) % 500u);
    for (auto _ : state) {
        image.fill(Qt::white);
        auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
        // The stride is in pixels, not bytes, because the pointer steps by whole 32-bit pixels.
        const int stride = int(image.bytesPerLine() / 4);
        for (size_t i = 0; i < tops.size(); ++i) {
            // Columns run from 50 to 2649, within the 2,700.
            const int x = 50 + int(i);
            for (int y = tops[i]; y < tops[i] + 60; ++y)
                pixels[y * stride + x] = 0xFF000000u;
            // Written after the wick, so it replaces the middle 30 of its 60 rows. Both colours
            // are fully opaque, so their premultiplied form equals the plain one.
            for (int y = tops[i] + 10; y < tops[i] + 40; ++y)
                pixels[y * stride + x] = 0xFF00AA00u;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_HandLoopCandles)->Unit(benchmark::kMillisecond);

// The plots of a chart worked out once into pixels, drawn by hand the way the plots
// draw them, with one QPainter call per colour and shape: candle wicks and bodies as
// rectangles, each indicator line as an antialiased polyline (broken where it has no
// value), drop lines as rectangles with antialiased half-pixel ends, and the reference
// levels as lines.
class HandChart
{
public:
    // Reads the chart's layout and calculated data, so the chart must have been laid out and drawn
    // before. Everything kept is a copy in image coordinates; Draw does not go back to the chart.
    explicit HandChart(CChartView& chart)
    {
        background = ToChartQColor(chart.GetChart().specs.paneBackground);
        const BRGBAColorRec paneBackground = chart.GetChart().specs.paneBackground;
        const auto& positions = chart.GetXPositions().items;
        // Position i belongs to bar first + i; the loops below rely on that pairing to get from a
        // screen column to a line of the series.
        const int32_t first = chart.GetFirstVisibleBar();
        const int16_t spacing = chart.GetChart().xAxis.barSpacing;
        for (const CChartPaneViewsRec& pane : chart.GetPaneViews().items)
            for (const auto& child : pane.plotLayer->GetChildren()) {
                auto* plot = dynamic_cast<CChartPlotBaseView*>(child.get());
                // The tag links a plot view to its indicator and to the y axis that scales it.
                const std::shared_ptr<CIndicator> indicator = chart.GetChart().FindIndicator(plot->GetTag());
                const std::shared_ptr<CChartYAxisRec> axis = chart.GetChart().FindYAxisOfIndicator(plot->GetTag());
                // Plot coordinates start at the plot's own corner; adding this offset moves each
                // shape to its place in the whole chart's image.
                const QPoint origin = plot->GetView()->mapTo(chart.GetView(), QPoint(0, 0));
                const float height = plot->GetBounds().size.height;
                const ValueScale scale = ValueScale::Of(height, *axis);
                // Worked out once per plot and passed to each conversion, rather than once per
                // value.
                const BPrice factor = scale.Scale();
                // Gives an unrounded pixel inside the plot, while row below rounds it and adds the
                // plot's offset. Mixing them up would shift shapes by the pane's position.
                auto pixel = [&](BPrice value) { return scale.ToPixel(value, factor).GetDouble(); };
                auto row = [&](BPrice value) { return SaturatingPixel(std::round(pixel(value))) + origin.y(); };
                const CIndicatorData& data = plot->GetData();
                // Tells whether the indicator has data at position i. If first is 0 and the data
                // begins at bar 19, positions 0 to 18 are skipped.
                auto drawn = [&](size_t i) {
                    const int32_t bar = first + int32_t(i);
                    return bar >= data.first && bar <= data.last;
                };
                // The price plot becomes candles and leaves through the continue at the end of
                // this block, so the level and line code below does not see it.
                if (dynamic_cast<CChartPricePlotView*>(plot) != nullptr) {
                    const auto& colours = indicator->GetPricePlotSpec()->colors.items;
                    // Entries 3, 4 and 5 of the colour list are rising body, falling body and
                    // wick, each adapted to the pane's background.
                    const QColor up = ToChartQColor(colours[3].GetColorForBackground(paneBackground, false));
                    const QColor down = ToChartQColor(colours[4].GetColorForBackground(paneBackground, false));
                    wickColour = ToChartQColor(colours[5].GetColorForBackground(paneBackground, false));
                    const int32_t body = CandleBodyWidth(spacing);
                    for (size_t i = 0; i < positions.size(); ++i) {
                        if (!drawn(i))
                            continue;
                        const CQuoteLineRec& line = data.series[first + int32_t(i)];
                        // A zero high or low counts as no price; such a bar gets neither wick nor
                        // body.
                        if (line.high.Nearest() == 0.0 || line.low.Nearest() == 0.0)
                            continue;
                        const int32_t x = int32_t(positions[i]) + origin.x();
                        const int32_t top = row(line.high);
                        // Rows grow downwards, so the high has the smaller row. The + 1 counts
                        // both ends: rows 100 to 140 make 41, and an equal high and low still give
                        // one pixel.
                        wicks.emplace_back(x, top, 1, row(line.low) - top + 1);
                        const int32_t bar = first + int32_t(i);
                        // A missing open is replaced by the previous close. Bar 0 has no
                        // predecessor, so its opening stays zero and the candle keeps its wick
                        // without a body.
                        const BPrice opening =
                            line.open.Nearest() == 0.0 && bar > 0 ? data.series[bar - 1].close : line.open;
                        if (opening.Nearest() == 0.0)
                            continue;
                        const int32_t open = row(opening);
                        // With open at row 120 and close at row 112 the body starts at 112 and is
                        // 9 high; equal rows still give one. A close equal to the open goes with
                        // the rising bodies.
                        const int32_t close = row(line.close);
                        (line.close < line.open ? downBodies : upBodies)
                            .emplace_back(x - body / 2, std::min(open, close), body, std::abs(close - open) + 1);
                    }
                    // One set of candle colours serves the whole chart; a second price plot would
                    // replace the first one's.
                    upColour = up;
                    downColour = down;
                    continue;
                }
                // These are the spec's defaults, so the drawing corresponds to the chart as long
                // as Build inserts default indicators and leaves them unedited.
                const CIndicatorPlotLinesRec lines = indicator->GetSpec()->GetDefaultHorzLines();
                for (const CIndicatorHorzLinesRec& horz : lines.horzLines.items) {
                    if (horz.shown == 0)
                        continue;
                    const QColor colour = ToChartQColor(horz.line.line.colors.GetColorForBackground(paneBackground, false));
                    // A mirrored level is drawn again at 100 minus itself, 70 also at 30; without
                    // mirroring the break below stops after the first.
                    for (BPrice level : {horz.level, BPrice::FromDouble(100.0) - horz.level}) {
                        const double y = AlignedPixel(pixel(level)) + origin.y();
                        levels.push_back(Stroke{colour, {QPointF(origin.x(), y), QPointF(origin.x() + plot->GetBounds().size.width, y)}});
                        if (horz.mirrorMode == 0)
                            break;
                    }
                }
                for (size_t k = 0; k < lines.lines.items.size(); ++k) {
                    const CIndicatorLineRec& line = lines.lines.items[k];
                    // Entry k of fieldBits belongs to entry k of lines. The magnitude names the
                    // field to read, and a negative sign marks zero as "no value": -3 reads field
                    // 3 and breaks the line at zeros, 3 draws them.
                    const int32_t field = lines.fieldBits.items[k];
                    const int16_t bit = int16_t(std::abs(field));
                    if (line.dropLinesShown != 0) {
                        BRGBAColorRec drop = line.dropLine.colors.GetColorForBackground(paneBackground, false);
                        if (line.lineShown == 0)
                            drop.alpha = 1.0f;   // a histogram alone is opaque
                        const QColor colour = ToChartQColor(drop);
                        const int32_t width = int32_t(line.dropLine.width.GetDouble());
                        // Clamping keeps the base inside the plot when its value is off the scale:
                        // pixel 260 in a plot 200 high becomes 200, so the bars start at the edge.
                        const int32_t base = SaturatingPixel(std::floor(AlignedPixel(std::clamp(pixel(line.dropLineBase), 0.0, double(height)))));
                        for (size_t i = 0; i < positions.size(); ++i) {
                            if (!drawn(i))
                                continue;
                            const int32_t top = SaturatingPixel(std::round(pixel(data.series[first + int32_t(i)].GetField(bit))));
                            // Besides dropping empty bars, this ensures that from is less than to
                            // below, so the rectangle's height cannot become negative.
                            if (top == base)
                                continue;
                            const int32_t x = SaturatingPixel(std::round(positions[i])) - width / 2 + origin.x();
                            const int32_t from = std::min(top, base) + origin.y();
                            const int32_t to = std::max(top, base) + origin.y();
                            dropColour = colour;
                            // With from 100 and to 150 this fills rows 101 to 149, and the two
                            // ends add 100.5 to 101 and 150 to 150.5, 50 pixels in all. One row
                            // apart, the middle is empty and just the ends remain.
                            drops.emplace_back(x, from + 1, width, to - from - 1);
                            dropEnds.emplace_back(x, from + 0.5, width, 0.5);
                            dropEnds.emplace_back(x, to, width, 0.5);
                        }
                    }
                    if (line.lineShown == 0)
                        continue;
                    Stroke stroke{ToChartQColor(line.line.colors.GetColorForBackground(paneBackground, false)), {}};
                    for (size_t i = 0; i < positions.size(); ++i) {
                        if (!drawn(i))
                            continue;
                        const BPrice value = data.series[first + int32_t(i)].GetField(bit);
                        // A gap closes the current stretch. Values 5, 6, 0, 7 give one polyline of
                        // two points; the 7 starts anew, and a stretch of a single point is not
                        // kept.
                        if (field < 0 && value.Nearest() == 0.0) {
                            if (stroke.points.size() > 1)
                                polylines.push_back(stroke);
                            // The stretch was stored as a copy; without clearing, the next point
                            // would be joined across the gap.
                            stroke.points.clear();
                            continue;
                        }
                        stroke.points.emplace_back(AlignedPixel(positions[i]) + origin.x(), AlignedPixel(pixel(value)) + origin.y());
                    }
                    // The loop stores a stretch just when it meets a gap, so the last one is
                    // stored here.
                    if (stroke.points.size() > 1)
                        polylines.push_back(stroke);
                }
            }
    }

    // Later calls cover earlier ones: drop lines, levels, indicator lines, then wicks and, over
    // them, the bodies.
    void Draw(QImage& image) const
    {
        image.fill(background);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dropColour);
        painter.drawRects(drops.data(), int(drops.size()));
        // Needed for the half-pixel ends and the lines; the whole-pixel rectangles before and
        // after are drawn without it to keep hard edges.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawRects(dropEnds.data(), int(dropEnds.size()));
        for (const Stroke& level : levels) {
            painter.setPen(QPen(level.colour, 1.0, Qt::SolidLine, Qt::FlatCap));
            painter.drawPolyline(level.points.data(), int(level.points.size()));
        }
        for (const Stroke& line : polylines) {
            painter.setPen(QPen(line.colour, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            painter.drawPolyline(line.points.data(), int(line.points.size()));
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The line loops leave a pen set, which would outline each candle rectangle and make it
        // larger.
        painter.setPen(Qt::NoPen);
        painter.setBrush(wickColour);
        painter.drawRects(wicks.data(), int(wicks.size()));
        painter.setBrush(upColour);
        painter.drawRects(upBodies.data(), int(upBodies.size()));
        painter.setBrush(downColour);
        painter.drawRects(downBodies.data(), int(downBodies.size()));
    }

    // Counts rectangles singly and polylines by their points, since their cost grows with length.
    // Levels and drop line ends are left out.
    size_t Shapes() const
    {
        size_t points = 0;
        for (const Stroke& line : polylines)
            points += line.points.size();
        return wicks.size() + upBodies.size() + downBodies.size() + drops.size() + points;
    }

private:
    struct Stroke
    {
        QColor colour;
        std::vector<QPointF> points;
    };
    QColor background, wickColour, upColour, downColour, dropColour;
    std::vector<QRect> wicks, upBodies, downBodies, drops;
    // Floating-point rectangles, because the ends begin and end on half pixels.
    std::vector<QRectF> dropEnds;
    std::vector<Stroke> polylines, levels;
};

// Baseline: the plots of BM_FullRedrawAllBars (candles, moving average, volume, RSI)
// drawn by hand with batched QPainter calls into an image of the same size. The
// chart's full redraw, with its axes, labels and gridlines besides, should take at
// most 1.5 times this row; BM_HandLoopCandles stays the floor of bare pixels.
void BM_HandLoopChartQt(benchmark::State& state)
{
    ChartBench& bench = ChartBench::Get();
    bench.ShowAllBars();
    // Built after ShowAllBars has laid out and drawn the chart, and outside the loop, so the
    // timing covers the painting alone.
    const HandChart hand(*bench.view);
    // Must match the size ShowAllBars gives the chart, as the stored shapes carry that image's
    // coordinates.
    QImage image(2700, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        hand.Draw(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["shapes"] = double(hand.Shapes());
}
BENCHMARK(BM_HandLoopChartQt)->Unit(benchmark::kMillisecond);

} // namespace
