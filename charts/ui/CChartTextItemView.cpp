/*
 * Holds what one text item needs for drawing and clears the kept picture whenever a setter changes
 * part of it. Draw refreshes mRects, and HitTest compares points with those bounds, so a hit
 * follows the last draw and not the latest setter.
 */
#include "charts/ui/CChartTextItemView.h"

#include "charts/ui/ChartViewDrawing.h"
#include "ui/StCGContext.h"

CChartTextItemView::CChartTextItemView() = default;

void CChartTextItemView::Configure(const CIndicatorData& data, BVector<float>* xPositions, int32_t firstVisible,
                                   int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                                   int16_t barSpacing, const BRGBAColorRec& background, int32_t itemId)
{
    // Only the pointer is kept, so the caller's positions must live as long as this view uses
    // them. The two calls at the end clear the picture and ask for a redraw.
    mXPositions = xPositions;
    mBackground = background;
    mTag = itemId;
    SetBarRange(firstVisible, lastVisible, axis, barSpacing);
    SetIndicatorData(data);
}

void CChartTextItemView::SetBarRange(int32_t firstVisible, int32_t lastVisible,
                                     const std::shared_ptr<CChartYAxisRec>& axis, int16_t barSpacing)
{
    mPicture.Clear();
    mFirstVisible = firstVisible;
    mLastVisible = lastVisible;
    mAxis = axis;
    mBarSpacing = barSpacing;
    SetNeedsDisplay();
}

void CChartTextItemView::SetIndicatorData(const CIndicatorData& data)
{
    mPicture.Clear();
    mData = data;
    SetNeedsDisplay();
}

void CChartTextItemView::SetBackgroundColor(const BRGBAColorRec& background)
{
    mPicture.Clear();
    mBackground = background;
    SetNeedsDisplay();
}

void CChartTextItemView::SetTextItem(const CChartTextItem& item)
{
    mPicture.Clear();
    mItem = item;
    SetNeedsDisplay();
}

bool CChartTextItemView::IsNothingToDraw() const
{
    return IsTextItemUndrawable(GetBounds().size.height, IsShown(), mData, mXPositions, mFirstVisible, mLastVisible,
                                mAxis);
}

void CChartTextItemView::Draw(StCGContext& context, int32_t flags)
{
    // The kept picture is looked up by bounds, hilited part, axis and positions. The item, data,
    // background and bar range are not passed to that lookup, so a new setter for such a value
    // must clear the picture itself.
    DrawChartTextItem(context, GetBounds(), GetHilitedPart() != 0, IsShown(), mData, mXPositions, mFirstVisible,
                      mLastVisible, mAxis, mBackground, mItem, mRects, mTextStyle, mSymbolStyle, flags,
                      mPicture.For(GetBounds(), GetHilitedPart(), mAxis, mXPositions));
}

void CChartTextItemView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

ControlPartCode CChartTextItemView::HitTest(HIPoint point)
{
    if (IsNothingToDraw())
        return 0;
    const HIRect view = GetBounds();
    const HIRect& r = mRects.bounds;
    // Both tests are needed because an item may reach past the view: one at x -10 with width 30 is
    // hit only from 0 up to just below 20.
    const bool inView = point.x >= 0 && point.y >= 0 && point.x < view.size.width && point.y < view.size.height;
    const bool inItem = point.x >= r.origin.x && point.y >= r.origin.y && point.x < r.origin.x + r.size.width &&
                        point.y < r.origin.y + r.size.height;
    return inView && inItem ? 1 : 0;
}

void CChartTextItemView::FinishSetUp()
{
    vexil::FollowParentEdges(GetView());
}
