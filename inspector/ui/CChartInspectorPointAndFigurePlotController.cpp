#include "inspector/ui/CChartInspectorPointAndFigurePlotController.h"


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
