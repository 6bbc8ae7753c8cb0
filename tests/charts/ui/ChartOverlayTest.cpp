// The tracking overlay's drawing, read back from its image.
#include "charts/ui/CChartOverlay.h"

#include "charts/ui/CChartView.h"
#include "foundation/BException.h"
#include "tests/charts/ui/ChartViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vexil::test {
namespace {

// Checks the overlay by reading pixels of its image, never the screen. Each test makes a 600 by
// 400 chart, puts an overlay on pane 0, draws with it, and asks Drawn whether a pixel has any
// alpha at all. Colour is not compared, so a test on strength must read the alpha itself. The
// chart is made first because the overlay is built from it.
class ChartOverlayTest : public ChartViewFixture
{
protected:
    CChartView& MakeChart() { return CreateWalkChart(600, 400, false); }

    static bool Drawn(const CChartOverlay& overlay, float x, float y)
    {
        return qAlpha(overlay.GetImage().pixel(int(x), int(y))) > 0;
    }
};

TEST_F(ChartOverlayTest, BadPaneFailsAndLeavesNoSurface)
{
    CChartView& chart = MakeChart();
    // Counted once the chart exists, so its own widgets are in the baseline. The search goes
    // through all descendants, so a surface left at any depth would show.
    const auto before = mParent.findChildren<QWidget*>().size();
    try {
        // Pane indices start at 0, so the size of the list is the first index past its end.
        CChartOverlay overlay(chart, chart.GetPaneViews().size());
        FAIL() << "no exception";
    } catch (const BException& e) {
        EXPECT_EQ(e.GetCode(), 98763);
    }
    EXPECT_EQ(mParent.findChildren<QWidget*>().size(), before);

    {
        CChartOverlay overlay(chart, 0);
        EXPECT_EQ(mParent.findChildren<QWidget*>().size(), before + 1);
        // With this attribute Qt passes mouse events to the widget beneath, so the surface does
        // not take them from the chart.
        EXPECT_TRUE(overlay.GetSurface()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    EXPECT_EQ(mParent.findChildren<QWidget*>().size(), before);
}

TEST_F(ChartOverlayTest, CrosshairGapsDotAndAlpha)
{
    CChartView& chart = MakeChart();
    CChartOverlay overlay(chart, 0);
    overlay.SetStrokeColor(BRGBAColorRec{0, 0, 1, 1});
    overlay.SetLineWidth(1);
    const float x = 200;
    const float y = 150;
    struct Case
    {
        int32_t style;
        bool verticalOnly;
        // The pixel 7 above the centre tells the gaps apart: outside a 6-pixel gap, inside an
        // 8-pixel one.
        bool at7, dot, horizontal;
    };
    const Case cases[] = {
        {1, false, true, true, true},     // 6-pixel gap and a centre dot
        {0, false, false, false, true},   // 8-pixel gap, no dot
        {1, true, true, true, false},     // one full-height line, whatever the style
    };
    // Nothing clears the overlay between cases, so each crosshair must replace the last: the
    // second case expects no dot where the first drew one.
    for (const Case& c : cases) {
        overlay.SetAlpha(0.6f);
        overlay.DrawCrosshair(x, y, c.verticalOnly, c.style, true);
        overlay.SetAlpha(1);
        EXPECT_TRUE(Drawn(overlay, x, y - 30));
        EXPECT_EQ(Drawn(overlay, x, y - 7), c.at7) << c.style;
        EXPECT_EQ(Drawn(overlay, x, y), c.dot) << c.style;
        EXPECT_EQ(Drawn(overlay, x - 30, y), c.horizontal);
        // 0.6 of 255 is 153. Painting over an earlier crosshair would give about 214.
        EXPECT_NEAR(qAlpha(overlay.GetImage().pixel(int(x), int(y - 30))), 153, 2);
    }
}

TEST_F(ChartOverlayTest, AnchorCrossLeavesOutSegmentsNearThePlotEdges)
{
    CChartView& chart = MakeChart();
    CChartOverlay overlay(chart, 0);
    overlay.SetStrokeColor(BRGBAColorRec{1, 0, 0, 1});
    overlay.SetLineWidth(1);
    const HIRect plot = overlay.GetPlotRect();
    const float left = plot.origin.x;
    const float top = plot.origin.y;
    const float midX = std::floor(left + plot.size.width / 2);
    const float midY = std::floor(top + plot.size.height / 2);

    overlay.DrawAnchorCross(midX, midY);
    EXPECT_TRUE(Drawn(overlay, midX, top + 2));
    EXPECT_FALSE(Drawn(overlay, midX, midY - 20));   // the 48-pixel hole
    EXPECT_FALSE(Drawn(overlay, midX - 6, midY));    // the 16-pixel hole
    EXPECT_TRUE(Drawn(overlay, left + 2, midY));

    overlay.Clear();
    // Only 20 pixels lie above this anchor and 5 to its left, less than half of each hole (24 and
    // 8), so no room is left for those two segments.
    overlay.DrawAnchorCross(left + 5, top + 20);
    EXPECT_FALSE(Drawn(overlay, left + 5, top + 2));   // no segment above
    EXPECT_TRUE(Drawn(overlay, left + 5, top + 60));
    EXPECT_FALSE(Drawn(overlay, left + 1, top + 20));  // none to the left
    EXPECT_TRUE(Drawn(overlay, left + 40, top + 20));
}

TEST_F(ChartOverlayTest, ShowImageClearsFirst)
{
    CChartView& chart = MakeChart();
    CChartOverlay overlay(chart, 0);
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    overlay.ShowImage(20.4f, 30.6f, picture);
    EXPECT_TRUE(Drawn(overlay, 20, 31));
    // The left edge is exactly at 20, as 20.4 rounds down.
    EXPECT_FALSE(Drawn(overlay, 19, 31));
    overlay.ShowImage(100, 100, picture);
    EXPECT_FALSE(Drawn(overlay, 20, 31));
    EXPECT_TRUE(Drawn(overlay, 105, 105));
}

} // namespace
} // namespace vexil::test
