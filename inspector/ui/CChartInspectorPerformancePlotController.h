#pragma once
// The performance plot's pane: the base date the performance is measured from, its
// unit, the line's colour and style, and the display type with the moving-average
// group, which is read back only when it was showing.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorPerformancePlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorPerformancePlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                             void* data);

    BCFString GetNibWindowName() override { return BCFString("Performance Plot"); }
};
