#pragma once
// What a chart undo action needs of the chart view it edits: the chart model it
// embeds, the view's selection, and the refresh operations that bring the sub-views
// in line with the model after an edit. The chart view implements it; tests record
// the calls over a real chart. Operations that remove an item take it out of the
// model as well as out of the views.

#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

class BAction;
class BStream;
class CChartFile;
class CQuoteLineSeries;

namespace vexil {
class EventTarget;
} // namespace vexil

class ChartActionHost
{
public:
    virtual ~ChartActionHost() = default;

    // ---- the chart and its data
    virtual CChartFile& GetChart() = 0;
    // The target that the chart's indicators, line studies and text items report to.
    virtual vexil::EventTarget* GetItemTarget() = 0;
    // The view's quote series, and the part of it the chart's items take.
    virtual const CQuoteLineSeries& GetQuoteSeries() = 0;
    virtual CIndicatorData MakeSeriesRange() = 0;

    // ---- selection (kinds as the chart view's kChartSelect... constants)
    virtual int32_t GetSelectionKind() = 0;
    virtual int32_t GetSelectionId() = 0;
    // Selects (kind, id), or nothing for (0, 0); showInspector asks for the inspector.
    virtual void SelectChartItem(int32_t kind, int32_t id, bool showInspector) = 0;
    // Announces the selection again when it is (kind, id) (id 0 with kind 1 or 10:
    // any id).
    virtual void ReannounceSelectionIf(int32_t kind, int32_t id) = 0;
    // Announces the selection again when it is a value axis.
    virtual void ReannounceYAxisSelection() = 0;

    // ---- chart body
    virtual void ApplyColorsToViews() = 0;
    virtual void ApplyHeadingColors() = 0;
    virtual void ApplyFrameColors() = 0;
    virtual void ApplyGridColors() = 0;
    virtual void UpdateHeadingQuoteInfo() = 0;
    // The main heading takes the chart's specs (withQuote: and its quote values).
    virtual void RefreshMainHeading(bool withQuote) = 0;
    // Tells the inspector that the chart body's colours changed ('CBCC').
    virtual void PostBodyColorsChanged() = 0;

    // ---- date axis
    virtual void ApplySettingsToViews() = 0;
    virtual void ReloadSeries() = 0;
    virtual void RefreshIndicatorViews(int32_t specId, bool newData, bool newSpec) = 0;
    // Only the date labels and vertical gridlines changed.
    virtual void ApplyDateAxisDisplay() = 0;

    // ---- value axes and panes
    // Lays the panes out again after a value axis changed side or size (-1: any).
    virtual void RelayoutAfterAxisChange(int32_t axisId) = 0;
    virtual void RedrawPaneGrid(int32_t pane) = 0;
    virtual void RefreshYAxis(int32_t axisId) = 0;
    virtual void BuildPaneHeading(int32_t pane) = 0;
    virtual void UpdatePaneIndexes() = 0;
    // Removes the pane's views and, unless viewsOnly, the pane.
    virtual void RemovePaneAt(int32_t pane, bool viewsOnly) = 0;
    // Moves the views of pane from to index to (the model's list is moved by the caller).
    virtual void MovePaneViews(int32_t from, int32_t to) = 0;
    virtual void RebuildViews(int32_t from, int32_t to) = 0;
    virtual void RebuildYAxisViews(int32_t pane, int32_t axis) = 0;
    virtual void UpdateChangeSubscription() = 0;
    virtual void CheckTickerChanges() = 0;

    // ---- items
    virtual void CreatePlotViews(int32_t pane, int32_t axis, int32_t index) = 0;
    virtual void CreateLineStudyView(int32_t pane, int32_t axis, int32_t index) = 0;
    virtual void CreateTextItemView(int32_t pane, int32_t axis, int32_t index) = 0;
    virtual void RemoveIndicatorViews(int32_t pane, int32_t axis, int32_t index) = 0;
    virtual void RemoveLineStudyViews(int32_t pane, int32_t axis, int32_t index) = 0;
    virtual void RemoveTextItemViews(int32_t pane, int32_t axis, int32_t index) = 0;
    virtual void RemoveYAxisViews(int32_t axisId) = 0;
    virtual void CopySelection(int32_t kind, int32_t id) = 0;

    // ---- templates
    virtual void StreamOutTemplate(BStream& stream) = 0;
    // options (when given) stand in for the template's own options; false when the
    // image is bad, and the chart is then as it was.
    virtual bool ApplyTemplateImage(BStream& image, bool applySelection, const uint8_t* options) = 0;
    virtual void RefreshAfterTemplate() = 0;

    // ---- the window
    // Tells the view's window that action was applied or undone ('CCAP').
    virtual void PostActionDone(const BAction& action) = 0;
    // The removal animation over a pane: the frame is taken before the removal and
    // the animation played after it. None by default.
    virtual void BeginRemovalPoof(int32_t /*pane*/) {}
    virtual void EndRemovalPoof() {}
};
