/*
 * Moves the two anchor levels of a Fibonacci study during a drag. The first step saves both prices
 * and the first one's pixel row, and each step derives the new pair from these saved values and
 * the mouse, not from the previous step's result.
 */
#include "charts/ui/CChartFibonacciLineStudyTracking.h"

#include "charts/CLineStudy.h"

CChartFibonacciLineStudyTracking::CChartFibonacciLineStudyTracking(CChartView& view, int32_t pane,
                                                                   CChartOverlay& overlay, CLineStudy& study,
                                                                   const bool* moved, BViewController* itemView,
                                                                   int16_t hitPart, uint32_t modifiers)
    : CChartLineStudyTracking(view, pane, overlay, vexil::ChartDragKind::Line, study, moved, itemView, modifiers),
      mHitPart(hitPart)
{
}

void CChartFibonacciLineStudyTracking::UpdateAnchors(int32_t, bool first)
{
    // Both prices must exist before the first step reads them.
    mStudy.prices.resize(std::max(mStudy.prices.size(), int32_t(2)));
    if (first) {
        mFirstAtStart = mStudy.prices[0];
        mSecondAtStart = mStudy.prices[1];
        mFirstPixelAtStart = PixelOf(mFirstAtStart);
    }
    // The snapped price under the mouse and the first level shifted by the drag are both passed
    // in; the hit part and the placing flag decide which applies.
    const auto [firstPrice, secondPrice] =
        vexil::ChartFibonacciPrices(mHitPart, mPlacing, mFirstAtStart.GetDouble(), mSecondAtStart.GetDouble(),
                             SnappedPrice().GetDouble(), ShiftedPrice(mFirstPixelAtStart).GetDouble());
    mStudy.prices[0] = BPrice::FromDouble(firstPrice);
    mStudy.prices[1] = BPrice::FromDouble(secondPrice);
}
