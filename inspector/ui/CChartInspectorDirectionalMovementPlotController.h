#pragma once
// The pane of the directional movement ('ADXR'): one row per line (+DI, -DI, DX, ADX,
// ADXR) with a check box that sets its bit of the line mask, its colour and style,
// and the three periods.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorDirectionalMovementPlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // data: the selected plot's specification; null keeps the kind's defaults.
    CChartInspectorDirectionalMovementPlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorDirectionalMovementPlotController() override;

    BCFString GetNibWindowName() override { return BCFString("Directional Movement Plot"); }
};
