/*
 * Decides when two pane records mean the same pane, and orders records, both by the reference
 * values of their frame views.
 */
#include "charts/ui/CChartPaneViewsRec.h"

#include "charts/ui/CChartPaneRectView.h"

namespace {

uint32_t FrameRefValue(const CChartPaneViewsRec& rec)
{
    // A record without a frame sorts as 0.
    return rec.paneFrame ? rec.paneFrame->GetRefValue() : 0;
}

} // namespace

bool CChartPaneViewsRec::IsEqual(const CChartPaneViewsRec& stored, const CChartPaneViewsRec& wanted)
{
    if (!stored.paneFrame || !wanted.paneFrame)
        return false;
    return stored.paneFrame->GetRefValue() == wanted.paneFrame->GetRefValue();
}

bool vexil::VectorTraits<CChartPaneViewsRec>::Less(const CChartPaneViewsRec& a, const CChartPaneViewsRec& b)
{
    return FrameRefValue(a) < FrameRefValue(b);
}
