#include "inspector/ui/CChartInspectorFibonacciLineStudyController.h"

// In the order the controls are read back.
CChartInspectorFibonacciLineStudyController::CChartInspectorFibonacciLineStudyController(CChartInspectorWindow* window,
                                                                                         void* data)
    : CChartInspectorLineStudyController(window, vexil::kFibonacciLines, data, "Fibonacci Lines Study",
                                         {
                                             PriceField(2010, 0),
                                             PriceField(2110, 1),
                                             LineShown(2200, 1),
                                             LineShown(2300, 2),
                                             LineShown(2400, 3),
                                             LineShown(2500, 4),
                                             LineColor(2020, 0),
                                             LineColor(2220, 1),
                                             LineColor(2320, 2),
                                             LineColor(2420, 3),
                                             LineColor(2520, 4),
                                             LineThickness(2030, 0),
                                             LineThickness(2230, 1),
                                             LineThickness(2330, 2),
                                             LineThickness(2430, 3),
                                             LineThickness(2530, 4),
                                         })
{
}
