/*
 * Sets up the price-plot pane with two colour buttons, over the colours of line records 1 and 2,
 * and an empty row table, so those two buttons are the only controls whose hits commit.
 */
#include "inspector/ui/CChartInspectorPointAndFigurePlotController.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/InspectorBindings.h"

// LineColor is static, so it can be called here before the base class is constructed.
CChartInspectorPointAndFigurePlotController::CChartInspectorPointAndFigurePlotController(CChartInspectorWindow* window,
                                                                                         void* data)
    : CChartInspectorPricePlotController(window, data, "PF Plot",
                                         {
                                         {2010, LineColor(1)},
                                         {2110, LineColor(2)},
                                         },
                                         {
                                         })
{
}
