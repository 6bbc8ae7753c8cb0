#include "inspector/ui/CChartInspectorPlotController.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/CChartInspectorWindow.h"

CChartInspectorPlotController::CChartInspectorPlotController(CChartInspectorWindow* window,
                                                             std::shared_ptr<CIndicatorSpec> spec)
    : CChartInspectorBaseWidgetsController(window), spec(std::move(spec))
{
}

CChartInspectorPlotController::~CChartInspectorPlotController() = default;

BCFString CChartInspectorPlotController::GetObjectTypeString()
{
    return MakePlotTypeString(spec->GetName(false));
}

void CChartInspectorPlotController::SetData(void* data)
{
    if (data != nullptr)
        *spec = *static_cast<const CIndicatorSpec*>(data);
}

void CChartInspectorPlotController::Send()
{
    window->SendItemChangeEvent(spec.get(), false, false);
}
