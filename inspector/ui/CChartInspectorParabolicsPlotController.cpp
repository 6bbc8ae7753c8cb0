#include "inspector/ui/CChartInspectorParabolicsPlotController.h"

#include "indicators/CParabolicsIndicatorSpec.h"
#include "inspector/ui/InspectorPlotRows.h"

using namespace vexil::inspector;

namespace {

// The factors are never negative, so the fields refuse a minus sign.
PlotRow FactorField(int32_t id, size_t price)
{
    return PlotBindings::PriceField(id, CalcPrice(price), BPrice::kFloat, true, FilterUnsignedNumberChars, 10);
}

} // namespace

CChartInspectorParabolicsPlotController::CChartInspectorParabolicsPlotController(CChartInspectorWindow* window,
                                                                                 void* data)
    : InspectorBoundController(window, std::make_shared<CParabolicsIndicatorSpec>())
{
    SetData(data);
    bindings.Bind(window, *spec,
                  {
                      FactorField(2010, 0),
                      FactorField(2110, 1),
                      FactorField(2210, 2),
                      PlotBindings::Color(2020, Line(0)),
                      PlotBindings::Style(2030, Line(0)),
                  });
}

CChartInspectorParabolicsPlotController::~CChartInspectorParabolicsPlotController() = default;
