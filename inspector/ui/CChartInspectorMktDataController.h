#pragma once
// The inspector's pane of the market-breadth indicators (advance-decline line, new
// highs and lows, McClellan oscillator, up-down volume, TRIN): the period (two for
// the oscillator) or a calculation mode, the market whose breadth series it reads,
// the line, the display type with its moving average, and the running-sum switch
// (for TRIN: inverting the plot). Choices commit at once, text fields when left
// holding another value; the market compares ignoring case.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorMAGroup.h"
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"

// The arguments a kind's member of the family takes.
struct MktDataPaneArgs
{
    BCFString paneName;
    BCFString seriesLabel;      // the breadth series the market is read with
    bool hasPeriod2 = false;    // parameter 1 is a second period
    bool hasModeMenu = false;   // parameter 1 is a calculation mode
    bool modeMenuIsADLine = false;
    bool byteBoxIsInvert = false;
};

class CChartInspectorMktDataController : public CChartInspectorPlotController
{
public:
    // spec: a specification of the indicator's kind, overwritten by data when given.
    CChartInspectorMktDataController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data,
                                     MktDataPaneArgs args);

    BCFString GetNibWindowName() override { return args.paneName; }
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;

private:
    void PullState();

    BStaticText paramsTitle;    // 2199
    BStaticText displayTitle;   // 2198
    BEditText period1;          // 2010
    BEditText period2;          // 2210
    BEditText market;           // 2110
    BStaticText seriesLabel;    // 2120
    BPopupMenu mode;            // 2220
    BColorButton lineColor;     // 2020
    BControl lineStyle;         // 2030, opens the style menu
    InspectorMAGroup average;   // 2751, 2760 to 2770
    BCheckbox byteParam;        // 2310
    MktDataPaneArgs args;
};
