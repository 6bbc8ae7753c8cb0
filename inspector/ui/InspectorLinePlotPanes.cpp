/*
 * Brings seven plot panes into the inspector in two independent steps. AddLinePlotPaneForms
 * registers the form of each pane under its window name, and MakeLinePlotController later builds
 * the controller that a table row names. A new pane of this group needs an entry in both.
 */
#include "inspector/ui/InspectorLinePlotPanes.h"

#include "app/ui/FormWindows.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "inspector/ui/CChartInspectorBollingerBandsPlotController.h"
#include "inspector/ui/CChartInspectorDataLinePlotController.h"
#include "inspector/ui/CChartInspectorDirectionalMovementPlotController.h"
#include "inspector/ui/CChartInspectorLRFPlotController.h"
#include "inspector/ui/CChartInspectorMACDPlotController.h"
#include "inspector/ui/CChartInspectorParabolicsPlotController.h"
#include "inspector/ui/CChartInspectorWMFIPlotController.h"
#include "inspector/ui/InspectorControllerTable.h"
#include "ui/BNibRegistry.h"

#include "ui_InspectorBBands.h"
#include "ui_InspectorDataLine.h"
#include "ui_InspectorDirectionalMovement.h"
#include "ui_InspectorLRF.h"
#include "ui_InspectorMACD.h"
#include "ui_InspectorParabolics.h"
#include "ui_InspectorWMFI.h"

#include <QWidget>

#include <utility>

namespace {

// Gives each controller's construction the same signature, so that plain function pointers to it
// can sit in one table. The result is converted to the base pointer and owned by the caller.
template <class Controller>
std::unique_ptr<CChartInspectorBaseWidgetsController> MakeController(CChartInspectorWindow* window, void* data)
{
    return std::make_unique<Controller>(window, data);
}

} // namespace

// Appends to the windows already in the file and does not look for duplicates, so it should run
// once per file. The controller table gives no pane name for these plots; the names are set here.
void AddLinePlotPaneForms(vexil::NibFile& file)
{
    file.windows.emplace_back(BCFString("MACD Plot"), &vexil::MakeFormWindow<Ui::InspectorMACD>);
    file.windows.emplace_back(BCFString("LRF Plot"), &vexil::MakeFormWindow<Ui::InspectorLRF>);
    file.windows.emplace_back(BCFString("BBands Plot"), &vexil::MakeFormWindow<Ui::InspectorBBands>);
    file.windows.emplace_back(BCFString("Data Lines Plot"), &vexil::MakeFormWindow<Ui::InspectorDataLine>);
    file.windows.emplace_back(BCFString("Parabolics Plot"), &vexil::MakeFormWindow<Ui::InspectorParabolics>);
    file.windows.emplace_back(BCFString("Directional Movement Plot"), &vexil::MakeFormWindow<Ui::InspectorDirectionalMovement>);
    file.windows.emplace_back(BCFString("WMFI Plot"), &vexil::MakeFormWindow<Ui::InspectorWMFI>);
}

std::unique_ptr<CChartInspectorBaseWidgetsController> MakeLinePlotController(CChartInspectorWindow* window,
                                                                             const vexil::InspectorControllerRow& row,
                                                                             void* data)
{
    using Make = std::unique_ptr<CChartInspectorBaseWidgetsController> (*)(CChartInspectorWindow*, void*);
    // The names must match the text in GetPlotControllerTable exactly. A misspelt one still
    // compiles, but its row then falls through to the null result.
    static constexpr std::pair<const char*, Make> kMakers[] = {
        {"CChartInspectorMACDPlotController", &MakeController<CChartInspectorMACDPlotController>},
        {"CChartInspectorLRFPlotController", &MakeController<CChartInspectorLRFPlotController>},
        {"CChartInspectorBollingerBandsPlotController", &MakeController<CChartInspectorBollingerBandsPlotController>},
        {"CChartInspectorDataLinePlotController", &MakeController<CChartInspectorDataLinePlotController>},
        {"CChartInspectorParabolicsPlotController", &MakeController<CChartInspectorParabolicsPlotController>},
        {"CChartInspectorDirectionalMovementPlotController",
         &MakeController<CChartInspectorDirectionalMovementPlotController>},
        {"CChartInspectorWMFIPlotController", &MakeController<CChartInspectorWMFIPlotController>},
    };
    for (const auto& [name, make] : kMakers)
        if (vexil::IsController(row, name))
            return make(window, data);
    // Rows of other panes end here, so a caller can try another maker next and must test the
    // result before using it.
    return nullptr;
}
