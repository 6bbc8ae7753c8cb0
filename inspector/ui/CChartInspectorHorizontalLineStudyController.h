#pragma once
// The pane of a horizontal line ('HrzL'): its level, colour and thickness.

#include "inspector/ui/CChartInspectorLineStudyController.h"

class CChartInspectorHorizontalLineStudyController : public CChartInspectorLineStudyController
{
public:
    // data: the selected study; null keeps the kind's defaults.
    CChartInspectorHorizontalLineStudyController(CChartInspectorWindow* window, void* data);
};
