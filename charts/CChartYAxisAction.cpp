/*
 * Changes the settings of one value axis and updates the views affected. Apply serves both
 * directions: it takes the state to write and the one being left, and compares them to choose a
 * grid redraw, an axis refresh or both, unless a move calls for a new layout. Undo can also
 * restore the sides of the whole pane, from a list taken at the first application.
 */
#include "charts/CChartYAxisAction.h"

#include "charts/CChartFile.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

CChartYAxisAction::CChartYAxisAction(ChartActionHost* view, const CChartYAxisRecSpecs& after, int32_t axisId)
    : CChartActionBase(FourCharCode("YAxs"), view), mAfter(after), mAxisId(axisId)
{
}

BCFString CChartYAxisAction::GetName() const
{
    return ComposeName("Y Axis Change");
}

void CChartYAxisAction::StreamInData(BStream& stream)
{
    mBefore.StreamIn(stream);
    mAfter.StreamIn(stream);
    uint8_t flag = 0;
    stream.ReadBytes(&flag, 1);
    const int32_t count = stream.ReadLong();
    // The list's byte size is read only to step past it; the count alone drives the loop.
    stream.ReadLong();
    mSides.items.clear();
    if (count > 0) {
        stream.CheckCount(count, 2);
        for (int32_t i = 0; i < count; ++i)
            mSides.items.push_back(stream.ReadShort());
    }
    mAxisId = stream.ReadLong();
}

void CChartYAxisAction::StreamOutData(BStream& stream) const
{
    mBefore.StreamOut(stream);
    mAfter.StreamOut(stream);
    // The list is written by hand as flag, count, byte size and shorts: three axes give 3, 6 and
    // three values.
    const uint8_t flag = 1;
    stream.WriteBytes(&flag, 1);
    stream.WriteLong(mSides.size());
    stream.WriteLong(mSides.size() * 2);
    for (const int16_t side : mSides.items)
        stream.WriteShort(side);
    stream.WriteLong(mAxisId);
}

void CChartYAxisAction::DoAction()
{
    CChartFile& chart = Chart();
    const std::shared_ptr<CChartYAxisRec> axis = chart.FindYAxis(mAxisId);
    FailUnless(axis != nullptr);
    if (IsFirstTime()) {
        mBefore = axis->specs;
        mSides.items.clear();
        // The sides of the pane's axes are recorded in order, since undo writes them back by
        // position.
        const int32_t pane = chart.FindPaneOfYAxis(mAxisId);
        for (const auto& each : chart.panes.items[size_t(pane)]->axes.items)
            mSides.items.push_back(each->specs.location);
    }
    FailUnless(!mBefore.IsEqual(mAfter));
    Apply(mAfter, mBefore, false);
}

void CChartYAxisAction::UndoAction()
{
    Apply(mBefore, mAfter, true);
}

void CChartYAxisAction::Apply(const CChartYAxisRecSpecs& specs, const CChartYAxisRecSpecs& other, bool restoreSides)
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    const std::shared_ptr<CChartYAxisRec> axis = chart.FindYAxis(mAxisId);
    FailUnless(axis != nullptr);
    // Location is left out of the copying, since a change of side goes through the stored list or
    // SetYAxisLocation below.
    CChartYAxisRecSpecs& own = axis->specs;
    own.decimals = specs.decimals;
    own.logScale = specs.logScale;
    own.rangeMode = specs.rangeMode;
    own.maximum = specs.maximum;
    own.minimum = specs.minimum;
    own.gridFrequency = specs.gridFrequency;
    own.gridStyle = specs.gridStyle;

    const int32_t pane = chart.FindPaneOfYAxis(mAxisId);
    bool moved = false;
    // With fewer than two sides stored, undo takes the same route as doing. Otherwise the sides go
    // back by index, up to the shorter list, and the undo counts as a move even if only the
    // decimals had changed.
    if (restoreSides && mSides.size() >= 2) {
        auto& axes = chart.panes.items[size_t(pane)]->axes.items;
        for (size_t i = 0; i < axes.size() && i < mSides.items.size(); ++i)
            axes[i]->specs.location = mSides.items[i];
        moved = true;
    } else
        moved = chart.SetYAxisLocation(mAxisId, specs.location);
    if (moved) {
        view.RelayoutAfterAxisChange(mAxisId);
        view.ReannounceSelectionIf(kSelectDateAxis, 0);
        view.ReannounceYAxisSelection();
        return;
    }
    // The two tests are independent, so one edit can trigger both calls; a change of decimals from
    // 2 to 3 alone refreshes the axis without the grid redraw.
    if (specs.gridFrequency != other.gridFrequency || specs.gridStyle != other.gridStyle)
        view.RedrawPaneGrid(pane);
    if (specs.decimals != other.decimals || specs.logScale != other.logScale || specs.rangeMode != other.rangeMode ||
        !(specs.maximum == other.maximum) || !(specs.minimum == other.minimum))
        view.RefreshYAxis(mAxisId);
    view.ReannounceSelectionIf(kSelectValueAxis, mAxisId);
}
