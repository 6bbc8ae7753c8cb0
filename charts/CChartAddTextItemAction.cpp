/*
 * Places a copy of a text item on an axis and removes it on undo. The action holds its item by
 * value and InsertTextItem gives the chart a fresh copy, so the two never share an object.
 * DoAction stores the index the copy took, and UndoAction removes it only if that place still
 * holds the same id.
 */
#include "charts/CChartAddTextItemAction.h"

#include "charts/CChartFile.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CChartItemPrefs.h"
#include "charts/ChartActionHost.h"
#include "charts/ChartIdCounters.h"
#include "foundation/BStream.h"

CChartAddTextItemAction::CChartAddTextItemAction(ChartActionHost* view)
    : CChartActionBase(FourCharCode("TxtA"), view), mItem(nullptr)
{
}

CChartAddTextItemAction::CChartAddTextItemAction(ChartActionHost* view, const CChartTextItem& item, int32_t pane,
                                                 int32_t axis, int32_t mode)
    : CChartActionBase(FourCharCode("TxtA"), view), mItem(item), mPane(pane), mAxis(axis), mMode(mode)
{
    // The kept copy is only a pattern and must not report to the chart view.
    mItem.eventTarget = nullptr;
}

void CChartAddTextItemAction::StreamInData(BStream& stream)
{
    mItem.StreamIn(stream, true);
    mPane = stream.ReadLong();
    mAxis = stream.ReadLong();
    mIndex = stream.ReadLong();
    mMode = stream.ReadLong();
    ReadName(stream, mName);
}

void CChartAddTextItemAction::StreamOutData(BStream& stream) const
{
    mItem.StreamOut(stream);
    stream.WriteLong(mPane);
    stream.WriteLong(mAxis);
    stream.WriteLong(mIndex);
    stream.WriteLong(mMode);
    WriteName(stream, mName);
}

void CChartAddTextItemAction::DoAction()
{
    if (IsFirstTime()) {
        const char* name = mMode == kAdd ? "Add xx" : mMode == kPaste ? "Paste xx" : "Duplicate xx";
        mName = ComposeName(name, CChartTextItem::GetObjectTypeString());
        // Only a duplicate draws an id; added and pasted items keep theirs. It must be set before
        // the insertion, which copies the item with its id.
        if (mMode != kAdd && mMode != kPaste)
            mItem.id = vexil::TakeTextItemId();
    }
    mIndex = InsertTextItem(mItem, mPane, mAxis, -1);
    View().SelectChartItem(kSelectTextItem, mItem.id,
                           CChartItemPrefs::GetShowInspectorFlag(kSelectTextItem, CIndicatorIdentityRec()));
}

void CChartAddTextItemAction::UndoAction()
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    // The range is tested before the item is looked up, and a failure leaves the chart unchanged.
    FailUnless(chart.IsValidTextItemIndex(mPane, mAxis, mIndex) &&
               chart.panes.items[size_t(mPane)]->axes.items[size_t(mAxis)]->textItems.items[size_t(mIndex)]->id ==
                   mItem.id);
    view.RemoveTextItemViews(mPane, mAxis, mIndex);
    view.BuildPaneHeading(mPane);
    DeselectIf(kSelectTextItem, mItem.id);
}
