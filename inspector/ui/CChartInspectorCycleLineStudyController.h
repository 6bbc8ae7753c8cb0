#pragma once
// The pane of cycle lines ('CycL'): the anchor date, the cycle length in bars (sent
// as typed, negative too), and the colour and thickness of the lines.

#include "inspector/ui/CChartInspectorLineStudyController.h"

class CChartInspectorCycleLineStudyController : public CChartInspectorLineStudyController
{
public:
    // data: the selected study; null keeps the kind's defaults.
    CChartInspectorCycleLineStudyController(CChartInspectorWindow* window, void* data);
};
