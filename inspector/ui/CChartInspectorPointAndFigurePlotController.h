#pragma once
// The price plot in point and figure: the colours of its two kinds of column. The box
// and reversal settings belong to the time axis.

#include "inspector/ui/CChartInspectorPricePlotController.h"

class CChartInspectorPointAndFigurePlotController : public CChartInspectorPricePlotController
{
public:
    // data: the selected plot's specification; null keeps the defaults.
    CChartInspectorPointAndFigurePlotController(CChartInspectorWindow* window, void* data);
};
