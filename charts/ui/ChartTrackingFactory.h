#pragma once
// How the chart view runs its mouse trackings. The chart view decides what a
// mouse-down starts and what the result becomes; the tracking itself (the nested
// mouse loop and its feedback) comes from the factory installed here, so the chart
// view's own tests can script results. With nothing installed every tracking answers
// "cancelled" and the chart stays as it was. Global (not in vexil) like
// ChartActionFactory beside it.

#include "charts/CChartPaneRec.h"
#include "containers/BVector.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>
#include <memory>

class CChartLineStudyBaseView;
class CChartPlotBaseView;
class CChartTextItemView;
class CChartView;
class CChartTextItem;
class CLineStudy;
class QWidget;

// What a finished tracking reports.
struct ChartTrackingResult
{
    bool completed = false;     // false: cancelled, nothing may follow
    HIPoint lastRootPoint{};    // the last mouse position in window coordinates
    bool moved = false;         // a drag passed its start threshold
    int32_t targetPane = -2;    // pane and plot drags: -2 none, -1 the date axis
    int32_t targetAxisCode = 0; // plot drags: an axis id, -1 new left, -2 new right
};

class ChartTrackingFactory
{
public:
    virtual ~ChartTrackingFactory() = default;

    // Resizes the pane live from start (over the pane's body click view); saved are
    // the sizes before, height and top the pane's pixel height and its top below the
    // first pane's top. True when completed.
    virtual bool TrackPaneSlider(CChartView&, QWidget* /*view*/, HIPoint /*start*/, int32_t /*pane*/,
                                 const BVector<CChartPaneSizeRec>& /*saved*/, float /*height*/, float /*top*/)
    {
        return false;
    }
    // The crosshairs over an empty spot of the pane; they change nothing.
    virtual void TrackCrosshairs(CChartView&, QWidget* /*view*/, HIPoint /*start*/, int32_t /*pane*/) {}
    // Drags the pane by its heading (view is the heading).
    virtual ChartTrackingResult TrackPaneHead(CChartView&, QWidget* /*view*/, HIPoint /*start*/, int32_t /*pane*/)
    {
        return {};
    }
    // Drags a plot; modifiers are those of the mouse-down.
    virtual ChartTrackingResult TrackPlot(CChartView&, QWidget* /*view*/, HIPoint /*start*/, int32_t /*pane*/,
                                          CChartPlotBaseView& /*plot*/, uint32_t /*modifiers*/)
    {
        return {};
    }
    // Places a new study (itemView null, part 0) or drags a working copy of one; the
    // study is changed in place.
    virtual ChartTrackingResult TrackLineStudy(CChartView&, QWidget* /*view*/, HIPoint /*start*/, int32_t /*pane*/,
                                               const std::shared_ptr<CLineStudy>& /*study*/,
                                               CChartLineStudyBaseView* /*itemView*/, int16_t /*part*/,
                                               uint32_t /*modifiers*/)
    {
        return {};
    }
    // The same for a text item.
    virtual ChartTrackingResult TrackTextItem(CChartView&, QWidget* /*view*/, HIPoint /*start*/, int32_t /*pane*/,
                                              const std::shared_ptr<CChartTextItem>& /*item*/,
                                              CChartTextItemView* /*itemView*/, uint32_t /*modifiers*/)
    {
        return {};
    }
};

// The factory the chart views of this process use; null uninstalls.
void SetChartTrackingFactory(std::shared_ptr<ChartTrackingFactory> factory);
std::shared_ptr<ChartTrackingFactory> GetChartTrackingFactory();
