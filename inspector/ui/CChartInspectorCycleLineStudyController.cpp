#include "inspector/ui/CChartInspectorCycleLineStudyController.h"

// In the order the controls are read back.
CChartInspectorCycleLineStudyController::CChartInspectorCycleLineStudyController(CChartInspectorWindow* window,
                                                                                 void* data)
    : CChartInspectorLineStudyController(window, vexil::kCycleLines, data, "Cycle Lines Study",
                                         {
                                             DateField(2010, 0),
                                             LineColor(2020, 0),
                                             LineThickness(2030, 0),
                                             InspectorBindings<CLineStudy>::IntField(
                                             2110, [](CLineStudy& s) -> int32_t& { return s.integers.items[0]; },
                                             FilterSignedDigits, 5),
                                         })
{
}
