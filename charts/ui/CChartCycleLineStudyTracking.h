#pragma once
// Cycle lines: placing or dragging the spacing handle sets the spacing in bars from
// the anchor to the bar under the mouse; dragging the body moves the anchor by whole
// bars.

#include "charts/ui/CChartLineStudyTracking.h"

class CChartCycleLineStudyTracking : public CChartLineStudyTracking
{
public:
    // moved: the caller's moved flag; null when new lines are placed.
    CChartCycleLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, CLineStudy& study,
                                 const bool* moved, BViewController* itemView, bool spacingHandle,
                                 uint32_t modifiers);

protected:
    void UpdateAnchors(int32_t bar, bool first) override;
    void DrawItem() override { DrawVertical(mStudy); }

private:
    bool mSpacingHandle;
    int32_t mStartBar = -99;
    int32_t mAnchorAtStart = -1;
};
