#include "inspector/ui/CChartInspectorSystemPlotController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "indicators/TradingSystemKindSupport.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorPlotRows.h"
#include "ui/BEditText.h"
#include "ui/BWindow.h"

#include <QWidget>

namespace {

constexpr int32_t kSystemParamHeader = 2199;
constexpr int32_t kFirstParamLabel = 2000;
constexpr int32_t kFirstParamField = 2100;
constexpr int32_t kParamStep = 10;
constexpr size_t kParamRows = 5;
constexpr int32_t kMaxParamLength = 10;
// Room between the tab bar and the pane below it.
constexpr int32_t kPaneGap = 6;

} // namespace

CChartInspectorSystemPlotController::CChartInspectorSystemPlotController(CChartInspectorWindow* window,
                                                                         std::shared_ptr<CIndicatorSpec> spec)
    : InspectorBoundController(window, std::move(spec))
{
}

BCFString CChartInspectorSystemPlotController::GetObjectTypeString()
{
    return MakePlotTypeString(vexil::GetTradingSystemName(*spec));
}

void CChartInspectorSystemPlotController::DefineWidgets()
{
    tabs.AttachByID(kTabBar, window->GetWindowRef());
    // Remembered, so selecting it is never reported as the user's hit.
    tabs.SetValue(LastTab(), true);
    const QWidget* bar = tabs.GetControlRef();
    paneTop = bar->y() + bar->height() + kPaneGap;
    BuildTabPane(false);
}

void CChartInspectorSystemPlotController::BuildTabPane(bool pull)
{
    // The tab being left still has its controls: what was typed there goes along.
    if (pull)
        PullState();
    window->DropPaneFocus();
    // Only the tab's own controls go; the tab bar and the controller stay.
    bindings.Bind(window, *spec, {});
    BWindow inspector(window->GetWindowRef());
    inspector.DisposeControlsInRange(kFirstTabControlID, kLastTabControlID, false);
    LastTab() = tabs.GetSelectedTab();
    try {
        {
            BWindow pane(GetNibName(), GetTabPaneName(LastTab()), nullptr);
            inspector.EmbedControlsInRange(kFirstTabControlID, kLastTabControlID, pane.GetWindowRef());
            delete pane.GetWindowRef();
        }
        inspector.MoveControlsInRange(kFirstTabControlID, kLastTabControlID, 0, int16_t(paneTop));
        bindings.Bind(window, *spec, GetTabRows(LastTab()));
        bindings.Define();
        bindings.SetUp();
        SetUpTab(LastTab());
    } catch (...) {
        // Never leave a half-bound pane: the next report of the item rebuilds it.
        bindings.Bind(window, *spec, {});
        inspector.DisposeControlsInRange(kFirstTabControlID, kLastTabControlID, false);
        stale = true;
        throw;
    }
    window->WatchPaneFields();
}

void CChartInspectorSystemPlotController::SwitchTab()
{
    BuildTabPane(true);
    SetWidgets();
    UpdateWidgets();
    // Sent even when nothing changed: the switch may carry a field typed on the tab left.
    Send();
}

std::vector<CChartInspectorSystemPlotController::Row> CChartInspectorSystemPlotController::GetParamRows()
{
    using B = InspectorBindings<CIndicatorSpec>;
    const auto named = [](const CIndicatorSpec& s) { return vexil::GetTradingSystemName(s).IsNotEmpty(); };
    std::vector<Row> rows;
    rows.push_back(B::Label(kSystemParamHeader, [named](const CIndicatorSpec& s) {
                       BCFStringMut header(LocalizedString("Charts", named(s) ? "xx Parameters:" : "xx"));
                       return BCFString(header.Replace(BCFString("xx"), s.GetName(false)));
                   }).ShownIf([named](const CIndicatorSpec& s) {
        return vexil::GetTradingSystemInputCount(s) > 0 || !named(s);
    }));
    for (size_t i = 0; i < kParamRows; ++i) {
        const auto shown = [i](const CIndicatorSpec& s) { return vexil::GetTradingSystemInputCount(s) > int32_t(i); };
        const int32_t offset = kParamStep * int32_t(i);
        rows.push_back(B::Label(kFirstParamLabel + offset, [i](const CIndicatorSpec& s) {
                           return s.docData.texts.items[i] + BCFString(":");
                       }).ShownIf(shown));
        // Hidden rows hold what was shown for them, so reading them changes nothing.
        rows.push_back(B::PriceField(kFirstParamField + offset, vexil::inspector::CalcPrice(i), BPrice::kFloat, true,
                                     FilterNumberChars, kMaxParamLength)
                           .ShownIf(shown));
    }
    return rows;
}

void CChartInspectorSystemPlotController::UpdateWidgets()
{
    // A stale pane's controls are gone; the next report rebuilds it.
    if (stale)
        return;
    bindings.Update();
    if (!IsParamsTab(LastTab()))
        return;
    for (size_t i = 0; i < kParamRows; ++i) {
        auto& field = static_cast<BEditText&>(bindings.Control(kFirstParamField + kParamStep * int32_t(i)));
        // A field being typed into shows its new value ready to be typed over.
        if (field.GetControlRef()->hasFocus())
            field.SelectAll();
    }
}

bool CChartInspectorSystemPlotController::IsParamsTab(int32_t tab)
{
    return tab == kParamsTab;
}

OSStatus CChartInspectorSystemPlotController::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    if (ControlID(control) == kTabBar) {
        SwitchTab();
        return 0;
    }
    return InspectorBoundController::DoControlHitAndEdited(event, control);
}
