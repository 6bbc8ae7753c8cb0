#pragma once
// The pane of a trendline ('TrdL'): the dates and prices of both anchors, the colour
// and thickness of the line, and its option switch.

#include "inspector/ui/CChartInspectorLineStudyController.h"

class CChartInspectorTrendLineStudyController : public CChartInspectorLineStudyController
{
public:
    // data: the selected study; null keeps the kind's defaults.
    CChartInspectorTrendLineStudyController(CChartInspectorWindow* window, void* data);
};
