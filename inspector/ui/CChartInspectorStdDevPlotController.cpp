/*
 * Fills one table of bindings for a standard-deviation plot and hands it to the shared bound
 * controller, which has no further overrides here. The constructor takes in the item's data, lists
 * the plot's own rows, appends the shared moving-average rows and binds them all to the
 * controller's own specification.
 */
#include "inspector/ui/CChartInspectorStdDevPlotController.h"

#include "inspector/ui/InspectorPlotRows.h"

using B = InspectorBindings<CIndicatorSpec>;

CChartInspectorStdDevPlotController::CChartInspectorStdDevPlotController(CChartInspectorWindow* window,
                                                                         std::shared_ptr<CIndicatorSpec> spec,
                                                                         void* data)
    : InspectorBoundController(window, std::move(spec))
{
    SetData(data);
    std::vector<B::Row> rows;
    rows.push_back(B::IntField(2010, vexil::inspector::CalcLong(0), FilterDigits, 5));
    rows.push_back(
        B::PriceField(2210, vexil::inspector::CalcPrice(0), BPrice::kFloat, true, FilterUnsignedNumberChars, 30));
    rows.push_back(B::Color(2020, vexil::inspector::Line(0)));
    rows.push_back(B::Style(2030, vexil::inspector::Line(0)));
    rows.push_back(B::Popup(2110, vexil::inspector::CalcLong(1)).Menu([] { return BuildPriceFieldMenu(false, true); }));
    for (B::Row& row : vexil::inspector::MAGroupRows())
        rows.push_back(std::move(row));
    // The parameter spec was moved into the base and is now empty, so the member has to be named
    // through this.
    bindings.Bind(window, *this->spec, std::move(rows));
}
