/*
 * Removes a pane and rebuilds it on undo from a byte snapshot. DoAction streams the pane into
 * mPaneData and notes the pane sizes and selection before it touches the views. UndoAction reads
 * the snapshot into a new pane, inserts it, gives its contents their series, builds its views, and
 * then restores sizes and selection.
 */
#include "charts/CChartPaneRemoveAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

CChartPaneRemoveAction::CChartPaneRemoveAction(ChartActionHost* view, int32_t pane)
    : CChartActionBase(FourCharCode("PnRm"), view), mPane(pane)
{
}

BCFString CChartPaneRemoveAction::GetName() const
{
    return ComposeName("Remove Pane");
}

void CChartPaneRemoveAction::StreamInData(BStream& stream)
{
    mPane = stream.ReadLong();
    ReadData(stream, mPaneData);
    ReadSizes(stream, mSizes);
    mSelectionKind = stream.ReadLong();
    mSelectionId = stream.ReadLong();
}

void CChartPaneRemoveAction::StreamOutData(BStream& stream) const
{
    stream.WriteLong(mPane);
    WriteData(stream, mPaneData);
    WriteSizes(stream, mSizes);
    stream.WriteLong(mSelectionKind);
    stream.WriteLong(mSelectionId);
}

void CChartPaneRemoveAction::DoAction()
{
    CChartFile& chart = Chart();
    FailUnless(mPane >= 0 && mPane < chart.panes.size());
    // Emptied first so that a redo does not add to the snapshot of the earlier run.
    mPaneData.SetLength(0);
    chart.panes.items[size_t(mPane)]->StreamOut(mPaneData, false);
    // Taken while the pane is still there, so the list has an entry for it when the undo sets the
    // sizes.
    chart.GetPaneSizes(mSizes);
    DeselectForPaneRemoval(mPane, mSelectionKind, mSelectionId);
    ChartActionHost& view = View();
    view.BeginRemovalPoof(mPane);
    view.RemovePaneAt(mPane, false);
    view.UpdateChangeSubscription();
    view.UpdatePaneIndexes();
    view.RelayoutAfterAxisChange(-1);
    view.ReannounceSelectionIf(10, 0);
    view.ReannounceYAxisSelection();
    view.EndRemovalPoof();
}

void CChartPaneRemoveAction::UndoAction()
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    // The upper bound is inclusive because the chart is now one pane short: removing pane 2 of
    // three leaves two, and 2 is then the place at the end.
    FailUnless(mPane >= 0 && mPane <= chart.panes.size());
    // Read whole before the chart changes, so a damaged snapshot leaves it as it was.
    auto pane = std::make_shared<CChartPaneRec>(0.0f);
    // The stream may stand at its end from the writing or from an earlier undo.
    mPaneData.Rewind();
    pane->StreamIn(mPaneData, view.GetItemTarget(), true);
    chart.panes.items.insert(chart.panes.items.begin() + mPane, pane);
    view.CheckTickerChanges();
    chart.SetIndicatorsSeries(view.GetQuoteSeries(), mPane, -1);
    chart.SetLineStudiesSeries(view.GetQuoteSeries(), mPane, -1);
    view.RebuildViews(mPane, mPane);
    // Has to follow the insertion, as the sizes were recorded with this pane among them.
    chart.SetPaneSizes(mSizes);
    view.UpdateChangeSubscription();
    view.UpdatePaneIndexes();
    view.RelayoutAfterAxisChange(-1);
    view.ReannounceSelectionIf(10, 0);
    view.ReannounceYAxisSelection();
    // Comes last, when the pane and its views exist again.
    ReselectChartItem(mSelectionKind, mSelectionId);
}
