/*
 * Edits the specification of a market-breadth indicator through one pane whose optional parts are
 * chosen by the argument record. The second calculation long is either a second period or a mode
 * picked from a menu, depending on those arguments. UpdateWidgets fills the controls from the
 * specification, and PullState gathers them all back before Send. Menus, the switch and the colour
 * buttons commit on a hit, text fields on a focus change that finds a different value, and the two
 * style buttons through their own menu on the click.
 */
#include "inspector/ui/CChartInspectorMktDataController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "indicators/CAdvanceDeclineLineIndicatorSpec.h"
#include "indicators/CUpDownVolumeIndicatorSpec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"

namespace {

constexpr int32_t kPeriod1 = 2010;
constexpr int32_t kPeriod2 = 2210;
constexpr int32_t kMarket = 2110;
constexpr int32_t kMktDataLineStyle = 2030;
constexpr int32_t kMaxMarket = 10;

} // namespace

CChartInspectorMktDataController::CChartInspectorMktDataController(CChartInspectorWindow* window,
                                                                   std::shared_ptr<CIndicatorSpec> spec, void* data,
                                                                   MktDataPaneArgs args)
    : CChartInspectorPlotController(window, std::move(spec)), args(std::move(args))
{
    SetData(data);
}

void CChartInspectorMktDataController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    paramsTitle.AttachByID(2199, w);
    displayTitle.AttachByID(2198, w);
    period1.AttachByID(kPeriod1, w);
    if (args.hasPeriod2)
        period2.AttachByID(kPeriod2, w);
    market.AttachByID(kMarket, w);
    seriesLabel.AttachByID(2120, w);
    if (args.hasModeMenu)
        mode.AttachByID(2220, w);
    lineColor.AttachByID(2020, w);
    lineStyle.AttachByID(kMktDataLineStyle, w);
    average.Define(w);
    byteParam.AttachByID(2310, w);
}

void CChartInspectorMktDataController::SetWidgets()
{
    paramsTitle.SetText(WithIndicatorName("xx Parameters:"));
    displayTitle.SetText(WithIndicatorName("xx Display:"));
    seriesLabel.SetText(args.seriesLabel);
    // Just the caption depends on the kind: the box reads and writes flag 0 either way, and
    // otherwise keeps the caption it came with.
    if (args.byteBoxIsInvert)
        byteParam.SetTitle(LocalizedString("Indicators", "Invert Plot"));
    average.SetUp();
    // Market names are kept in capitals, as the breadth series are named.
    market.SetUp(UppercaseUniChar, kMaxMarket, false, false);
    period1.SetUp(FilterDigits, 5, false, false);
    if (args.hasPeriod2)
        period2.SetUp(FilterDigits, 5, false, false);
    // Installed here because UpdateWidgets later selects an item by number, which needs the menu's
    // items to exist.
    if (args.hasModeMenu) {
        InstallMenu(mode, args.modeMenuIsADLine ? BuildADLineModeMenu() : BuildUpDownModeMenu());
    }
}

// The specification must hold at least one long, text, flag and line, and a second long whenever
// the pane has a second period or a mode menu.
void CChartInspectorMktDataController::UpdateWidgets()
{
    const BVector<int32_t>& longs = spec->calcParams.longs;
    const BRGBAColorRec& background = window->GetBackgroundColor();
    period1.SetText(BCFString::FromInteger(longs.items[0]), true);
    if (args.hasPeriod2)
        period2.SetText(BCFString::FromInteger(longs.items[1]), true);
    ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(background, false));
    market.SetText(spec->calcParams.texts.items[0], true);
    average.Update(*spec, background);
    byteParam.SetValue(spec->calcParams.flags.items[0] != 0, true);
    // The stored mode is itself the item number, with no translation in either direction. It has
    // to fit in 16 bits: 65537 would be cut to item 1.
    if (args.hasModeMenu)
        mode.SetSelectedItem(uint16_t(longs.items[1]));
}

// Takes over every control at once, so a field still being typed in is stored along with the
// control that caused the commit.
void CChartInspectorMktDataController::PullState()
{
    BVector<int32_t>& longs = spec->calcParams.longs;
    const BRGBAColorRec& background = window->GetBackgroundColor();
    longs.items[0] = period1.GetText().GetIntValue();
    if (args.hasPeriod2)
        longs.items[1] = period2.GetText().GetIntValue();
    StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), background);
    spec->calcParams.texts.items[0] = market.GetText();
    average.Pull(*spec, background);
    spec->calcParams.flags.items[0] = byteParam.GetValue() == 1 ? 1 : 0;
    // Shares long 1 with the second period and is written later, so if both arguments were set the
    // menu's value would win.
    if (args.hasModeMenu)
        longs.items[1] = uint16_t(mode.GetValue());
}

OSStatus CChartInspectorMktDataController::DoControlClick(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    if (id == kMktDataLineStyle)
        return PopupStyleAndSend(spec->lines.items[0], control, true);
    if (id == InspectorMAGroup::kStyle)
        return PopupStyleAndSend(spec->lines.items[1], control, true);
    return vexil::kEventNotHandledErr;
}

OSStatus CChartInspectorMktDataController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    // The second period is a text field only where the arguments attach it. The mode menu, the
    // switch, the colour button and the average's remaining controls are not listed, so they go on
    // to commit.
    const bool textField = id == kPeriod1 || id == kMarket || (id == kPeriod2 && args.hasPeriod2) ||
                           id == InspectorMAGroup::kLength;
    if (textField || id == kMktDataLineStyle || id == InspectorMAGroup::kStyle)
        return 0;
    PullState();
    Send();
    return 0;
}

// Checks just the field the event concerns against the specification, which still holds the last
// committed values. Leaving a period at its stored 10 sends nothing; changing it to 12 pulls and
// sends the whole pane.
OSStatus CChartInspectorMktDataController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    const int32_t id = ControlID(control);
    const BVector<int32_t>& longs = spec->calcParams.longs;
    bool changed = false;
    if (id == kPeriod1)
        changed = period1.GetText().GetIntValue() != longs.items[0];
    else if (id == kMarket)
        changed = market.GetText() != spec->calcParams.texts.items[0];
    else if (id == kPeriod2 && args.hasPeriod2)
        changed = period2.GetText().GetIntValue() != longs.items[1];
    else if (id == InspectorMAGroup::kLength)
        changed = average.LengthChanged(*spec);
    if (changed) {
        PullState();
        Send();
    }
    // Reported as not handled in both cases, so the text field's usual focus behaviour goes on.
    return vexil::kEventNotHandledErr;
}
