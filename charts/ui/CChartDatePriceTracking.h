#pragma once
// Picks the first point of a new trendline: both anchors follow the bar and the
// snapped value under the mouse, marked by an anchor cross while the cursor hides
// over the plot area.

#include "charts/ui/CChartLineStudyTracking.h"

class CChartDatePriceTracking : public CChartLineStudyTracking
{
public:
    CChartDatePriceTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, CLineStudy& trendline);

protected:
    void UpdateAnchors(int32_t bar, bool first) override;
    void DrawItem() override;
    bool HidesCursor() const override { return true; }

private:
    int32_t mBar = -1;   // offset from the first visible bar
};
