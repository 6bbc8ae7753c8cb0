/*
 * Fills a two-tab pane from one indicator specification: a tab of system parameters with the
 * line's display controls, and a tab of accounting amounts. For a given tab number the class
 * supplies the pane name, the rows to bind and a setup step that needs the bound controls.
 * SetWidgets then lays out whichever tab is shown: it moves the display group under the last
 * parameter, or shows the fields of the stored trade size type. The group's place as loaded is
 * kept from setup, because the moves are reckoned from it.
 */
#include "inspector/ui/CChartInspectorEquityLinePlotController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BPrice.h"
#include "foundation/BPricePrefs.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/ProcessContext.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/TradingSystemKindSupport.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/InspectorPlotRows.h"
#include "ui/BMenu.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"

#include <QWidget>

using B = InspectorBindings<CIndicatorSpec>;

namespace {

constexpr int32_t kDisplayGroup = 2480;
constexpr int32_t kTradeSizeType = 3010;
constexpr int32_t kCommissionType = 3120;
constexpr int32_t kCurrencyLabel = 3040;
constexpr int32_t kEquityLabel = 3070;
constexpr int32_t kMaxAmountLength = 30;
// Each parameter row moves the display group by this much.
constexpr int32_t kRowHeight = 19;
constexpr int32_t kGroupTopWithoutParams = 82;
constexpr int32_t kRows = 5;
constexpr size_t kSizeTypeParam = 1;

// An accounting amount: calculation price n without thousands markers.
B::Row Amount(int32_t id, size_t n)
{
    return B::PriceField(id, vexil::inspector::CalcPrice(n), BPrice::kFloat, false, FilterNumberChars,
                         kMaxAmountLength);
}

// Shown only for one trade size type.
B::Row::Predicate ForSizeType(int32_t type)
{
    return [type](const CIndicatorSpec& spec) { return spec.calcParams.longs.items[kSizeTypeParam] == type; };
}

std::vector<B::Row> AccountingRows()
{
    // The trade size type values behind the three sets of fields; with any other value stored,
    // none of the conditional rows shows.
    const B::Row::Predicate shares = ForSizeType(1);
    const B::Row::Predicate dollars = ForSizeType(2);
    const B::Row::Predicate percent = ForSizeType(3);
    // Hidden fields are read like shown ones: they hold what was shown for them.
    return {
        B::Popup(kTradeSizeType, vexil::inspector::CalcLong(kSizeTypeParam)).Menu(BuildTradeSizeTypeMenu),
        Amount(3020, 5).ShownIf(shares),
        B::Label(3030).ShownIf(shares),
        Amount(3050, 6).ShownIf(dollars),
        B::Label(kCurrencyLabel).ShownIf(dollars),
        Amount(3090, 7).ShownIf(percent),
        B::Label(kEquityLabel).ShownIf(percent),
        Amount(3080, 8).ShownIf(percent),
        Amount(3110, 9),
        B::Popup(kCommissionType, vexil::inspector::CalcLong(2)),
        B::Check(3130, vexil::inspector::CalcFlag(0)),
        Amount(3210, 10),
        B::Popup(3220, vexil::inspector::CalcLong(3)),
        Amount(3310, 11).ShownIf(percent),
        B::Label(3300).ShownIf(percent),
        B::Label(3320).ShownIf(percent),
    };
}

} // namespace

CChartInspectorEquityLinePlotController::CChartInspectorEquityLinePlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorSystemPlotController(window, std::move(spec))
{
    SetData(data);
}

// The remembered tab lives in the current process context, not in the pane, so it is not tied to
// the life of one controller. Callers get a reference and can change it in place.
int32_t& CChartInspectorEquityLinePlotController::LastTab()
{
    return vexil::ProcessContext::Current().Get<InspectorLastTab<CChartInspectorEquityLinePlotController>>().tab;
}

// Tab 2 is accounting and any other number gets the parameters pane, the same split IsParamsTab
// makes; the two must agree, or GetTabRows would bind rows to controls of the other pane.
BCFString CChartInspectorEquityLinePlotController::GetTabPaneName(int32_t tab)
{
    return BCFString(tab == kAccountingTab ? "SysTest Accounting Farm" : "SysTest Params Farm");
}

std::vector<CChartInspectorSystemPlotController::Row> CChartInspectorEquityLinePlotController::GetTabRows(int32_t tab)
{
    if (!IsParamsTab(tab))
        return AccountingRows();
    std::vector<Row> rows = GetParamRows();
    rows.push_back(B::Label(2198, [](const CIndicatorSpec&) {
                       return LocalizedString("Charts", "Equity Line Display:");
                   }).ShownIf([](const CIndicatorSpec& spec) { return vexil::GetTradingSystemName(spec).IsNotEmpty(); }));
    rows.push_back(B::Group(kDisplayGroup));
    rows.push_back(B::Label(2510));
    rows.push_back(B::Color(2610, vexil::inspector::Line(0)));
    rows.push_back(B::Style(2710, vexil::inspector::Line(0)));
    return rows;
}

void CChartInspectorEquityLinePlotController::SetUpTab(int32_t tab)
{
    // Taken while the group still stands where the pane put it, since SetWidgets moves it later
    // and counts from this value.
    if (IsParamsTab(tab))
        loadedGroupTop = GetDisplayGroupTop();
    else
        ShowCurrencyLabels();
}

void CChartInspectorEquityLinePlotController::ShowCurrencyLabels()
{
    const std::string& symbol = BPricePrefs::Get().currencySymbol;
    // A longer symbol does not fit the labels; they keep the pane's texts.
    if (symbol.size() > 3)
        return;
    const BCFString text = BCFString::FromMacRoman(symbol);
    auto& commissionType = static_cast<BPopupMenu&>(bindings.Control(kCommissionType));
    if (MenuRef menu = commissionType.GetMenuRefData())
        BMenu(menu).SetItemText(2, text);
    commissionType.UpdateRange();
    static_cast<BStaticText&>(bindings.Control(kCurrencyLabel)).SetText(text);
    // The spaces keep the caption clear of the percent field whatever the symbol's width.
    std::string spaces;
    // A symbol of one byte gives 4 spaces (5 - 1.4 = 3.6), two give 3 and three give 1; an empty
    // symbol gives 5.
    for (int32_t i = 0; i < 5.0 - 1.4 * double(symbol.size()); ++i)
        spaces += ' ';
    BCFStringMut caption(LocalizedString("Charts", "Starting Equity xx"));
    caption.Replace(BCFString("xx"), text);
    static_cast<BStaticText&>(bindings.Control(kEquityLabel))
        .SetText(BCFString("%") + BCFString::FromMacRoman(spaces) + caption);
}

void CChartInspectorEquityLinePlotController::SetWidgets()
{
    // A stale pane's controls are gone; the next report rebuilds it.
    if (IsStale())
        return;
    if (!IsParamsTab(GetShownTab())) {
        ShowTradeSizeFields();
        return;
    }
    // The display group follows the last shown parameter row.
    const int32_t count = vexil::GetTradingSystemInputCount(*spec);
    // Each unused row lifts the group by 19: with 3 of 5 parameters it goes 2 * 19 = 38 above its
    // loaded top. The loaded top is the fixed base, so calling this again gives the same place.
    const int32_t top = count > 0 ? loadedGroupTop - (kRows - count) * kRowHeight : kGroupTopWithoutParams;
    QWidget* group = bindings.Control(kDisplayGroup).GetControlRef();
    // The top is in pane coordinates, while move counts from the parent widget, so the pane's top
    // is added back; GetDisplayGroupTop takes it off.
    group->move(group->x(), top + GetPaneTop());
}

int32_t CChartInspectorEquityLinePlotController::GetDisplayGroupTop() const
{
    // The other tab's controls are gone, the group with them.
    if (bindings.IndexOf(kDisplayGroup) < 0)
        return 0;
    return bindings.Control(kDisplayGroup).GetControlRef()->y() - GetPaneTop();
}

void CChartInspectorEquityLinePlotController::ShowTradeSizeFields()
{
    bindings.ShowVisibility();
}

OSStatus CChartInspectorEquityLinePlotController::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    if (ControlID(control) == kTradeSizeType && !IsParamsTab(GetShownTab())) {
        // The new type goes into the specification first, because the rows' conditions read it
        // from there; with the old value still stored, the fields of the old type would stay
        // shown.
        spec->calcParams.longs.items[kSizeTypeParam] = bindings.ValueOf(kTradeSizeType);
        ShowTradeSizeFields();
    }
    return CChartInspectorSystemPlotController::DoControlHitAndEdited(event, control);
}
