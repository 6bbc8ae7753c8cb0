#pragma once
// The equity line's pane, in two tabs: the system's parameters with the line's
// colour and style, and the back-test's accounting (trade size, commission,
// slippage, idle interest), whose size fields show for the chosen trade size type.

#include "inspector/ui/CChartInspectorSystemPlotController.h"

class CChartInspectorEquityLinePlotController : public CChartInspectorSystemPlotController
{
public:
    static constexpr int32_t kAccountingTab = 2;

    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorEquityLinePlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                            void* data);

    BCFString GetNibWindowName() override { return BCFString("SysTest EquityLine Plot"); }
    void SetWidgets() override;
    // A new trade size type shows its size fields before it is sent.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // Shows the size fields of the stored trade size type, hides the others.
    void ShowTradeSizeFields();
    // The top of the display group in the tab pane's coordinates; 0 while the
    // accounting tab shows.
    int32_t GetDisplayGroupTop() const;

protected:
    int32_t& LastTab() override;
    bool IsParamsTab(int32_t tab) override { return tab != kAccountingTab; }
    BCFString GetTabPaneName(int32_t tab) override;
    std::vector<Row> GetTabRows(int32_t tab) override;
    void SetUpTab(int32_t tab) override;

private:
    void ShowCurrencyLabels();

    int32_t loadedGroupTop = 0;   // pane coordinates
};
