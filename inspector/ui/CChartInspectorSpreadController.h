#pragma once
// The inspector's pane of the two-security comparisons (relative performance and
// spread): the second security's ticker and type, the normalization with its base
// date, the line, and the price field compared. A ticker the database knows takes the
// type it is listed under. Choices commit at once, text fields when left changed.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"

class CChartInspectorSpreadController : public CChartInspectorPlotController
{
public:
    // spec: a specification of the indicator's kind, overwritten by data when given.
    CChartInspectorSpreadController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data);

    BCFString GetNibWindowName() override { return BCFString("Spread Plot"); }
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;

private:
    void PullState();

    BStaticText sourceTitle;          // 2199
    BStaticText normalizationTitle;   // 2197
    BStaticText displayTitle;         // 2198
    BEditText ticker;                 // 2791
    BPopupMenu secType;               // 2792
    BEditText baseDate;               // 2782
    BPopupMenu normalization;         // 2781
    BColorButton lineColor;           // 2410
    BControl lineStyle;               // 2420, opens the style menu
    BPopupMenu priceField;            // 2510
};
