#pragma once
// A chart without views for the undo actions: every refresh does nothing, removals
// edit the chart, the selection is a plain pair. For reading and replaying undo
// histories away from a window (checks, tools, measurements).

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "quotes/CQuoteLineSeries.h"

class ChartModelActionHost : public ChartActionHost
{
public:
    CChartFile chart;
    CQuoteLineSeries series;
    int32_t selectionKind = 0;
    int32_t selectionId = 0;

    CChartFile& GetChart() override { return chart; }
    vexil::EventTarget* GetItemTarget() override { return nullptr; }
    const CQuoteLineSeries& GetQuoteSeries() override { return series; }
    CIndicatorData MakeSeriesRange() override;
    int32_t GetSelectionKind() override { return selectionKind; }
    int32_t GetSelectionId() override { return selectionId; }
    void SelectChartItem(int32_t kind, int32_t id, bool showInspector) override;
    void ReannounceSelectionIf(int32_t, int32_t) override {}
    void ReannounceYAxisSelection() override {}
    void ApplyColorsToViews() override {}
    void ApplyHeadingColors() override {}
    void ApplyFrameColors() override {}
    void ApplyGridColors() override {}
    void UpdateHeadingQuoteInfo() override {}
    void RefreshMainHeading(bool) override {}
    void PostBodyColorsChanged() override {}
    void ApplySettingsToViews() override {}
    void ReloadSeries() override {}
    void RefreshIndicatorViews(int32_t, bool, bool) override {}
    void ApplyDateAxisDisplay() override {}
    void RelayoutAfterAxisChange(int32_t) override {}
    void RedrawPaneGrid(int32_t) override {}
    void RefreshYAxis(int32_t) override {}
    void BuildPaneHeading(int32_t) override {}
    void UpdatePaneIndexes() override {}
    void RemovePaneAt(int32_t pane, bool viewsOnly) override;
    void MovePaneViews(int32_t, int32_t) override {}
    void RebuildViews(int32_t, int32_t) override {}
    void RebuildYAxisViews(int32_t, int32_t) override {}
    void UpdateChangeSubscription() override {}
    void CheckTickerChanges() override {}
    void CreatePlotViews(int32_t, int32_t, int32_t) override {}
    void CreateLineStudyView(int32_t, int32_t, int32_t) override {}
    void CreateTextItemView(int32_t, int32_t, int32_t) override {}
    void RemoveIndicatorViews(int32_t pane, int32_t axis, int32_t index) override;
    void RemoveLineStudyViews(int32_t pane, int32_t axis, int32_t index) override;
    void RemoveTextItemViews(int32_t pane, int32_t axis, int32_t index) override;
    void RemoveYAxisViews(int32_t axisId) override;
    void CopySelection(int32_t, int32_t) override {}
    // The chart as a template image, selection included.
    void StreamOutTemplate(BStream& stream) override;
    // Applies nothing: templates need the chart view.
    bool ApplyTemplateImage(BStream&, bool, const uint8_t*) override { return false; }
    void RefreshAfterTemplate() override {}
    void PostActionDone(const BAction&) override {}

    // Reads a saved history into the chart and binds its actions to this host; a
    // history that cannot be read leaves it empty.
    void StreamInUndoHistory(BStream& stream);
};
