/*
 * Follows a border drag: each step works out the pane's height from its height at the start and
 * the current vertical travel, then stores new pane sizes in the chart and has the view lay itself
 * out again.
 */
#include "charts/ui/CChartYASliderTracking.h"

#include "charts/ChartTrackingSteps.h"
#include "charts/ui/CChartView.h"

CChartYASliderTracking::CChartYASliderTracking(CChartView& view, int32_t pane, const BVector<CChartPaneSizeRec>& saved,
                                               float height, float top)
    : mView(view), mChartWidget(view.GetView()), mPane(pane), mSaved(saved), mHeight(height), mTop(top)
{
}

void CChartYASliderTracking::TrackStep(bool)
{
    if (mChartWidget == nullptr || mDelta.y == mPreviousDelta.y || !mView.IsValidPaneIndex(mPane))
        return;
    const float area = mView.GetPlotAreaRect().size.height;
    const float h = vexil::ChartSliderPaneHeight(mHeight, mDelta.y, area, mTop);
    // An unchanged height ends the step before any sizes are stored.
    if (h == float(mView.GetPaneViews().items[size_t(mPane)].height))
        return;
    BVector<CChartPaneSizeRec> current;
    mView.GetChart().GetPaneSizes(current);
    mView.GetChart().SetPaneSizes(vexil::ChartSliderPaneSizes(mSaved, current, mPane, h, area));
    mView.RelayoutAfterPaneSizes();
}
