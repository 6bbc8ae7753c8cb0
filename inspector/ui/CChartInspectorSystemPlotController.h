#pragma once
// What the panes of the two plots that run a trading system share: a tab bar (9800)
// over one pane area, each tab its own pane form that is loaded, bound and filled
// when the tab is chosen, while the controls of the other tabs do not exist. Each
// tab is a table of bindings, bound when its form is loaded and dropped before its
// controls go; the parameters tab shows one labelled row per input of the system.
// Each class remembers the tab shown last for the whole run, so the inspector stays
// on it while the selection moves between plots of the same kind. A tab whose pane
// cannot be built leaves the controller stale: the window rebuilds it from the item
// at the next report instead of keeping a half-bound pane.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "inspector/ui/InspectorBoundController.h"
#include "ui/BTabs.h"

#include <vector>

class CChartInspectorSystemPlotController
    : public InspectorBoundController<CChartInspectorPlotController, CIndicatorSpec>
{
public:
    using Row = InspectorBinding<CIndicatorSpec>;

    static constexpr int32_t kTabBar = 9800;
    static constexpr int32_t kParamsTab = 1;
    // The ids a tab pane may use; the tab bar lies above them.
    static constexpr int32_t kFirstTabControlID = 2000;
    static constexpr int32_t kLastTabControlID = 8000;

    CChartInspectorSystemPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec);

    // "xx Plot" with the system's name as stored.
    BCFString GetObjectTypeString() override;
    // Selects the class's last tab and builds its pane.
    void DefineWidgets() override;
    // The tab's menus and key filters are given when its pane is built.
    void SetWidgets() override {}
    void UpdateWidgets() override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    bool IsStale() const override { return stale; }

    // The tab whose pane is shown (the class's last tab).
    int32_t GetShownTab() { return LastTab(); }

protected:
    // The class-wide last tab, in the current process context.
    virtual int32_t& LastTab() = 0;
    // Whether a tab value shows the parameters pane.
    virtual bool IsParamsTab(int32_t tab);
    // The pane form of a tab.
    virtual BCFString GetTabPaneName(int32_t tab) = 0;
    // The table of the tab's controls, in the order they are shown and read.
    virtual std::vector<Row> GetTabRows(int32_t tab) = 0;
    // What the tab needs once its controls are bound and set up.
    virtual void SetUpTab(int32_t) {}

    // The parameter rows: header, labels and fields shown for the system's inputs.
    static std::vector<Row> GetParamRows();
    // Where the tab panes' own coordinates start in the window.
    int32_t GetPaneTop() const { return paneTop; }

private:
    void BuildTabPane(bool pull);
    void SwitchTab();

    BTabs tabs;   // 9800
    int32_t paneTop = 0;
    bool stale = false;
};

// The last tab of one controller class; a fresh process context starts on tab 1.
template <class Controller>
struct InspectorLastTab
{
    int32_t tab = CChartInspectorSystemPlotController::kParamsTab;
};
