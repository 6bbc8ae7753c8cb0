#pragma once
// The pane of the MACD plot ('MACD'): the two averages' lengths, the MACD line's and
// the signal line's colour and style, the signal's length, price field, average type
// and display type. Switching the display to the oscillator turns the signal line's
// drop lines on and switching away turns them off; other edits leave them alone.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorMACDPlotController : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // data: the selected plot's specification; null keeps the kind's defaults.
    CChartInspectorMACDPlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorMACDPlotController() override;

    BCFString GetNibWindowName() override { return BCFString("MACD Plot"); }
};
