#pragma once
// The pane of the parabolic SAR ('Para'): the starting acceleration factor, its step
// and its maximum (no minus sign can be typed), and the line's colour and style.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorParabolicsPlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // data: the selected plot's specification; null keeps the kind's defaults.
    CChartInspectorParabolicsPlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorParabolicsPlotController() override;

    BCFString GetNibWindowName() override { return BCFString("Parabolics Plot"); }
};
