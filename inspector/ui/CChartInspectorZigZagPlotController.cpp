#include "inspector/ui/CChartInspectorZigZagPlotController.h"

#include "charts/LineStyleMenus.h"
#include "inspector/ui/InspectorPlotRows.h"

using namespace vexil::inspector;
using B = InspectorBindings<CIndicatorSpec>;

CChartInspectorZigZagPlotController::CChartInspectorZigZagPlotController(CChartInspectorWindow* window,
                                                                         std::shared_ptr<CIndicatorSpec> spec,
                                                                         void* data)
    : InspectorBoundController(window, std::move(spec))
{
    SetData(data);
    bindings.Bind(window, *this->spec,
                  {
                      B::PriceField(2010, CalcPrice(0), BPrice::kFloat, true, FilterUnsignedNumberChars, 30),
                      B::Color(2020, Line(0)),
                      B::Style(2030, Line(0)),
                      B::Popup(2210, CalcLong(0)).Menu([] { return *::BuildChangeUnitMenu(); }),
                      B::Popup(2110, CalcLong(1)).Menu(BuildHighLowModeMenu),
                  });
}
