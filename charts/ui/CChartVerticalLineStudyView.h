#pragma once
// The view of a vertical line or a cycle study: vertical lines at bars, and for a
// cycle its anchor handle (black) and period handle (blue).

#include "charts/ui/CChartLineStudyBaseView.h"

// Draws the lines of study at the visible bars its derived values name (handles:
// a cycle's two handles, never when printing).
void DrawVerticalLineStudy(StCGContext& context, const HIRect& bounds, int16_t hilitedPart, bool shown,
                           const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                           int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                           const BRGBAColorRec& background, const CLineStudy& study, int32_t flags, bool handles,
                           vexil::ChartSelectionLayer* layer = nullptr);

class CChartVerticalLineStudyView : public CChartLineStudyBaseView
{
public:
    OSType GetKind() override { return FourCharCode("VrtL"); }
    void Draw(StCGContext& context, int32_t flags) override;
    // 1 on a line near x; 2 on a cycle's period handle (within 15 px of mid-height).
    ControlPartCode HitTest(HIPoint point) override;
};
