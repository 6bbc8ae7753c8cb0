#include "inspector/ui/CChartInspectorStdDevPlotController.h"

#include "inspector/ui/InspectorPlotRows.h"

using namespace vexil::inspector;
using B = InspectorBindings<CIndicatorSpec>;

CChartInspectorStdDevPlotController::CChartInspectorStdDevPlotController(CChartInspectorWindow* window,
                                                                         std::shared_ptr<CIndicatorSpec> spec,
                                                                         void* data)
    : InspectorBoundController(window, std::move(spec))
{
    SetData(data);
    std::vector<B::Row> rows;
    rows.push_back(B::IntField(2010, CalcLong(0), FilterDigits, 5));
    rows.push_back(B::PriceField(2210, CalcPrice(0), BPrice::kFloat, true, FilterUnsignedNumberChars, 30));
    rows.push_back(B::Color(2020, Line(0)));
    rows.push_back(B::Style(2030, Line(0)));
    rows.push_back(B::Popup(2110, CalcLong(1)).Menu([] { return BuildPriceFieldMenu(false, true); }));
    for (B::Row& row : MAGroupRows())
        rows.push_back(std::move(row));
    bindings.Bind(window, *this->spec, std::move(rows));
}
