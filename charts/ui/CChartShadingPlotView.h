#pragma once
// The stippled shading of the bars during which a trading system holds a long or a
// short position, with optional edges around each run.

#include "charts/ui/CChartPlotBaseView.h"
#include "indicators/CTradingSystemIndicatorSpec.h"

class CChartShadingPlotView : public CChartPlotBaseView
{
public:
    OSType GetKind() override { return FourCharCode("ChSh"); }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupPrice; }
    // Unless the shading mode is 1 (none).
    bool IsPlotShown() const override;
    virtual void SetShadingSpec(const CTradingSystemIndicatorSpec& spec);

    void Draw(StCGContext& context, int32_t flags) override;
    // 1 within 10 px of the shaded span of the bars near x.
    ControlPartCode HitTest(HIPoint point) override;

private:
    int32_t ShadingMode() const;

    CTradingSystemIndicatorSpec mSpec;
};
