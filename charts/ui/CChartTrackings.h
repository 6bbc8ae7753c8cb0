#pragma once
// The chart view's trackings: each gesture runs its mouse tracking loop, drawing in a
// tracking overlay where it shows feedback, and reports how it ended.

#include "charts/ui/ChartTrackingFactory.h"

class CChartTrackings : public ChartTrackingFactory
{
public:
    bool TrackPaneSlider(CChartView& view, QWidget* widget, HIPoint start, int32_t pane,
                         const BVector<CChartPaneSizeRec>& saved, float height, float top) override;
    void TrackCrosshairs(CChartView& view, QWidget* widget, HIPoint start, int32_t pane) override;
    ChartTrackingResult TrackPaneHead(CChartView& view, QWidget* widget, HIPoint start, int32_t pane) override;
    ChartTrackingResult TrackPlot(CChartView& view, QWidget* widget, HIPoint start, int32_t pane,
                                  CChartPlotBaseView& plot, uint32_t modifiers) override;
    ChartTrackingResult TrackLineStudy(CChartView& view, QWidget* widget, HIPoint start, int32_t pane,
                                       const std::shared_ptr<CLineStudy>& study, CChartLineStudyBaseView* itemView,
                                       int16_t part, uint32_t modifiers) override;
    ChartTrackingResult TrackTextItem(CChartView& view, QWidget* widget, HIPoint start, int32_t pane,
                                      const std::shared_ptr<CChartTextItem>& item, CChartTextItemView* itemView,
                                      uint32_t modifiers) override;
};

// Installs CChartTrackings as the process's chart tracking factory.
void RegisterChartTrackings();
