#pragma once
// The inspector's pane of a pane heading: its alignment, what it shows and its own
// text. The pop-ups commit at once; the text when it loses the focus changed other
// than in letter case.

#include "charts/CChartPaneHeadRec.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"

class CChartInspectorPaneHeadController : public CChartInspectorBaseWidgetsController
{
public:
    // data: the pane's CChartPaneHeadRec, or null for the preference defaults.
    CChartInspectorPaneHeadController(CChartInspectorWindow* window, void* data);

    BCFString GetNibWindowName() override { return BCFString("Pane Head"); }
    // "Chart Pane" (table "Charts").
    BCFString GetObjectTypeString() override;
    void DefineWidgets() override;
    // The text takes at most 50 characters.
    void SetWidgets() override;
    void UpdateWidgets() override;
    void SetData(void* data) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;

    const CChartPaneHeadRec& GetHead() const { return head; }

private:
    void PullState();

    BPopupMenu alignmentPopup;     // 2000
    BPopupMenu displayTypePopup;   // 2010
    BEditText customText;          // 2020
    CChartPaneHeadRec head;
};
