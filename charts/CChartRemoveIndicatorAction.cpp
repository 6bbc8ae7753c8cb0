/*
 * Takes an indicator out of the chart, copying it first when the action is a cut, and puts it back
 * on undo. DoAction records the indicator's place in mSource and its identity in mIdentity, and
 * UndoAction rebuilds from these two alone. Both directions end by renewing the change
 * subscription and announcing the selections again.
 */
#include "charts/CChartRemoveIndicatorAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"

CChartRemoveIndicatorAction::CChartRemoveIndicatorAction(ChartActionHost* view, int32_t specId, bool cut)
    : CChartActionBase(FourCharCode("IndR"), view), mSpecId(specId), mCut(cut ? 1 : 0)
{
}

// The field order and the single raw byte for mCut must match StreamOutData, otherwise every later
// value is misread.
void CChartRemoveIndicatorAction::StreamInData(BStream& stream)
{
    mSpecId = stream.ReadLong();
    ReadIdentity(stream, mIdentity);
    mSource.pane = stream.ReadLong();
    mSource.axisId = stream.ReadLong();
    mSource.axis = stream.ReadLong();
    mSource.index = stream.ReadLong();
    mSource.scope = stream.ReadLong();
    ReadSnapshots(stream, mSource);
    ReadName(stream, mName);
    stream.ReadBytes(&mCut, 1);
}

void CChartRemoveIndicatorAction::StreamOutData(BStream& stream) const
{
    stream.WriteLong(mSpecId);
    WriteIdentity(stream, mIdentity);
    for (const int32_t value : {mSource.pane, mSource.axisId, mSource.axis, mSource.index, mSource.scope})
        stream.WriteLong(value);
    WriteSnapshots(stream, mSource);
    WriteName(stream, mName);
    stream.WriteBytes(&mCut, 1);
}

void CChartRemoveIndicatorAction::DoAction()
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    const std::shared_ptr<CIndicator> indicator = chart.FindIndicator(mSpecId);
    FailUnless(indicator != nullptr);
    // Must run before the removal, while the indicator still has a place to record. It runs on
    // each redo too, so the undo returns to the latest position.
    LocateIndicator(mSource, mSpecId);
    mIdentity = indicator->GetIdentity();
    if (IsFirstTime())
        mName = ComposeName(mCut != 0 ? "Cut xx" : "Remove xx", indicator->GetSpec()->GetName(false));
    // The copy needs the indicator still in the chart, so it comes before the removal.
    if (mCut != 0)
        view.CopySelection(kSelectIndicator, mSpecId);
    view.BeginRemovalPoof(mSource.pane);
    RemoveIndicatorAtSource(mSource, mSpecId);
    view.EndRemovalPoof();
    view.UpdateChangeSubscription();
    view.ReannounceSelectionIf(10, 0);
    view.ReannounceYAxisSelection();
}

void CChartRemoveIndicatorAction::UndoAction()
{
    RestoreIndicatorAtSource(mSource, mIdentity);
    ReselectChartItem(mSource.selectionKind, mSource.selectionId);
    ChartActionHost& view = View();
    view.UpdateChangeSubscription();
    view.ReannounceSelectionIf(10, 0);
    view.ReannounceYAxisSelection();
}
