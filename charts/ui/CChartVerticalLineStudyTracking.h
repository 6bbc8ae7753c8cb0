#pragma once
// Places or drags a vertical line: its date follows the bar under the mouse.

#include "charts/ui/CChartLineStudyTracking.h"

class CChartVerticalLineStudyTracking : public CChartLineStudyTracking
{
public:
    // moved: the caller's moved flag; null when a new line is placed.
    CChartVerticalLineStudyTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, const BCFString& name,
                                    CLineStudy& study, const bool* moved, uint32_t modifiers);

protected:
    void UpdateAnchors(int32_t bar, bool first) override;
    void DrawItem() override { DrawVertical(mStudy); }
    void ShowHeading() override { ShowValueHeading(); }
    // A vertical line is dragged without hiding its view.
    bool HidesItemView() const override { return false; }
};
