/*
 * Creates the controller for a line study directly from its type code, passing the window and data
 * on unchanged and handing ownership to the caller as a base pointer.
 */
#include "inspector/ui/InspectorLineStudyControllers.h"

#include "charts/CLineStudy.h"
#include "inspector/ui/CChartInspectorCycleLineStudyController.h"
#include "inspector/ui/CChartInspectorFibonacciLineStudyController.h"
#include "inspector/ui/CChartInspectorHorizontalLineStudyController.h"
#include "inspector/ui/CChartInspectorLinearRegressionLineStudyController.h"
#include "inspector/ui/CChartInspectorTrendLineStudyController.h"
#include "inspector/ui/CChartInspectorVerticalLineStudyController.h"

std::unique_ptr<CChartInspectorBaseWidgetsController> MakeLineStudyControllerFor(CChartInspectorWindow* window,
                                                                                 int32_t typeCode, void* data)
{
    // Works on the code alone, unlike MakeLinePlotController, which compares the class name in a
    // table row. A code added to the line study table has no controller until it has a case here.
    switch (typeCode) {
    case vexil::kCycleLines:
        return std::make_unique<CChartInspectorCycleLineStudyController>(window, data);
    case vexil::kFibonacciLines:
        return std::make_unique<CChartInspectorFibonacciLineStudyController>(window, data);
    case vexil::kHorizontalLine:
        return std::make_unique<CChartInspectorHorizontalLineStudyController>(window, data);
    case vexil::kRegressionLine:
        return std::make_unique<CChartInspectorLinearRegressionLineStudyController>(window, data);
    case vexil::kTrendLine:
        return std::make_unique<CChartInspectorTrendLineStudyController>(window, data);
    case vexil::kVerticalLine:
        return std::make_unique<CChartInspectorVerticalLineStudyController>(window, data);
    // An unknown code is not an error here; the caller gets null and must test for it.
    default:
        return nullptr;
    }
}
