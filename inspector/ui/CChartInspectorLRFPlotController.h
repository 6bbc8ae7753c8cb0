#pragma once
// The pane of the linear regression forecast ('LRFo'): period, forecast offset, price
// field, shift, the forecast line, the display type and the moving-average group,
// which shows only with a display type other than the indicator alone and is read
// back only when it was shown.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorLRFPlotController : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // data: the selected plot's specification; null keeps the kind's defaults.
    CChartInspectorLRFPlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorLRFPlotController() override;

    BCFString GetNibWindowName() override { return BCFString("LRF Plot"); }
};
