/*
 * Moves one end of a two-anchor line, or the whole line, as the mouse moves. The first update
 * records the anchors' bars and prices, and a move of the whole line is measured from them.
 * Results go into the caller's study and its drag readout together.
 */
#include "charts/ui/CChartTrendLineStudyTracking.h"

#include "charts/CLineStudy.h"
#include "charts/ui/CChartView.h"

CChartTrendLineStudyTracking::CChartTrendLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay,
                                                           CLineStudy& study, const bool* moved,
                                                           BViewController* itemView, int16_t hitPart,
                                                           uint32_t modifiers)
    : CChartLineStudyTracking(view, pane, overlay, vexil::ChartDragKind::Line, study, moved, itemView, modifiers),
      mHitPart(hitPart)
{
    study.dragReadout.barSpacing = view.GetChart().xAxis.barSpacing;
}

void CChartTrendLineStudyTracking::UpdateAnchors(int32_t bar, bool first)
{
    // Guarantees that entries 0 and 1 exist, as a new study may have fewer; longer lists keep
    // their length.
    mStudy.dates.resize(std::max(mStudy.dates.size(), int32_t(2)));
    mStudy.prices.resize(std::max(mStudy.prices.size(), int32_t(2)));
    if (first) {
        mStartBar = BarAtRoot(mStartRootPoint);
        mFirstAtStart = IndexOfDate(mStudy.dates[0]);
        mSecondAtStart = IndexOfDate(mStudy.dates[1]);
        mFirstPriceAtStart = mStudy.prices[0];
        mSecondPriceAtStart = mStudy.prices[1];
        mFirstPixelAtStart = PixelOf(mFirstPriceAtStart);
    }
    const int32_t index = FirstVisible() + bar;
    LineStudyDragReadout& readout = mStudy.dragReadout;
    if ((mHitPart == 2 && !mPlacing) || mPlacing || mHitPart == 3) {
        // Placing always moves the second anchor, whatever part was passed; part 2 moves the first
        // one only in a drag.
        const int32_t end = mHitPart == 2 && !mPlacing ? 0 : 1;
        mStudy.dates[end] = DateAt(index);
        mStudy.prices[end] = SnappedPrice();
        (end == 0 ? readout.barA : readout.barB) = index;
        (end == 0 ? readout.pixelYA : readout.pixelYB) = mCurrentPoint.y;
        return;
    }
    // A whole move needs both anchors' bars, so a line with a date outside the data stays put.
    if (mFirstAtStart < 0 || mSecondAtStart < 0)
        return;
    const auto [a, b] = vexil::ChartMoveSpan(mFirstAtStart, mSecondAtStart, bar - mStartBar, SeriesCount());
    mStudy.dates[0] = DateAt(a);
    mStudy.dates[1] = DateAt(b);
    mStudy.prices[0] = ShiftedPrice(mFirstPixelAtStart);
    // The second price shifts by the same amount as the first, which keeps their difference: for
    // 100 and 110, moving the first to 103 gives 113.
    mStudy.prices[1] = mSecondPriceAtStart + (mStudy.prices[0] - mFirstPriceAtStart);
    readout.barA = a;
    readout.barB = b;
}
