/*
 * Lets a chart's undoable actions work on the chart through one interface, whether or not the view
 * has a control on screen. The view makes a single host on demand and hands it to the actions, and
 * the host passes their calls back to the view. Calls that only touch controls are mostly gated by
 * Shown(), while edits to the chart's data go through regardless. The view's undo history is also
 * streamed here, and actions read back are tied to the host again before use.
 */
#include "charts/ui/CChartViewActionHost.h"

#include "charts/CChartActionBase.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartView.h"
#include "foundation/BVectorStream.h"
#include "foundation/ErrorTexts.h"
#include "ui/BCarbonEvent.h"

#include <QWidget>

// Made on first use and kept in mActionHost, so later calls return the same host and actions can
// hold its address.
ChartActionHost& CChartView::GetActionHost()
{
    if (mActionHost == nullptr)
        mActionHost = std::make_shared<CChartViewActionHost>(*this);
    return *mActionHost;
}

void CChartView::StreamInUndoHistory(BStream& stream)
{
    // The qualified call runs the undoer's own StreamIn, not an override of that name in the
    // chart. It must come first, because the loop below walks the actions it has read.
    mChart.BActionUndoer::StreamIn(stream);
    ChartActionHost& host = GetActionHost();
    // Actions of other types fail the cast and are passed over, as is a null entry.
    for (BAction* action : mChart.GetActions().items)
        if (auto* chartAction = dynamic_cast<CChartActionBase*>(action))
            chartAction->SetChartView(&host);
}

// The history is built in a memory buffer and copied out only when complete, so a failure halfway
// through an action leaves no partial record in the caller's stream.
void CChartView::StreamOutUndoHistory(BStream& stream) const
{
    // Both the normal and the fallback record start with this head, which keeps their layout the
    // same: current index, mark, then one byte for the enabled state.
    const auto head = [this](BStream& out, int32_t index) {
        out.WriteLong(index);
        out.WriteLong(mChart.GetMark());
        const uint8_t enabled = mChart.IsEnabled() ? 1 : 0;
        out.WriteBytes(&enabled, 1);
    };
    BVectorStream written;
    try {
        head(written, mChart.GetCurrentIndex());
        mChart.StreamOutActions(written);
    } catch (const std::exception&) {
        LogMessage(BCFString("A chart's undo history could not be written; it is saved empty."), false);
        // Drops whatever was written before the exception and moves back to the start, so the
        // fallback head isn't placed after stale bytes.
        written.SetLength(0);
        written.Rewind();
        // An empty history has no current action, hence index -1, and the zero stands in place of
        // the action list. Mark and enabled state are still saved.
        head(written, -1);
        written.WriteLong(0);
    }
    stream.WriteBytes(written.GetData().items.data(), written.GetLength());
}

// Tests that the control exists, not that it is visible to the user.
bool CChartViewActionHost::Shown() const
{
    return mView.GetView() != nullptr;
}

CChartFile& CChartViewActionHost::GetChart() { return mView.GetChart(); }
vexil::EventTarget* CChartViewActionHost::GetItemTarget() { return mView.GetEventTarget(); }
const CQuoteLineSeries& CChartViewActionHost::GetQuoteSeries() { return mView.GetQuoteSeries(); }
CIndicatorData CChartViewActionHost::MakeSeriesRange() { return mView.MakeSeriesRange(); }
int32_t CChartViewActionHost::GetSelectionKind() { return mView.GetSelectionKind(); }
int32_t CChartViewActionHost::GetSelectionId() { return mView.GetSelectionId(); }

void CChartViewActionHost::SelectChartItem(int32_t kind, int32_t id, bool showInspector)
{
    mView.SetSelection(kind, id, showInspector);
}

// An id of 0 matches any item of the kind. With kind 2, id 7 selected, calls with (2, 0) and (2,
// 7) announce again, while (2, 8) and (3, 7) do nothing.
void CChartViewActionHost::ReannounceSelectionIf(int32_t kind, int32_t id)
{
    if (mView.GetSelectionKind() != kind)
        return;
    if (id == 0 || mView.GetSelectionId() == id)
        mView.AnnounceSelection(false, false);
}

void CChartViewActionHost::ReannounceYAxisSelection()
{
    if (mView.GetSelectionKind() == vexil::kChartSelectValueAxis)
        mView.AnnounceSelection(false, false);
}

void CChartViewActionHost::ApplyColorsToViews()
{
    if (Shown())
        mView.ApplyColorsToViews();
}

void CChartViewActionHost::ApplyHeadingColors()
{
    if (Shown())
        mView.ApplyHeadingColors();
}

void CChartViewActionHost::ApplyFrameColors()
{
    if (Shown())
        mView.ApplyFrameColors();
}

void CChartViewActionHost::ApplyGridColors()
{
    if (Shown())
        mView.ApplyGridColors();
}

void CChartViewActionHost::UpdateHeadingQuoteInfo() { mView.UpdateHeadingQuoteInfo(); }

void CChartViewActionHost::RefreshMainHeading(bool)
{
    if (CChartMainHeadingView* heading = mView.GetMainHeadingView())
        heading->SetSpecs(mView.GetChart().specs);
}

// The event carries the address of the chart's own specs, not a copy, and goes to the whole
// application rather than one window.
void CChartViewActionHost::PostBodyColorsChanged()
{
    if (!Shown())
        return;
    BCarbonEvent event(kEventClassCRVN, FourCharCode("CBCC"));
    event.SetPtrParam(FourCharCode("SlCb"), &mView.GetChart().specs);
    event.SetControlRefParam(kEventParamDirectObject, mView.GetView());
    event.SendToApplication();
}

void CChartViewActionHost::ApplySettingsToViews()
{
    if (Shown())
        mView.ApplySettingsToViews();
}

// Without a control there are no views to refill, but the quote series is still loaded, so actions
// that read it through GetQuoteSeries() have data.
void CChartViewActionHost::ReloadSeries()
{
    if (Shown())
        mView.ReloadSeries();
    else
        mView.LoadQuoteSeries();
}

void CChartViewActionHost::RefreshIndicatorViews(int32_t specId, bool newData, bool newSpec)
{
    if (Shown())
        mView.RefreshIndicatorViews(specId, newData, newSpec);
}

void CChartViewActionHost::ApplyDateAxisDisplay()
{
    ApplySettingsToViews();
}

void CChartViewActionHost::RelayoutAfterAxisChange(int32_t)
{
    // A value axis that changed sides, or a pane that came or went, changes the axis
    // columns, the plot width and so the visible bars: every pane's axis views,
    // gridlines and plots are set up again, not only their frames.
    ApplySettingsToViews();
}

void CChartViewActionHost::RedrawPaneGrid(int32_t pane)
{
    if (Shown())
        mView.UpdateGridlinesAxis(pane);
}

void CChartViewActionHost::RefreshYAxis(int32_t axisId)
{
    if (Shown())
        mView.RefreshYAxis(axisId);
}

void CChartViewActionHost::BuildPaneHeading(int32_t pane)
{
    if (Shown())
        mView.BuildPaneHeading(pane);
}

void CChartViewActionHost::UpdatePaneIndexes()
{
    if (Shown())
        mView.UpdatePaneIndexes();
}

void CChartViewActionHost::RemovePaneAt(int32_t pane, bool viewsOnly)
{
    mView.RemovePaneAt(pane, viewsOnly);
}

// Removal comes first, so the target index counts positions with the moved pane's views already
// gone. Only that one pane is rebuilt here.
void CChartViewActionHost::MovePaneViews(int32_t from, int32_t to)
{
    if (!Shown())
        return;
    mView.RemovePaneAt(from, true);
    mView.RebuildViews(to, to);
}

void CChartViewActionHost::RebuildViews(int32_t from, int32_t to)
{
    if (Shown())
        mView.RebuildViews(from, to);
}

// The axis is ignored: a change to one axis rebuilds the views of its whole pane.
void CChartViewActionHost::RebuildYAxisViews(int32_t pane, int32_t axis)
{
    if (Shown())
        RebuildPane(pane);
    (void)axis;
}

void CChartViewActionHost::UpdateChangeSubscription() { mView.UpdateChangeSubscription(); }
void CChartViewActionHost::CheckTickerChanges() { mView.UpdateChangeSubscription(); }

void CChartViewActionHost::CreatePlotViews(int32_t pane, int32_t axis, int32_t index)
{
    if (!Shown())
        return;
    mView.CreatePlotViews(pane, axis, index);
    // The pane head lists the new plot: one calculated at once (a price plot of the
    // chart's own quotes) never reports a result that would list it later.
    mView.BuildPaneHeading(pane);
}

void CChartViewActionHost::CreateLineStudyView(int32_t pane, int32_t axis, int32_t index)
{
    if (Shown())
        mView.CreateLineStudyView(pane, axis, index);
}

void CChartViewActionHost::CreateTextItemView(int32_t pane, int32_t axis, int32_t index)
{
    if (Shown())
        mView.CreateTextItemView(pane, axis, index);
}

// Has no Shown() test of its own, so callers must make it. Passing true limits the removal to
// views, leaving the pane in the chart for RebuildViews to read.
void CChartViewActionHost::RebuildPane(int32_t pane)
{
    mView.RemovePaneAt(pane, true);
    mView.RebuildViews(pane, pane);
}

// Takes positions, not ids, and doesn't check them, so all three must be valid. The item leaves
// the chart's data even when nothing is shown, and before the rebuild, which would otherwise bring
// its view back. Later items move down: erasing index 1 of three puts the old index 2 at 1, so
// positions held by a caller go stale.
void CChartViewActionHost::RemoveIndicatorViews(int32_t pane, int32_t axis, int32_t index)
{
    auto& items = mView.GetChart().panes.items[size_t(pane)]->axes.items[size_t(axis)]->indicators.items;
    items.erase(items.begin() + index);
    if (Shown())
        RebuildPane(pane);
}

void CChartViewActionHost::RemoveLineStudyViews(int32_t pane, int32_t axis, int32_t index)
{
    auto& items = mView.GetChart().panes.items[size_t(pane)]->axes.items[size_t(axis)]->lineStudies.items;
    items.erase(items.begin() + index);
    if (Shown())
        RebuildPane(pane);
}

void CChartViewActionHost::RemoveTextItemViews(int32_t pane, int32_t axis, int32_t index)
{
    auto& items = mView.GetChart().panes.items[size_t(pane)]->axes.items[size_t(axis)]->textItems.items;
    items.erase(items.begin() + index);
    if (Shown())
        RebuildPane(pane);
}

// Unlike the removals above, this takes an axis id rather than positions, and is forwarded without
// a Shown() test.
void CChartViewActionHost::RemoveYAxisViews(int32_t axisId)
{
    mView.RemoveYAxisViews(axisId);
}

void CChartViewActionHost::CopySelection(int32_t kind, int32_t id) { mView.CopySelection(kind, id); }

void CChartViewActionHost::StreamOutTemplate(BStream& stream) { mView.StreamOutTemplate(stream); }

bool CChartViewActionHost::ApplyTemplateImage(BStream& image, bool applySelection, const uint8_t* options)
{
    return mView.ApplyTemplateImage(image, applySelection, nullptr, nullptr, nullptr, nullptr, nullptr, options);
}

void CChartViewActionHost::RefreshAfterTemplate()
{
    if (Shown())
        mView.RefreshAfterTemplate();
}

// The Shown() test also protects the window lookup at the end, which goes through the control. The
// action is passed by address, with const cast away only to fit the parameter's type, so a handler
// can't count on it after the caller's action is gone.
void CChartViewActionHost::PostActionDone(const BAction& action)
{
    if (!Shown())
        return;
    BCarbonEvent event(kEventClassCRVN, FourCharCode("CCAP"));
    event.SetPtrParam(kEventParamDirectObject, const_cast<BAction*>(&action));
    event.SetControlRefParam(FourCharCode("View"), mView.GetView());
    event.SendToWindow(mView.GetView()->window());
}
