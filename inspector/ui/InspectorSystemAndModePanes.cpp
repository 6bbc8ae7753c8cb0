/*
 * Registers the forms of the trading-system, equity-line and mode-dependent plots, and creates the
 * controllers that drive such panes. Forms are entered in the interface file under a window name,
 * either as a plain form or as a tab bar whose titles are filled in when the window is made.
 * Controllers are chosen separately, by the class name in a table row, and each one receives its
 * own clone of the plot's settings.
 */
#include "inspector/ui/InspectorSystemAndModePanes.h"

#include "app/ui/FormWindows.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/CChartInspectorEquityLinePlotController.h"
#include "inspector/ui/CChartInspectorPerformancePlotController.h"
#include "inspector/ui/CChartInspectorPriceOverlayPlotController.h"
#include "inspector/ui/CChartInspectorStdDevPlotController.h"
#include "inspector/ui/CChartInspectorStochasticsPlotController.h"
#include "inspector/ui/CChartInspectorTradingSystemPlotController.h"
#include "inspector/ui/CChartInspectorZigZagPlotController.h"
#include "inspector/ui/InspectorControllerTable.h"
#include "ui/QtStrings.h"

#include "ui_InspectorPerformance.h"
#include "ui_InspectorPriceOverlay.h"
#include "ui_InspectorStdDev.h"
#include "ui_InspectorStochastics.h"
#include "ui_InspectorSysTestAccounting.h"
#include "ui_InspectorSysTestEquityLine.h"
#include "ui_InspectorSysTestMarkers.h"
#include "ui_InspectorSysTestParams.h"
#include "ui_InspectorSysTestShading.h"
#include "ui_InspectorSysTestTracing.h"
#include "ui_InspectorSysTestTrades.h"
#include "ui_InspectorZigZag.h"

#include <QTabBar>
#include <QWidget>

#include <initializer_list>
#include <string_view>

namespace vexil {
namespace {

// A plot pane that is only a tab bar; its titles come from the table "Charts".
template <class Form>
WindowRef MakeTabbedPane(std::initializer_list<const char*> titles)
{
    // Form must contain a QTabBar, since the pointer found here is used directly.
    WindowRef window = MakeFormWindow<Form>();
    auto* tabs = window->findChild<QTabBar*>();
    // Tabs are appended in the order of the list, so that order decides the tab indices. The
    // titles are looked up each time a pane is made, not at registration.
    for (const char* title : titles)
        tabs->addTab(ToQString(LocalizedString("Charts", title)));
    return window;
}

} // namespace

void AddSystemAndModePanes(NibFile& file)
{
    // A lambda is needed here because the maker takes no arguments while MakeTabbedPane needs its
    // titles.
    file.windows.emplace_back(BCFString("SysTest EquityLine Plot"), [] {
        return MakeTabbedPane<Ui::InspectorSysTestEquityLine>({"Parameters", "Accounting"});
    });
    file.windows.emplace_back(BCFString("SysTest Trades Plot"), [] {
        return MakeTabbedPane<Ui::InspectorSysTestTrades>({"Parameters", "Markers", "Tracing", "Shading"});
    });
    // The "Farm" windows are the separate forms that go with the tabs; they are registered under
    // names of their own so that each can be made apart from its tab bar.
    file.windows.emplace_back(BCFString("SysTest Params Farm"), &MakeFormWindow<Ui::InspectorSysTestParams>);
    file.windows.emplace_back(BCFString("SysTest Accounting Farm"), &MakeFormWindow<Ui::InspectorSysTestAccounting>);
    file.windows.emplace_back(BCFString("SysTest Markers Farm"), &MakeFormWindow<Ui::InspectorSysTestMarkers>);
    file.windows.emplace_back(BCFString("SysTest Tracing Farm"), &MakeFormWindow<Ui::InspectorSysTestTracing>);
    file.windows.emplace_back(BCFString("SysTest Shading Farm"), &MakeFormWindow<Ui::InspectorSysTestShading>);
    file.windows.emplace_back(BCFString("Performance Plot"), &MakeFormWindow<Ui::InspectorPerformance>);
    file.windows.emplace_back(BCFString("Price Overlay Plot"), &MakeFormWindow<Ui::InspectorPriceOverlay>);
    file.windows.emplace_back(BCFString("StdDev Plot"), &MakeFormWindow<Ui::InspectorStdDev>);
    file.windows.emplace_back(BCFString("Stochastics Plot"), &MakeFormWindow<Ui::InspectorStochastics>);
    file.windows.emplace_back(BCFString("Zig Zag Plot"), &MakeFormWindow<Ui::InspectorZigZag>);
}

std::unique_ptr<CChartInspectorBaseWidgetsController> MakeSystemOrModePlotController(
    CChartInspectorWindow* window, const InspectorControllerRow& row, const CIndicatorSpec& spec, void* data)
{
    // The view makes the comparisons below test the text of the name rather than a pointer. A
    // match must be exact, including case, so renaming a class in the table needs the same change
    // here.
    const std::string_view name(row.controller);
    // The clone keeps edits made through the controller apart from the caller's spec, whereas data
    // is handed on as the same pointer.
    if (name == "CChartInspectorTradingSystemPlotController")
        return std::make_unique<CChartInspectorTradingSystemPlotController>(window, spec.Clone(), data);
    if (name == "CChartInspectorEquityLinePlotController")
        return std::make_unique<CChartInspectorEquityLinePlotController>(window, spec.Clone(), data);
    if (name == "CChartInspectorPerformancePlotController")
        return std::make_unique<CChartInspectorPerformancePlotController>(window, spec.Clone(), data);
    if (name == "CChartInspectorPriceOverlayPlotController")
        return std::make_unique<CChartInspectorPriceOverlayPlotController>(window, spec.Clone(), data);
    if (name == "CChartInspectorStdDevPlotController")
        return std::make_unique<CChartInspectorStdDevPlotController>(window, spec.Clone(), data);
    if (name == "CChartInspectorStochasticsPlotController")
        return std::make_unique<CChartInspectorStochasticsPlotController>(window, spec.Clone(), data);
    if (name == "CChartInspectorZigZagPlotController")
        return std::make_unique<CChartInspectorZigZagPlotController>(window, spec.Clone(), data);
    // An unmatched name is an ordinary result, not an error, and nothing has been cloned by then.
    return nullptr;
}

} // namespace vexil
