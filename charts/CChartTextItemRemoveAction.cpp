/*
 * Takes a text item out of the chart and keeps a copy with its pane, axis and index for the undo.
 * These are captured anew on each do, redo included. Undo inserts the copy and, if the item was
 * selected, selects it again.
 */
#include "charts/CChartTextItemRemoveAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

CChartTextItemRemoveAction::CChartTextItemRemoveAction(ChartActionHost* view, int32_t itemId, bool cut)
    : CChartActionBase(FourCharCode("TxtR"), view), mItemId(itemId), mItem(nullptr), mCut(cut ? 1 : 0)
{
}

void CChartTextItemRemoveAction::StreamInData(BStream& stream)
{
    mItemId = stream.ReadLong();
    mItem.StreamIn(stream, true);
    mPane = stream.ReadLong();
    mAxis = stream.ReadLong();
    mIndex = stream.ReadLong();
    stream.ReadBytes(&mSelected, 1);
    ReadName(stream, mName);
    stream.ReadBytes(&mCut, 1);
}

void CChartTextItemRemoveAction::StreamOutData(BStream& stream) const
{
    stream.WriteLong(mItemId);
    mItem.StreamOut(stream);
    stream.WriteLong(mPane);
    stream.WriteLong(mAxis);
    stream.WriteLong(mIndex);
    stream.WriteBytes(&mSelected, 1);
    WriteName(stream, mName);
    stream.WriteBytes(&mCut, 1);
}

void CChartTextItemRemoveAction::DoAction()
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    const std::shared_ptr<CChartTextItem> item = chart.FindTextItem(mItemId);
    FailUnless(item != nullptr);
    if (IsFirstTime())
        mName = ComposeName(mCut != 0 ? "Cut xx" : "Remove xx", CChartTextItem::GetObjectTypeString());
    // A cut copies first, while the item is still in the chart and before it is deselected.
    if (mCut != 0)
        view.CopySelection(kSelectTextItem, mItemId);
    mItem = *item;
    mPane = chart.FindPaneOfTextItem(mItemId);
    mAxis = chart.FindYAxisIndex(chart.GetYAxisIdOfTextItem(mItemId));
    mIndex = chart.FindTextItemIndex(mItemId);
    mSelected = DeselectIf(kSelectTextItem, mItemId) ? 1 : 0;
    // Pane, axis and index must be known by now: the views are removed by position, and the
    // lookups above need the item in the chart.
    view.BeginRemovalPoof(mPane);
    view.RemoveTextItemViews(mPane, mAxis, mIndex);
    view.BuildPaneHeading(mPane);
    view.EndRemovalPoof();
}

void CChartTextItemRemoveAction::UndoAction()
{
    // The index the insertion reports replaces the stored one.
    mIndex = InsertTextItem(mItem, mPane, mAxis, mIndex);
    if (mSelected != 0)
        View().SelectChartItem(kSelectTextItem, mItemId, false);
}
