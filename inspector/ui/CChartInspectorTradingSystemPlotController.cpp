#include "inspector/ui/CChartInspectorTradingSystemPlotController.h"

#include "app/ui/ChartMenuIconPainter.h"
#include "foundation/MenuModel.h"
#include "foundation/ProcessContext.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "inspector/ui/InspectorFieldFormats.h"
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BHIView.h"
#include "ui/BPopupMenu.h"
#include "ui/BRadioGroup.h"

#include <QColor>

namespace {

using Setting = CChartInspectorTradingSystemPlotController::Setting;

constexpr int32_t kEquityDisplayGroup = 2480;
constexpr int32_t kMarkerShape = 3020;
constexpr int32_t kTrace1Style = 4020;
constexpr int32_t kTrace2Style = 4050;

} // namespace

struct CChartInspectorTradingSystemPlotController::Bound
{
    TabControl row;
    std::unique_ptr<BControl> control;
};

CChartInspectorTradingSystemPlotController::CChartInspectorTradingSystemPlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : CChartInspectorSystemPlotController(window, std::move(spec))
{
    SetData(data);
}

CChartInspectorTradingSystemPlotController::~CChartInspectorTradingSystemPlotController() = default;

const std::vector<CChartInspectorTradingSystemPlotController::TabControl>&
CChartInspectorTradingSystemPlotController::GetTabControls(int32_t tab)
{
    static const std::vector<TabControl> markers = {
        {3000, Setting::kFlag, 0},      {3010, Setting::kColorPair, 0}, {3020, Setting::kChoice, 0},
        {3100, Setting::kFlag, 1},      {3110, Setting::kChoice, 1},    {3130, Setting::kColorPair, 1},
        {3150, Setting::kColorPair, 2}, {3200, Setting::kFlag, 2},      {3210, Setting::kChoice, 2},
        {3220, Setting::kFlag, 3},      {3280, Setting::kFlag, 4},      {3310, Setting::kFlag, 5},
        {3260, Setting::kColorPair, 3}, {3270, Setting::kColorPair, 4}, {3290, Setting::kColorPair, 5},
        {3300, Setting::kColorPair, 6}, {3320, Setting::kColorPair, 7}, {3330, Setting::kColorPair, 8},
    };
    static const std::vector<TabControl> tracing = {
        {4010, Setting::kLineColor, 0}, {4040, Setting::kLineColor, 1}, {4100, Setting::kFlag, 6},
        {4200, Setting::kFlag, 7},      {4300, Setting::kFlag, 8},      {4310, Setting::kChoice, 3},
    };
    static const std::vector<TabControl> shading = {
        {5010, Setting::kColorPair, 9}, {5020, Setting::kNothing, 0}, {5040, Setting::kColorPair, 10},
        {5050, Setting::kNothing, 0},   {5100, Setting::kChoice, 6},  {5200, Setting::kFlag, 9},
    };
    static const std::vector<TabControl> none;
    switch (tab) {
    case kParamsTab:
        return none;
    case kMarkersTab:
        return markers;
    case kTracingTab:
        return tracing;
    default:
        return shading;
    }
}

int32_t& CChartInspectorTradingSystemPlotController::LastTab()
{
    return vexil::ProcessContext::Current().Get<InspectorLastTab<CChartInspectorTradingSystemPlotController>>().tab;
}

BCFString CChartInspectorTradingSystemPlotController::GetTabPaneName(int32_t tab)
{
    switch (tab) {
    case kParamsTab:
        return BCFString("SysTest Params Farm");
    case kMarkersTab:
        return BCFString("SysTest Markers Farm");
    case kTracingTab:
        return BCFString("SysTest Tracing Farm");
    default:
        return BCFString("SysTest Shading Farm");
    }
}

void CChartInspectorTradingSystemPlotController::BindTab(int32_t tab)
{
    WindowRef w = window->GetWindowRef();
    bound.clear();
    if (tab == kParamsTab) {
        // The shared pane's equity-line display rows have no setting here.
        delete BHIView::FindByID(w, kEquityDisplayGroup).GetViewRef();
        BindParamRows();
        return;
    }
    for (const TabControl& row : GetTabControls(tab)) {
        std::unique_ptr<BControl> control;
        ControlRef found = BHIView::FindByID(w, row.id).GetViewRef();
        if (row.setting == Setting::kFlag)
            control = std::make_unique<BCheckbox>();
        else if (row.setting == Setting::kColorPair || row.setting == Setting::kLineColor)
            control = std::make_unique<BColorButton>();
        else if (BControl::GetKindOf(found) == kControlKindRadioGroup)
            control = std::make_unique<BRadioGroup>();
        else
            control = std::make_unique<BPopupMenu>();
        control->AttachByID(row.id, w);
        if (auto* popup = dynamic_cast<BPopupMenu*>(control.get())) {
            if (row.id == kMarkerShape) {
                vexil::MenuModel shapes = *CTradingSystemIndicatorSpec::BuildMarkerShapeMenu();
                ChartMenuIconPainter::AttachMarkerIcons(shapes, QColor(Qt::black));
                InstallMenu(*popup, std::move(shapes));
            } else {
                vexil::InstallPaneMenu(*popup);
            }
        }
        bound.push_back(Bound{row, std::move(control)});
    }
}

void CChartInspectorTradingSystemPlotController::SetWidgets()
{
    // A stale pane's controls are gone; the next report rebuilds it.
    if (IsStale())
        return;
    if (GetShownTab() == kParamsTab)
        SetUpParamRows(spec->GetName(false));
}

void CChartInspectorTradingSystemPlotController::UpdateWidgets()
{
    // A stale pane's controls are gone; the next report rebuilds it.
    if (IsStale())
        return;
    if (GetShownTab() == kParamsTab) {
        ShowParamValues();
        return;
    }
    const BRGBAColorRec& background = window->GetBackgroundColor();
    for (Bound& each : bound) {
        const int32_t index = each.row.index;
        switch (each.row.setting) {
        case Setting::kFlag:
            each.control->SetValue(spec->displayParams.flags.items[index] != 0, true);
            break;
        case Setting::kChoice:
            if (auto* popup = dynamic_cast<BPopupMenu*>(each.control.get())) {
                popup->SetSelectedItem(uint16_t(spec->displayParams.longs.items[index] & 0xFFFF));
            } else {
                // Remembered, so showing the value is never reported as a hit.
                each.control->SetMinimum(1);
                each.control->SetValue(spec->displayParams.longs.items[index], true);
            }
            break;
        case Setting::kColorPair:
            ShowColor(static_cast<BColorButton&>(*each.control),
                      spec->colors.items[index].GetColorForBackground(background, false));
            break;
        case Setting::kLineColor:
            ShowColor(static_cast<BColorButton&>(*each.control),
                      spec->lines.items[index].line.colors.GetColorForBackground(background, false));
            break;
        case Setting::kNothing:
            break;
        }
    }
}

void CChartInspectorTradingSystemPlotController::PullTab(int32_t)
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    for (const Bound& each : bound) {
        const int32_t index = each.row.index;
        switch (each.row.setting) {
        case Setting::kFlag:
            spec->displayParams.flags.items[index] = each.control->GetValue() == 1 ? 1 : 0;
            break;
        case Setting::kChoice:
            spec->displayParams.longs.items[index] = each.control->GetValue();
            break;
        case Setting::kColorPair:
            spec->colors.items[index].SetColorForBackground(
                ReadColor(static_cast<const BColorButton&>(*each.control)), background);
            break;
        case Setting::kLineColor:
            StoreDualLineColors(spec->lines.items[index], ReadColor(static_cast<const BColorButton&>(*each.control)),
                                background);
            break;
        case Setting::kNothing:
            break;
        }
    }
}

void CChartInspectorTradingSystemPlotController::DoTabControlHit(int32_t id)
{
    if (id == kTrace1Style || id == kTrace2Style)
        return;
    CChartInspectorSystemPlotController::DoTabControlHit(id);
}

OSStatus CChartInspectorTradingSystemPlotController::DoControlClick(BCarbonEvent, ControlRef control)
{
    if (GetShownTab() != kTracingTab)
        return vexil::kEventNotHandledErr;
    const int32_t id = ControlID(control);
    if (id == kTrace1Style)
        return PopupStyleAndSend(spec->lines.items[0], control, true);
    if (id == kTrace2Style)
        return PopupStyleAndSend(spec->lines.items[1], control, true);
    return vexil::kEventNotHandledErr;
}
