/*
 * Builds the zig-zag pane as a table of rows over a shared indicator specification, leaving
 * showing, reading back and committing to the bindings.
 */
#include "inspector/ui/CChartInspectorZigZagPlotController.h"

#include "charts/LineStyleMenus.h"
#include "inspector/ui/InspectorPlotRows.h"

using B = InspectorBindings<CIndicatorSpec>;

CChartInspectorZigZagPlotController::CChartInspectorZigZagPlotController(CChartInspectorWindow* window,
                                                                         std::shared_ptr<CIndicatorSpec> spec,
                                                                         void* data)
    : InspectorBoundController(window, std::move(spec))
{
    SetData(data);
    // The parameter spec hides the member and has been moved from, hence this->spec; Bind keeps
    // its address. Without an offset, both pop-ups store the item index unchanged: item 2 writes
    // 2.
    bindings.Bind(
        window, *this->spec,
        {
            B::PriceField(2010, vexil::inspector::CalcPrice(0), BPrice::kFloat, true, FilterUnsignedNumberChars, 30),
            B::Color(2020, vexil::inspector::Line(0)),
            B::Style(2030, vexil::inspector::Line(0)),
            B::Popup(2210, vexil::inspector::CalcLong(0)).Menu([] { return *::BuildChangeUnitMenu(); }),
            B::Popup(2110, vexil::inspector::CalcLong(1)).Menu(BuildHighLowModeMenu),
        });
}
