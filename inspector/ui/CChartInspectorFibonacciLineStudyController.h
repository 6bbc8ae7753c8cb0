#pragma once
// The pane of Fibonacci retracements ('FibL'): the two anchor prices, and the colour
// and thickness of each of the five lines; lines 1 to 4 have a switch of their own,
// line 0 is hidden only through its thickness menu.

#include "inspector/ui/CChartInspectorLineStudyController.h"

class CChartInspectorFibonacciLineStudyController : public CChartInspectorLineStudyController
{
public:
    // data: the selected study; null keeps the kind's defaults.
    CChartInspectorFibonacciLineStudyController(CChartInspectorWindow* window, void* data);
};
