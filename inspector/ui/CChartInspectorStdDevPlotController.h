#pragma once
// The standard-deviation plot's pane: period, multiplier, price field, the line's
// colour and style, and the display type with the moving-average group, which is
// read back only when it was showing.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorStdDevPlotController : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorStdDevPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                        void* data);

    BCFString GetNibWindowName() override { return BCFString("StdDev Plot"); }
};
