#pragma once
// The price-overlay plot's pane: the overlaid ticker and its security type, the
// normalization and its base date, and the plot style, bars or a line, each with its
// own group of controls. Only the group of the stored style shows and is read back,
// so switching styles never takes the stale texts of the hidden group.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"

class CChartInspectorPriceOverlayPlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorPriceOverlayPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                              void* data);

    BCFString GetNibWindowName() override { return BCFString("Price Overlay Plot"); }

private:
    // A new ticker takes the security type the quote database lists it under, when
    // it lists it; an unknown ticker is kept as typed, with the type shown.
    void ShowSecTypeOfTicker();
};
