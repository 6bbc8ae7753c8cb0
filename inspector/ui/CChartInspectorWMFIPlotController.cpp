/*
 * Ties a colour control and a style control for each of four plot lines to one specification,
 * which takes in the caller's data before the rows are bound to it.
 */
#include "inspector/ui/CChartInspectorWMFIPlotController.h"

#include "indicators/CWMFIIndicatorSpec.h"
#include "inspector/ui/InspectorPlotRows.h"

CChartInspectorWMFIPlotController::CChartInspectorWMFIPlotController(CChartInspectorWindow* window, void* data)
    : InspectorBoundController(window, std::make_shared<CWMFIIndicatorSpec>())
{
    SetData(data);
    std::vector<vexil::inspector::PlotRow> rows;
    // The bars are drawn as drop lines, which take no adornment.
    for (size_t line = 0; line < 4; ++line) {
        const int32_t base = 2010 + int32_t(line) * 100;
        rows.push_back(vexil::inspector::PlotBindings::Color(base, vexil::inspector::Line(line)));
        rows.push_back(vexil::inspector::PlotBindings::Style(base + 10, vexil::inspector::Line(line), false));
    }
    bindings.Bind(window, *spec, std::move(rows));
}

CChartInspectorWMFIPlotController::~CChartInspectorWMFIPlotController() = default;
