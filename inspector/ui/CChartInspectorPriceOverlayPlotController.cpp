#include "inspector/ui/CChartInspectorPriceOverlayPlotController.h"

#include "charts/LineStyleMenus.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorFieldFormats.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuoteMenus.h"

namespace {

constexpr int32_t kTicker = 2791;
constexpr int32_t kBaseDate = 2782;
constexpr int32_t kLineStyle = 2420;
constexpr int32_t kBarShift = 2810;
constexpr int32_t kValueShift = 2860;
constexpr int32_t kMaxDate = 10;

enum : int32_t
{
    kSecTypeParam = 0,
    kNormalizationParam = 1,
    kStyleParam = 2,
    kPatternParam = 3,
    kPriceFieldParam = 4,
};
enum : int32_t
{
    kBarColor = 0,
    kMarkedColor = 1,
    kTickColor = 2,
};
enum : int32_t
{
    kTickColorFlag = 0,
    kOpenTickFlag = 1,
};
// The style radio buttons.
constexpr int32_t kBarsButton = 1;
constexpr int32_t kLineButton = 2;

} // namespace

CChartInspectorPriceOverlayPlotController::CChartInspectorPriceOverlayPlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorPlotController(window, std::move(spec))
{
    SetData(data);
}

bool CChartInspectorPriceOverlayPlotController::ShowsBars() const
{
    return spec->calcParams.longs.items[kStyleParam] == CPriceOverlayIndicatorSpec::kDrawBars;
}

void CChartInspectorPriceOverlayPlotController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    ticker.AttachByID(kTicker, w);
    secType.AttachByID(2792, w);
    baseDate.AttachByID(kBaseDate, w);
    normalization.AttachByID(2781, w);
    style.AttachByID(2700, w);
    barsGroup.AttachByID(2090, w);
    barColor.AttachByID(2010, w);
    markedColor.AttachByID(2110, w);
    barPattern.AttachByID(2120, w);
    openTick.AttachByID(2200, w);
    tickColorShown.AttachByID(2300, w);
    tickColor.AttachByID(2310, w);
    lineGroup.AttachByID(2490, w);
    lineColor.AttachByID(2410, w);
    lineStyle.AttachByID(kLineStyle, w);
    priceField.AttachByID(2510, w);
    barShift.AttachByID(kBarShift, w);
    valueShift.AttachByID(kValueShift, w);
    shiftUnit.AttachByID(2870, w);
}

void CChartInspectorPriceOverlayPlotController::SetWidgets()
{
    // Tickers are kept in capitals, as the database lists them.
    ticker.SetUp(UppercaseUniChar, vexil::kMaxTickerLength, false, false);
    InstallMenu(secType, BuildSecTypeMenu(false, false, false, false, 0));
    baseDate.SetUp(FilterDateChars, kMaxDate, false, false);
    InstallMenu(normalization, BuildNormalizationMenu());
    vexil::InstallPaneMenu(barPattern);
    InstallMenu(priceField, BuildPriceFieldMenu(true, false));
    barShift.SetUp(FilterSignedDigits, 5, false, false);
    valueShift.SetUp(FilterNumberChars, 30, false, false);
    InstallMenu(shiftUnit, *::BuildChangeUnitMenu());
}

void CChartInspectorPriceOverlayPlotController::UpdateWidgets()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    const BVector<int32_t>& longs = spec->calcParams.longs;
    ticker.SetTextRaw(spec->calcParams.texts.items[0]);
    secType.SetSelectedItem(uint16_t(longs.items[kSecTypeParam]));
    baseDate.SetTextRaw(vexil::FormatFieldDate(spec->calcParams.dates.items[0]));
    normalization.SetSelectedItem(uint16_t(longs.items[kNormalizationParam]));
    const bool bars = ShowsBars();
    style.SetMinimum(1);
    style.SetValue(bars ? kBarsButton : kLineButton, true);
    // The hidden group keeps what it showed last; it is neither filled nor read.
    lineGroup.SetVisible(!bars, true);
    barsGroup.SetVisible(bars, true);
    if (bars) {
        const BVector<CChartDualRGBARec>& colors = spec->colors;
        ShowColor(barColor, colors.items[kBarColor].GetColorForBackground(background, false));
        ShowColor(markedColor, colors.items[kMarkedColor].GetColorForBackground(background, false));
        barPattern.SetSelectedItem(uint16_t(longs.items[kPatternParam] + 1));
        openTick.SetValue(spec->displayParams.flags.items[kOpenTickFlag] != 0, true);
        tickColorShown.SetValue(spec->displayParams.flags.items[kTickColorFlag] != 0, true);
        ShowColor(tickColor, colors.items[kTickColor].GetColorForBackground(background, false));
        return;
    }
    const CIndicatorShiftRec& shift = spec->shifts.items[0];
    ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(background, false));
    priceField.SetSelectedItem(uint16_t(PriceFieldToMenuItem(longs.items[kPriceFieldParam], true)));
    barShift.SetTextRaw(BCFString::FromInteger(shift.barShift));
    valueShift.SetTextRaw(vexil::FormatPlainPrice(shift.valueShift, true));
    shiftUnit.SetSelectedItem(uint16_t(shift.valueUnit));
}

void CChartInspectorPriceOverlayPlotController::PullState()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    BVector<int32_t>& longs = spec->calcParams.longs;
    const bool barsShown = ShowsBars();
    spec->calcParams.texts.items[0] = ticker.GetText();
    longs.items[kSecTypeParam] = secType.GetValue();
    spec->calcParams.dates.items[0] = StringToDate(baseDate.GetText());
    longs.items[kNormalizationParam] = normalization.GetValue();
    longs.items[kStyleParam] =
        style.GetValue() == kBarsButton ? CPriceOverlayIndicatorSpec::kDrawBars : CPriceOverlayIndicatorSpec::kDrawLine;
    if (barsShown) {
        BVector<CChartDualRGBARec>& colors = spec->colors;
        colors.items[kBarColor].SetColorForBackground(ReadColor(barColor), background);
        colors.items[kMarkedColor].SetColorForBackground(ReadColor(markedColor), background);
        longs.items[kPatternParam] = barPattern.GetValue() - 1;
        spec->displayParams.flags.items[kOpenTickFlag] = openTick.GetValue() == 1 ? 1 : 0;
        spec->displayParams.flags.items[kTickColorFlag] = tickColorShown.GetValue() == 1 ? 1 : 0;
        colors.items[kTickColor].SetColorForBackground(ReadColor(tickColor), background);
        return;
    }
    CIndicatorShiftRec& shift = spec->shifts.items[0];
    StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), background);
    longs.items[kPriceFieldParam] = MenuItemToPriceField(priceField.GetValue(), true);
    shift.barShift = barShift.GetText().GetIntValue();
    shift.valueShift = BPrice::Parse(valueShift.GetText());
    shift.valueUnit = shiftUnit.GetValue();
}

OSStatus CChartInspectorPriceOverlayPlotController::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (ControlID(control) != kLineStyle)
        return vexil::kEventNotHandledErr;
    return PopupStyleAndSend(spec->lines.items[0], control, true);
}

OSStatus CChartInspectorPriceOverlayPlotController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    switch (ControlID(control)) {
    case kTicker:
    case kBaseDate:
    case kBarShift:
    case kValueShift:
    case kLineStyle:
        return 0;
    default:
        PullState();
        Send();
        return 0;
    }
}

OSStatus CChartInspectorPriceOverlayPlotController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    const CIndicatorShiftRec& shift = spec->shifts.items[0];
    bool changed = false;
    switch (ControlID(control)) {
    case kTicker: {
        const BCFString typed = ticker.GetText();
        if (typed.IsEqual(spec->calcParams.texts.items[0], false))
            break;
        // The text only names the ticker to look up; it never becomes a path here.
        CTickerID lookup;
        lookup.SetTickerBytes(MakeTickerSymbol(typed));
        if (const int16_t type = CVadovuRurozeDB::GetVadovuRurozeDB().FindSecTypeOfTicker(lookup); type != 0)
            secType.SetSelectedItem(uint16_t(type));
        changed = true;
        break;
    }
    case kBaseDate:
        changed = StringToDate(baseDate.GetText()) != spec->calcParams.dates.items[0];
        break;
    case kBarShift:
        changed = barShift.GetText().GetIntValue() != shift.barShift;
        break;
    case kValueShift:
        changed = BPrice::Parse(valueShift.GetText()) != shift.valueShift;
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
