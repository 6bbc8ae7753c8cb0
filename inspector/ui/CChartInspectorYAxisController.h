#pragma once
// The pane of a value axis (item kind 100): decimals, location, range mode with its
// two bounds, logarithmic scale and grid lines. Typing a bound switches the axis to
// its specified range and stores both bounds. The selection brings the decimals the
// axis shows, which format the bounds; the change carries the settings record alone.

#include "charts/CChartYAxisSelectionRec.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorYAxisController
    : public InspectorBoundController<CChartInspectorBaseWidgetsController, CChartYAxisSelectionRec>
{
public:
    // data: the chart view's CChartYAxisSelectionRec; null keeps the defaults.
    CChartInspectorYAxisController(CChartInspectorWindow* window, void* data);
    ~CChartInspectorYAxisController() override;

    BCFString GetNibWindowName() override { return BCFString("Y Axis"); }
    // "Price (Y) Axis".
    BCFString GetObjectTypeString() override;
    void SetData(void* data) override;

    const CChartYAxisSelectionRec& GetAxis() const { return axis; }

private:
    CChartYAxisSelectionRec axis;
};
