#pragma once
// Places or drags a text item: placing puts it at the bar and value under the mouse;
// a drag moves it by whole bars, never past the visible ones, and by the mouse's
// vertical movement in value.

#include "charts/ui/CChartItemTracking.h"
#include "charts/ui/ChartTextItemDrawing.h"

class CChartTextItem;

class CChartTextItemTracking : public CChartItemTracking
{
public:
    // moved: the caller's moved flag; null when a new item is placed.
    CChartTextItemTracking(CChartView& view, int32_t pane, CChartOverlay& overlay, const BCFString& name,
                          CChartTextItem& item, const bool* moved, BViewController* itemView, uint32_t modifiers);

protected:
    void UpdateAnchors(int32_t bar, bool first) override;
    void Recompute() override {}
    void DrawItem() override;
    void ShowHeading() override;
    bool HidesCursor() const override { return true; }

private:
    CChartTextItem& mItem;
    int32_t mStartBar = -1;
    int32_t mIndexAtStart = -1;
    BPrice mPriceAtStart;
    double mPixelAtStart = 0;
    ChartTextItemRects mRects;
    ChartTextStyleCache mTextStyle;
    ChartTextStyleCache mSymbolStyle;
};
