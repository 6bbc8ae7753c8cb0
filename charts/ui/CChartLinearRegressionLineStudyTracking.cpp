/*
 * Turns the bar under the mouse into new end dates for a two-ended line, then draws the line with
 * a vertical marker at each end. The first step records where the drag began, and body moves are
 * measured from there, not from the step before.
 */
#include "charts/ui/CChartLinearRegressionLineStudyTracking.h"

CChartLinearRegressionLineStudyTracking::CChartLinearRegressionLineStudyTracking(
    CChartView& view, int32_t pane, CChartOverlay& overlay, CLineStudy& study, const bool* moved,
    BViewController* itemView, int16_t hitPart, uint32_t modifiers)
    : CChartLineStudyTracking(view, pane, overlay, vexil::ChartDragKind::Line, study, moved, itemView, modifiers),
      mHitPart(hitPart)
{
    mEndMarker.lines = study.lines;
}

void CChartLinearRegressionLineStudyTracking::UpdateAnchors(int32_t bar, bool first)
{
    // Both ends are indexed below, so two slots must exist; a longer list keeps its length.
    mStudy.dates.resize(std::max(mStudy.dates.size(), int32_t(2)));
    if (first) {
        mStartBar = BarAtRoot(mStartRootPoint);
        mFirstAtStart = IndexOfDate(mStudy.dates[0]);
        mSecondAtStart = IndexOfDate(mStudy.dates[1]);
    }
    // bar counts from the first visible bar: with 120 first visible, bar 15 is index 135 of the
    // series.
    const int32_t index = FirstVisible() + bar;
    if (mHitPart == 2 && !mPlacing) {
        mStudy.dates[0] = DateAt(index);
    } else if (mPlacing || mHitPart == 3) {
        mStudy.dates[1] = DateAt(index);
    } else if (mFirstAtStart >= 0 && mSecondAtStart >= 0) {
        // Grabbed at bar 10 and now at 15, ends 40 and 60 become 45 and 65 if the series has room.
        // An end whose date was not found keeps its negative index, and the body then stays put.
        const auto [a, b] = vexil::ChartMoveSpan(mFirstAtStart, mSecondAtStart, bar - mStartBar, SeriesCount());
        mStudy.dates[0] = DateAt(a);
        mStudy.dates[1] = DateAt(b);
    }
}

void CChartLinearRegressionLineStudyTracking::DrawItem()
{
    DrawSloped();
    for (int32_t end = 0; end < 2 && end < mStudy.dates.size(); ++end) {
        mEndMarker.dates.resize(1);
        mEndMarker.dates[0] = mStudy.dates[end];
        // One marker serves both ends, so it is fitted again after each change of date and before
        // it is drawn.
        mEndMarker.SetSeries(mRange);
        DrawVertical(mEndMarker);
    }
}
