#include "inspector/ui/CChartInspectorVerticalLineStudyController.h"

// In the order the controls are read back.
CChartInspectorVerticalLineStudyController::CChartInspectorVerticalLineStudyController(CChartInspectorWindow* window,
                                                                                       void* data)
    : CChartInspectorLineStudyController(window, vexil::kVerticalLine, data, "Vertical Line Study",
                                         {
                                             DateField(2010, 0),
                                             LineColor(2020, 0),
                                             LineThickness(2030, 0),
                                         })
{
}
