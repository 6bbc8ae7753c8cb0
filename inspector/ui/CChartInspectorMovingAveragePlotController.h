#pragma once
// The pane of the moving-average plot ('MovA'): period, line colour and style, price
// field, average type, and the shift in bars and in value with its unit. Pop-ups and
// the colour commit at once, fields when left holding another value, the style button
// when its menu changed the line.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CIndicatorSpec;

class CChartInspectorMovingAveragePlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // data: the selected plot's specification; null keeps the kind's defaults.
    CChartInspectorMovingAveragePlotController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorMovingAveragePlotController() override;

    BCFString GetNibWindowName() override { return BCFString("MA Plot"); }
    // "Moving Average Plot".
    BCFString GetObjectTypeString() override;
};
