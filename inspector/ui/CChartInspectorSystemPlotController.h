#pragma once
// What the panes of the two plots that run a trading system share: a tab bar (9800)
// over one pane area, each tab its own pane form that is loaded, bound and filled
// when the tab is chosen, while the controls of the other tabs do not exist; and the
// parameters tab, one labelled row per input of the system. Each class remembers
// the tab shown last for the whole run, so the inspector stays on it while the
// selection moves between plots of the same kind. A tab whose pane cannot be built
// leaves the controller stale: the window rebuilds it from the item at the next
// report instead of keeping a half-bound pane.

#include "inspector/ui/CChartInspectorPlotController.h"
#include "ui/BEditText.h"
#include "ui/BStaticText.h"
#include "ui/BTabs.h"

#include <array>

class BPrice;

class CChartInspectorSystemPlotController : public CChartInspectorPlotController
{
public:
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
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool gained) override;
    bool IsStale() const override { return stale; }

    // Reads the controls of the shown tab into the copy; sends nothing.
    void PullState();
    // The tab whose pane is shown (the class's last tab).
    int32_t GetShownTab() { return LastTab(); }

protected:
    // The class-wide last tab, in the current process context.
    virtual int32_t& LastTab() = 0;
    // Whether a tab value shows the parameters pane.
    virtual bool IsParamsTab(int32_t tab);
    // The pane form of a tab.
    virtual BCFString GetTabPaneName(int32_t tab) = 0;
    // Binds the loaded tab's controls and sets them up.
    virtual void BindTab(int32_t tab) = 0;
    // Reads the tab's own controls (for the parameters tab, those beside the rows).
    virtual void PullTab(int32_t tab) = 0;
    // A hit of a control of the shown tab other than the tab bar and the parameter
    // fields: by default the copy is read and sent.
    virtual void DoTabControlHit(int32_t id);
    // A price field of the shown tab other than the parameters; null for none.
    virtual BPrice* FindPriceOfField(int32_t id, BCFString& text);

    // The parameter rows: header, labels and fields shown for the system's inputs.
    void BindParamRows();
    void SetUpParamRows(const BCFString& longName);
    void ShowParamValues();
    // Where the tab panes' own coordinates start in the window.
    int32_t GetPaneTop() const { return paneTop; }

private:
    void BuildTabPane(bool pull);
    void SwitchTab();
    bool IsParamField(int32_t id);

    BTabs tabs;                                // 9800
    BStaticText paramHeader;                   // 2199
    std::array<BStaticText, 5> paramLabels;    // 2000, 2010, ... 2040
    std::array<BEditText, 5> paramFields;      // 2100, 2110, ... 2140
    int32_t paneTop = 0;
    bool stale = false;
};

// The last tab of one controller class; a fresh process context starts on tab 1.
template <class Controller>
struct InspectorLastTab
{
    int32_t tab = CChartInspectorSystemPlotController::kParamsTab;
};
