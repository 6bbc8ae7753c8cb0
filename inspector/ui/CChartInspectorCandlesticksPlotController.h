#pragma once
// The price plot in candlesticks: the rising, falling and single body colours with
// the switch to the single one, and the candlestick pattern to mark with its colour.

#include "inspector/ui/CChartInspectorPricePlotController.h"

class CChartInspectorCandlesticksPlotController : public CChartInspectorPricePlotController
{
public:
    // data: the selected plot's specification; null keeps the defaults.
    CChartInspectorCandlesticksPlotController(CChartInspectorWindow* window, void* data);
};
