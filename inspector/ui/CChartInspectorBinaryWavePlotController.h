#pragma once
// The pane of the binary wave ('BWav'): the trading system's parameters as its
// document names and counts them, and the colour and style of the position line.

#include "inspector/ui/CChartInspectorFormulaPlotController.h"

class CChartInspectorBinaryWavePlotController : public CChartInspectorFormulaPlotController
{
public:
    // data: the selected plot's specification; null keeps the defaults.
    CChartInspectorBinaryWavePlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorBinaryWavePlotController() override;

    BCFString GetNibWindowName() override { return BCFString("Binary Wave Plot"); }
    // The specification, its lists padded to the binary wave's layout.
    void SetData(void* data) override;
};
