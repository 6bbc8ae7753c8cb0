#include "inspector/ui/CChartInspectorStochasticsPlotController.h"

#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorFieldFormats.h"

#include <array>

namespace {

constexpr int32_t kKLength = 2010;
constexpr int32_t kKSlowing = 2110;
constexpr int32_t kDLength = 2210;
constexpr int32_t kKStyle = 2030;
constexpr int32_t kDStyle = 2230;
constexpr int32_t kRefValue = 2710;
constexpr int32_t kRefStyle = 2730;

enum : int32_t
{
    kDTypeParam = 3,
    kDisplayParam = 4,
};
// From this display on the plot is the oscillator, which has no reference value.
constexpr int32_t kOscillatorDisplay = 4;

} // namespace

CChartInspectorStochasticsPlotController::CChartInspectorStochasticsPlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorPlotController(window, std::move(spec))
{
    SetData(data);
}

BCFString CChartInspectorStochasticsPlotController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Stochastics Plot");
}

void CChartInspectorStochasticsPlotController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    kLength.AttachByID(kKLength, w);
    kSlowing.AttachByID(kKSlowing, w);
    kColor.AttachByID(2020, w);
    kStyle.AttachByID(kKStyle, w);
    dLength.AttachByID(kDLength, w);
    dColor.AttachByID(2220, w);
    dStyle.AttachByID(kDStyle, w);
    dType.AttachByID(2410, w);
    display.AttachByID(2510, w);
    refShown.AttachByID(2700, w);
    refValue.AttachByID(kRefValue, w);
    refColor.AttachByID(2720, w);
    refStyle.AttachByID(kRefStyle, w);
}

void CChartInspectorStochasticsPlotController::SetWidgets()
{
    for (BEditText* field : {&kLength, &kSlowing, &dLength})
        field->SetUp(FilterDigits, 5, false, false);
    InstallMenu(dType, BuildMATypeMenu());
    vexil::InstallPaneMenu(display);
    refValue.SetUp(FilterNumberChars, 30, false, false);
}

void CChartInspectorStochasticsPlotController::UpdateWidgets()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    const BVector<int32_t>& longs = spec->calcParams.longs;
    const std::array<BEditText*, 3> lengths{&kLength, &kSlowing, &dLength};
    for (size_t i = 0; i < lengths.size(); ++i)
        lengths[i]->SetTextRaw(BCFString::FromInteger(longs.items[i]));
    ShowColor(kColor, spec->lines.items[0].line.colors.GetColorForBackground(background, false));
    ShowColor(dColor, spec->lines.items[1].line.colors.GetColorForBackground(background, false));
    dType.SetSelectedItem(uint16_t(longs.items[kDTypeParam]));
    display.SetSelectedItem(uint16_t(longs.items[kDisplayParam]));
    const CIndicatorHorzLinesRec& ref = spec->horzLines.items[0];
    refShown.SetValue(ref.shown != 0, true);
    // The oscillator shows 0 without touching the stored value, which comes back
    // with the other displays.
    const bool applies = longs.items[kDisplayParam] < kOscillatorDisplay;
    refValue.SetTextRaw(vexil::FormatPlainPrice(applies ? ref.level : BPrice(), true));
    refValue.SetActive(applies);
    ShowColor(refColor, ref.line.line.colors.GetColorForBackground(background, false));
}

void CChartInspectorStochasticsPlotController::PullState()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    BVector<int32_t>& longs = spec->calcParams.longs;
    const int32_t oldDisplay = longs.items[kDisplayParam];
    const std::array<BEditText*, 3> lengths{&kLength, &kSlowing, &dLength};
    for (size_t i = 0; i < lengths.size(); ++i)
        longs.items[i] = lengths[i]->GetText().GetIntValue();
    StoreDualLineColors(spec->lines.items[0], ReadColor(kColor), background);
    StoreDualLineColors(spec->lines.items[1], ReadColor(dColor), background);
    longs.items[kDTypeParam] = dType.GetValue();
    longs.items[kDisplayParam] = display.GetValue();
    CIndicatorHorzLinesRec& ref = spec->horzLines.items[0];
    ref.shown = refShown.GetValue() == 1 ? 1 : 0;
    // The field showed 0 in place of the value while the oscillator was shown.
    if (oldDisplay < kOscillatorDisplay)
        ref.level = BPrice::Parse(refValue.GetText());
    StoreDualLineColors(ref.line, ReadColor(refColor), background);
}

OSStatus CChartInspectorStochasticsPlotController::DoControlClick(BCarbonEvent, ControlRef control)
{
    switch (ControlID(control)) {
    case kKStyle:
        return PopupStyleAndSend(spec->lines.items[0], control, true);
    case kDStyle:
        return PopupStyleAndSend(spec->lines.items[1], control, true);
    case kRefStyle:
        return PopupStyleAndSend(spec->horzLines.items[0].line, control, false);
    default:
        return vexil::kEventNotHandledErr;
    }
}

OSStatus CChartInspectorStochasticsPlotController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    switch (ControlID(control)) {
    case kKLength:
    case kKSlowing:
    case kDLength:
    case kRefValue:
    case kKStyle:
    case kDStyle:
    case kRefStyle:
        return 0;
    default:
        PullState();
        Send();
        return 0;
    }
}

OSStatus CChartInspectorStochasticsPlotController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    const BVector<int32_t>& longs = spec->calcParams.longs;
    bool changed = false;
    switch (ControlID(control)) {
    case kKLength:
        changed = kLength.GetText().GetIntValue() != longs.items[0];
        break;
    case kKSlowing:
        changed = kSlowing.GetText().GetIntValue() != longs.items[1];
        break;
    case kDLength:
        changed = dLength.GetText().GetIntValue() != longs.items[2];
        break;
    case kRefValue:
        changed = BPrice::Parse(refValue.GetText()) != spec->horzLines.items[0].level;
        break;
    default:
        break;
    }
    if (changed) {
        PullState();
        Send();
    }
    return vexil::kEventNotHandledErr;
}
