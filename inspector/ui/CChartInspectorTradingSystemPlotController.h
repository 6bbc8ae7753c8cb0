#pragma once
// The trading-system plot's pane, in four tabs: the system's parameters; the signal
// markers and their captions; the trace lines; the shading of the positions. Apart
// from the parameters every setting is a switch, a colour or a choice that commits at
// once.

#include "inspector/ui/CChartInspectorSystemPlotController.h"

class CChartInspectorTradingSystemPlotController : public CChartInspectorSystemPlotController
{
public:
    static constexpr int32_t kMarkersTab = 2;
    static constexpr int32_t kTracingTab = 3;
    static constexpr int32_t kShadingTab = 4;

    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorTradingSystemPlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                               void* data);

    BCFString GetNibWindowName() override { return BCFString("SysTest Trades Plot"); }

protected:
    int32_t& LastTab() override;
    BCFString GetTabPaneName(int32_t tab) override;
    std::vector<Row> GetTabRows(int32_t tab) override;
    void SetUpTab(int32_t tab) override;
};
