#pragma once
// The pane of the data line ('Data'): the line's colour and style, the price field
// drawn and the shift.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorDataLinePlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // data: the selected plot's specification; null keeps the kind's defaults.
    CChartInspectorDataLinePlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorDataLinePlotController() override;

    BCFString GetNibWindowName() override { return BCFString("Data Lines Plot"); }
    // "Data Line Plot".
    BCFString GetObjectTypeString() override;
};
