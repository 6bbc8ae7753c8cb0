/*
 * Updates a set of cycle lines at each step of a mouse drag. The first step keeps the start bar
 * and the anchor's index, and later body drags work from those two, so the movement never adds up
 * from step to step. Placing or dragging the handle changes only the spacing and leaves the anchor
 * date alone.
 */
#include "charts/ui/CChartCycleLineStudyTracking.h"

#include "charts/CLineStudy.h"

CChartCycleLineStudyTracking::CChartCycleLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay,
                                                           CLineStudy& study, const bool* moved,
                                                           BViewController* itemView, bool spacingHandle,
                                                           uint32_t modifiers)
    : CChartLineStudyTracking(view, pane, overlay, vexil::ChartDragKind::Line, study, moved, itemView, modifiers),
      mSpacingHandle(spacingHandle)
{
}

void CChartCycleLineStudyTracking::UpdateAnchors(int32_t bar, bool first)
{
    mStudy.dates.resize(std::max(mStudy.dates.size(), int32_t(1)));
    mStudy.integers.resize(std::max(mStudy.integers.size(), int32_t(1)));
    if (first) {
        mStartBar = BarAtRoot(mStartRootPoint);
        mAnchorAtStart = IndexOfDate(mStudy.dates[0]);
    }
    const int32_t index = FirstVisible() + bar;
    if (mPlacing || mSpacingHandle) {
        mStudy.integers[0] = vexil::ChartCycleSpacing(IndexOfDate(mStudy.dates[0]), index);
        return;
    }
    // A negative start index leaves the anchor date as it was.
    if (mAnchorAtStart >= 0)
        mStudy.dates[0] = DateAt(vexil::ChartCycleAnchor(mAnchorAtStart, bar, mStartBar, SeriesCount()));
}
