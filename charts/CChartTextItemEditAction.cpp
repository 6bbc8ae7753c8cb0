/*
 * Swaps the whole state of one text item: doing applies the after copy, undoing the before copy,
 * both through Apply. The item is looked up by id at each application, as the action keeps no
 * pointer to it. The before copy and the name are settled the first time and streamed with the
 * rest, so a redo works from stored values.
 */
#include "charts/CChartTextItemEditAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

CChartTextItemEditAction::CChartTextItemEditAction(ChartActionHost* view)
    : CChartActionBase(FourCharCode("TxTE"), view), mBefore(nullptr), mAfter(nullptr)
{
}

// Without a before state, mBefore starts as a copy of after; mBeforeGiven 0 tells DoAction to
// overwrite it.
CChartTextItemEditAction::CChartTextItemEditAction(ChartActionHost* view, const CChartTextItem* before,
                                                   const CChartTextItem& after, int32_t itemId, int32_t editKind,
                                                   bool keepPosition)
    : CChartActionBase(FourCharCode("TxTE"), view), mBefore(before != nullptr ? *before : after), mAfter(after),
      mItemId(itemId), mEditKind(editKind), mBeforeGiven(before != nullptr ? 1 : 0),
      mKeepPosition(keepPosition ? 1 : 0)
{
}

void CChartTextItemEditAction::StreamInData(BStream& stream)
{
    mBefore.StreamIn(stream, true);
    mAfter.StreamIn(stream, true);
    mItemId = stream.ReadLong();
    mEditKind = stream.ReadLong();
    stream.ReadBytes(&mBeforeGiven, 1);
    stream.ReadBytes(&mKeepPosition, 1);
    ReadName(stream, mName);
}

void CChartTextItemEditAction::StreamOutData(BStream& stream) const
{
    mBefore.StreamOut(stream);
    mAfter.StreamOut(stream);
    stream.WriteLong(mItemId);
    stream.WriteLong(mEditKind);
    stream.WriteBytes(&mBeforeGiven, 1);
    stream.WriteBytes(&mKeepPosition, 1);
    WriteName(stream, mName);
}

void CChartTextItemEditAction::DoAction()
{
    const std::shared_ptr<CChartTextItem> item = Chart().FindTextItem(mItemId);
    FailUnless(item != nullptr);
    if (IsFirstTime()) {
        if (mBeforeGiven == 0)
            mBefore = *item;
        mName = ComposeName(mEditKind == kMove ? "Move xx" : "xx Edit", CChartTextItem::GetObjectTypeString());
    }
    Apply(mAfter);
}

void CChartTextItemEditAction::UndoAction()
{
    Apply(mBefore);
}

void CChartTextItemEditAction::Apply(CChartTextItem& state)
{
    ChartActionHost& view = View();
    const std::shared_ptr<CChartTextItem> item = view.GetChart().FindTextItem(mItemId);
    FailUnless(item != nullptr);
    // The stored copy takes this view's target and the item's id before it is assigned, which is
    // why state is not const; what the copy carried in those two fields does not reach the item.
    state.eventTarget = view.GetItemTarget();
    state.id = mItemId;
    item->AssignFrom(state, mKeepPosition != 0);
    item->BroadcastChange();
    view.ReannounceSelectionIf(kSelectTextItem, mItemId);
}
