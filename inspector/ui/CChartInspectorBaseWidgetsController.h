#pragma once
// The contract of every pane of the chart inspector. A controller keeps a private copy
// of the selected item's data, shows it in the pane's controls, reads edits back into
// the copy and hands the copy to the window, which sends it to the chart view. Its
// controls carry ids from GetFirstControlID to GetLastControlID, so the window can tell
// them from its own. Results follow the event convention: 0 handled, -9874 not handled.
// Main thread only; the window owns the controller and deletes it.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>

class BColorButton;
class BPopupMenu;
class CChartInspectorWindow;
struct BRGBAColorRec;

class CChartInspectorBaseWidgetsController
{
public:
    explicit CChartInspectorBaseWidgetsController(CChartInspectorWindow* window) : window(window) {}
    virtual ~CChartInspectorBaseWidgetsController() = default;
    CChartInspectorBaseWidgetsController(const CChartInspectorBaseWidgetsController&) = delete;
    CChartInspectorBaseWidgetsController& operator=(const CChartInspectorBaseWidgetsController&) = delete;

    // The interface file that holds every pane.
    virtual BCFString GetNibName() { return BCFString("Chart Inspector"); }
    // The pane's window in that file.
    virtual BCFString GetNibWindowName() = 0;
    // The localised name of the item kind, for the title and the settings menu.
    virtual BCFString GetObjectTypeString() = 0;
    virtual int32_t GetPaneMetric() { return 300; }
    virtual int32_t GetFirstControlID() { return 2000; }
    virtual int32_t GetLastControlID() { return 9999; }
    // Binds the wrappers to the pane's controls.
    virtual void DefineWidgets() {}
    // What does not depend on the item's values: menus, ranges, lengths.
    virtual void SetWidgets() {}
    // Puts the copy's values into the controls.
    virtual void UpdateWidgets() {}
    // Disposes the window's root controls whose id lies in the controller's range.
    virtual void DisposeWidgets();
    // Copies the selected item's data into the copy; null leaves the copy as it is.
    virtual void SetData(void* data) { (void)data; }
    // SetData, SetWidgets when rebuild, then UpdateWidgets.
    virtual void RefreshData(void* data, bool rebuild);
    virtual OSStatus DoControlClick(BCarbonEvent event, ControlRef control);
    virtual OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control);
    virtual OSStatus DoControlLiveUpdate(BCarbonEvent event, ControlRef control);
    // gained: the control got the keyboard focus (else lost it).
    virtual OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained);
    // Enter (3) and Return (13) commit by default.
    virtual bool IsCommitKey(char c, uint32_t keyCode);
    // A pane that failed to build part of itself; the window makes a new controller
    // from the item at the next report rather than refreshing this one.
    virtual bool IsStale() const { return false; }

    // "xx Plot" (table "Charts") with xx the indicator's name.
    static BCFString MakePlotTypeString(const BCFString& name);
    // A colour button shows each component times 65535, truncated, and reads back
    // each 16-bit component divided by 65535 with alpha 1.
    static void ShowColor(BColorButton& button, const BRGBAColorRec& color);
    static BRGBAColorRec ReadColor(const BColorButton& button);
    // Gives the pop-up its own copy of the menu; the item index is the value.
    static void InstallMenu(BPopupMenu& popup, vexil::MenuModel model);
    // The control id of a control of the pane; 0 for none.
    static int32_t ControlID(ControlRef control);

protected:
    CChartInspectorWindow* window;   // not owned
};
