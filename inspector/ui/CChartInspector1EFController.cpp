/*
 * Edits one period and one line colour held in spec: UpdateWidgets puts them into the controls,
 * PullState reads both back and Send passes the result on. The three control events split the
 * work. A colour hit commits at once, the style menu is run by the click handler, and the period
 * waits for a focus change.
 */
#include "inspector/ui/CChartInspector1EFController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"

namespace {

constexpr int32_t kPeriod = 2010;
constexpr int32_t kLineStyle = 2030;

} // namespace

CChartInspector1EFController::CChartInspector1EFController(CChartInspectorWindow* window,
                                                           std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorPlotController(window, std::move(spec))
{
    SetData(data);
}

CChartInspector1EFController::~CChartInspector1EFController() = default;

void CChartInspector1EFController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    title.AttachByID(2199, w);
    period.AttachByID(kPeriod, w);
    lineColor.AttachByID(2020, w);
    lineStyle.AttachByID(kLineStyle, w);
}

void CChartInspector1EFController::SetWidgets()
{
    title.SetText(WithIndicatorName("xx Parameters:"));
    period.SetUp(FilterDigits, 5, false, false);
}

void CChartInspector1EFController::UpdateWidgets()
{
    period.SetText(BCFString::FromInteger(spec->calcParams.longs.items[0]), true);
    ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(window->GetBackgroundColor(), false));
}

void CChartInspector1EFController::PullState()
{
    // Colour and period are read together, so digits typed but not yet left go out with a colour
    // change.
    spec->calcParams.longs.items[0] = period.GetText().GetIntValue();
    StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), window->GetBackgroundColor());
}

OSStatus CChartInspector1EFController::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (ControlID(control) != kLineStyle)
        return vexil::kEventNotHandledErr;
    return PopupStyleAndSend(spec->lines.items[0], control, true);
}

OSStatus CChartInspector1EFController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    // The period is left to the focus handler, and the style has already been dealt with on the
    // click.
    if (id == kPeriod || id == kLineStyle)
        return 0;
    PullState();
    Send();
    return 0;
}

OSStatus CChartInspector1EFController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    // The comparison stops a resend: with 14 stored and 20 typed, leaving the field sends once,
    // and spec then holds 20 as well. The event is reported as not handled either way.
    if (ControlID(control) == kPeriod && period.GetText().GetIntValue() != spec->calcParams.longs.items[0]) {
        PullState();
        Send();
    }
    return vexil::kEventNotHandledErr;
}
