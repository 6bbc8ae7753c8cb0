#pragma once
// The stochastics plot's pane: the two %K lengths and the %D length, the colours and
// styles of both lines, the %D average's type, the display, and the reference line,
// whose value applies only to the displays below the oscillator (4).

#include "inspector/ui/CChartInspectorPlotController.h"
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"

class CChartInspectorStochasticsPlotController : public CChartInspectorPlotController
{
public:
    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorStochasticsPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                             void* data);

    BCFString GetNibWindowName() override { return BCFString("Stochastics Plot"); }
    BCFString GetObjectTypeString() override;
    void DefineWidgets() override;
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;
    // Reads every control into the copy (the reference value only while it applied);
    // sends nothing.
    void PullState();

private:
    BEditText kLength;         // 2010
    BEditText kSlowing;        // 2110
    BColorButton kColor;       // 2020
    BControl kStyle;           // 2030
    BEditText dLength;         // 2210
    BColorButton dColor;       // 2220
    BControl dStyle;           // 2230
    BPopupMenu dType;          // 2410
    BPopupMenu display;        // 2510
    BCheckbox refShown;        // 2700
    BEditText refValue;        // 2710
    BColorButton refColor;     // 2720
    BControl refStyle;         // 2730
};
