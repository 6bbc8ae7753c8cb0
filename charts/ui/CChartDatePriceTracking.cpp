/*
 * Moves both ends of a new trendline together to the bar and snapped value under the mouse, then
 * marks the spot with a cross. UpdateAnchors keeps the bar's offset for DrawItem, which looks up
 * its x position by that offset.
 */
#include "charts/ui/CChartDatePriceTracking.h"

#include "charts/CLineStudy.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartView.h"

CChartDatePriceTracking::CChartDatePriceTracking(CChartView& view, int32_t pane, CChartOverlay& overlay,
                                                 CLineStudy& trendline)
    : CChartLineStudyTracking(view, pane, overlay, vexil::ChartDragKind::Line, trendline, nullptr, nullptr, 0)
{
}

void CChartDatePriceTracking::UpdateAnchors(int32_t bar, bool)
{
    mBar = bar;
    const int32_t index = FirstVisible() + bar;
    const uint32_t date = DateAt(index);
    const BPrice price = SnappedPrice();
    // Grows the arrays to two entries but never shortens them, so further anchors survive.
    mStudy.dates.resize(std::max(mStudy.dates.size(), int32_t(2)));
    mStudy.prices.resize(std::max(mStudy.prices.size(), int32_t(2)));
    for (int32_t end = 0; end < 2; ++end) {
        mStudy.dates[end] = date;
        mStudy.prices[end] = price;
    }
    LineStudyDragReadout& readout = mStudy.dragReadout;
    readout.barA = readout.barB = index;
    readout.pixelYA = readout.pixelYB = mCurrentPoint.y;
}

void CChartDatePriceTracking::DrawItem()
{
    const BVector<float>& xs = mView.GetXPositions();
    // The offset is still -1 before the first update and may lie past the positions of the visible
    // bars.
    if (mBar < 0 || mBar >= xs.size() || mStudy.prices.size() == 0)
        return;
    const HIRect& plot = mOverlay.GetPlotRect();
    mOverlay.DrawAnchorCross(plot.origin.x + xs.items[size_t(mBar)],
                             plot.origin.y + float(PixelOf(mStudy.prices[0])));
}
