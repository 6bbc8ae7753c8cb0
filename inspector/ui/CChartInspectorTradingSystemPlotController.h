#pragma once
// The trading-system plot's pane, in four tabs: the system's parameters; the signal
// markers and their captions; the trace lines; the shading of the positions. Apart
// from the parameters every setting is a switch, a colour or a choice that commits at
// once, so each tab is a table of its controls and the setting each one stands for.

#include "inspector/ui/CChartInspectorSystemPlotController.h"

#include <memory>
#include <vector>

class CChartInspectorTradingSystemPlotController : public CChartInspectorSystemPlotController
{
public:
    static constexpr int32_t kMarkersTab = 2;
    static constexpr int32_t kTracingTab = 3;
    static constexpr int32_t kShadingTab = 4;

    // What a control of the markers, tracing and shading tabs stands for.
    enum class Setting
    {
        kFlag,        // display byte: a check box
        kChoice,      // display long: a pop-up's item or a radio group's button
        kColorPair,   // colour pair: a colour button
        kLineColor,   // line record: a colour button
        kNothing,     // bound, never filled nor read
    };
    struct TabControl
    {
        int32_t id;
        Setting setting;
        int32_t index;
    };

    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorTradingSystemPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                               void* data);
    ~CChartInspectorTradingSystemPlotController() override;

    BCFString GetNibWindowName() override { return BCFString("SysTest Trades Plot"); }
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    // The controls of a tab other than the parameters, in the order they are shown and read.
    static const std::vector<TabControl>& GetTabControls(int32_t tab);

protected:
    int32_t& LastTab() override;
    BCFString GetTabPaneName(int32_t tab) override;
    void BindTab(int32_t tab) override;
    void PullTab(int32_t tab) override;
    void DoTabControlHit(int32_t id) override;

private:
    struct Bound;
    std::vector<Bound> bound;   // the shown tab's controls of GetTabControls
};
