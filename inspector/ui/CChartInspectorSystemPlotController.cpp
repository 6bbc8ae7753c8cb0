#include "inspector/ui/CChartInspectorSystemPlotController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "indicators/TradingSystemKindSupport.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorFieldFormats.h"
#include "ui/BWindow.h"

#include <QWidget>

namespace {

constexpr int32_t kParamHeader = 2199;
constexpr int32_t kFirstParamLabel = 2000;
constexpr int32_t kFirstParamField = 2100;
constexpr int32_t kParamStep = 10;
constexpr int32_t kMaxParamLength = 10;
// Room between the tab bar and the pane below it.
constexpr int32_t kPaneGap = 6;

} // namespace

CChartInspectorSystemPlotController::CChartInspectorSystemPlotController(CChartInspectorWindow* window,
                                                                         std::shared_ptr<CIndicatorSpec> spec)
    : CChartInspectorPlotController(window, std::move(spec))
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
        BindTab(LastTab());
    } catch (...) {
        // Never leave a half-bound pane: the next report of the item rebuilds it.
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

void CChartInspectorSystemPlotController::BindParamRows()
{
    WindowRef w = window->GetWindowRef();
    paramHeader.AttachByID(kParamHeader, w);
    for (size_t i = 0; i < paramFields.size(); ++i) {
        paramLabels[i].AttachByID(kFirstParamLabel + kParamStep * int32_t(i), w);
        paramFields[i].AttachByID(kFirstParamField + kParamStep * int32_t(i), w);
        paramFields[i].SetUp(FilterNumberChars, kMaxParamLength, false, false);
    }
}

void CChartInspectorSystemPlotController::SetUpParamRows(const BCFString& longName)
{
    const bool named = vexil::GetTradingSystemName(*spec).IsNotEmpty();
    const int32_t count = vexil::GetTradingSystemInputCount(*spec);
    BCFStringMut header(LocalizedString("Charts", named ? "xx Parameters:" : "xx"));
    paramHeader.SetText(header.Replace(BCFString("xx"), longName));
    paramHeader.SetVisible(count > 0 || !named, true);
    for (size_t i = 0; i < paramFields.size(); ++i) {
        const bool shown = count > int32_t(i);
        paramLabels[i].SetVisible(shown, true);
        paramFields[i].SetVisible(shown, true);
        if (shown)
            paramLabels[i].SetText(spec->docData.texts.items[i] + BCFString(":"));
    }
}

void CChartInspectorSystemPlotController::ShowParamValues()
{
    for (size_t i = 0; i < paramFields.size(); ++i) {
        paramFields[i].SetTextRaw(vexil::FormatPlainPrice(spec->calcParams.prices.items[i], true));
        // A field being typed into shows its new value ready to be typed over.
        if (paramFields[i].GetControlRef()->hasFocus())
            paramFields[i].SelectAll();
    }
}

void CChartInspectorSystemPlotController::PullState()
{
    if (stale)
        return;
    if (IsParamsTab(LastTab())) {
        // Hidden rows hold what was shown for them, so reading them changes nothing.
        for (size_t i = 0; i < paramFields.size(); ++i)
            spec->calcParams.prices.items[i] = StringToPrice(paramFields[i].GetText());
    }
    PullTab(LastTab());
}

bool CChartInspectorSystemPlotController::IsParamsTab(int32_t tab)
{
    return tab == kParamsTab;
}

bool CChartInspectorSystemPlotController::IsParamField(int32_t id)
{
    return IsParamsTab(LastTab()) && id >= kFirstParamField && id <= kFirstParamField + kParamStep * 4 && (id - kFirstParamField) % kParamStep == 0;
}

OSStatus CChartInspectorSystemPlotController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    if (id == kTabBar)
        SwitchTab();
    else if (!IsParamField(id))
        DoTabControlHit(id);
    return 0;
}

void CChartInspectorSystemPlotController::DoTabControlHit(int32_t id)
{
    BCFString text;
    if (FindPriceOfField(id, text) != nullptr)
        return;
    PullState();
    Send();
}

BPrice* CChartInspectorSystemPlotController::FindPriceOfField(int32_t, BCFString&)
{
    return nullptr;
}

OSStatus CChartInspectorSystemPlotController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    const int32_t id = ControlID(control);
    BCFString text;
    const BPrice* stored = nullptr;
    if (IsParamField(id)) {
        const size_t i = size_t((id - kFirstParamField) / kParamStep);
        text = paramFields[i].GetText();
        stored = &spec->calcParams.prices.items[i];
    } else {
        stored = FindPriceOfField(id, text);
    }
    if (stored != nullptr && StringToPrice(text) != *stored) {
        PullState();
        Send();
    }
    return vexil::kEventNotHandledErr;
}
