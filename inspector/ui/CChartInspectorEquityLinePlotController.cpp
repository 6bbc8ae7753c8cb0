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
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorFieldFormats.h"
#include "ui/BMenu.h"

#include <QWidget>

#include <array>
#include <utility>

namespace {

constexpr int32_t kLineStyle = 2710;
constexpr int32_t kTradeSizeType = 3010;
constexpr int32_t kMaxAmountLength = 30;
// Each parameter row moves the display group by this much.
constexpr int32_t kRowHeight = 19;
constexpr int32_t kGroupTopWithoutParams = 82;
constexpr int32_t kRows = 5;

enum : int32_t
{
    kSizeTypeParam = 1,
    kCommissionTypeParam = 2,
    kSlippageTypeParam = 3,
};
enum : int32_t
{
    kSharesPrice = 5,
    kDollarsPrice = 6,
    kPercentPrice = 7,
    kEquityPrice = 8,
    kCommissionPrice = 9,
    kSlippagePrice = 10,
    kIdleInterestPrice = 11,
};
constexpr int32_t kRoundTurnFlag = 0;

} // namespace

CChartInspectorEquityLinePlotController::CChartInspectorEquityLinePlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorSystemPlotController(window, std::move(spec))
{
    SetData(data);
}

std::array<std::pair<BEditText*, int32_t>, 7> CChartInspectorEquityLinePlotController::AmountFields()
{
    return {{
        {&shares, kSharesPrice},
        {&dollars, kDollarsPrice},
        {&percent, kPercentPrice},
        {&startingEquity, kEquityPrice},
        {&commission, kCommissionPrice},
        {&slippage, kSlippagePrice},
        {&idleInterest, kIdleInterestPrice},
    }};
}

int32_t& CChartInspectorEquityLinePlotController::LastTab()
{
    return vexil::ProcessContext::Current().Get<InspectorLastTab<CChartInspectorEquityLinePlotController>>().tab;
}

BCFString CChartInspectorEquityLinePlotController::GetTabPaneName(int32_t tab)
{
    return BCFString(tab == kAccountingTab ? "SysTest Accounting Farm" : "SysTest Params Farm");
}

void CChartInspectorEquityLinePlotController::BindTab(int32_t tab)
{
    WindowRef w = window->GetWindowRef();
    if (IsParamsTab(tab)) {
        BindParamRows();
        displayHeader.AttachByID(2198, w);
        lineLabel.AttachByID(2510, w);
        lineColor.AttachByID(2610, w);
        lineStyle.AttachByID(kLineStyle, w);
        displayGroup.AttachByID(2480, w);
        loadedGroupTop = displayGroup.GetControlRef()->y() - GetPaneTop();
        return;
    }
    tradeSizeType.AttachByID(kTradeSizeType, w);
    shares.AttachByID(3020, w);
    sharesLabel.AttachByID(3030, w);
    dollars.AttachByID(3050, w);
    currencyLabel.AttachByID(3040, w);
    percent.AttachByID(3090, w);
    equityLabel.AttachByID(3070, w);
    startingEquity.AttachByID(3080, w);
    commission.AttachByID(3110, w);
    commissionType.AttachByID(3120, w);
    roundTurn.AttachByID(3130, w);
    slippage.AttachByID(3210, w);
    slippageType.AttachByID(3220, w);
    idleInterest.AttachByID(3310, w);
    idleLabel1.AttachByID(3300, w);
    idleLabel2.AttachByID(3320, w);
    for (const auto& [field, price] : AmountFields())
        field->SetUp(FilterNumberChars, kMaxAmountLength, false, false);
    InstallMenu(tradeSizeType, BuildTradeSizeTypeMenu());
    vexil::InstallPaneMenu(commissionType);
    vexil::InstallPaneMenu(slippageType);
    ShowCurrencyLabels();
}

void CChartInspectorEquityLinePlotController::ShowCurrencyLabels()
{
    const std::string& symbol = BPricePrefs::Get().currencySymbol;
    // A longer symbol does not fit the labels; they keep the pane's texts.
    if (symbol.size() > 3)
        return;
    const BCFString text = BCFString::FromMacRoman(symbol);
    if (MenuRef menu = commissionType.GetMenuRefData())
        BMenu(menu).SetItemText(2, text);
    commissionType.UpdateRange();
    currencyLabel.SetText(text);
    // The spaces keep the caption clear of the percent field whatever the symbol's width.
    std::string spaces;
    for (int32_t i = 0; i < 5.0 - 1.4 * double(symbol.size()); ++i)
        spaces += ' ';
    BCFStringMut caption(LocalizedString("Charts", "Starting Equity xx"));
    caption.Replace(BCFString("xx"), text);
    equityLabel.SetText(BCFString("%") + BCFString::FromMacRoman(spaces) + caption);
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
    const BCFString name = vexil::GetTradingSystemName(*spec);
    displayHeader.SetText(LocalizedString("Charts", "Equity Line Display:"));
    SetUpParamRows(spec->GetName(false));
    displayHeader.SetVisible(name.IsNotEmpty(), true);
    const int32_t count = vexil::GetTradingSystemInputCount(*spec);
    const int32_t top = count > 0 ? loadedGroupTop - (kRows - count) * kRowHeight : kGroupTopWithoutParams;
    QWidget* group = displayGroup.GetControlRef();
    group->move(group->x(), top + GetPaneTop());
}

int32_t CChartInspectorEquityLinePlotController::GetDisplayGroupTop() const
{
    return displayGroup.GetControlRef()->y() - GetPaneTop();
}

void CChartInspectorEquityLinePlotController::ShowTradeSizeFields()
{
    const int32_t type = spec->calcParams.longs.items[kSizeTypeParam];
    for (BControl* control : std::initializer_list<BControl*>{&shares, &sharesLabel})
        control->SetVisible(type == 1, false);
    for (BControl* control : std::initializer_list<BControl*>{&dollars, &currencyLabel})
        control->SetVisible(type == 2, false);
    for (BControl* control : std::initializer_list<BControl*>{&percent, &equityLabel, &startingEquity, &idleInterest,
                                                             &idleLabel1, &idleLabel2})
        control->SetVisible(type == 3, false);
}

void CChartInspectorEquityLinePlotController::UpdateWidgets()
{
    // A stale pane's controls are gone; the next report rebuilds it.
    if (IsStale())
        return;
    const BVector<int32_t>& longs = spec->calcParams.longs;
    if (IsParamsTab(GetShownTab())) {
        ShowParamValues();
        ShowColor(lineColor, spec->lines.items[0].line.colors.GetColorForBackground(window->GetBackgroundColor(), false));
        return;
    }
    tradeSizeType.SetSelectedItem(uint16_t(longs.items[kSizeTypeParam]));
    const BVector<BPrice>& prices = spec->calcParams.prices;
    for (const auto& [field, price] : AmountFields())
        field->SetTextRaw(vexil::FormatPlainPrice(prices.items[price], false));
    commissionType.SetSelectedItem(uint16_t(longs.items[kCommissionTypeParam]));
    roundTurn.SetValue(spec->calcParams.flags.items[kRoundTurnFlag] != 0, true);
    slippageType.SetSelectedItem(uint16_t(longs.items[kSlippageTypeParam]));
}

void CChartInspectorEquityLinePlotController::PullTab(int32_t tab)
{
    if (IsParamsTab(tab)) {
        StoreDualLineColors(spec->lines.items[0], ReadColor(lineColor), window->GetBackgroundColor());
        return;
    }
    BVector<int32_t>& longs = spec->calcParams.longs;
    longs.items[kSizeTypeParam] = tradeSizeType.GetValue();
    // Hidden fields hold what was shown for them, so reading them changes nothing.
    for (const auto& [field, price] : AmountFields())
        spec->calcParams.prices.items[price] = StringToPrice(field->GetText());
    longs.items[kCommissionTypeParam] = commissionType.GetValue();
    spec->calcParams.flags.items[kRoundTurnFlag] = roundTurn.GetValue() == 1 ? 1 : 0;
    longs.items[kSlippageTypeParam] = slippageType.GetValue();
}

void CChartInspectorEquityLinePlotController::DoTabControlHit(int32_t id)
{
    if (id == kLineStyle)
        return;
    if (id == kTradeSizeType && !IsParamsTab(GetShownTab())) {
        spec->calcParams.longs.items[kSizeTypeParam] = tradeSizeType.GetValue();
        ShowTradeSizeFields();
    }
    CChartInspectorSystemPlotController::DoTabControlHit(id);
}

BPrice* CChartInspectorEquityLinePlotController::FindPriceOfField(int32_t id, BCFString& text)
{
    if (IsParamsTab(GetShownTab()))
        return nullptr;
    for (const auto& [field, price] : AmountFields()) {
        if (ControlID(field->GetControlRef()) == id) {
            text = field->GetText();
            return &spec->calcParams.prices.items[price];
        }
    }
    return nullptr;
}

OSStatus CChartInspectorEquityLinePlotController::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (ControlID(control) != kLineStyle || !IsParamsTab(GetShownTab()))
        return vexil::kEventNotHandledErr;
    return PopupStyleAndSend(spec->lines.items[0], control, true);
}
