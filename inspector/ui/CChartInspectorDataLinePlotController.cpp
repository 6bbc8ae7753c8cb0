/*
 * Builds the pane for a single plotted line as a list of rows, each tying a control id to a place
 * in the indicator specification held by the base class.
 */
#include "inspector/ui/CChartInspectorDataLinePlotController.h"

#include "foundation/CommonStrings.h"
#include "indicators/CDataLineIndicatorSpec.h"
#include "inspector/ui/InspectorPlotRows.h"

CChartInspectorDataLinePlotController::CChartInspectorDataLinePlotController(CChartInspectorWindow* window,
                                                                             void* data)
    : InspectorBoundController(window, std::make_shared<CDataLineIndicatorSpec>())
{
    // Runs ahead of Bind so that the rows are bound to a specification that already holds the
    // plot's values.
    SetData(data);
    std::vector<vexil::inspector::PlotRow> rows = {
        vexil::inspector::PlotBindings::Color(2010, vexil::inspector::Line(0)),
        vexil::inspector::PlotBindings::Style(2020, vexil::inspector::Line(0)),
        vexil::inspector::ShortPriceFieldPopup(2210, 0),
    };
    for (vexil::inspector::PlotRow& row : vexil::inspector::ShiftRows())
        rows.push_back(std::move(row));
    bindings.Bind(window, *spec, std::move(rows));
}

CChartInspectorDataLinePlotController::~CChartInspectorDataLinePlotController() = default;

BCFString CChartInspectorDataLinePlotController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Data Line Plot");
}
