#pragma once
// The standard-deviation plot's pane: period, multiplier, price field, the line's
// colour and style, and the display type with the moving-average group, which is
// read back only when it was showing.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorMAGroup.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"

class CChartInspectorStdDevPlotController : public CChartInspectorPlotController
{
public:
    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorStdDevPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                        void* data);

    BCFString GetNibWindowName() override { return BCFString("StdDev Plot"); }
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;
    // Reads every shown control into the copy; sends nothing.
    void PullState();

private:
    BEditText period;            // 2010
    BEditText multiplier;        // 2210
    BColorButton lineColor;      // 2020
    BControl lineStyle;          // 2030
    BPopupMenu priceField;       // 2110
    InspectorMAGroup average;    // 2751, 2760 to 2770
};
