/*
 * Moves one pane to another index and carries a pane selection along. DoAction and UndoAction
 * share Move, which changes the chart's list and the views together; DoAction then works out the
 * selected pane's new index and keeps the old one for the undo.
 */
#include "charts/CChartPaneReorderAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

CChartPaneReorderAction::CChartPaneReorderAction(ChartActionHost* view, int32_t from, int32_t to)
    : CChartActionBase(FourCharCode("PnOr"), view), mFrom(from), mTo(to)
{
}

BCFString CChartPaneReorderAction::GetName() const
{
    return ComposeName("Pane Ordering");
}

void CChartPaneReorderAction::StreamInData(BStream& stream)
{
    mFrom = stream.ReadLong();
    mTo = stream.ReadLong();
    mSelectedPane = stream.ReadLong();
}

void CChartPaneReorderAction::StreamOutData(BStream& stream) const
{
    stream.WriteLong(mFrom);
    stream.WriteLong(mTo);
    stream.WriteLong(mSelectedPane);
}

void CChartPaneReorderAction::Move(int32_t a, int32_t b)
{
    CChartFile& chart = Chart();
    const int32_t count = chart.panes.size();
    FailUnless(a != b && a >= 0 && a < count && b >= 0 && b < count);
    auto& panes = chart.panes.items;
    // Holds the pane through the erase.
    const std::shared_ptr<CChartPaneRec> pane = panes[size_t(a)];
    panes.erase(panes.begin() + a);
    // The target index counts the finished order, after the erase. With panes A B C D, moving 0 to
    // 2 leaves B C D and then gives B C A D; Move(2, 0) turns that back.
    panes.insert(panes.begin() + b, pane);
    ChartActionHost& view = View();
    view.MovePaneViews(a, b);
    view.UpdatePaneIndexes();
    view.RelayoutAfterAxisChange(-1);
}

void CChartPaneReorderAction::DoAction()
{
    Move(mFrom, mTo);
    ChartActionHost& view = View();
    if (view.GetSelectionKind() != kSelectPane) {
        // Tells the undo that there is no pane to select again.
        mSelectedPane = -1;
        return;
    }
    const int32_t s = view.GetSelectionId();
    mSelectedPane = s;
    // Moving 0 to 2 turns a selected 0 into 2, 1 into 0 and 2 into 1. Pane 3 lies outside the
    // moved range, so the value stays -1 and nothing is selected anew.
    int32_t now = -1;
    if (s == mFrom)
        now = mTo;
    else if (mFrom < mTo && s > mFrom && s <= mTo)
        now = s - 1;
    else if (mFrom > mTo && s >= mTo && s < mFrom)
        now = s + 1;
    if (now >= 0)
        view.SelectChartItem(kSelectPane, now, false);
}

void CChartPaneReorderAction::UndoAction()
{
    Move(mTo, mFrom);
    if (mSelectedPane >= 0)
        View().SelectChartItem(kSelectPane, mSelectedPane, false);
}
