#include "charts/ui/CChartPaneBodyClickView.h"

#include "ui/BCarbonEvent.h"

using namespace vexil;

ControlPartCode CChartPaneBodyClickView::HitTest(HIPoint point)
{
    return point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight() ? 1 : 0;
}

OSStatus CChartPaneBodyClickView::SetCursor(BCarbonEvent, Point point, uint32_t modifiers)
{
    BCarbonEvent event(kEventClassCRVN, kEventPaneCursor);
    event.SetControlRefParam(FourCharCode("----"), GetView());
    event.SetHIPointParam(kPaneCursorPoint, HIPoint{float(point.h), float(point.v)});
    event.SetUInt32Param(kPaneCursorModifiers, modifiers);
    if (GetReportTarget() != nullptr)
        event.SendToTarget(GetReportTarget());
    return 0;
}
