#pragma once
// The pane of the market facilitation index ('WMFI'): the colour and style of the four
// bar kinds (Green, Fade, Fake, Squat); the style menu offers no adornments.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorWMFIPlotController : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // data: the selected plot's specification; null keeps the kind's defaults.
    CChartInspectorWMFIPlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorWMFIPlotController() override;

    BCFString GetNibWindowName() override { return BCFString("WMFI Plot"); }
};
