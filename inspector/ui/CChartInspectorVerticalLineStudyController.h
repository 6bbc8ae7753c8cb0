#pragma once
// The pane of a vertical line ('VrtL'): its date, colour and thickness.

#include "inspector/ui/CChartInspectorLineStudyController.h"

class CChartInspectorVerticalLineStudyController : public CChartInspectorLineStudyController
{
public:
    // data: the selected study; null keeps the kind's defaults.
    CChartInspectorVerticalLineStudyController(CChartInspectorWindow* window, void* data);
};
