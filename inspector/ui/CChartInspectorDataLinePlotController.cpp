#include "inspector/ui/CChartInspectorDataLinePlotController.h"

#include "foundation/CommonStrings.h"
#include "indicators/CDataLineIndicatorSpec.h"
#include "inspector/ui/InspectorPlotRows.h"

using namespace vexil::inspector;

CChartInspectorDataLinePlotController::CChartInspectorDataLinePlotController(CChartInspectorWindow* window,
                                                                             void* data)
    : InspectorBoundController(window, std::make_shared<CDataLineIndicatorSpec>())
{
    SetData(data);
    std::vector<PlotRow> rows = {
        PlotBindings::Color(2010, Line(0)),
        PlotBindings::Style(2020, Line(0)),
        ShortPriceFieldPopup(2210, 0),
    };
    for (PlotRow& row : ShiftRows())
        rows.push_back(std::move(row));
    bindings.Bind(window, *spec, std::move(rows));
}

CChartInspectorDataLinePlotController::~CChartInspectorDataLinePlotController() = default;

BCFString CChartInspectorDataLinePlotController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Data Line Plot");
}
