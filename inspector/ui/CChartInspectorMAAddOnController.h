#pragma once
// The inspector's pane shared by the indicator kinds that may add a moving average:
// up to two periods, the indicator line's colour and style, the display type (the
// indicator alone, with its moving average, or the oscillator of the two), the
// average's length, type, colour and style, and for some kinds a byte switch or one
// reference line. Pop-ups, switches and colours commit at once, style menus when
// they change the line, text fields when left holding another value.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorMAGroup.h"
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"

// The arguments a kind's member of the family takes.
struct MAAddOnPaneArgs
{
    BCFString paneName;
    BCFString paramLabel1;   // empty: the pane's own label
    BCFString paramLabel2;
    int32_t paramCount = 1;  // 0, 1 or 2 periods
    bool hasByteParamBox = false;
    bool hasRefLine = false;
};

class CChartInspectorMAAddOnController : public CChartInspectorPlotController
{
public:
    // spec: the kind's own default specification, overwritten by data when given.
    CChartInspectorMAAddOnController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                     void* data, MAAddOnPaneArgs args);
    ~CChartInspectorMAAddOnController() override;

    BCFString GetNibWindowName() override { return args.paneName; }
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;

private:
    void PullState();
    bool IsTextField(int32_t id) const;

    BStaticText paramsTitle;     // 2199
    BStaticText displayTitle;    // 2198
    BStaticText param1Label;     // 2000
    BEditText param1;            // 2010
    BStaticText param2Label;     // 2200
    BEditText param2;            // 2210
    BColorButton lineColor;      // 2020
    BControl lineStyle;          // 2030, opens the style menu
    InspectorMAGroup average;    // 2751, 2760 to 2770
    BCheckbox byteParam;         // 2310
    BCheckbox refShown;          // 2700
    BEditText refLevel;          // 2710
    BColorButton refColor;       // 2720
    BControl refStyle;           // 2730
    MAAddOnPaneArgs args;
};
