/*
 * Carries out chart edits on the model alone, where a chart view would also update its sub-views.
 * Undo actions count on the removal calls to take the item out of the model, so those are real
 * edits here, while the selection is just stored and handed back.
 */
#include "charts/ChartModelActionHost.h"

#include "charts/CChartActionBase.h"
#include "charts/CChartYAxisRec.h"
#include "foundation/BStream.h"

CIndicatorData ChartModelActionHost::MakeSeriesRange()
{
    return chart.MakeSeriesRange(series);
}

void ChartModelActionHost::SelectChartItem(int32_t kind, int32_t id, bool)
{
    selectionKind = kind;
    selectionId = id;
}

// With viewsOnly the pane must stay in the model, and there are no views here to remove.
void ChartModelActionHost::RemovePaneAt(int32_t pane, bool viewsOnly)
{
    if (!viewsOnly)
        chart.RemovePane(pane);
}

// Takes list positions, not ids, and does not check them: all three must be valid. Later
// indicators move down by one.
void ChartModelActionHost::RemoveIndicatorViews(int32_t pane, int32_t axis, int32_t index)
{
    auto& items = chart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->indicators.items;
    items.erase(items.begin() + index);
}

void ChartModelActionHost::RemoveLineStudyViews(int32_t pane, int32_t axis, int32_t index)
{
    auto& items = chart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->lineStudies.items;
    items.erase(items.begin() + index);
}

void ChartModelActionHost::RemoveTextItemViews(int32_t pane, int32_t axis, int32_t index)
{
    auto& items = chart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->textItems.items;
    items.erase(items.begin() + index);
}

// Unlike the item removals this takes an id, and an unknown one changes nothing.
void ChartModelActionHost::RemoveYAxisViews(int32_t axisId)
{
    const int32_t pane = chart.FindPaneOfYAxis(axisId);
    if (pane < 0)
        return;
    auto& axes = chart.panes.items[size_t(pane)]->axes.items;
    axes.erase(axes.begin() + chart.FindYAxisIndex(axisId));
}

void ChartModelActionHost::StreamOutTemplate(BStream& stream)
{
    chart.StreamOut(stream, vexil::kChartTemplateFileType, false);
    // The selection follows the chart as kind, then id; a reader must take them in that order.
    stream.WriteLong(selectionKind);
    stream.WriteLong(selectionId);
}

void ChartModelActionHost::StreamInUndoHistory(BStream& stream)
{
    // The qualified call runs the undoer's own reading and bypasses any override in the chart
    // class.
    chart.BActionUndoer::StreamIn(stream);
    // Actions read from a stream have to be given their host before they are replayed; those of
    // other classes are skipped.
    for (BAction* action : chart.GetActions().items)
        if (auto* chartAction = dynamic_cast<CChartActionBase*>(action))
            chartAction->SetChartView(this);
}
