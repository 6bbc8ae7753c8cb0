/*
 * Ties three factor fields, a colour button and a style button to a private parabolics
 * specification. The constructor only lists the rows; the base classes and bindings carry the
 * values between controls and specification.
 */
#include "inspector/ui/CChartInspectorParabolicsPlotController.h"

#include "indicators/CParabolicsIndicatorSpec.h"
#include "inspector/ui/InspectorPlotRows.h"

namespace {

// The factors are never negative, so the fields refuse a minus sign.
vexil::inspector::PlotRow FactorField(int32_t id, size_t price)
{
    return vexil::inspector::PlotBindings::PriceField(id, vexil::inspector::CalcPrice(price), BPrice::kFloat, true,
                                                      FilterUnsignedNumberChars, 10);
}

} // namespace

CChartInspectorParabolicsPlotController::CChartInspectorParabolicsPlotController(CChartInspectorWindow* window,
                                                                                 void* data)
    : InspectorBoundController(window, std::make_shared<CParabolicsIndicatorSpec>())
{
    // SetData assigns into the existing object, so Bind then receives a specification that already
    // holds the selected plot's values.
    SetData(data);
    // The fields 2010, 2110 and 2210 edit calculation prices 0, 1 and 2; these indexes have to
    // match the order the specification keeps them in.
    bindings.Bind(window, *spec,
                  {
                      FactorField(2010, 0),
                      FactorField(2110, 1),
                      FactorField(2210, 2),
                      vexil::inspector::PlotBindings::Color(2020, vexil::inspector::Line(0)),
                      vexil::inspector::PlotBindings::Style(2030, vexil::inspector::Line(0)),
                  });
}

CChartInspectorParabolicsPlotController::~CChartInspectorParabolicsPlotController() = default;
