#pragma once
// The zig-zag plot's pane: the reversal amount and its unit, whether swings are taken
// from closes or from highs and lows, and the line's colour and style.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"

class CChartInspectorZigZagPlotController : public CChartInspectorPlotController
{
public:
    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorZigZagPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                        void* data);

    BCFString GetNibWindowName() override { return BCFString("Zig Zag Plot"); }
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;
    // Reads every control into the copy; sends nothing.
    void PullState();

private:
    BEditText amount;          // 2010
    BColorButton lineColor;    // 2020
    BControl lineStyle;        // 2030
    BPopupMenu unit;           // 2210
    BPopupMenu highLowMode;    // 2110
};
