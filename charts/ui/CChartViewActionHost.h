#pragma once
// The chart view as the chart undo actions see it: every operation forwards to the
// view's own operations; those the view has no single operation for are made of
// them here (removing an item rebuilds its pane's views). Work on sub-views is
// skipped while the view has no widget, so actions also run on a view not shown.

#include "charts/ChartActionHost.h"

class CChartView;

class CChartViewActionHost : public ChartActionHost
{
public:
    explicit CChartViewActionHost(CChartView& view) : mView(view) {}

    CChartFile& GetChart() override;
    vexil::EventTarget* GetItemTarget() override;
    const CQuoteLineSeries& GetQuoteSeries() override;
    CIndicatorData MakeSeriesRange() override;
    int32_t GetSelectionKind() override;
    int32_t GetSelectionId() override;
    void SelectChartItem(int32_t kind, int32_t id, bool showInspector) override;
    void ReannounceSelectionIf(int32_t kind, int32_t id) override;
    void ReannounceYAxisSelection() override;
    void ApplyColorsToViews() override;
    void ApplyHeadingColors() override;
    void ApplyFrameColors() override;
    void ApplyGridColors() override;
    void UpdateHeadingQuoteInfo() override;
    void RefreshMainHeading(bool withQuote) override;
    void PostBodyColorsChanged() override;
    void ApplySettingsToViews() override;
    void ReloadSeries() override;
    void RefreshIndicatorViews(int32_t specId, bool newData, bool newSpec) override;
    void ApplyDateAxisDisplay() override;
    void RelayoutAfterAxisChange(int32_t axisId) override;
    void RedrawPaneGrid(int32_t pane) override;
    void RefreshYAxis(int32_t axisId) override;
    void BuildPaneHeading(int32_t pane) override;
    void UpdatePaneIndexes() override;
    void RemovePaneAt(int32_t pane, bool viewsOnly) override;
    void MovePaneViews(int32_t from, int32_t to) override;
    void RebuildViews(int32_t from, int32_t to) override;
    void RebuildYAxisViews(int32_t pane, int32_t axis) override;
    void UpdateChangeSubscription() override;
    void CheckTickerChanges() override;
    void CreatePlotViews(int32_t pane, int32_t axis, int32_t index) override;
    void CreateLineStudyView(int32_t pane, int32_t axis, int32_t index) override;
    void CreateTextItemView(int32_t pane, int32_t axis, int32_t index) override;
    void RemoveIndicatorViews(int32_t pane, int32_t axis, int32_t index) override;
    void RemoveLineStudyViews(int32_t pane, int32_t axis, int32_t index) override;
    void RemoveTextItemViews(int32_t pane, int32_t axis, int32_t index) override;
    void RemoveYAxisViews(int32_t axisId) override;
    void CopySelection(int32_t kind, int32_t id) override;
    void StreamOutTemplate(BStream& stream) override;
    bool ApplyTemplateImage(BStream& image, bool applySelection, const uint8_t* options) override;
    void RefreshAfterTemplate() override;
    void PostActionDone(const BAction& action) override;

private:
    bool Shown() const;
    // The pane's views made again from the model.
    void RebuildPane(int32_t pane);

    CChartView& mView;
};
