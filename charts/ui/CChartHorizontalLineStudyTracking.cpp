/*
 * Sets a horizontal line's single price to the snapped value under the mouse at every step, so it
 * needs no state from the start of the drag.
 */
#include "charts/ui/CChartHorizontalLineStudyTracking.h"

#include "charts/CLineStudy.h"

CChartHorizontalLineStudyTracking::CChartHorizontalLineStudyTracking(CChartView& view, int32_t pane,
                                                                     CChartOverlay& overlay, const BCFString& name,
                                                                     CLineStudy& study, const bool* moved,
                                                                     uint32_t modifiers)
    : CChartLineStudyTracking(view, pane, overlay, vexil::ChartDragKind::Horizontal, study, moved,
                              nullptr, modifiers, name)
{
}

void CChartHorizontalLineStudyTracking::UpdateAnchors(int32_t, bool)
{
    // A new line may have no price yet; existing entries beyond the first are kept.
    mStudy.prices.resize(std::max(mStudy.prices.size(), int32_t(1)));
    mStudy.prices[0] = SnappedPrice();
}
