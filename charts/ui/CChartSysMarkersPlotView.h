#pragma once
// A trading system's trade events: a small glyph at each event price and a caption
// (an arrow and a text such as "Buy" or "EL", optionally with the profit of an exit),
// hit by the captions drawn last.

#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/ChartTextItemDrawing.h"
#include "indicators/CTradingSystemIndicatorSpec.h"

#include <vector>

class CChartSysMarkersPlotView : public CChartPlotBaseView
{
public:
    OSType GetKind() override { return FourCharCode("ChSM"); }
    int32_t GetScaleGroup() const override { return vexil::kScaleGroupPrice; }
    // The spec and the decimals code of profits.
    virtual void SetMarkersSpec(const CTradingSystemIndicatorSpec& spec, int16_t priceDecimals);

    void Draw(StCGContext& context, int32_t flags) override;
    // 1 inside a caption of the last draw; glyphs alone are not hit.
    ControlPartCode HitTest(HIPoint point) override;
    const std::vector<HIRect>& GetCaptionRects() const { return mCaptionRects; }
    // The caption text and symbol styles, one of each for all marker views: every
    // caption has the same sizes, so no view builds its own.
    static ChartTextStyleCache& CaptionTextStyle();
    static ChartTextStyleCache& CaptionSymbolStyle();

private:
    bool Flag(int32_t index) const;
    int32_t Long(int32_t index) const;

    CTradingSystemIndicatorSpec mSpec;
    int16_t mPriceDecimals = 2;
    std::vector<HIRect> mCaptionRects;
};
