#pragma once
// The price-overlay plot's pane: the overlaid ticker and its security type, the
// normalization and its base date, and the plot style, bars or a line, each with its
// own group of controls. Only the group of the stored style shows and is read back,
// so switching styles never takes the stale texts of the hidden group.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BRadioGroup.h"

class CChartInspectorPriceOverlayPlotController : public CChartInspectorPlotController
{
public:
    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorPriceOverlayPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                              void* data);

    BCFString GetNibWindowName() override { return BCFString("Price Overlay Plot"); }
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // A new ticker takes the security type the quote database lists it under, when
    // it lists it; an unknown ticker is kept as typed, with the type shown.
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;
    // Reads the common controls and the group of the stored style; sends nothing.
    void PullState();

private:
    bool ShowsBars() const;

    BEditText ticker;            // 2791
    BPopupMenu secType;          // 2792
    BEditText baseDate;          // 2782
    BPopupMenu normalization;    // 2781
    BRadioGroup style;           // 2700
    BControl barsGroup;          // 2090
    BColorButton barColor;       // 2010
    BColorButton markedColor;    // 2110
    BPopupMenu barPattern;       // 2120
    BCheckbox openTick;          // 2200
    BCheckbox tickColorShown;    // 2300
    BColorButton tickColor;      // 2310
    BControl lineGroup;          // 2490
    BColorButton lineColor;      // 2410
    BControl lineStyle;          // 2420
    BPopupMenu priceField;       // 2510
    BEditText barShift;          // 2810
    BEditText valueShift;        // 2860
    BPopupMenu shiftUnit;        // 2870
};
