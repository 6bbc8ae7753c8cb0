#pragma once
// A pane's prices as bars, candlesticks (with a pattern highlighted), a close line or
// point-and-figure columns, drawn from a private copy of the price plot spec.

#include "charts/ui/CChartLinePlotView.h"
#include "indicators/CPricePlotIndicatorSpec.h"

class CChartPricePlotView : public CChartLinePlotView
{
public:
    OSType GetKind() override { return FourCharCode("ChPP"); }
    // Bars: display long 0; other styles the price group.
    int32_t GetScaleGroup() const override;
    // Closes: the plot lines' flag; bars: display flag 2; others always.
    bool IsPlotShown() const override;
    // Copies the spec and its plot lines (line 0 through Close, no horizontal lines).
    virtual void SetPricePlotSpec(const CPricePlotIndicatorSpec& spec);
    int32_t GetStyle() const;

    void Draw(StCGContext& context, int32_t flags) override;
    // Bars, candles and columns: 1 within 10 px above the highest or below the lowest
    // price of the bars near x; closes as a line plot.
    ControlPartCode HitTest(HIPoint point) override;

protected:
    int32_t CalcLong(size_t index) const;
    bool DisplayFlag(size_t index) const;
    const CChartDualRGBARec& Colour(size_t index) const;

private:
    void DrawBars(StCGContext& context, int32_t flags);
    void DrawCandles(StCGContext& context, int32_t flags);
    void DrawPointAndFigure(StCGContext& context, int32_t flags);

    CPricePlotIndicatorSpec mSpec;
    // The wicks, bodies and outlines of the last candles drawn.
    ChartRectBatch<QRect> mCandleRects[3];
};
