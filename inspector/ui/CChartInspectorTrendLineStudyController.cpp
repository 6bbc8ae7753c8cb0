#include "inspector/ui/CChartInspectorTrendLineStudyController.h"

// In the order the controls are read back.
CChartInspectorTrendLineStudyController::CChartInspectorTrendLineStudyController(CChartInspectorWindow* window,
                                                                                 void* data)
    : CChartInspectorLineStudyController(window, vexil::kTrendLine, data, "Trendline Study",
                                         {
                                             DateField(2010, 0),
                                             DateField(2110, 1),
                                             PriceField(2020, 0),
                                             PriceField(2120, 1),
                                             LineColor(2310, 0),
                                             LineThickness(2320, 0),
                                             OptionFlag(2340),
                                         })
{
}
