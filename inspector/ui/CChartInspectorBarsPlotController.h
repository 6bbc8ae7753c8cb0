#pragma once
// The price plot in bars: the bar colour, the colour and pattern of the marked bars,
// the opening tick, and the tick colour with its switch.

#include "inspector/ui/CChartInspectorPricePlotController.h"

class CChartInspectorBarsPlotController : public CChartInspectorPricePlotController
{
public:
    // data: the selected plot's specification; null keeps the defaults.
    CChartInspectorBarsPlotController(CChartInspectorWindow* window, void* data);
};
