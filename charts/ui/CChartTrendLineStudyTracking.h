#pragma once
// A trendline: a handle takes its anchor to the bar and value under the mouse
// (placing moves the second, the cursor hidden over the plot so the line's end is
// what the user aims with); the body moves both anchors by whole bars, keeping the
// span and the value difference.

#include "charts/ui/CChartLineStudyTracking.h"

class CChartTrendLineStudyTracking : public CChartLineStudyTracking
{
public:
    // moved: the caller's moved flag; null when a new line is placed.
    CChartTrendLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, CLineStudy& study,
                                 const bool* moved, BViewController* itemView, int16_t hitPart, uint32_t modifiers);

protected:
    void UpdateAnchors(int32_t bar, bool first) override;
    void DrawItem() override { DrawSloped(); }
    bool HidesCursor() const override { return mPlacing || mHitPart == 2 || mHitPart == 3; }

private:
    int16_t mHitPart;
    int32_t mStartBar = -99;
    int32_t mFirstAtStart = -1;
    int32_t mSecondAtStart = -1;
    BPrice mFirstPriceAtStart;
    BPrice mSecondPriceAtStart;
    double mFirstPixelAtStart = 0;
};
