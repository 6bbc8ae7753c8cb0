/*
 * Replaces one indicator's specification with an edited one, and puts the earlier one back on
 * undo. The action holds its own copies of both specifications and finds the indicator by its spec
 * id on each run, so it does not depend on an indicator object staying alive. The first DoAction
 * captures the earlier specification and the name; do, redo and undo then all go through Apply.
 */
#include "charts/CChartPlotEditSpecsAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"

// Both specs start as objects, not null, because StreamOutData dereferences them.
CChartPlotEditSpecsAction::CChartPlotEditSpecsAction(ChartActionHost* view)
    : CChartActionBase(FourCharCode("PlEd"), view), mBefore(std::make_shared<CIndicatorSpec>()),
      mAfter(std::make_shared<CIndicatorSpec>())
{
}

CChartPlotEditSpecsAction::CChartPlotEditSpecsAction(ChartActionHost* view, const CIndicatorSpec& after,
                                                     int32_t specId)
    : CChartActionBase(FourCharCode("PlEd"), view), mBefore(std::make_shared<CIndicatorSpec>()),
      mAfter(after.Clone()), mSpecId(specId)
{
}

// Reads in exactly the order StreamOutData writes: before, after, id, name.
void CChartPlotEditSpecsAction::StreamInData(BStream& stream)
{
    mBefore = ReadSpec(stream);
    mAfter = ReadSpec(stream);
    mSpecId = stream.ReadLong();
    ReadName(stream, mName);
}

void CChartPlotEditSpecsAction::StreamOutData(BStream& stream) const
{
    mBefore->StreamOut(stream);
    mAfter->StreamOut(stream);
    stream.WriteLong(mSpecId);
    WriteName(stream, mName);
}

void CChartPlotEditSpecsAction::DoAction()
{
    const std::shared_ptr<CIndicator> indicator = Chart().FindIndicator(mSpecId);
    FailUnless(indicator != nullptr);
    if (IsFirstTime()) {
        // Cloned on the first run only, before Apply, so a redo keeps the same undo state.
        mBefore = indicator->GetSpec()->Clone();
        mName = ComposeName("xx Edit", mBefore->GetName(false));
        FailUnless(!mBefore->IsEqual(*mAfter));
    }
    Apply(*mAfter);
}

void CChartPlotEditSpecsAction::UndoAction()
{
    Apply(*mBefore);
}

void CChartPlotEditSpecsAction::Apply(const CIndicatorSpec& spec)
{
    ChartActionHost& view = View();
    const std::shared_ptr<CIndicator> indicator = view.GetChart().FindIndicator(mSpecId);
    FailUnless(indicator != nullptr);
    // The indicator gets a new object rather than the stored spec, so later changes to its live
    // spec cannot reach mBefore or mAfter.
    std::shared_ptr<CIndicatorSpec> fresh = CreateIndicatorSpec(spec.identity, nullptr, &spec);
    FailUnless(fresh != nullptr);
    // The spec passed in may carry another id; without this the next FindIndicator(mSpecId) could
    // miss the indicator.
    fresh->id = mSpecId;
    fresh->RefreshFromFile();
    indicator->SetSpec(fresh);
    view.CheckTickerChanges();
    view.UpdateChangeSubscription();
    view.RefreshIndicatorViews(mSpecId, false, true);
    view.ReannounceSelectionIf(kSelectIndicator, mSpecId);
    view.ReannounceYAxisSelection();
}
