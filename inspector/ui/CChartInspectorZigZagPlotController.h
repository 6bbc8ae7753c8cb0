#pragma once
// The zig-zag plot's pane: the reversal amount and its unit, whether swings are taken
// from closes or from highs and lows, and the line's colour and style.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorZigZagPlotController : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorZigZagPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                        void* data);

    BCFString GetNibWindowName() override { return BCFString("Zig Zag Plot"); }
};
