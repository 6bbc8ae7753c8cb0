#pragma once
// The equity line's pane, in two tabs: the system's parameters with the line's
// colour and style, and the back-test's accounting (trade size, commission,
// slippage, idle interest), whose size fields show for the chosen trade size type.

#include "inspector/ui/CChartInspectorSystemPlotController.h"
#include "ui/BCheckbox.h"
#include "ui/BColorButton.h"
#include "ui/BPopupMenu.h"

#include <array>
#include <utility>

class CChartInspectorEquityLinePlotController : public CChartInspectorSystemPlotController
{
public:
    static constexpr int32_t kAccountingTab = 2;

    // spec: the kind's default specification, overwritten by data when given.
    CChartInspectorEquityLinePlotController(CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec,
                                            void* data);

    BCFString GetNibWindowName() override { return BCFString("SysTest EquityLine Plot"); }
    void SetWidgets() override;
    void UpdateWidgets() override;
    OSStatus DoControlClick(BCarbonEvent event, ControlRef control) override;
    // Shows the size fields of the stored trade size type, hides the others.
    void ShowTradeSizeFields();
    // The top of the display group in the tab pane's coordinates.
    int32_t GetDisplayGroupTop() const;

protected:
    int32_t& LastTab() override;
    bool IsParamsTab(int32_t tab) override { return tab != kAccountingTab; }
    BCFString GetTabPaneName(int32_t tab) override;
    void BindTab(int32_t tab) override;
    void PullTab(int32_t tab) override;
    void DoTabControlHit(int32_t id) override;
    BPrice* FindPriceOfField(int32_t id, BCFString& text) override;

private:
    void ShowCurrencyLabels();
    // The seven amount fields of the accounting tab and the calculation prices they show.
    std::array<std::pair<BEditText*, int32_t>, 7> AmountFields();

    BStaticText displayHeader;     // 2198
    BStaticText lineLabel;         // 2510
    BColorButton lineColor;        // 2610
    BControl lineStyle;            // 2710
    BControl displayGroup;         // 2480
    BPopupMenu tradeSizeType;      // 3010
    BEditText shares;              // 3020
    BStaticText sharesLabel;       // 3030
    BEditText dollars;             // 3050
    BStaticText currencyLabel;     // 3040
    BEditText percent;             // 3090
    BStaticText equityLabel;       // 3070
    BEditText startingEquity;      // 3080
    BEditText commission;          // 3110
    BPopupMenu commissionType;     // 3120
    BCheckbox roundTurn;           // 3130
    BEditText slippage;            // 3210
    BPopupMenu slippageType;       // 3220
    BEditText idleInterest;        // 3310
    BStaticText idleLabel1;        // 3300
    BStaticText idleLabel2;        // 3320
    int32_t loadedGroupTop = 0;    // pane coordinates
};
