// Trading-system shading and marker views on a 0..100 axis 204 px high (row of v:
// 201 - 2 v), bars 4 px apart from x 9.
#include "charts/CChartYAxisRec.h"
#include "charts/SystemMarkerGlyphs.h"
#include "charts/ui/CChartShadingPlotView.h"
#include "charts/ui/CChartSysMarkersPlotView.h"
#include "tests/charts/ui/ChartViewTestSupport.h"

#include <QRectF>
#include <QString>

#include <algorithm>
#include <iterator>

namespace vexil::test {
namespace {

class ChartSystemPlotViewTest : public ChartViewTest
{
protected:
    ChartSystemPlotViewTest()
    {
        axis = std::make_shared<CChartYAxisRec>(2);
        axis->specs.maximum = BPrice::FromDouble(100);
        // Flat at 0, long on bars 1 to 3, short on bar 4; High 60, Low 30, Open 40, Close 50.
        data.series = SeriesOfCloses({50, 50, 50, 50, 50});
        int32_t held[] = {0, 1, 1, 1, -1};
        for (size_t i = 0; i < 5; ++i) {
            CQuoteLineRec& line = data.series.GetLines().items[i];
            line.high = BPrice::FromDouble(60);
            line.low = BPrice::FromDouble(30);
            line.open = BPrice::FromDouble(40);
            line.openInterest = BPrice::FromDouble(held[i]);
            positions.items.push_back(float(9 + 4 * i));
        }
        data.first = 0;
        data.last = 4;
        spec.colors.items[9] = kRedPair;
        spec.colors.items[10] = kBluePair;
    }
    template <class View>
    std::shared_ptr<View> Make(const CIndicatorData& series)
    {
        auto view = Place(std::make_shared<View>(), 0, 0, 100, 204);
        view->Configure(series, true, &positions, 0, 4, axis, 4, kWhite, 5, 0);
        return view;
    }
    QImage DrawShading(int32_t mode, bool edges)
    {
        spec.displayParams.longs.items[kTSLongShading] = mode;
        spec.displayParams.flags.items[kTSFlagShadingEdges] = edges ? 1 : 0;
        shading = Make<CChartShadingPlotView>(data);
        shading->SetShadingSpec(spec);
        return Render(100, 204, Qt::white, [&](StCGContext& c) { shading->Draw(c, 0); });
    }

    std::shared_ptr<CChartYAxisRec> axis;
    CIndicatorData data;
    BVector<float> positions;
    CTradingSystemIndicatorSpec spec;
    std::shared_ptr<CChartShadingPlotView> shading;
};

TEST_F(ChartSystemPlotViewTest, ShadingModes)
{
    // Mode 2: High to Low (rows 81 to 141), stippled: only pixels with x + y even.
    QImage image = DrawShading(2, false);
    EXPECT_TRUE(IsColour(image, 14, 100, Qt::red));
    EXPECT_TRUE(IsColour(image, 14, 101, Qt::white));
    EXPECT_TRUE(IsColour(image, 14, 80, Qt::white));
    EXPECT_TRUE(IsColour(image, 26, 100, Qt::blue));   // the short bar
    EXPECT_TRUE(IsColour(image, 10, 100, Qt::white));  // flat
    EXPECT_EQ(shading->HitTest(HIPoint{17, 72}), 1);
    EXPECT_EQ(shading->HitTest(HIPoint{17, 70}), 0);
    // Mode 3: Open to Close, rows 101 to 121.
    image = DrawShading(3, false);
    EXPECT_TRUE(IsColour(image, 14, 110, Qt::red));
    EXPECT_TRUE(IsColour(image, 14, 90, Qt::white));
    // Any other mode: the full pane.
    image = DrawShading(5, false);
    EXPECT_TRUE(IsColour(image, 14, 10, Qt::red));
    // Mode 1: nothing, never hit.
    image = DrawShading(1, false);
    EXPECT_TRUE(IsColour(image, 14, 100, Qt::white));
    EXPECT_EQ(shading->HitTest(HIPoint{17, 100}), 0);
}

TEST_F(ChartSystemPlotViewTest, EdgesWhereRunsStartAndEnd)
{
    QImage image = DrawShading(2, true);
    EXPECT_TRUE(IsColour(image, 13, 100, Qt::red));   // the run's left edge (x + y odd: no stipple)
    EXPECT_TRUE(IsColour(image, 24, 101, Qt::red));   // its right edge, spacing - 1 past bar 3
    EXPECT_TRUE(IsColour(image, 16, 101, Qt::white)); // none inside the run
    EXPECT_TRUE(IsColour(image, 15, 81, Qt::red));    // the High edge
    // A run that starts at the first valid line has no left edge.
    data.first = 1;
    image = DrawShading(2, true);
    EXPECT_TRUE(IsColour(image, 13, 100, Qt::white));
}

TEST_F(ChartSystemPlotViewTest, MarkerGlyphsAndCaptions)
{
    // Bar 1 buys to enter long at 50 and sells to exit at 40; bar 3 sells short at 50.
    CIndicatorData events = data;
    auto& lines = events.series.GetLines().items;
    for (CQuoteLineRec& line : lines) {
        line.high = line.openInterest = BPrice();
        line.open = BPrice::FromDouble(60);    // the bar's High
        line.close = BPrice::FromDouble(30);   // and Low
    }
    lines[1].high = BPrice::FromDouble(50);
    lines[1].openInterest = BPrice::FromDouble(40);
    lines[1].secondWord = (kSystemEventEntry | kSystemEventBuy) | (0 << 8);
    lines[3].high = BPrice::FromDouble(-50);
    lines[3].secondWord = kSystemEventEntry;
    spec.displayParams.flags.items[kTSFlagGlyph] = 1;
    spec.displayParams.flags.items[kTSFlagArrow] = 0;
    spec.displayParams.flags.items[kTSFlagCaptionText] = 0;
    spec.displayParams.longs.items[kTSLongGlyphShape] = 6;
    spec.colors.items[0] = kRedPair;
    auto view = Make<CChartSysMarkersPlotView>(events);
    view->SetMarkersSpec(spec, 2);
    QImage image = Render(100, 204, Qt::white, [&](StCGContext& c) { view->Draw(c, 0); });
    EXPECT_TRUE(IsColour(image, 11, 99, Qt::red) && IsColour(image, 15, 103, Qt::red));   // 50 at bar 1
    EXPECT_TRUE(IsColour(image, 13, 121, Qt::red));                                      // 40 at bar 1
    EXPECT_TRUE(IsColour(image, 21, 101, Qt::red));                                      // |-50| at bar 3
    EXPECT_TRUE(view->GetCaptionRects().empty());
    EXPECT_EQ(view->HitTest(HIPoint{13, 101}), 0);   // glyphs are not hit

    // Arrows with placement 3: buys hang 8 px below the bar's Low, sells end 8 px
    // above its High (plus 1).
    spec.displayParams.flags.items[kTSFlagArrow] = 1;
    spec.displayParams.flags.items[kTSFlagCaptionText] = 1;
    spec.displayParams.longs.items[kTSLongCaptionPlace] = 3;
    spec.displayParams.longs.items[kTSLongCaptionForm] = 11;
    view->SetMarkersSpec(spec, 2);
    Render(100, 204, Qt::white, [&](StCGContext& c) { view->Draw(c, 0); });
    const std::vector<HIRect>& rects = view->GetCaptionRects();
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_FLOAT_EQ(rects[0].origin.y, 141 + 8);                        // the long entry
    EXPECT_FLOAT_EQ(rects[1].origin.y, 81 - 7);   // the exit, a sell at a positive price: arrow up
    EXPECT_FLOAT_EQ(rects[2].origin.y + rects[2].size.height, 81 - 7);  // the short entry: arrow down
    EXPECT_EQ(view->HitTest(HIPoint{13, rects[0].origin.y + 2}), 1);

    // All marker views share one caption style of each kind.
    EXPECT_EQ(CChartSysMarkersPlotView::CaptionTextStyle().size, 12);
    EXPECT_EQ(CChartSysMarkersPlotView::CaptionSymbolStyle().size, 14);
    CChartSysMarkersPlotView::CaptionTextStyle().size = 0;   // so a rebuild by another view shows
    auto other = Make<CChartSysMarkersPlotView>(events);
    other->SetMarkersSpec(spec, 2);
    // Selected and drawn twice: the second draw paints the kept picture, and its
    // captions are still the ones hit.
    other->Hilite(1);
    Render(100, 204, Qt::white, [&](StCGContext& c) { other->Draw(c, 0); });
    Render(100, 204, Qt::white, [&](StCGContext& c) { other->Draw(c, 0); });
    EXPECT_EQ(other->GetSelectionLayer().GetBuildCount(), 1);
    ASSERT_EQ(other->GetCaptionRects().size(), 3u);
    EXPECT_FLOAT_EQ(other->GetCaptionRects()[0].origin.y, rects[0].origin.y);
    EXPECT_EQ(other->HitTest(HIPoint{13, rects[0].origin.y + 2}), 1);
    EXPECT_EQ(CChartSysMarkersPlotView::CaptionTextStyle().size, 12);
}

TEST_F(ChartSystemPlotViewTest, CaptionsAtThePanesEdgesAreDrawnWholeInsideIt)
{
    // Long exits and short entries above the bars, short exits below: a caption at the
    // highest or lowest bar lies wholly outside the pane at its price, and one at the
    // first bar reaches past the pane's left edge.
    struct Event
    {
        size_t bar;
        double price;   // signed: its sign picks the caption's style
        uint8_t flags;
        double profit;
    };
    const Event events[] = {
        {0, 99, 0, 12.5},                    // a long exit at the top, at the first bar
        {2, 1, kSystemEventBuy, 250},        // the largest trade: a short exit at the bottom
        {4, -50, kSystemEventEntry, 0},      // a short entry in the middle stays where it is
    };
    CIndicatorData marks = data;
    auto& lines = marks.series.GetLines().items;
    for (CQuoteLineRec& line : lines) {
        line.high = line.openInterest = BPrice();
        line.secondWord = 0;
    }
    for (const Event& e : events) {
        lines[e.bar].high = BPrice::FromDouble(e.price);
        lines[e.bar].secondWord = e.flags;
        lines[e.bar].volume = BPrice::FromDouble(e.profit);
    }
    spec.displayParams.flags.items[kTSFlagArrow] = 1;
    spec.displayParams.flags.items[kTSFlagCaptionText] = 1;
    spec.displayParams.flags.items[kTSFlagExitProfit] = 1;
    spec.displayParams.longs.items[kTSLongCaptionPlace] = 2;
    spec.displayParams.longs.items[kTSLongCaptionForm] = 3;
    for (size_t text : {3, 4})
        spec.colors.items[text] = kRedPair;
    constexpr int kWidth = 240;
    constexpr int kHeight = 204;
    auto view = Place(std::make_shared<CChartSysMarkersPlotView>(), 0, 0, kWidth, kHeight);
    view->Configure(marks, true, &positions, 0, 4, axis, 4, kWhite, 5, 0);
    view->SetMarkersSpec(spec, 2);
    const QImage image = Render(kWidth, kHeight, Qt::white, [&](StCGContext& c) { view->Draw(c, 0); });
    image.save(QString::fromStdString(mEnvironment.ArtefactFile("ProfitCaptionsAtThePanesEdges.png").string()));

    const std::vector<HIRect>& rects = view->GetCaptionRects();
    ASSERT_EQ(rects.size(), std::size(events));
    for (size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        const QRectF bounds(rects[i].origin.x, rects[i].origin.y, rects[i].size.width, rects[i].size.height);
        // Inside the rows the pane draws (its last row is left to the pane's frame).
        EXPECT_GE(bounds.left(), 0.0);
        EXPECT_GE(bounds.top(), 0.0);
        EXPECT_LE(bounds.right(), kWidth + 1e-3);
        EXPECT_LE(bounds.bottom(), kHeight - 1 + 1e-3);
        const QRect r = bounds.toAlignedRect();
        bool textDrawn = false;
        for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), kHeight - 1) && !textDrawn; ++y)
            for (int x = std::max(r.left(), 0); x <= std::min(r.right(), kWidth - 1) && !textDrawn; ++x)
                textDrawn = image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
        EXPECT_TRUE(textDrawn);
        EXPECT_EQ(view->HitTest(HIPoint{rects[i].origin.x + rects[i].size.width / 2,
                                        rects[i].origin.y + rects[i].size.height / 2}),
                  1);
    }
    // A caption with room stays at its price: its down arrow ends 7 px above it.
    EXPECT_FLOAT_EQ(rects[2].origin.y + rects[2].size.height, 101 - 7);
}

} // namespace
} // namespace vexil::test
