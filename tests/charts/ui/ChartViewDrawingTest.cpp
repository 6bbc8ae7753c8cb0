/*
 * Draws a chart of candles, volume and RSI into an image with DrawIntoContext, then checks single
 * pixels against the geometry and colours the chart itself reports. One test covers the ordinary
 * drawing, the other the black-and-white print, to an image and to a PDF. Both start from
 * MakeRealChart, and view and image share one size, so a chart-view coordinate is also a pixel
 * coordinate. The geometry is read after drawing.
 */
#include "charts/ui/CChartView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartBackgroundView.h"
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/charts/ui/ChartViewFixture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace vexil::test {
namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

class ChartViewDrawingTest : public ChartViewFixture
{
protected:
    // Candles and a moving average over the walk, a volume pane and an RSI pane.
    CChartView& MakeRealChart()
    {
        // The view is not made yet: pane shares and the RSI range go in first, so that Create lays
        // the views out from them.
        std::shared_ptr<CChartView> view = NewCandleVolumeRsiChart();
        CChartFile& file = view->GetChart();
        BVector<CChartPaneSizeRec> sizes;
        for (float height : {0.6f, 0.2f, 0.2f})
            sizes.items.push_back(CChartPaneSizeRec{height, 0});
        file.SetPaneSizes(sizes);
        // The RSI on its whole scale, so both reference levels lie inside the pane.
        CChartYAxisRecSpecs& rsi = file.panes.items[2]->axes.items[0]->specs;
        rsi.rangeMode = kYRangeFixed;
        rsi.minimum = BPrice::FromDouble(0);
        rsi.maximum = BPrice::FromDouble(100);
        return Create(view, kWidth, kHeight);
    }

    static QImage Draw(CChartView& chart, int32_t flags)
    {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        // Magenta marks whatever the drawing leaves unpainted. It differs from the chart's colours
        // and is not a grey (255, 0, 255), so a gap also fails the black-and-white test.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        StCGContext context(&painter);
        chart.DrawIntoContext(context, flags);
        return image;
    }

    // Pixels of the rectangle (in chart-view coordinates) in one of the colours.
    static int Count(const QImage& image, const QRect& area, const std::set<QRgb>& colours)
    {
        int count = 0;
        // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=:
        // top 10 and height 5 give rows 10 to 14. The pixel's alpha is forced to 255, so the set
        // must hold opaque colours, as QColor::rgb() returns them.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += colours.count(image.pixel(x, y) | 0xFF000000u) != 0 ? 1 : 0;
        return count;
    }

    // Pixels of the rectangle that differ from the colour.
    static int CountOther(const QImage& image, const QRect& area, QRgb colour)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += (image.pixel(x, y) | 0xFF000000u) != (colour | 0xFF000000u) ? 1 : 0;
        return count;
    }

    static QRect PlotAreaOf(const CChartPaneViewsRec& pane)
    {
        // The plot area's y counts from its pane, so the pane's top is added; its x is used as it
        // is.
        const HIRect frame = pane.plotArea->GetFrame();
        return QRect(int(frame.origin.x), int(pane.top + frame.origin.y), int(frame.size.width),
                     int(frame.size.height));
    }
};

TEST_F(ChartViewDrawingTest, ARealChartDrawsItsPanesAxesAndPlots)
{
    CChartView& chart = MakeRealChart();
    const QImage image = Draw(chart, 0);
    image.save(QString::fromStdString(mEnvironment.ArtefactFile("chart-view.png").string()), "PNG");

    const CChartSpecsRec& specs = chart.GetChart().specs;
    const QRgb background = ToChartQColor(specs.paneBackground).rgb();
    const auto& panes = chart.GetPaneViews().items;
    ASSERT_EQ(panes.size(), 3u);
    // The counts below mean nothing while a plot still has no result.
    ASSERT_TRUE(chart.AllPlotsReady());

    // Pane tops from the plot area's height and the shares 0.6, 0.2, 0.2.
    const float area = chart.GetPlotAreaRect().size.height;
    // Adding 0.5 before the cut rounds to the nearest pixel. An area 700 high would give 420 and
    // 140, so pane tops at 27, 447 and 587.
    const int16_t first = int16_t(double(0.6f * area) + 0.5);
    const int16_t second = int16_t(double(0.2f * area) + 0.5);
    EXPECT_EQ(panes[0].top, 27);
    EXPECT_EQ(panes[1].top, 27 + first);
    EXPECT_EQ(panes[2].top, 27 + first + second);
    // Each pane above the last ends in its frame line.
    const QRgb frame = ToChartQColor(specs.frameColor.GetColorForBackground(specs.background, false)).rgb();
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(image.pixel(kWidth / 2, panes[i].top + panes[i].height - 1) | 0xFF000000u, frame | 0xFF000000u)
            << i;

    // Candle colours only in the price pane.
    const auto candles = chart.GetChart().panes.items[0]->axes.items[0]->indicators.items[0]->GetSpec();
    std::set<QRgb> candleColours;
    for (int index : {3, 4})
        candleColours.insert(
            ToChartQColor(candles->colors.items[size_t(index)].GetColorForBackground(specs.paneBackground, false))
                .rgb());
    // A candle colour equal to the pane background would match every empty pixel, in the other
    // panes too, so it leaves the set.
    candleColours.erase(background);
    EXPECT_GT(Count(image, PlotAreaOf(panes[0]), candleColours), 1000);
    EXPECT_EQ(Count(image, PlotAreaOf(panes[1]), candleColours), 0);
    EXPECT_EQ(Count(image, PlotAreaOf(panes[2]), candleColours), 0);

    // The RSI's reference lines lie on the rows of 30 and 70 of its axis.
    const CChartPaneViewsRec& rsi = panes[2];
    const QRect rsiArea = PlotAreaOf(rsi);
    for (double level : {30.0, 70.0}) {
        // ValueToPixel counts from the pane's top, so the top is added to get the image row. More
        // than half of that row must differ from the background, which asks for a line along it
        // and not just a curve crossing it.
        const int row = rsi.top + int(std::lround(rsi.rightAxis->ValueToPixel(BPrice::FromDouble(level))));
        EXPECT_GT(CountOther(image, QRect(rsiArea.left(), row, rsiArea.width(), 1), background), rsiArea.width() / 2)
            << level;
    }

    // Volume bars stand on their pane's base.
    const QRect volume = PlotAreaOf(panes[1]);
    const auto& positions = chart.GetXPositions().items;
    // Without any positions the comparison below would pass as 0 == 0.
    ASSERT_FALSE(positions.empty());
    size_t standing = 0;
    // Positions count from the plot area's left edge. Each one must be painted on the pane's
    // lowest row, so a single missing or floating bar breaks the equality.
    for (float x : positions)
        standing += (image.pixel(volume.left() + int(x), volume.bottom()) | 0xFF000000u) != (background | 0xFF000000u);
    EXPECT_EQ(standing, positions.size());

    // Date labels under the last pane, value labels in the right column.
    const HIRect dates = chart.GetDateAxisView()->GetFrame();
    // Starting 4 rows down with 6 rows less leaves out 4 rows at the top and 2 at the bottom, so
    // the edges do not count as labels.
    EXPECT_GT(CountOther(image, QRect(int(dates.origin.x), int(dates.origin.y) + 4, int(dates.size.width),
                                      int(dates.size.height) - 6),
                         ToChartQColor(specs.background).rgb()),
              200);
    // This frame lies within its pane, unlike the date axis above, so the vertical place is taken
    // from the pane's top.
    const HIRect column = panes[0].rightAxis->GetFrame();
    EXPECT_GT(CountOther(image, QRect(int(column.origin.x) + 8, panes[0].top + 16, int(column.size.width) - 10,
                                      panes[0].height - 20),
                         ToChartQColor(specs.background).rgb()),
              200);
}

TEST_F(ChartViewDrawingTest, PrintingInBlackAndWhiteUsesGreysAndRestoresTheBackgrounds)
{
    CChartView& chart = MakeRealChart();
    CChartSpecsRec& specs = chart.GetChart().specs;
    // Both tints have unequal channels, so any pixel still painted in them during the print is
    // counted as coloured below.
    specs.background = BRGBAColorRec{0.1f, 0.1f, 0.3f, 1};
    specs.paneBackground = BRGBAColorRec{0.2f, 0.1f, 0.1f, 1};
    chart.ApplyColorsToViews();
    // A copy, because specs refers to the chart's own record and changes with it.
    const CChartSpecsRec before = specs;

    // The window's print path: white backgrounds for the print, then its own again.
    chart.SetBackgroundColors(BRGBAColorRec{1, 1, 1, 1});
    const QImage image = Draw(chart, kChartDrawPrint | kChartDrawBlackAndWhite);
    const std::filesystem::path pdf = mEnvironment.ArtefactFile("chart-view.pdf");
    {
        // The block ends before the file is read: destroying the painter finishes the PDF.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setResolution(72);
        printer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&printer);
        const QRect page = printer.pageLayout().paintRectPixels(72);
        // The smaller ratio fits the whole chart without distortion: a page of 800 by 560 gives
        // min(0.667, 0.7) = 0.667.
        const double scale = std::min(double(page.width()) / kWidth, double(page.height()) / kHeight);
        painter.scale(scale, scale);
        StCGContext context(&painter);
        chart.DrawIntoContext(context, kChartDrawPrint | kChartDrawBlackAndWhite);
    }
    chart.GetChart().specs.background = before.background;
    chart.GetChart().specs.paneBackground = before.paneBackground;
    chart.ApplyColorsToViews();

    int coloured = 0;
    for (int y = 0; y < kHeight - 15; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QColor c = image.pixelColor(x, y);
            coloured += (c.red() != c.green() || c.green() != c.blue()) ? 1 : 0;
        }
    EXPECT_EQ(coloured, 0);
    // Only the two backgrounds were put back by hand, so equality also shows that printing changed
    // no other setting IsEqual compares.
    EXPECT_TRUE(chart.GetChart().specs.IsEqual(before));
    EXPECT_TRUE(chart.GetBackgroundView()->GetBackgroundColor() == before.background);

    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    size_t pages = 0;
    // The search also hits "/Type /Pages", the node of the page tree. Comparing 12 characters
    // takes in the "s" and counts such a hit as 0.
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        pages += bytes.compare(at, 12, "/Type /Pages") == 0 ? 0 : 1;
    EXPECT_EQ(pages, 1u);
}

} // namespace
} // namespace vexil::test
