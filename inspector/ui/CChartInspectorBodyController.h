#pragma once
// The inspector's pane of the chart body: the background colour, the text, frame and
// grid colours (each shown and stored in the variant for the background), the main
// heading's seven switches and the chart's text. Colours and switches commit at once;
// the text when it loses the focus changed other than in letter case.

#include "charts/CChartSpecsRec.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BEditText.h"

#include <array>

class CChartInspectorBodyController : public CChartInspectorBaseWidgetsController
{
public:
    // data: the chart's CChartSpecsRec, or null for the record's defaults.
    CChartInspectorBodyController(CChartInspectorWindow* window, void* data);

    BCFString GetNibWindowName() override { return BCFString("Chart Body"); }
    // "Chart Body" (table "Charts").
    BCFString GetObjectTypeString() override;
    void DefineWidgets() override;
    // The text takes at most 50 characters.
    void SetWidgets() override;
    void UpdateWidgets() override;
    void SetData(void* data) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;

    const CChartSpecsRec& GetSpecs() const { return specs; }

private:
    void PullState();
    void Send();

    // 2000 background, then 2010, 2020, 2030: the grid, frame and text pairs.
    std::array<BColorButton, 4> colorButtons;
    // 2100 + 10 i: bit i of the heading switches.
    std::array<BCheckbox, 7> checkboxes;
    BEditText text;   // 2165
    CChartSpecsRec specs;
};
