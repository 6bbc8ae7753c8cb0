#include "inspector/ui/CChartInspectorPerformancePlotController.h"

#include "foundation/BDate.h"
#include "foundation/CharacterFilters.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorFieldFormats.h"

namespace {

constexpr int32_t kBaseDate = 2010;
constexpr int32_t kLineStyle = 2030;
constexpr int32_t kMaxDate = 10;

enum : int32_t
{
    kUnitParam = 0,
};

} // namespace

CChartInspectorPerformancePlotController::CChartInspectorPerformancePlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorPlotController(window, std::move(spec))
{
    SetData(data);
}

void CChartInspectorPerformancePlotController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    baseDate.AttachByID(kBaseDate, w);
    lineColor.AttachByID(2020, w);
    lineStyle.AttachByID(kLineStyle, w);
    unit.AttachByID(2210, w);
    average.Define(w);
}

void CChartInspectorPerformancePlotController::SetWidgets()
{
    baseDate.SetUp(FilterDateChars, kMaxDate, false, false);
    InstallMenu(unit, vexil::BuildChangeUnitMenu());
    average.SetUp();
}

void CChartInspectorPerformancePlotController::UpdateWidgets()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    baseDate.SetTextRaw(vexil::FormatFieldDate(spec->calcParams.dates.items[0]));
    ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(background, false));
    unit.SetSelectedItem(uint16_t(spec->calcParams.longs.items[kUnitParam]));
    average.Update(*spec, background);
}

void CChartInspectorPerformancePlotController::PullState()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    spec->calcParams.dates.items[0] = StringToDate(baseDate.GetText());
    StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), background);
    spec->calcParams.longs.items[kUnitParam] = unit.GetValue();
    average.Pull(*spec, background);
}

OSStatus CChartInspectorPerformancePlotController::DoControlClick(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    if (id == kLineStyle)
        return PopupStyleAndSend(spec->lines.items[0], control, true);
    if (id == InspectorMAGroup::kStyle)
        return PopupStyleAndSend(spec->lines.items[1], control, true);
    return vexil::kEventNotHandledErr;
}

OSStatus CChartInspectorPerformancePlotController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    if (id == kBaseDate || id == InspectorMAGroup::kLength || id == kLineStyle || id == InspectorMAGroup::kStyle)
        return 0;
    PullState();
    Send();
    return 0;
}

OSStatus CChartInspectorPerformancePlotController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    const int32_t id = ControlID(control);
    bool changed = false;
    if (id == kBaseDate)
        changed = StringToDate(baseDate.GetText()) != spec->calcParams.dates.items[0];
    else if (id == InspectorMAGroup::kLength)
        changed = average.LengthChanged(*spec);
    if (changed) {
        PullState();
        Send();
    }
    return vexil::kEventNotHandledErr;
}
