#pragma once
// An indicator's lines in a pane: main lines, drop lines (histograms), point marks and
// horizontal reference lines with their bands, and the hit test near them.

#include "charts/ui/CChartPlotBaseView.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"

#include <QPainterPath>
#include <QPointF>

#include <vector>

class CChartLinePlotView : public CChartPlotBaseView
{
public:
    OSType GetKind() override { return FourCharCode("ChLP"); }
    int32_t GetScaleGroup() const override { return mScaleGroup; }
    bool IsPlotShown() const override { return mPlotLines.shown != 0; }
    // Copies the spec's plot lines and its scale group.
    void SetPlotLines(const CIndicatorPlotLinesRec& plotLines, int32_t scaleGroup);

    void Draw(StCGContext& context, int32_t flags) override;
    // 1 within 10 px of a reference level or of the values of a line near x.
    ControlPartCode HitTest(HIPoint point) override;

protected:
    CIndicatorPlotLinesRec mPlotLines;
    int32_t mScaleGroup = 0;

private:
    // The shapes of one line in the last draw.
    struct KeptLine
    {
        ChartVerticalStrokes drops;
        QPainterPath dropPath;   // drops that are not exact strokes
        std::vector<QPointF> points;
        std::vector<int> counts;
    };

    bool IsDegenerateRange() const;
    float WidthOf(BPrice width) const;

    std::vector<KeptLine> mKeptLines;
};
