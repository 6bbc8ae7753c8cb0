#pragma once
// A linear regression line: a handle moves its end's date to the bar under the mouse
// (placing moves the second); the body moves both ends by whole bars, keeping the
// span, and stops at the ends of the series. Both ends are marked while it moves.

#include "charts/LineStudyKinds.h"
#include "charts/ui/CChartLineStudyTracking.h"

class CChartLinearRegressionLineStudyTracking : public CChartLineStudyTracking
{
public:
    // moved: the caller's moved flag; null when a new line is placed.
    CChartLinearRegressionLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay,
                                            CLineStudy& study, const bool* moved, BViewController* itemView,
                                            int16_t hitPart, uint32_t modifiers);

protected:
    void UpdateAnchors(int32_t bar, bool first) override;
    void DrawItem() override;

private:
    int16_t mHitPart;
    int32_t mStartBar = -99;
    int32_t mFirstAtStart = -1;
    int32_t mSecondAtStart = -1;
    CVerticalLineStudy mEndMarker{nullptr};
};
