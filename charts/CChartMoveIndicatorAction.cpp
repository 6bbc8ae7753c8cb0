/*
 * Moves an indicator to another pane or value axis, or flips the side of its axis when it is
 * dropped on a pane it has to itself. DoAction records the source place and pane sizes, then takes
 * one of the two paths and notes which in mSideSwitch. UndoAction follows that flag: it either
 * resets the axis side, or removes the indicator from its new place and restores the source from
 * mSource.
 */
#include "charts/CChartMoveIndicatorAction.h"

#include "charts/CChartFile.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"

CChartMoveIndicatorAction::CChartMoveIndicatorAction(ChartActionHost* view, int32_t specId, int32_t pane,
                                                     int32_t axis)
    : CChartActionBase(FourCharCode("IndM"), view), mSpecId(specId), mTargetPane(pane), mTargetAxis(axis)
{
}

void CChartMoveIndicatorAction::StreamInData(BStream& stream)
{
    // The ten numbers come in the order StreamOutData lists them; changing one list means changing
    // the other.
    for (int32_t* value : {&mSpecId, &mTargetPane, &mTargetAxis, &mResolvedPane, &mResolvedAxis, &mNewIndex,
                           &mSource.pane, &mSource.axisId, &mSource.axis, &mSource.index})
        *value = stream.ReadLong();
    ReadIdentity(stream, mIdentity);
    mSource.scope = stream.ReadLong();
    ReadSnapshots(stream, mSource);
    stream.ReadBytes(&mSideSwitch, 1);
    mPreviousSide = stream.ReadShort();
    ReadName(stream, mName);
}

void CChartMoveIndicatorAction::StreamOutData(BStream& stream) const
{
    for (const int32_t value : {mSpecId, mTargetPane, mTargetAxis, mResolvedPane, mResolvedAxis, mNewIndex,
                                mSource.pane, mSource.axisId, mSource.axis, mSource.index})
        stream.WriteLong(value);
    WriteIdentity(stream, mIdentity);
    stream.WriteLong(mSource.scope);
    WriteSnapshots(stream, mSource);
    stream.WriteBytes(&mSideSwitch, 1);
    stream.WriteShort(mPreviousSide);
    WriteName(stream, mName);
}

void CChartMoveIndicatorAction::DoAction()
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    const std::shared_ptr<CIndicator> indicator = chart.FindIndicator(mSpecId);
    FailUnless(indicator != nullptr);
    // Runs before anything moves, on a redo too. The steps below read the pane, axis and scope
    // from mSource, and the undo restores from it.
    LocateIndicator(mSource, mSpecId);
    mIdentity = indicator->GetIdentity();
    if (IsFirstTime())
        mName = ComposeName("Move xx", indicator->GetSpec()->GetName(false));
    chart.GetPaneSizes(mSource.sizes);

    const std::shared_ptr<CChartYAxisRec> axis = chart.FindYAxis(mSource.axisId);
    // One axis with one indicator in the target pane: there is nowhere else in the pane to go.
    // mTargetAxis is not looked at here, so a drop on the axis itself and a request for a new axis
    // both flip the side.
    if (mTargetPane == mSource.pane && chart.GetYAxisCount(mSource.pane) == 1 && axis->indicators.size() == 1) {
        mSideSwitch = 1;
        mPreviousSide = axis->specs.location;
        int16_t side = mPreviousSide;
        // Left and hidden become right, and right becomes left; another value stays as it is. A
        // hidden axis therefore turns visible, and the undo hides it again from mPreviousSide.
        if (side == vexil::kYAxisLeft || side == vexil::kYAxisHidden)
            side = vexil::kYAxisRight;
        else if (side == vexil::kYAxisRight)
            side = vexil::kYAxisLeft;
        chart.SetYAxisLocation(mSource.axisId, side);
        view.RelayoutAfterAxisChange(-1);
        view.ReannounceSelectionIf(10, 0);
        view.ReannounceYAxisSelection();
        return;
    }
    // Set anew on both paths, since UndoAction chooses its branch by this flag.
    mSideSwitch = 0;
    const bool selected = view.GetSelectionKind() == kSelectIndicator && view.GetSelectionId() == mSpecId;
    mResolvedPane = mTargetPane;
    // Stays -1 when the target is a new pane; mTargetAxis is then ignored.
    mResolvedAxis = -1;
    if (mTargetPane >= 0) {
        FailUnless(mTargetPane < chart.panes.size());
        FailUnless(mTargetAxis < 0 || chart.IsValidYAxisIndex(mTargetPane, mTargetAxis));
        // Onto its own axis is no move.
        FailUnless(!(mTargetPane == mSource.pane && mTargetAxis == mSource.axis));
        mResolvedAxis = mTargetAxis;
    }
    // The local shared pointer keeps the indicator alive between this removal and the insertion
    // below.
    RemoveIndicatorAtSource(mSource, mSpecId);
    // Target indexes count the chart before the removal. If the indicator took its whole pane with
    // it, later panes move down one: from pane 0 to pane 2 becomes pane 1. A target of -1 is never
    // above the source and stays.
    if (mSource.scope == kScopePane && mResolvedPane > mSource.pane)
        --mResolvedPane;
    // The same correction for an axis that went away, needed just within the source pane: from
    // axis 0 to axis 2 becomes axis 1.
    if (mSource.scope == kScopeAxis && mResolvedPane == mSource.pane && mResolvedAxis > mSource.axis)
        --mResolvedAxis;
    InsertNewIndicator(indicator, mResolvedPane, mResolvedAxis, mNewIndex, -1, -1);
    if (selected)
        view.SelectChartItem(kSelectIndicator, mSpecId, false);
    view.ReannounceSelectionIf(10, 0);
    view.ReannounceYAxisSelection();
}

void CChartMoveIndicatorAction::UndoAction()
{
    ChartActionHost& view = View();
    if (mSideSwitch != 0) {
        FailUnless(view.GetChart().YAxisExists(mSource.axisId));
        view.GetChart().SetYAxisLocation(mSource.axisId, mPreviousSide);
        view.RelayoutAfterAxisChange(-1);
    } else {
        // The added indicator goes first, because the places in mSource count the chart as it was
        // before the move.
        RemoveAddedIndicator(mResolvedPane, mResolvedAxis, mSpecId, mSource.sizes, 0, -1);
        RestoreIndicatorAtSource(mSource, mIdentity);
        ReselectChartItem(mSource.selectionKind, mSource.selectionId);
    }
    view.ReannounceSelectionIf(10, 0);
    view.ReannounceYAxisSelection();
}
