#pragma once
// The view of a horizontal line or a Fibonacci study: level lines across the pane,
// and for a selected Fibonacci study a handle on each anchor level.

#include "charts/ui/CChartLineStudyBaseView.h"

// Draws the levels of study (handles: the two anchor handles of a Fibonacci study,
// never when printing). The view and the trackings both draw through it; the view
// passes its kept selected picture as layer.
void DrawHorizontalLineStudy(StCGContext& context, const HIRect& bounds, int16_t hilitedPart, bool shown,
                             const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                             int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                             const BRGBAColorRec& background, const CLineStudy& study, int32_t flags, bool handles,
                             vexil::ChartSelectionLayer* layer = nullptr);

class CChartHorizontalLineStudyView : public CChartLineStudyBaseView
{
public:
    OSType GetKind() override { return FourCharCode("HrzL"); }
    void Draw(StCGContext& context, int32_t flags) override;
    // 1 within 10 px of a shown level; 2 or 3 on the middle of a selected Fibonacci
    // study's anchor levels (prices[0], prices[1]).
    ControlPartCode HitTest(HIPoint point) override;
};
