#include "inspector/ui/CChartInspectorLinearRegressionLineStudyController.h"

// In the order the controls are read back.
CChartInspectorLinearRegressionLineStudyController::CChartInspectorLinearRegressionLineStudyController(CChartInspectorWindow* window,
                                                                                                       void* data)
    : CChartInspectorLineStudyController(window, vexil::kRegressionLine, data, "LRF Lines Study",
                                         {
                                             DateField(2010, 0),
                                             DateField(2110, 1),
                                             LineColor(2020, 0),
                                             LineThickness(2030, 0),
                                             OptionFlag(2200),
                                         })
{
}
