#pragma once
// The stochastics plot's pane: the two %K lengths and the %D length, the colours and
// styles of both lines, the %D average's type, the display, and the reference line,
// whose value applies only to the displays below the oscillator (4).

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorStochasticsPlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorStochasticsPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                             void* data);

    BCFString GetNibWindowName() override { return BCFString("Stochastics Plot"); }
    BCFString GetObjectTypeString() override;
    // The reference value can be edited only while it applies.
    void UpdateWidgets() override;
};
