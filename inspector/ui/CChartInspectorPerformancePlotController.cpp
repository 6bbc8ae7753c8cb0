/*
 * Builds the row table for a performance plot, its own four controls first and the shared
 * moving-average rows after them, and binds it to the pane's specification.
 */
#include "inspector/ui/CChartInspectorPerformancePlotController.h"

#include "charts/LineStyleMenus.h"
#include "inspector/ui/InspectorPlotRows.h"

using B = InspectorBindings<CIndicatorSpec>;

CChartInspectorPerformancePlotController::CChartInspectorPerformancePlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : InspectorBoundController(window, std::move(spec))
{
    SetData(data);
    std::vector<B::Row> rows;
    rows.push_back(vexil::inspector::CalcDateField(2010, 0));
    rows.push_back(B::Color(2020, vexil::inspector::Line(0)));
    rows.push_back(B::Style(2030, vexil::inspector::Line(0)));
    rows.push_back(B::Popup(2210, vexil::inspector::CalcLong(0)).Menu([] { return *::BuildChangeUnitMenu(); }));
    for (B::Row& row : vexil::inspector::MAGroupRows())
        rows.push_back(std::move(row));
    // The parameter spec hides the member and was moved from in the initializer list, so the
    // member has to be reached through this.
    bindings.Bind(window, *this->spec, std::move(rows));
}
