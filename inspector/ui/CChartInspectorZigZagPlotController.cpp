#include "inspector/ui/CChartInspectorZigZagPlotController.h"

#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorFieldFormats.h"

namespace {

constexpr int32_t kAmount = 2010;
constexpr int32_t kLineStyle = 2030;

enum : int32_t
{
    kUnitParam = 0,
    kHighLowParam = 1,
};

} // namespace

CChartInspectorZigZagPlotController::CChartInspectorZigZagPlotController(CChartInspectorWindow* window,
                                                                         std::shared_ptr<CIndicatorSpec> spec,
                                                                         void* data)
    : CChartInspectorPlotController(window, std::move(spec))
{
    SetData(data);
}

void CChartInspectorZigZagPlotController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    amount.AttachByID(kAmount, w);
    lineColor.AttachByID(2020, w);
    lineStyle.AttachByID(kLineStyle, w);
    unit.AttachByID(2210, w);
    highLowMode.AttachByID(2110, w);
}

void CChartInspectorZigZagPlotController::SetWidgets()
{
    amount.SetUp(FilterUnsignedNumberChars, 30, false, false);
    InstallMenu(unit, vexil::BuildChangeUnitMenu());
    InstallMenu(highLowMode, BuildHighLowModeMenu());
}

void CChartInspectorZigZagPlotController::UpdateWidgets()
{
    amount.SetTextRaw(vexil::FormatPlainPrice(spec->calcParams.prices.items[0], true));
    ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(window->GetBackgroundColor(), false));
    unit.SetSelectedItem(uint16_t(spec->calcParams.longs.items[kUnitParam]));
    highLowMode.SetSelectedItem(uint16_t(spec->calcParams.longs.items[kHighLowParam]));
}

void CChartInspectorZigZagPlotController::PullState()
{
    spec->calcParams.prices.items[0] = StringToPrice(amount.GetText());
    StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), window->GetBackgroundColor());
    spec->calcParams.longs.items[kUnitParam] = unit.GetValue();
    spec->calcParams.longs.items[kHighLowParam] = highLowMode.GetValue();
}

OSStatus CChartInspectorZigZagPlotController::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (ControlID(control) != kLineStyle)
        return vexil::kEventNotHandledErr;
    return PopupStyleAndSend(spec->lines.items[0], control, true);
}

OSStatus CChartInspectorZigZagPlotController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    if (id == kAmount || id == kLineStyle)
        return 0;
    PullState();
    Send();
    return 0;
}

OSStatus CChartInspectorZigZagPlotController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    if (ControlID(control) == kAmount && StringToPrice(amount.GetText()) != spec->calcParams.prices.items[0]) {
        PullState();
        Send();
    }
    return vexil::kEventNotHandledErr;
}
