#pragma once
// The pane of the Bollinger bands ('BBnd'): period, band width in standard
// deviations, the middle line's and the bands' colour and style, band display, price
// field, average type and shift.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorBollingerBandsPlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // data: the selected plot's specification; null keeps the kind's defaults.
    CChartInspectorBollingerBandsPlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorBollingerBandsPlotController() override;

    BCFString GetNibWindowName() override { return BCFString("BBands Plot"); }
    // "Bollinger Bands Plot".
    BCFString GetObjectTypeString() override;
};
