#include "inspector/ui/CChartInspectorHorizontalLineStudyController.h"

// In the order the controls are read back.
CChartInspectorHorizontalLineStudyController::CChartInspectorHorizontalLineStudyController(CChartInspectorWindow* window,
                                                                                           void* data)
    : CChartInspectorLineStudyController(window, vexil::kHorizontalLine, data, "Horizontal Line Study",
                                         {
                                             PriceField(2010, 0),
                                             LineColor(2020, 0),
                                             LineThickness(2030, 0),
                                         })
{
}
