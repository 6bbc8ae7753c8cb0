#pragma once
// Fibonacci retracements: a handle moves its anchor level to the value under the
// mouse (placing moves the second); the body moves both levels, keeping their
// distance.

#include "charts/ui/CChartLineStudyTracking.h"

class CChartFibonacciLineStudyTracking : public CChartLineStudyTracking
{
public:
    // moved: the caller's moved flag; null when new retracements are placed.
    CChartFibonacciLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, CLineStudy& study,
                                     const bool* moved, BViewController* itemView, int16_t hitPart,
                                     uint32_t modifiers);

protected:
    void UpdateAnchors(int32_t bar, bool first) override;
    void DrawItem() override { DrawHorizontal(); }

private:
    int16_t mHitPart;
    BPrice mFirstAtStart;
    BPrice mSecondAtStart;
    double mFirstPixelAtStart = 0;
};
