/*
 * Edits a spread plot's ticker, security type, base date, normalization, line and price field by
 * hand-written code instead of a row table. UpdateWidgets copies the specification into the
 * controls and PullState copies all of them back, apart from the line style, which its menu
 * changes directly. Pop-ups and the colour commit on a hit, the style button on a click, and the
 * two text fields on a focus change. DefineWidgets has to run first, then SetWidgets, so that the
 * menus exist before items are selected.
 */
#include "inspector/ui/CChartInspectorSpreadController.h"

#include "foundation/BDate.h"
#include "foundation/BDateLimits.h"
#include "foundation/CharacterFilters.h"
#include "foundation/TypedTextRules.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuoteMenus.h"
#include "ui/DateFieldCheck.h"

namespace {

constexpr int32_t kSpreadTicker = 2791;
constexpr int32_t kBaseDate = 2782;
constexpr int32_t kSpreadLineStyle = 2420;
constexpr int32_t kMaxTicker = 17;
constexpr int32_t kMaxDate = 10;

// Indexes into calcParams.longs. They have to match the order in which the specification stores
// these values.
enum : int32_t
{
    kSecTypeParam = 0,
    kNormalizationParam = 1,
    kPriceFieldParam = 2,
};

} // namespace

CChartInspectorSpreadController::CChartInspectorSpreadController(CChartInspectorWindow* window,
                                                                 std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorPlotController(window, std::move(spec))
{
    SetData(data);
}

void CChartInspectorSpreadController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    sourceTitle.AttachByID(2199, w);
    normalizationTitle.AttachByID(2197, w);
    displayTitle.AttachByID(2198, w);
    ticker.AttachByID(kSpreadTicker, w);
    secType.AttachByID(2792, w);
    baseDate.AttachByID(kBaseDate, w);
    normalization.AttachByID(2781, w);
    lineColor.AttachByID(2410, w);
    lineStyle.AttachByID(kSpreadLineStyle, w);
    priceField.AttachByID(2510, w);
}

void CChartInspectorSpreadController::SetWidgets()
{
    sourceTitle.SetText(WithIndicatorName("xx Source:"));
    normalizationTitle.SetText(WithIndicatorName("xx Normalization:"));
    displayTitle.SetText(WithIndicatorName("xx Display:"));
    // Tickers are kept in capitals, as the database lists them.
    ticker.SetUp(UppercaseUniChar, kMaxTicker, false, false);
    InstallMenu(secType, BuildSecTypeMenu(false, false, false, false, 0));
    baseDate.SetUp(FilterDateChars, kMaxDate, false, false);
    InstallMenu(normalization, BuildNormalizationMenu());
    // The first argument matches the flag given to PriceFieldToMenuItem and MenuItemToPriceField;
    // keep the three in step, or the item shown may not be the field stored.
    InstallMenu(priceField, BuildPriceFieldMenu(true, false));
}

void CChartInspectorSpreadController::UpdateWidgets()
{
    const BVector<int32_t>& longs = spec->calcParams.longs;
    ticker.SetText(spec->calcParams.texts.items[0], true);
    secType.SetSelectedItem(uint16_t(longs.items[kSecTypeParam]));
    const BDate date = spec->calcParams.dates.items[0];
    // A date of zero seconds means no base date and shows as an empty field.
    baseDate.SetText(date.GetSeconds() == 0 ? BCFString() : date.Format(), true);
    normalization.SetSelectedItem(uint16_t(longs.items[kNormalizationParam]));
    ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(window->GetBackgroundColor(), false));
    // The stored price field is not the item number, so it is converted here and converted back in
    // PullState.
    priceField.SetSelectedItem(uint16_t(PriceFieldToMenuItem(longs.items[kPriceFieldParam], true)));
}

// Reads every control whichever one was edited, so a control that must change along with another
// has to be set before this runs.
void CChartInspectorSpreadController::PullState()
{
    BVector<int32_t>& longs = spec->calcParams.longs;
    spec->calcParams.texts.items[0] = ticker.GetText();
    longs.items[kSecTypeParam] = uint16_t(secType.GetValue());
    // A date past the last one kept leaves the base date: leaving the field refuses it.
    spec->calcParams.dates.items[0] = vexil::ParseTypedDateOr(baseDate.GetText(), spec->calcParams.dates.items[0]);
    longs.items[kNormalizationParam] = uint16_t(normalization.GetValue());
    StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), window->GetBackgroundColor());
    longs.items[kPriceFieldParam] = MenuItemToPriceField(int16_t(priceField.GetValue()), true);
}

// Only the style button acts on a click, because its menu opens there; other clicks are left to
// their ordinary handling.
OSStatus CChartInspectorSpreadController::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (ControlID(control) != kSpreadLineStyle)
        return vexil::kEventNotHandledErr;
    return PopupStyleAndSend(spec->lines.items[0], control, true);
}

OSStatus CChartInspectorSpreadController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    // The ticker and date wait for DoControlFocusChange, so half-typed text is not committed by
    // their own hits, and the style was already handled by the click.
    if (id == kSpreadTicker || id == kBaseDate || id == kSpreadLineStyle)
        return 0;
    PullState();
    Send();
    return 0;
}

// Commits a text field only if it differs from the specification, so moving through the fields
// without typing sends nothing.
OSStatus CChartInspectorSpreadController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    const int32_t id = ControlID(control);
    if (id == kSpreadTicker && ticker.GetText() != spec->calcParams.texts.items[0]) {
        // A ticker the database lists takes the type it is listed under.
        CTickerID typed;
        // The symbol serves only for the lookup; PullState stores the field's own text.
        typed.SetTickerBytes(MakeTickerSymbol(ticker.GetText()));
        // The type found goes into the pop-up, not the specification, because PullState reads the
        // pop-up next and would overwrite a value stored directly. A result of 0 leaves the type
        // as shown.
        if (const int16_t type = CVadovuRurozeDB::GetVadovuRurozeDB().FindSecTypeOfTicker(typed); type != 0)
            secType.SetSelectedItem(uint16_t(type));
        PullState();
        Send();
    } else if (id == kBaseDate) {
        const BCFString typed = baseDate.GetText();
        // A copy of the date as it was before the edit, used both to restore the field and to
        // detect a change.
        const BDate held = spec->calcParams.dates.items[0];
        bool pastLast = false;
        const BDate date = vexil::ParseTypedDate(typed, pastLast);
        // A null date from text that is not blank is refused. Blank text also gets past this test
        // and goes on to the comparison with the held date.
        if (date.IsNull() && !IsBlankText(typed)) {
            // A date the program cannot keep: the field shows the base date again
            // before the alert names what was typed, so nothing changes meanwhile.
            baseDate.SetText(held.GetSeconds() == 0 ? BCFString() : held.Format(), true);
            vexil::AlertUnkeptDate(BCFString("From date"), typed);
        } else if (date != held) {
            // Reached only when the parsed date differs from the held one; retyping the same date
            // in another accepted form sends nothing.
            PullState();
            Send();
        }
    }
    // Returned after a commit and after a refusal alike, so the focus change itself still goes
    // through its ordinary handling.
    return vexil::kEventNotHandledErr;
}
