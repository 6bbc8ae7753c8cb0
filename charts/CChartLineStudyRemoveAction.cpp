/*
 * Takes a line study out of the chart, first copying it to the clipboard path when the action is a
 * cut, and puts it back on undo. DoAction records the study by value along with its pane, axis,
 * index and selection, then removes it. UndoAction feeds those records to InsertLineStudy.
 */
#include "charts/CChartLineStudyRemoveAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

CChartLineStudyRemoveAction::CChartLineStudyRemoveAction(ChartActionHost* view, int32_t studyId, bool cut)
    : CChartActionBase(FourCharCode("LSRm"), view), mStudyId(studyId), mStudy(nullptr), mCut(cut ? 1 : 0)
{
}

void CChartLineStudyRemoveAction::StreamInData(BStream& stream)
{
    mStudyId = stream.ReadLong();
    mStudy.StreamIn(stream, true);
    mPane = stream.ReadLong();
    mAxis = stream.ReadLong();
    mIndex = stream.ReadLong();
    stream.ReadBytes(&mSelected, 1);
    ReadName(stream, mName);
    stream.ReadBytes(&mCut, 1);
}

void CChartLineStudyRemoveAction::StreamOutData(BStream& stream) const
{
    stream.WriteLong(mStudyId);
    mStudy.StreamOut(stream);
    stream.WriteLong(mPane);
    stream.WriteLong(mAxis);
    stream.WriteLong(mIndex);
    stream.WriteBytes(&mSelected, 1);
    WriteName(stream, mName);
    stream.WriteBytes(&mCut, 1);
}

void CChartLineStudyRemoveAction::DoAction()
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    const std::shared_ptr<CLineStudy> study = chart.FindLineStudy(mStudyId);
    FailUnless(study != nullptr);
    if (IsFirstTime())
        mName = ComposeName(mCut != 0 ? "Cut xx" : "Remove xx", study->GetName(false));
    // Has to run while the study is still in the chart, since it is handed just the id. It is
    // outside the first-run branch, so redoing a cut copies again.
    if (mCut != 0)
        view.CopySelection(kSelectLineStudy, mStudyId);
    // The copy and the three positions are read before the removal, because the lookups need a
    // study that is still in the chart. They are taken afresh on a redo.
    mStudy = *study;
    mPane = chart.FindPaneOfLineStudy(mStudyId);
    mAxis = chart.FindYAxisIndex(chart.GetYAxisIdOfLineStudy(mStudyId));
    mIndex = chart.FindLineStudyIndex(mStudyId);
    // Remembers whether the study was the selection, so the undo does not select one that was not.
    mSelected = DeselectIf(kSelectLineStudy, mStudyId) ? 1 : 0;
    view.BeginRemovalPoof(mPane);
    view.RemoveLineStudyViews(mPane, mAxis, mIndex);
    view.BuildPaneHeading(mPane);
    view.EndRemovalPoof();
}

void CChartLineStudyRemoveAction::UndoAction()
{
    // The index InsertLineStudy answers replaces the stored one; a redo looks the place up again
    // anyway.
    mIndex = InsertLineStudy(mStudy, mPane, mAxis, mIndex);
    if (mSelected != 0)
        View().SelectChartItem(kSelectLineStudy, mStudyId, false);
}
