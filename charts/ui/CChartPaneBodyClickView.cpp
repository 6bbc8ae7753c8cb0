/*
 * Reports each point inside its bounds as part 1 and forwards cursor requests as an event to its
 * report target.
 */
#include "charts/ui/CChartPaneBodyClickView.h"

#include "ui/BCarbonEvent.h"

ControlPartCode CChartPaneBodyClickView::HitTest(HIPoint point)
{
    // The far edges are outside: with a width of 100, x 99 hits and x 100 misses.
    return point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight() ? 1 : 0;
}

OSStatus CChartPaneBodyClickView::SetCursor(BCarbonEvent, Point point, uint32_t modifiers)
{
    BCarbonEvent event(kEventClassCRVN, vexil::kEventPaneCursor);
    event.SetControlRefParam(FourCharCode("----"), GetView());
    event.SetHIPointParam(vexil::kPaneCursorPoint, HIPoint{float(point.h), float(point.v)});
    event.SetUInt32Param(vexil::kPaneCursorModifiers, modifiers);
    if (GetReportTarget() != nullptr)
        event.SendToTarget(GetReportTarget());
    return 0;
}
