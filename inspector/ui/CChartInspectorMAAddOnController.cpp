/*
 * Drives one configurable indicator pane: the argument record decides which period fields, switch
 * and reference line are attached, and the later steps test the same arguments before they read or
 * fill those controls. Values go from the specification to the controls in UpdateWidgets and come
 * back in one sweep in PullState, followed by Send. Pop-ups, switches and colour buttons commit
 * from the hit handler, text fields from the focus handler once their value differs, and style
 * buttons from the click handler.
 */
#include "inspector/ui/CChartInspectorMAAddOnController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"

namespace {

constexpr int32_t kParam1 = 2010;
constexpr int32_t kParam2 = 2210;
constexpr int32_t kAddOnLineStyle = 2030;
constexpr int32_t kMALength = InspectorMAGroup::kLength;
constexpr int32_t kMAStyle = InspectorMAGroup::kStyle;
constexpr int32_t kRefLevel = 2710;
constexpr int32_t kRefStyle = 2730;
// Trailing zeros and a bare decimal point dropped.
constexpr int16_t kAddOnPlainDecimals = 99;

// Positions of the two periods in the specification's calculation longs.
enum : int32_t
{
    kP0 = 0,
    kP1 = 1,
};

} // namespace

CChartInspectorMAAddOnController::CChartInspectorMAAddOnController(CChartInspectorWindow* window,
                                                                   std::shared_ptr<CIndicatorSpec> spec, void* data,
                                                                   MAAddOnPaneArgs args)
    : CChartInspectorPlotController(window, std::move(spec)), args(std::move(args))
{
    SetData(data);
}

CChartInspectorMAAddOnController::~CChartInspectorMAAddOnController() = default;

// Tells which controls wait for a focus change before they commit. A period or the reference level
// counts only if the arguments give the pane that field; the average's length always counts.
bool CChartInspectorMAAddOnController::IsTextField(int32_t id) const
{
    return (id == kParam1 && args.paramCount > 0) || (id == kParam2 && args.paramCount == 2) || id == kMALength ||
           (id == kRefLevel && args.hasRefLine);
}

void CChartInspectorMAAddOnController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    paramsTitle.AttachByID(2199, w);
    displayTitle.AttachByID(2198, w);
    if (args.paramCount > 0) {
        param1.AttachByID(kParam1, w);
        if (args.paramCount == 2)
            param2.AttachByID(kParam2, w);
        param1Label.AttachByID(2000, w);
        if (args.paramCount == 2)
            param2Label.AttachByID(2200, w);
    }
    lineColor.AttachByID(2020, w);
    lineStyle.AttachByID(kAddOnLineStyle, w);
    average.Define(w);
    if (args.hasByteParamBox)
        byteParam.AttachByID(2310, w);
    if (args.hasRefLine) {
        refShown.AttachByID(2700, w);
        refLevel.AttachByID(kRefLevel, w);
        refColor.AttachByID(2720, w);
        refStyle.AttachByID(kRefStyle, w);
    }
}

void CChartInspectorMAAddOnController::SetWidgets()
{
    // A pane with no periods leaves the parameters title at the text it came with.
    if (args.paramCount > 0)
        paramsTitle.SetText(WithIndicatorName("xx Parameters:"));
    displayTitle.SetText(WithIndicatorName("xx Display:"));
    average.SetUp();
    if (args.paramCount > 0) {
        param1.SetUp(FilterDigits, 5, false, false);
        if (args.paramLabel1.IsNotEmpty())
            param1Label.SetText(args.paramLabel1);
    }
    if (args.paramCount == 2) {
        param2.SetUp(FilterDigits, 5, false, false);
        if (args.paramLabel2.IsNotEmpty())
            param2Label.SetText(args.paramLabel2);
    }
    if (args.hasRefLine)
        refLevel.SetUp(FilterNumberChars, 30, false, false);
}

void CChartInspectorMAAddOnController::UpdateWidgets()
{
    const BVector<int32_t>& longs = spec->calcParams.longs;
    const BRGBAColorRec& background = window->GetBackgroundColor();
    if (args.paramCount > 0)
        param1.SetText(BCFString::FromInteger(longs.items[kP0]), true);
    if (args.paramCount == 2)
        param2.SetText(BCFString::FromInteger(longs.items[kP1]), true);
    ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(background, false));
    average.Update(*spec, background);
    // Any nonzero flag shows as ticked, while PullState writes back just 1 or 0.
    if (args.hasByteParamBox)
        byteParam.SetValue(spec->calcParams.flags.items[0] != 0, true);
    if (args.hasRefLine) {
        const CIndicatorHorzLinesRec& ref = spec->horzLines.items[0];
        refShown.SetValue(ref.shown != 0, true);
        // The oscillator has no level of its own to show.
        const bool oscillator = average.GetShownDisplayType() >= 4;
        // For types 4 and up a default price is shown in an inactive field; the stored level
        // itself is untouched and is shown again at an update with a lower type.
        refLevel.SetText((oscillator ? BPrice() : ref.level).Format(kAddOnPlainDecimals, true, false), true);
        refLevel.SetActive(!oscillator);
        ShowColor(refColor, ref.line.line.colors.GetColorForBackground(background, false));
    }
}

// Copies every attached control into the specification, not just the one that was edited. The
// callers send the result afterwards.
void CChartInspectorMAAddOnController::PullState()
{
    // Read before average.Pull, because the level field has to be judged by the display type it
    // was filled under, not by the one the user has just chosen.
    const int32_t oldDisplayType = average.GetShownDisplayType();
    BVector<int32_t>& longs = spec->calcParams.longs;
    const BRGBAColorRec& background = window->GetBackgroundColor();
    if (args.paramCount > 0)
        longs.items[kP0] = param1.GetText().GetIntValue();
    if (args.paramCount == 2)
        longs.items[kP1] = param2.GetText().GetIntValue();
    StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), background);
    average.Pull(*spec, background);
    if (args.hasByteParamBox)
        spec->calcParams.flags.items[0] = byteParam.GetValue() == 1 ? 1 : 0;
    if (args.hasRefLine) {
        CIndicatorHorzLinesRec& ref = spec->horzLines.items[0];
        ref.shown = refShown.GetValue() == 1 ? 1 : 0;
        if (oldDisplayType <= 3)
            ref.level = BPrice::Parse(refLevel.GetText());
        StoreDualLineColors(ref.line, ReadColor(refColor), background);
    }
}

OSStatus CChartInspectorMAAddOnController::DoControlClick(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    CIndicatorLineRec* line = nullptr;
    bool withAdornment = true;
    if (id == kAddOnLineStyle)
        line = &spec->lines.items[0];
    else if (id == kMAStyle)
        line = &spec->lines.items[1];
    else if (id == kRefStyle && args.hasRefLine) {
        line = &spec->horzLines.items[0].line;
        // Unlike the two plotted lines, the reference line gets its style menu without adornments.
        withAdornment = false;
    }
    // Reached with no line for any control that is not a style button, and for the reference style
    // when the pane has no reference line; the event is then left to other handlers.
    if (line == nullptr)
        return vexil::kEventNotHandledErr;
    return PopupStyleAndSend(*line, control, withAdornment);
}

OSStatus CChartInspectorMAAddOnController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    // Text fields commit on a focus change and style buttons on the click, so their hits end here.
    // Any other control commits the whole pane: typing 20 into a period and then ticking a switch
    // stores both.
    if (IsTextField(id) || id == kAddOnLineStyle || id == kMAStyle || id == kRefStyle)
        return 0;
    PullState();
    Send();
    return 0;
}

// Numbers are compared after parsing, so retyping 14 as 014 sends nothing. The direction of the
// focus change is ignored; what counts is whether the field differs from the specification.
OSStatus CChartInspectorMAAddOnController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    const int32_t id = ControlID(control);
    const BVector<int32_t>& longs = spec->calcParams.longs;
    bool changed = false;
    if (id == kParam1 && args.paramCount > 0)
        changed = param1.GetText().GetIntValue() != longs.items[kP0];
    else if (id == kParam2 && args.paramCount == 2)
        changed = param2.GetText().GetIntValue() != longs.items[kP1];
    else if (id == kMALength)
        changed = average.LengthChanged(*spec);
    else if (id == kRefLevel && args.hasRefLine)
        changed = BPrice::Parse(refLevel.GetText()) != spec->horzLines.items[0].level;
    if (changed) {
        PullState();
        Send();
    }
    // Returned even after a commit, so that the focus event still reaches the control's normal
    // handling.
    return vexil::kEventNotHandledErr;
}
