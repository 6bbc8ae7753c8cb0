/*
 * Adds an indicator to the chart and takes it out again on undo. DoAction finds a spec to start
 * from (the original's, the pasted one or the default setting), makes a new spec from it, chooses
 * a pane and axis and passes both to InsertNewIndicator. The place asked for and the place used
 * are kept apart, so a redo chooses again from the same request. The used place, the ids, the old
 * pane sizes and the old selection are what UndoAction hands to RemoveAddedIndicator.
 */
#include "charts/CChartAddIndicatorAction.h"

#include "charts/CChartFile.h"
#include "charts/CChartItemPrefs.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"
#include "indicators/engine/IndicatorFactory.h"

namespace {
// When no place is asked for, an indicator of this scale group joins an axis the group already
// has.
constexpr int32_t kPriceScaleGroup = 100;

// Raising the counter past the id keeps it from being given twice: if 41 is next, 41 is returned
// and the counter moves to 42.
int32_t TakeSpecId()
{
    const int32_t id = CIndicatorSpec::PeekNextId();
    CIndicatorSpec::RaiseNextId(id + 1);
    return id;
}
} // namespace

CChartAddIndicatorAction::CChartAddIndicatorAction(ChartActionHost* view)
    : CChartActionBase(FourCharCode("IndA"), view)
{
}

CChartAddIndicatorAction::CChartAddIndicatorAction(ChartActionHost* view, const CIndicatorIdentityRec& identity,
                                                   int32_t pane, int32_t axis, int32_t sourceSpecId)
    : CChartActionBase(FourCharCode("IndA"), view), mIdentity(identity), mPane(pane), mAxis(axis),
      mSourceSpecId(sourceSpecId)
{
    // A duplicate reads its kind from the original at each application, so the kind passed in is
    // dropped.
    if (sourceSpecId != -1)
        mIdentity.typeCode = -1;
}

// The spec must not be null. Members are set in the order the class declares them, so mIdentity is
// copied before mSpec takes the pointer over; declaring mSpec first would break this.
CChartAddIndicatorAction::CChartAddIndicatorAction(ChartActionHost* view, std::shared_ptr<CIndicatorSpec> spec,
                                                   int32_t pane, int32_t axis)
    : CChartActionBase(FourCharCode("IndA"), view), mIdentity(spec->identity), mPane(pane), mAxis(axis),
      mSpec(std::move(spec)), mMode(kPaste)
{
}

void CChartAddIndicatorAction::StreamInData(BStream& stream)
{
    ReadIdentity(stream, mIdentity);
    mPane = stream.ReadLong();
    mAxis = stream.ReadLong();
    mSpec = stream.ReadLong() != 0 ? ReadSpec(stream) : nullptr;
    mSpecId = stream.ReadLong();
    mAxisId = stream.ReadLong();
    mUsedPane = stream.ReadLong();
    mUsedAxis = stream.ReadLong();
    mIndex = stream.ReadLong();
    mSelectionKind = stream.ReadLong();
    mSelectionId = stream.ReadLong();
    ReadSizes(stream, mSizes);
    mMode = stream.ReadLong();
    mSourceSpecId = stream.ReadLong();
    ReadName(stream, mName);
}

void CChartAddIndicatorAction::StreamOutData(BStream& stream) const
{
    WriteIdentity(stream, mIdentity);
    stream.WriteLong(mPane);
    stream.WriteLong(mAxis);
    stream.WriteLong(mSpec != nullptr ? 1 : 0);
    if (mSpec != nullptr)
        mSpec->StreamOut(stream);
    // The order must match the reads from mSpecId to mSelectionId in StreamInData.
    for (const int32_t value : {mSpecId, mAxisId, mUsedPane, mUsedAxis, mIndex, mSelectionKind, mSelectionId})
        stream.WriteLong(value);
    WriteSizes(stream, mSizes);
    stream.WriteLong(mMode);
    stream.WriteLong(mSourceSpecId);
    WriteName(stream, mName);
}

void CChartAddIndicatorAction::DoAction()
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    CIndicatorIdentityRec identity = mIdentity;
    std::shared_ptr<CIndicatorSpec> source;
    if (mSourceSpecId != -1) {
        const std::shared_ptr<CIndicator> original = chart.FindIndicator(mSourceSpecId);
        FailUnless(original != nullptr);
        identity = original->GetIdentity();
        source = original->GetSpec();
    } else if (mSpec != nullptr)
        source = mSpec;
    else
        source = GetIndicatorSetting(identity, GetDefaultSettingName(kSelectIndicator, identity), true);
    FailUnless(source != nullptr);
    bool ownTask = true;
    const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, &ownTask, source.get());
    FailUnless(spec != nullptr);
    spec->id = TakeSpecId();

    int32_t pane = -1;
    int32_t axis = -1;
    // Pane and axis (-1, -1) end in a new pane unless a matching axis is found, and a duplicate
    // doesn't look for one. (1, -1) makes a new axis in pane 1, (1, 0) uses its first axis, and
    // (-1, 0) fails.
    if (mPane < 0 && mAxis < 0) {
        if (mSourceSpecId == -1 && spec->GetScaleGroup() == kPriceScaleGroup) {
            if (const auto price = chart.FindYAxisOfScaleGroup(kPriceScaleGroup)) {
                pane = chart.FindPaneOfYAxis(price->id);
                axis = chart.FindYAxisIndex(price->id);
            }
        }
    } else {
        FailUnless(mPane >= 0 && mPane < chart.panes.size());
        FailUnless(mAxis < 0 || chart.IsValidYAxisIndex(mPane, mAxis));
        pane = mPane;
        axis = mAxis;
    }
    // Must come before the insertion, since the undo needs the heights without a new pane.
    chart.GetPaneSizes(mSizes);
    auto indicator = std::make_shared<CIndicator>(spec, ownTask, nullptr, view.GetItemTarget(), true, false);
    const bool reuse = !IsFirstTime();
    InsertNewIndicator(indicator, pane, axis, mIndex, reuse ? mSpecId : -1, reuse ? mAxisId : -1);
    mUsedPane = pane;
    mUsedAxis = axis;
    mSpecId = spec->id;
    mAxisId = chart.GetYAxisIdOfIndicator(mSpecId);
    // Read before the new indicator is selected, or the undo would try to reselect what it has
    // just removed.
    mSelectionKind = view.GetSelectionKind();
    mSelectionId = view.GetSelectionId();
    if (IsFirstTime()) {
        const char* name = mMode == kPaste ? "Paste xx" : mSourceSpecId == -1 ? "Add xx" : "Duplicate xx";
        mName = ComposeName(name, spec->GetName(false));
    }
    view.UpdateChangeSubscription();
    view.SelectChartItem(kSelectIndicator, mSpecId, CChartItemPrefs::GetShowInspectorFlag(kSelectIndicator, identity));
    view.ReannounceSelectionIf(10, 0);
    view.ReannounceYAxisSelection();
}

void CChartAddIndicatorAction::UndoAction()
{
    RemoveAddedIndicator(mUsedPane, mUsedAxis, mSpecId, mSizes, mSelectionKind, mSelectionId);
    ChartActionHost& view = View();
    view.UpdateChangeSubscription();
    view.ReannounceSelectionIf(10, 0);
    view.ReannounceYAxisSelection();
}
