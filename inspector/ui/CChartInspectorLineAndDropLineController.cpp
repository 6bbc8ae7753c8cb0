#include "inspector/ui/CChartInspectorLineAndDropLineController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"

namespace {

constexpr int32_t kDropLineStyle = 2020;

} // namespace

CChartInspectorLineAndDropLineController::CChartInspectorLineAndDropLineController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorPlotController(window, std::move(spec))
{
    SetData(data);
}

void CChartInspectorLineAndDropLineController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    title.AttachByID(2199, w);
    lineColor.AttachByID(2010, w);
    lineStyle.AttachByID(kDropLineStyle, w);
}

void CChartInspectorLineAndDropLineController::SetWidgets()
{
    BCFStringMut text(LocalizedString("Charts", "xx Display:"));
    title.SetText(text.Replace(BCFString("xx"), spec->GetName(false)));
}

void CChartInspectorLineAndDropLineController::UpdateWidgets()
{
    // The line holds its colour per background, so the button must be given the one that applies
    // to the window's present background.
    ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(window->GetBackgroundColor(), false));
}

OSStatus CChartInspectorLineAndDropLineController::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (ControlID(control) != kDropLineStyle)
        return vexil::kEventNotHandledErr;
    return PopupStyleAndSend(spec->lines.items[0], control, true);
}

OSStatus CChartInspectorLineAndDropLineController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    // The click handler has already dealt with the style button; returning 0 here keeps its hit
    // from storing and sending the colour as well.
    if (ControlID(control) == kDropLineStyle)
        return 0;
    StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), window->GetBackgroundColor());
    Send();
    return 0;
}
