#pragma once
// Places or drags a horizontal line: its level follows the value under the mouse.

#include "charts/ui/CChartLineStudyTracking.h"

class CChartHorizontalLineStudyTracking : public CChartLineStudyTracking
{
public:
    // moved: the caller's moved flag; null when a new line is placed.
    CChartHorizontalLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, const BCFString& name,
                                      CLineStudy& study, const bool* moved, uint32_t modifiers);

protected:
    void UpdateAnchors(int32_t bar, bool first) override;
    void DrawItem() override { DrawHorizontal(); }
    void ShowHeading() override { ShowValueHeading(); }
    bool HidesItemView() const override { return false; }
};
