#pragma once
// The inspector's pane of the plots that have only the look of one line to edit
// (volume, open interest, closes drawn as a line): its colour and its style, drop
// lines and fill included. Both commit at once.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "ui/BColorButton.h"
#include "ui/BStaticText.h"

class CChartInspectorLineAndDropLineController : public CChartInspectorPlotController
{
public:
    // spec: a specification of the plot's kind, overwritten by data when given.
    CChartInspectorLineAndDropLineController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                             void* data);

    BCFString GetNibWindowName() override { return BCFString("LineAndDropLines Plot"); }
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;

private:
    BStaticText title;         // 2199
    BColorButton lineColor;    // 2010
    BControl lineStyle;        // 2020, opens the style menu
};
