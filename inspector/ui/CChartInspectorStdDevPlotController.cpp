#include "inspector/ui/CChartInspectorStdDevPlotController.h"

#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorFieldFormats.h"

namespace {

constexpr int32_t kPeriod = 2010;
constexpr int32_t kMultiplier = 2210;
constexpr int32_t kLineStyle = 2030;

enum : int32_t
{
    kPeriodParam = 0,
    kPriceFieldParam = 1,
};

} // namespace

CChartInspectorStdDevPlotController::CChartInspectorStdDevPlotController(CChartInspectorWindow* window,
                                                                         std::shared_ptr<CIndicatorSpec> spec,
                                                                         void* data)
    : CChartInspectorPlotController(window, std::move(spec))
{
    SetData(data);
}

void CChartInspectorStdDevPlotController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    period.AttachByID(kPeriod, w);
    multiplier.AttachByID(kMultiplier, w);
    lineColor.AttachByID(2020, w);
    lineStyle.AttachByID(kLineStyle, w);
    priceField.AttachByID(2110, w);
    average.Define(w);
}

void CChartInspectorStdDevPlotController::SetWidgets()
{
    period.SetUp(FilterDigits, 5, false, false);
    multiplier.SetUp(FilterUnsignedNumberChars, 30, false, false);
    InstallMenu(priceField, BuildPriceFieldMenu(false, true));
    average.SetUp();
}

void CChartInspectorStdDevPlotController::UpdateWidgets()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    const BVector<int32_t>& longs = spec->calcParams.longs;
    period.SetTextRaw(BCFString::FromInteger(longs.items[kPeriodParam]));
    multiplier.SetTextRaw(vexil::FormatPlainPrice(spec->calcParams.prices.items[0], true));
    ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(background, false));
    priceField.SetSelectedItem(uint16_t(longs.items[kPriceFieldParam]));
    average.Update(*spec, background);
}

void CChartInspectorStdDevPlotController::PullState()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    BVector<int32_t>& longs = spec->calcParams.longs;
    longs.items[kPeriodParam] = period.GetText().GetIntValue();
    spec->calcParams.prices.items[0] = StringToPrice(multiplier.GetText());
    StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), background);
    longs.items[kPriceFieldParam] = priceField.GetValue();
    average.Pull(*spec, background);
}

OSStatus CChartInspectorStdDevPlotController::DoControlClick(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    if (id == kLineStyle)
        return PopupStyleAndSend(spec->lines.items[0], control, true);
    if (id == InspectorMAGroup::kStyle)
        return PopupStyleAndSend(spec->lines.items[1], control, true);
    return vexil::kEventNotHandledErr;
}

OSStatus CChartInspectorStdDevPlotController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    if (id == kPeriod || id == kMultiplier || id == InspectorMAGroup::kLength || id == kLineStyle ||
        id == InspectorMAGroup::kStyle)
        return 0;
    PullState();
    Send();
    return 0;
}

OSStatus CChartInspectorStdDevPlotController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    const int32_t id = ControlID(control);
    bool changed = false;
    if (id == kPeriod)
        changed = period.GetText().GetIntValue() != spec->calcParams.longs.items[kPeriodParam];
    else if (id == kMultiplier)
        changed = StringToPrice(multiplier.GetText()) != spec->calcParams.prices.items[0];
    else if (id == InspectorMAGroup::kLength)
        changed = average.LengthChanged(*spec);
    if (changed) {
        PullState();
        Send();
    }
    return vexil::kEventNotHandledErr;
}
