#pragma once
// The inspector's pane of the indicators with one period and one line (bull and bear
// power): the period, the line's colour and its style. The colour commits at once,
// the style when the menu changes the line, the period when left holding another
// number.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BStaticText.h"

class CChartInspector1EFController : public CChartInspectorPlotController
{
public:
    // spec: the kind's own specification, overwritten by data when given.
    CChartInspector1EFController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data);
    ~CChartInspector1EFController() override;

    BCFString GetNibWindowName() override { return BCFString("1 EF Plot"); }
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;

private:
    void PullState();

    BStaticText title;         // 2199
    BEditText period;          // 2010
    BColorButton lineColor;    // 2020
    BControl lineStyle;        // 2030, opens the style menu
};
