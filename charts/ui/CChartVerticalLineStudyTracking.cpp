/*
 * Keeps the first date of a vertical line's study in step with the bar that the base class's
 * tracking reports.
 */
#include "charts/ui/CChartVerticalLineStudyTracking.h"

#include "charts/CLineStudy.h"

CChartVerticalLineStudyTracking::CChartVerticalLineStudyTracking(CChartView& view, int32_t pane,
                                                                 CChartOverlay& overlay, const BCFString& name,
                                                                 CLineStudy& study, const bool* moved,
                                                                 uint32_t modifiers)
    : CChartLineStudyTracking(view, pane, overlay, vexil::ChartDragKind::Line, study, moved, nullptr,
                              modifiers, name)
{
}

void CChartVerticalLineStudyTracking::UpdateAnchors(int32_t bar, bool)
{
    // An empty list grows to one entry so that index 0 exists; a longer list keeps its length.
    mStudy.dates.resize(std::max(mStudy.dates.size(), int32_t(1)));
    // bar counts from the first visible bar: 5 with bar 100 first gives the date of bar 105.
    mStudy.dates[0] = DateAt(FirstVisible() + bar);
}
