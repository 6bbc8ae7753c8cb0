#pragma once
// The pane of a linear regression line ('LReL'): the start and end dates, the colour
// and thickness of the line, and its option switch.

#include "inspector/ui/CChartInspectorLineStudyController.h"

class CChartInspectorLinearRegressionLineStudyController : public CChartInspectorLineStudyController
{
public:
    // data: the selected study; null keeps the kind's defaults.
    CChartInspectorLinearRegressionLineStudyController(CChartInspectorWindow* window, void* data);
};
