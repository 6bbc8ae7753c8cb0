#pragma once
// The one floating inspector of the application. It follows the item selected in the
// front chart: the chart view announces each selection and each new state of the
// selected item ('CVSC'), and the inspector builds the controller of that item's kind
// or passes the new state to the controller it has. Edits go back to the chart view
// as 'CVDC' events, which the view turns into undo steps, so the inspector never
// changes a chart itself. The chart view is held weakly: once it is gone the no-item
// pane shows. Its close box only hides it. Main thread only.

#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "ui/BWindowController.h"

#include <QMetaObject>
#include <QWidget>
#include <QPointer>

#include <array>
#include <memory>

class BControl;
class BToolbarHeaderView;
class BToolbarItemView;
class BViewController;
class CChartInspectorBaseWidgetsController;
class CIndicatorLineRec;
namespace vexil {
class MenuModel;
}

constexpr OSType kChartInspectorKind = FourCharCode("CIns");

class CChartInspectorWindow : public BWindowController
{
public:
    // Creates the window hidden, on the no-item pane.
    CChartInspectorWindow();
    ~CChartInspectorWindow() override;

    // The inspector of the run, made hidden on first use.
    static CChartInspectorWindow* GetChartInspectorWindow();
    // The inspector when one exists; never makes one.
    static CChartInspectorWindow* FindChartInspectorWindow();
    bool IsShown() const;
    // Hides the window when it is shown, else shows it.
    void ToggleShown();
    // Shows the window and brings it to the front.
    void ShowWindow();
    // The same, leaving the keys with the window that has them.
    void ShowWindowLeavingKeys();
    // The interface file "Chart Inspector" with the window and every pane.
    static void RegisterForms();

    OSType GetKind() override { return kChartInspectorKind; }
    BCFString GetNibName() override { return BCFString("Chart Inspector"); }
    BCFString GetNibWindowName() override { return BCFString("Inspector"); }
    BCFString GetAutosaveName() override { return BCFString("ChartInspectorWindow"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;

    // 'DlCh', 'ShGF' and the Settings menu's commands, passed on to the chart window of
    // the selection; the Settings menu's status is answered here.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    OSStatus DoViewClick(BCarbonEvent event, HIViewRef view, HIPoint point, uint32_t clickCount, uint32_t modifiers,
                         ControlPartCode part) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlLiveUpdate(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool getsFocus) override;
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    // 'CVSC', 'CBCC', 'CWDe' and 'TITC'; every one is answered as not handled.
    OSStatus DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind) override;
    // Hides the window instead of closing it.
    OSStatus DoWindowClose(BCarbonEvent event) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // Follows a selection: view, kind and id of the item, whether to show the window,
    // the chart's background colour (null: keep), the item's data and whether the
    // selection may move to another item. A text item shown with focusText (one just
    // placed) takes the keys: the inspector becomes active with its text focused;
    // otherwise the keys stay where they are.
    void SetSelection(ControlRef view, uint32_t kind, uint32_t id, bool show, const BRGBAColorRec* background,
                      void* data, bool mayChange, bool focusText = false);

    // ---- Services of the controllers
    // Sends the item's new data to the chart view of the selection ('CVDC'): live
    // shows it without an undo step; pair: data points at two item pointers, before
    // and after. Nothing when the view is gone. Virtual so that tests can record.
    virtual OSStatus SendItemChangeEvent(void* data, bool live, bool pair);
    // Pops one of the line-style menus under button (thickness only when lineOnly,
    // else with adornments when withAdornment), marked for line, and applies the
    // choice to line. True when the record changed.
    bool PopupStyleMenu(CIndicatorLineRec& line, const BControl& button, bool withAdornment, bool lineOnly);
    // Lets the commit keys reach the pane's text fields; a controller that replaces
    // part of its pane calls it for the new fields.
    void WatchPaneFields();
    // Takes the keyboard focus from the pane without committing the field that had it,
    // before its controls go away: a field destroyed while focused would report its
    // focus change from its destructor.
    void DropPaneFocus();
    // The chart background of the last selection; controllers resolve colour variants by it.
    const BRGBAColorRec& GetBackgroundColor() const { return backgroundColor; }
    // Where the panes begin in the window, below the toolbar.
    static int16_t GetPaneTop();

    // The saved-settings menu of the current selection.
    std::shared_ptr<vexil::MenuModel> BuildSettingsMenu();

    // ---- State, for the application and tests
    CChartInspectorBaseWidgetsController* GetController() const { return controller.get(); }
    ControlRef GetChartView() const { return chartView.data(); }
    uint32_t GetItemKind() const { return itemKind; }
    uint32_t GetItemID() const { return itemID; }
    const CIndicatorIdentityRec& GetIdentity() const { return identity; }
    // The five toolbar items: hilite, delete, settings, snap, show source.
    BToolbarItemView& GetToolbarItem(int32_t index) const { return *items[size_t(index)]; }

protected:
    // Pops the style menu under anchor and answers the chosen item (0 none); tests
    // script the choice.
    virtual uint16_t ChooseStyleMenuItem(const std::shared_ptr<vexil::MenuModel>& menu, QWidget* anchor);

private:
    void RefreshController(void* data);
    void SwitchController(void* data);
    void MakeController(void* data);
    void MakePlotController(void* data);
    void MakeLineStudyController(void* data);
    void BuildStyleMenus();
    void SetTitleFromController();
    void UpdateToolbar();
    void PlaceOnFirstUse();
    // The first place: at the screen's right edge, below the file browser when it shows,
    // or left of it where the screen is too short for the two stacked.
    Rect FirstFrame() const;
    void KeepRightEdgeOnScreenOnceShown(int right);
    // Takes the keyboard focus from the pane's field, which commits it.
    void ClearPaneFocus();
    // Activates the front chart window (else the front document window), so that keys
    // reach the chart again.
    void ReturnUserFocus();
    void SendHilite(bool on);
    void FollowChartView(ControlRef view);

    std::unique_ptr<BToolbarHeaderView> headerView;
    std::array<std::unique_ptr<BToolbarItemView>, 5> items;
    std::unique_ptr<BViewController> paneArea;
    std::shared_ptr<vexil::MenuModel> fullStyleMenu;
    std::shared_ptr<vexil::MenuModel> lineStyleMenu;
    std::shared_ptr<vexil::MenuModel> thinStyleMenu;
    QPointer<QWidget> chartView;
    QMetaObject::Connection chartViewGone;
    uint32_t itemKind = 0;
    uint32_t itemID = 0;
    CIndicatorIdentityRec identity;   // type code -1 when the kind has none
    std::unique_ptr<CChartInspectorBaseWidgetsController> controller;
    BRGBAColorRec backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    QObject* keyFilter = nullptr;   // a child of the window
    // Placed for the first time while hidden: the file browser may open in that same
    // place before the inspector shows, so its first showing places it again.
    bool placeAgainWhenShown = false;
};
