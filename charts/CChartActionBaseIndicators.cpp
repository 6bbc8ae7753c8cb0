// CChartActionBase: taking indicators out of a chart and putting them back, shared
// by the add, remove and move actions.

#include "charts/CChartActionBase.h"

#include "charts/CChartFile.h"
#include "charts/CChartItemPrefs.h"
#include "charts/CChartPaneHeadRec.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"
#include "indicators/engine/IndicatorFactory.h"

namespace {

// Empties a snapshot and puts its position back at the start. A redone removal writes into the
// same stream again, and without this its bytes would follow those of the earlier one.
void Restart(BVectorStream& stream)
{
    stream.SetLength(0);
    stream.Rewind();
}

} // namespace

void CChartActionBase::WriteIdentity(BStream& stream, const CIndicatorIdentityRec& identity)
{
    CIndicatorSpec::StreamOutIdentity(identity, stream);
}

void CChartActionBase::ReadIdentity(BStream& stream, CIndicatorIdentityRec& identity)
{
    CIndicatorSpec::StreamInIdentity(identity, stream);
}

// The axis id is found first because the axis index is looked up from it. Nothing is checked here:
// the results go into source as the chart returns them, and RemoveIndicatorAtSource fails later if
// the axis or the indicator can't be found.
void CChartActionBase::LocateIndicator(ChartIndicatorSource& source, int32_t specId) const
{
    const CChartFile& chart = Chart();
    source.pane = chart.FindPaneOfIndicator(specId);
    source.axisId = chart.GetYAxisIdOfIndicator(specId);
    source.axis = chart.FindYAxisIndex(source.axisId);
    source.index = chart.FindIndicatorIndex(specId);
}

// Writes a block that ReadSnapshots reads in the same order, so the two must change together. The
// place (pane, axisId, axis, index) and the scope are not in it. RestoreIndicatorAtSource needs
// both, so the caller has to store them itself.
void CChartActionBase::WriteSnapshots(BStream& stream, const ChartIndicatorSource& source)
{
    WriteData(stream, source.paneData);
    WriteData(stream, source.axisData);
    WriteData(stream, source.indicatorData);
    stream.WriteLong(source.selectionKind);
    stream.WriteLong(source.selectionId);
    WriteSizes(stream, source.sizes);
}

void CChartActionBase::ReadSnapshots(BStream& stream, ChartIndicatorSource& source)
{
    ReadData(stream, source.paneData);
    ReadData(stream, source.axisData);
    ReadData(stream, source.indicatorData);
    source.selectionKind = stream.ReadLong();
    source.selectionId = stream.ReadLong();
    ReadSizes(stream, source.sizes);
}

// Expects source to hold the indicator's present place, as LocateIndicator fills it. After the
// check it settles the scope, takes the snapshot, clears a selection that is about to vanish and
// only then removes the views, because the snapshot and the selection tests read the chart as it
// still stands.
void CChartActionBase::RemoveIndicatorAtSource(ChartIndicatorSource& source, int32_t specId) const
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    const std::shared_ptr<CChartYAxisRec> axis = chart.FindYAxis(source.axisId);
    const std::shared_ptr<CIndicator> indicator = chart.FindIndicator(specId);
    FailUnless(axis != nullptr && indicator != nullptr);
    const int32_t kind = view.GetSelectionKind();
    const int32_t selected = view.GetSelectionId();
    source.selectionKind = kind;
    // -1 means there is nothing to reselect, and it stays so unless the selected item goes with
    // what is removed.
    source.selectionId = -1;
    // The smallest part that would be left without an indicator goes. One of two plots on an axis
    // gives 10000; the only plot on one of two axes gives 100; the only plot on a pane's single
    // axis gives 1000.
    if (axis->indicators.size() > 1)
        source.scope = kScopePlot;
    else
        source.scope = chart.GetYAxisCount(source.pane) > 1 ? kScopeAxis : kScopePane;

    if (source.scope == kScopeAxis) {
        Restart(source.axisData);
        axis->StreamOut(source.axisData, false);
        // An axis takes everything on it along, so a selected plot, line study or text item of
        // this axis counts as much as the axis itself.
        const bool onAxis = (kind == kSelectIndicator && chart.GetYAxisIdOfIndicator(selected) == source.axisId) ||
                            (kind == kSelectValueAxis && selected == source.axisId) ||
                            (kind == kSelectLineStudy && chart.GetYAxisIdOfLineStudy(selected) == source.axisId) ||
                            (kind == kSelectTextItem && chart.GetYAxisIdOfTextItem(selected) == source.axisId);
        if (onAxis) {
            source.selectionId = selected;
            view.SelectChartItem(0, 0, false);
        }
        view.RemoveYAxisViews(source.axisId);
    } else if (source.scope == kScopePlot) {
        Restart(source.indicatorData);
        indicator->StreamOutSpec(source.indicatorData);
        // The axis stays in this case, so only a selection of this very indicator is lost.
        if (kind == kSelectIndicator && selected == specId) {
            source.selectionId = specId;
            view.SelectChartItem(0, 0, false);
        }
        view.RemoveIndicatorViews(source.pane, source.axis, source.index);
    } else {
        Restart(source.paneData);
        chart.panes.items[size_t(source.pane)]->StreamOut(source.paneData, false);
        DeselectForPaneRemoval(source.pane, source.selectionKind, source.selectionId);
        // Taken while the pane is still there. With three panes the list has three entries, which
        // fits the chart again only after RestoreIndicatorAtSource has put the pane back.
        chart.GetPaneSizes(source.sizes);
        view.RemovePaneAt(source.pane, false);
        view.UpdatePaneIndexes();
    }
    view.RelayoutAfterAxisChange(-1);
}

// Reads only the snapshot that source.scope names; identity matters for a plot alone, whose
// snapshot is just its spec. The selection is not restored here: source keeps its kind and id for
// a later ReselectChartItem.
void CChartActionBase::RestoreIndicatorAtSource(ChartIndicatorSource& source,
                                                const CIndicatorIdentityRec& identity) const
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    const CQuoteLineSeries& series = view.GetQuoteSeries();
    // Each stream is read whole before the chart changes.
    if (source.scope == kScopeAxis) {
        // The stream stands wherever the last write or read left it, so each restore starts by
        // going back to the beginning.
        source.axisData.Rewind();
        auto axis = std::make_shared<CChartYAxisRec>(source.axisData, view.GetItemTarget(), true);
        // An index equal to the count is allowed, since the axis may have been the last one. If
        // axis 1 of two was removed, one is left, and 1 <= 1 puts it back at the end.
        FailUnless(source.pane >= 0 && source.pane < chart.panes.size() && source.axis >= 0 &&
                   source.axis <= chart.GetYAxisCount(source.pane));
        auto& axes = chart.panes.items[size_t(source.pane)]->axes.items;
        axes.insert(axes.begin() + source.axis, axis);
        view.CheckTickerChanges();
        chart.SetIndicatorsSeries(series, source.pane, axis->id);
        chart.SetLineStudiesSeries(series, source.pane, axis->id);
        view.RebuildYAxisViews(source.pane, source.axis);
    } else if (source.scope == kScopePlot) {
        source.indicatorData.Rewind();
        const std::shared_ptr<CIndicator> indicator =
            CreateIndicatorFromStream(identity, source.indicatorData, view.GetItemTarget(), true, true);
        // A plot goes onto an axis that must still exist, so unlike the other two scopes the place
        // one past the end is refused.
        FailUnless(chart.IsValidYAxisIndex(source.pane, source.axis));
        const int32_t index = chart.AddIndicator(series, indicator, source.pane, source.axis, source.index);
        FailUnless(index >= 0);
        // The chart reports the place it gave the plot; keeping that one makes the views below
        // belong to the right plot.
        source.index = index;
        view.CheckTickerChanges();
        view.CreatePlotViews(source.pane, source.axis, index);
    } else {
        source.paneData.Rewind();
        auto pane = std::make_shared<CChartPaneRec>(0.0f);
        pane->StreamIn(source.paneData, view.GetItemTarget(), true);
        FailUnless(source.pane >= 0 && source.pane <= chart.panes.size());
        chart.panes.items.insert(chart.panes.items.begin() + source.pane, pane);
        view.CheckTickerChanges();
        chart.SetIndicatorsSeries(series, source.pane, -1);
        chart.SetLineStudiesSeries(series, source.pane, -1);
        view.RebuildViews(source.pane, source.pane);
        chart.SetPaneSizes(source.sizes);
        view.UpdatePaneIndexes();
    }
    view.RelayoutAfterAxisChange(-1);
}

// A negative pane has to come with a negative axis, because axis is set to the new pane's axis
// only in that case. Ids to reuse are put in at different moments: the spec's before the chart
// takes the indicator, the axis's afterwards, when the chart has made the axis.
void CChartActionBase::InsertNewIndicator(const std::shared_ptr<CIndicator>& indicator, int32_t& pane,
                                          int32_t& axis, int32_t& index, int32_t reuseSpecId,
                                          int32_t reuseAxisId) const
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    if (reuseSpecId != -1)
        indicator->GetSpec()->id = reuseSpecId;
    const bool newPane = pane < 0;
    const bool newAxis = axis < 0;
    index = chart.AddIndicator(view.GetQuoteSeries(), indicator, newPane ? -1 : pane, newAxis ? -1 : axis, -1);
    FailUnless(index >= 0);
    // New panes and axes are found as the last of their list. With two panes before the call, a
    // new one gets pane 2.
    if (newPane)
        pane = chart.panes.size() - 1;
    if (newAxis)
        axis = chart.GetYAxisCount(pane) - 1;
    if (newPane || newAxis) {
        CChartPaneRec& paneRec = *chart.panes.items[size_t(pane)];
        CChartYAxisRec& axisRec = *paneRec.axes.items[size_t(axis)];
        if (reuseAxisId != -1)
            axisRec.id = reuseAxisId;
        // Read before the default settings overwrite specs, location included.
        const int16_t side = axisRec.specs.location;
        if (auto specs = CChartItemPrefs::GetYAxisSpecsSetting(
                GetDefaultSettingName(kSelectValueAxis, CIndicatorIdentityRec())))
            axisRec.specs = *specs;
        if (newPane) {
            if (auto heading =
                    CChartItemPrefs::GetPaneHeadSetting(GetDefaultSettingName(kSelectPane, CIndicatorIdentityRec())))
                paneRec.heading = *heading;
        } else
            axisRec.specs.location = side;   // the side the chart chose against the pane's other axes
    }
    view.CheckTickerChanges();
    if (newPane) {
        view.RebuildViews(pane, pane);
        view.UpdatePaneIndexes();
    } else {
        view.CreatePlotViews(pane, axis, index);
        view.RelayoutAfterAxisChange(-1);
    }
}

// The check makes sure that the indicator is still on the axis at this place, so a stale pane or
// axis index fails before anything is removed.
void CChartActionBase::RemoveAddedIndicator(int32_t pane, int32_t axis, int32_t specId,
                                            const BVector<CChartPaneSizeRec>& sizes, int32_t kind, int32_t id) const
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    FailUnless(pane >= 0 && pane < chart.panes.size() && chart.IsValidYAxisIndex(pane, axis) &&
               chart.GetYAxisIdOfIndicator(specId) == chart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->id);
    // This refers into the chart, so it must not be used once the pane or axis has been removed.
    const CChartYAxisRec& axisRec = *chart.panes.items[size_t(pane)]->axes.items[size_t(axis)];
    if (axisRec.indicators.size() > 1) {
        view.RemoveIndicatorViews(pane, axis, chart.FindIndicatorIndex(specId));
        view.RelayoutAfterAxisChange(-1);
        view.BuildPaneHeading(pane);
    } else if (chart.GetYAxisCount(pane) == 1) {
        view.RemovePaneAt(pane, false);
        // The sizes date from before the add. If that made a third pane, the list has two entries
        // and matches now that the pane is gone; with any other count the heights stay as the
        // removal left them.
        if (sizes.size() == chart.panes.size())
            chart.SetPaneSizes(sizes);
        view.UpdatePaneIndexes();
        view.RelayoutAfterAxisChange(-1);
    } else {
        view.RemoveYAxisViews(axisRec.id);
        view.RelayoutAfterAxisChange(-1);
        view.BuildPaneHeading(pane);
    }
    if (id != -1)
        ReselectChartItem(kind, id);
}
