// The plots draw their bars, candles, drop lines and bands in batches of shapes; the
// picture must stay what one painter call per shape gave, pixel for pixel: the ten-year
// chart at every bar and at spacing 4, and small series with gaps, zero opens, dojis,
// hollow and translucent candles, position marks and histograms of every width.
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartGridlinesView.h"
#include "charts/ui/CChartLinePlotView.h"
#include "charts/ui/CChartPricePlotView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "tests/charts/ui/ChartPlotOneCallReference.h"
#include "tests/charts/ui/ChartViewFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

namespace vexil::test {
namespace {

// Every pixel that differs, the first few named.
std::string Differences(const QImage& batched, const QImage& reference)
{
    if (batched.size() != reference.size())
        return "sizes differ";
    std::ostringstream text;
    int count = 0;
    const size_t rowBytes = size_t(batched.width()) * 4;
    for (int y = 0; y < batched.height(); ++y) {
        if (std::memcmp(batched.constScanLine(y), reference.constScanLine(y), rowBytes) == 0)
            continue;
        for (int x = 0; x < batched.width(); ++x)
            if (batched.pixel(x, y) != reference.pixel(x, y) && ++count <= 5)
                text << " (" << x << ", " << y << ") " << std::hex << batched.pixel(x, y) << " not "
                     << reference.pixel(x, y) << std::dec;
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ:" + text.str();
}

class ChartPlotBatchedDrawingTest : public ChartViewFixture
{
protected:
    static QImage DrawView(CChartPlotBaseView& view, const QColor& background, int32_t flags)
    {
        const HIRect bounds = view.GetBounds();
        return Render(int(bounds.size.width), int(bounds.size.height), background,
                      [&](StCGContext& c) { view.Draw(c, flags); });
    }

    // Both drawings of the view and its twin under the same look; empty when equal.
    static std::string Compare(CChartPlotBaseView& view, CChartPlotBaseView& twin, const BRGBAColorRec& background,
                               int32_t flags)
    {
        view.SetBackgroundColor(background);
        twin.SetBackgroundColor(background);
        const QColor fill = ToChartQColor(background);
        return Differences(DrawView(view, fill, flags), DrawView(twin, fill, flags));
    }

    // The chart at that spacing ending at its last bar, drawn whole.
    static QImage DrawToTheEnd(CChartView& chart, int16_t spacing)
    {
        CChartXAxisRec axis = chart.GetChart().xAxis;
        axis.barSpacing = spacing;
        axis.rangeMode = -1;
        chart.SetXAxisSettings(axis);
        QImage whole(2700, 1000, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&whole);
            StCGContext context(&painter);
            chart.DrawIntoContext(context, 0);
        }
        return whole;
    }

    // Every look a plot has: plain on white and on black, selected on both, printed
    // in black and white.
    static void ExpectSameInEveryLook(CChartPlotBaseView& view, CChartPlotBaseView& twin, const std::string& name)
    {
        const BRGBAColorRec dark{0.1f, 0.1f, 0.15f, 1};
        for (ControlPartCode part : {0, 1}) {
            view.Hilite(part);
            twin.Hilite(part);
            for (const BRGBAColorRec& background : {kWhite, dark})
                EXPECT_EQ(Compare(view, twin, background, 0), "")
                    << name << (part != 0 ? " selected" : "") << (background.red < 0.5f ? " on dark" : " on white");
        }
        view.Hilite(0);
        twin.Hilite(0);
        EXPECT_EQ(Compare(view, twin, kWhite, kChartDrawPrint | kChartDrawBlackAndWhite), "") << name << " printed";
    }
};

// The chart of the bench: candles and a moving average over ten years, a volume pane
// and an RSI pane, at every bar (spacing 1) and at spacing 4.
TEST_F(ChartPlotBatchedDrawingTest, TenYearChartPlotsMatchTheOneCallDrawing)
{
    CChartView& chart = Create(NewCandleVolumeRsiChart(), 2700, 1000);
    for (int16_t spacing : {int16_t(1), int16_t(4)}) {
        const QImage whole = DrawToTheEnd(chart, spacing);
        ASSERT_TRUE(chart.AllPlotsReady());
        if (spacing == 1) {
            ASSERT_GT(chart.GetLastVisibleBar() - chart.GetFirstVisibleBar(), 2500);
            whole.save(QString::fromStdString(mEnvironment.ArtefactFile("ten-year-chart.png").string()), "PNG");
        }
        BVector<float> positions = chart.GetXPositions();
        int compared = 0;
        for (const CChartPaneViewsRec& pane : chart.GetPaneViews().items)
            for (const std::shared_ptr<BViewController>& child : pane.plotLayer->GetChildren()) {
                auto* view = dynamic_cast<CChartPlotBaseView*>(child.get());
                ASSERT_NE(view, nullptr);
                const std::shared_ptr<CIndicator> indicator = chart.GetChart().FindIndicator(view->GetTag());
                const std::shared_ptr<CChartYAxisRec> owner = chart.GetChart().FindYAxisOfIndicator(view->GetTag());
                ASSERT_TRUE(indicator);
                std::shared_ptr<CChartPlotBaseView> twin;
                if (dynamic_cast<CChartPricePlotView*>(view) != nullptr) {
                    auto price = std::make_shared<OneCallReference<CChartPricePlotView>>();
                    price->SetPricePlotSpec(dynamic_cast<const CPricePlotIndicatorSpec&>(*indicator->GetPricePlotSpec()));
                    twin = price;
                } else {
                    auto line = std::make_shared<OneCallReference<CChartLinePlotView>>();
                    line->SetPlotLines(indicator->GetSpec()->GetDefaultHorzLines(), indicator->GetScaleGroup());
                    twin = line;
                }
                const HIRect bounds = view->GetBounds();
                Place(twin, 0, 0, bounds.size.width, bounds.size.height);
                twin->Configure(view->GetData(), true, &positions, chart.GetFirstVisibleBar(),
                                chart.GetLastVisibleBar(), owner, spacing, chart.GetChart().specs.paneBackground,
                                view->GetTag(), view->GetDataSlot());
                ExpectSameInEveryLook(*view, *twin, "spacing " + std::to_string(spacing) + " plot " +
                                                        std::to_string(compared));
                ++compared;
            }
        EXPECT_EQ(compared, 4);
    }
}

// Gridlines drawn line by line, as prints and scaled pictures still draw them.
class LineByLineGridlines : public CChartGridlinesView
{
protected:
    bool DrawsHairlinesAsRects(const QPainter&, float) const override { return false; }
};

// The gridlines of every pane, rows and minor rows of its value axis and every kind of
// date column, in the chart's grid colour and a translucent one, are the pixels of
// their hairlines.
TEST_F(ChartPlotBatchedDrawingTest, GridlinesMatchTheirHairlines)
{
    CChartView& chart = Create(NewCandleVolumeRsiChart(), 2700, 1000);
    DrawToTheEnd(chart, 1);   // which publishes the axes' rows and columns
    const CChartSpecsRec& specs = chart.GetChart().specs;
    const CChartDualRGBARec translucent{BRGBAColorRec{0.2f, 0.4f, 0.9f, 0.5f}, BRGBAColorRec{0.2f, 0.4f, 0.9f, 0.5f}};
    const auto& panes = chart.GetPaneViews().items;
    for (size_t i = 0; i < panes.size(); ++i) {
        const HIRect bounds = panes[i].gridlines->GetBounds();
        auto batched = Place(std::make_shared<CChartGridlinesView>(), 0, 0, bounds.size.width, bounds.size.height);
        auto lines = Place(std::make_shared<LineByLineGridlines>(), 0, 0, bounds.size.width, bounds.size.height);
        ASSERT_FALSE(panes[i].rightAxis->GetMajorTickPositions().items.empty());
        for (const CChartDualRGBARec& grid : {specs.gridColor, translucent})
            for (int16_t choice : {3, 4, 5, 6})
                for (int32_t flags : {0, kChartDrawPrint | kChartDrawBlackAndWhite}) {
                    for (CChartGridlinesView* view : {static_cast<CChartGridlinesView*>(batched.get()),
                                                      static_cast<CChartGridlinesView*>(lines.get())})
                        view->SetUp(chart.GetDateAxisView(), panes[i].rightAxis, specs.paneBackground, grid, choice,
                                    1, 4, 1, int16_t(i), int16_t(panes.size()));
                    auto draw = [&](CChartGridlinesView& view) {
                        return Render(int(bounds.size.width), int(bounds.size.height),
                                      ToChartQColor(specs.paneBackground), [&](StCGContext& c) { view.Draw(c, flags); });
                    };
                    EXPECT_EQ(Differences(draw(*batched), draw(*lines)), "")
                        << "pane " << i << " date grid " << choice << " flags " << flags;
                }
    }
}

// A small series on a 0..100 axis with every case the drawing skips or treats apart.
class ChartPlotBatchedSeriesTest : public ChartPlotBatchedDrawingTest
{
protected:
    static constexpr int kBars = 90;

    ChartPlotBatchedSeriesTest()
    {
        axis = std::make_shared<CChartYAxisRec>(2);
        axis->specs.minimum = BPrice();
        axis->specs.maximum = BPrice::FromDouble(100);
    }

    // Ups and downs, a bar past the top, a missing bar (no High and Low) every 17th,
    // a zero Open every 11th (the candle opens at the previous close), a doji every
    // 13th, a zero Close every 19th and at 40, zero volumes every 7th, marks every 5th.
    static CIndicatorData Series()
    {
        CIndicatorData data;
        data.series = SeriesOfCloses(std::vector<double>(kBars, 50.0));
        auto& lines = data.series.GetLines().items;
        for (int i = 0; i < kBars; ++i) {
            CQuoteLineRec& line = lines[size_t(i)];
            const double close = 50 + 30 * std::sin(i * 0.37) + (i * 7919 % 9);
            const double open = close + ((i * 31 % 7) - 3) * 2.5;
            line.close = BPrice::FromDouble(close);
            line.open = BPrice::FromDouble(i % 13 == 0 ? close : open);
            line.high = BPrice::FromDouble(std::max(open, close) + (i * 13 % 5) + (i == 40 ? 30 : 0));
            line.low = BPrice::FromDouble(std::min(open, close) - (i * 17 % 6));
            line.volume = BPrice::FromDouble(i % 7 == 0 ? 0.0 : 10 + (i * 7919 % 60));
            line.openInterest = BPrice::FromDouble(i % 5 == 0 ? (i % 10 == 0 ? -100000.0 : 1.0) : 0.0);
            if (i % 11 == 0)
                line.open = BPrice();
            if (i % 19 == 0 || i == 40)   // bar 39 alone between two gaps
                line.close = BPrice();
            if (i % 17 == 0)
                line.high = line.low = BPrice();
        }
        data.first = 2;
        data.last = kBars - 3;
        return data;
    }

    template <class View>
    std::shared_ptr<View> Make(int16_t spacing)
    {
        positions.items.clear();
        for (int i = 0; i < kBars; ++i)
            positions.items.push_back(float(9 + i * spacing));
        auto view = Place(std::make_shared<View>(), 0, 0, float(20 + kBars * spacing), 204);
        view->Configure(Series(), true, &positions, 0, kBars - 1, axis, spacing, kWhite, 5, -1);
        return view;
    }

    // The batched view and its one-call twin, set up alike by setUp.
    template <class View, class SetUp>
    void ExpectSame(int16_t spacing, const SetUp& setUp, const std::string& name)
    {
        auto view = Make<View>(spacing);
        setUp(*view);
        auto twin = Make<OneCallReference<View>>(spacing);   // the same positions
        setUp(*twin);
        ExpectSameInEveryLook(*view, *twin, name + " at spacing " + std::to_string(spacing));
    }

    std::shared_ptr<CChartYAxisRec> axis;
    BVector<float> positions;
};

TEST_F(ChartPlotBatchedSeriesTest, CandlesAndBarsMatchTheOneCallDrawing)
{
    struct Case
    {
        const char* name;
        int32_t style;
        bool hollowUp;      // up candles in the background's colour
        bool wickColour;    // wicks in their own colour
        int32_t pattern;    // candle pattern highlighted
        int32_t condition;  // bars' secondary colour condition
        bool openTicks;
    };
    const Case cases[] = {
        {"candles", CPricePlotIndicatorSpec::kCandles, false, true, 0, 0, false},
        {"hollow candles", CPricePlotIndicatorSpec::kCandles, true, false, 0, 0, false},
        {"candles with a pattern", CPricePlotIndicatorSpec::kCandles, false, true, 11, 0, false},
        {"bars", CPricePlotIndicatorSpec::kBars, false, false, 0, 0, true},
        {"bars by condition", CPricePlotIndicatorSpec::kBars, false, false, 0, 1, false},
        {"bars by position", CPricePlotIndicatorSpec::kBars, false, false, 0, 9990, false},
    };
    for (const Case& c : cases)
        for (int16_t spacing : {1, 2, 8, 20, 45}) {
            auto setUp = [&](CChartPricePlotView& view) {
                CPricePlotIndicatorSpec spec(c.style);
                if (c.hollowUp)
                    spec.colors.items[3] = CChartDualRGBARec{kWhite, kWhite};
                spec.displayParams.flags.items[3] = c.wickColour ? 1 : 0;
                spec.displayParams.flags.items[1] = c.openTicks ? 1 : 0;
                spec.displayParams.flags.items[0] = c.condition == 0 ? 1 : 0;
                spec.calcParams.longs.items[3] = c.pattern;
                spec.calcParams.longs.items[2] = c.condition;
                view.SetPricePlotSpec(spec);
            };
            ExpectSame<CChartPricePlotView>(spacing, setUp, c.name);
        }
}

TEST_F(ChartPlotBatchedSeriesTest, LinesDropLinesAndBandsMatchTheOneCallDrawing)
{
    // Drop-line widths: thin, even, odd, fractional and the spacing (Fill).
    for (double dropWidth : {1.0, 2.0, 3.0, 1.5, kDropLineFillWidth})
        for (int16_t spacing : {1, 2, 4, 7}) {
            auto setUp = [&](CChartLinePlotView& view) {
                CIndicatorPlotLinesRec lines;
                lines.lines.items.clear();
                lines.fieldBits.items.clear();
                lines.horzLines.items.clear();
                CIndicatorLineRec histogram;   // volumes from 20 up and down, no line
                histogram.line.colors = kRedPair;
                histogram.lineShown = 0;
                histogram.dropLinesShown = 1;
                histogram.dropLine.colors = kBluePair;
                histogram.dropLine.width = BPrice::FromDouble(dropWidth);
                histogram.dropLineBase = BPrice::FromDouble(20);
                lines.AddLine(histogram, 32);
                CIndicatorLineRec closes;      // gaps at zero closes, translucent drops to 0
                closes.line.colors = kRedPair;
                closes.line.adornment = kAdornmentLargeCross;
                closes.line.adornmentColors = kBluePair;
                closes.dropLinesShown = 1;
                closes.dropLine.colors =
                    CChartDualRGBARec{BRGBAColorRec{0, 0.6f, 0, 0.5f}, BRGBAColorRec{0, 0.6f, 0, 0.5f}};
                closes.dropLine.width = BPrice::FromDouble(dropWidth);
                lines.AddLine(closes, -16);
                CIndicatorHorzLinesRec band;
                band.level = BPrice::FromDouble(30);
                band.mirrorMode = kHorzLineMirrored;
                band.line.line.colors = kBluePair;
                band.line.dropLinesShown = 1;
                band.line.dropLine.colors =
                    CChartDualRGBARec{BRGBAColorRec{0.9f, 0.8f, 0.2f, 1}, BRGBAColorRec{0.9f, 0.8f, 0.2f, 1}};
                band.line.dropLine.width = BPrice::FromDouble(dropWidth);
                lines.horzLines.items.push_back(band);
                view.SetPlotLines(lines, 10);
            };
            ExpectSame<CChartLinePlotView>(spacing, setUp, "drop width " + std::to_string(dropWidth));
        }
}


// A plot keeps the shapes of its last draw for a redraw of the same chart. The lines,
// x positions and axis it draws from are the chart's, which change them without telling
// the view: each change must show at the next draw, as a plot drawing afresh shows it.
TEST_F(ChartPlotBatchedSeriesTest, RedrawShowsWhatChangedBehindThePlot)
{
    CIndicatorPlotLinesRec plotLines;
    plotLines.lines.items.clear();
    plotLines.fieldBits.items.clear();
    plotLines.horzLines.items.clear();
    CIndicatorLineRec histogram;
    histogram.lineShown = 0;
    histogram.dropLinesShown = 1;
    histogram.dropLine.colors = kBluePair;
    histogram.dropLine.width = BPrice::FromDouble(kDropLineFillWidth);
    plotLines.AddLine(histogram, 32);
    CIndicatorLineRec closes;
    closes.line.colors = kRedPair;
    plotLines.AddLine(closes, -16);

    auto candles = Make<CChartPricePlotView>(4);
    auto candlesTwin = Make<OneCallReference<CChartPricePlotView>>(4);
    auto lines = Make<CChartLinePlotView>(4);
    auto linesTwin = Make<OneCallReference<CChartLinePlotView>>(4);
    CIndicatorData data = Series();   // its lines shared by the four views
    for (CChartPricePlotView* view : {candles.get(), static_cast<CChartPricePlotView*>(candlesTwin.get())}) {
        view->SetPricePlotSpec(CPricePlotIndicatorSpec(CPricePlotIndicatorSpec::kCandles));
        view->Configure(data, true, &positions, 0, kBars - 1, axis, 4, kWhite, 5, -1);
    }
    for (CChartLinePlotView* view : {lines.get(), static_cast<CChartLinePlotView*>(linesTwin.get())}) {
        view->SetPlotLines(plotLines, 10);
        view->Configure(data, true, &positions, 0, kBars - 1, axis, 4, kWhite, 5, -1);
    }
    CQuoteLineRec& rewritten = data.series.GetLines().items[30];
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"the axis range", [&] { axis->specs.maximum = BPrice::FromDouble(120); }},
        {"the positions", [&] { for (float& x : positions.items) x += 3; }},
        {"a line in place", [&] {
             rewritten.high = rewritten.high + 15.0;
             rewritten.close = rewritten.close + 10.0;
             rewritten.volume = rewritten.volume + 25.0;
         }},
    };
    QImage before[2];
    for (const auto& [name, change] : changes) {
        change();
        const QImage candlesDrawn = DrawView(*candles, Qt::white, 0);
        const QImage linesDrawn = DrawView(*lines, Qt::white, 0);
        EXPECT_EQ(Differences(candlesDrawn, DrawView(*candlesTwin, Qt::white, 0)), "") << "candles after " << name;
        EXPECT_EQ(Differences(linesDrawn, DrawView(*linesTwin, Qt::white, 0)), "") << "lines after " << name;
        if (!before[0].isNull() && std::string(name) != "nothing") {
            EXPECT_NE(candlesDrawn, before[0]) << name << " changes no candle";
            EXPECT_NE(linesDrawn, before[1]) << name << " changes no line";
        }
        before[0] = candlesDrawn;
        before[1] = linesDrawn;
    }
}

} // namespace
} // namespace vexil::test
