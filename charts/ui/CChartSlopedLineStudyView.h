#pragma once
// The view of a trendline or a regression line: the segment between its anchors, or
// extended across the visible bars and clipped at the axis range, with a handle on
// each visible anchor. It remembers the segment and handles it drew for its hit test.

#include "charts/SlopedLineGeometry.h"
#include "charts/ui/CChartLineStudyBaseView.h"

#include <optional>

// What a draw of a sloped study leaves: its segment and handles, relative to the
// bounds' origin; unset when nothing was drawn.
struct SlopedStudyPoints
{
    std::optional<vexil::ChartPoint> start;
    vexil::ChartPoint end;
    std::optional<vexil::ChartPoint> leftHandle;
    std::optional<vexil::ChartPoint> rightHandle;
};

// Draws study (a trendline or regression line) and reports its points. Anchors
// outside the data or the invalid marker draw nothing; handles only when asked and
// not printing.
void DrawSlopedLineStudy(StCGContext& context, const HIRect& bounds, int16_t hilitedPart, bool shown,
                         const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                         int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                         const BRGBAColorRec& background, int16_t barSpacing, const CLineStudy& study,
                         SlopedStudyPoints& points, int32_t flags, bool drawHandles,
                         vexil::ChartSelectionLayer* layer = nullptr);

class CChartSlopedLineStudyView : public CChartLineStudyBaseView
{
public:
    OSType GetKind() override { return FourCharCode("SlpL"); }
    void Draw(StCGContext& context, int32_t flags) override;
    // 2 or 3 on a handle (2 for the anchor stored first), 1 on the line, else 0; 0
    // before the first draw.
    ControlPartCode HitTest(HIPoint point) override;
    const SlopedStudyPoints& GetPoints() const { return mPoints; }

private:
    SlopedStudyPoints mPoints;
    double mPixelSlope = 0;
    double mPixelIntercept = 0;
};
