/*
 * Turns the mouse position into a text item's date, price and pixel offsets, and draws the item
 * with its heading. The first update records where the drag began, and later ones measure from
 * that start, so small steps don't add up rounding. The item belongs to the caller and is changed
 * in place, so it must outlive the tracking.
 */
#include "charts/ui/CChartTextItemTracking.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartView.h"

CChartTextItemTracking::CChartTextItemTracking(CChartView& view, int32_t pane, CChartOverlay& overlay,
                                             const BCFString& name, CChartTextItem& item, const bool* moved,
                                             BViewController* itemView, uint32_t modifiers)
    : CChartItemTracking(view, pane, overlay, vexil::ChartDragKind::TextItem, moved, itemView, modifiers, name),
      mItem(item)
{
}

void CChartTextItemTracking::UpdateAnchors(int32_t bar, bool first)
{
    // Read before the item is written below; afterwards the start values would already be moved
    // ones.
    if (first) {
        mStartBar = BarAtRoot(mStartRootPoint);
        mIndexAtStart = IndexOfDate(mItem.date);
        mPriceAtStart = mItem.price;
        mPixelAtStart = PixelOf(mPriceAtStart);
    }
    int32_t index = FirstVisible() + bar;
    if (mPlacing) {
        mItem.price = SnappedPrice();
    } else {
        // An item whose date is not found in the data has no bar to move from and stays where it
        // is.
        if (mIndexAtStart < 0)
            return;
        index = vexil::ChartTextItemIndex(bar, mStartBar, mIndexAtStart, FirstVisible(), mView.GetLastVisibleBar());
        mItem.price = ShiftedPrice(mPixelAtStart);
    }
    mItem.date = DateAt(index);
    const BVector<float>& xs = mView.GetXPositions();
    const int32_t offset = index - FirstVisible();
    // Outside the laid-out positions the previous xOffset is kept. With 100 as the first visible
    // bar, index 105 reads entry 5.
    if (offset >= 0 && offset < xs.size())
        mItem.xOffset = xs.items[size_t(offset)];
    mItem.yOffset = float(PixelOf(mItem.price));
}

void CChartTextItemTracking::DrawItem()
{
    DrawChartTextItem(mOverlay.GetContext(), mOverlay.GetPlotRect(), true, true, mRange, &mView.GetXPositions(),
                      mView.GetFirstVisibleBar(), mView.GetLastVisibleBar(), mAxis,
                      mView.GetChart().specs.paneBackground, mItem, mRects, mTextStyle, mSymbolStyle, 0);
}

void CChartTextItemTracking::ShowHeading()
{
    const int16_t decimals = mAxis != nullptr ? mAxis->GetDecimalPlaces(mView.GetQuoteDecimalPlaces()) : int16_t(2);
    ShowNamedHeading(CChartTextItem::GetLocationText(mItem, decimals));
}
