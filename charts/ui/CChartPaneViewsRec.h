#pragma once
// The sub-views of one chart pane, shared with the view tree, and the pane's place
// in the chart view. The chart view keeps one per pane, in pane order. Copies share
// the views; two records are the same pane when their frame views carry the same
// reference value, and a record without a frame view is no pane at all.

#include "containers/BVector.h"
#include "ui/BViewController.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class CChartPaneRectView;
class CChartYAxisView;
class CChartPaneHeadingView;
class CChartGridlinesView;
class CChartPaneBodyClickView;

struct CChartPaneViewsRec
{
    std::shared_ptr<CChartPaneRectView> paneFrame;        // in the chart view
    std::shared_ptr<CChartYAxisView> leftAxis;            // the next four in the pane frame
    std::shared_ptr<CChartYAxisView> rightAxis;
    std::shared_ptr<CChartPaneHeadingView> heading;
    std::shared_ptr<BViewController> plotArea;
    std::shared_ptr<CChartGridlinesView> gridlines;       // the layers fill the plot area,
    std::shared_ptr<BViewController> shadingLayer;        // lowest first
    std::shared_ptr<BViewController> lowerStudyLayer;
    std::shared_ptr<BViewController> plotLayer;
    std::shared_ptr<BViewController> tradingSystemLayer;
    std::shared_ptr<BViewController> studyLayer;
    std::shared_ptr<BViewController> textLayer;
    std::shared_ptr<CChartPaneBodyClickView> bodyClick;   // in the chart view, over every pane
    int16_t top = 0;      // y of the pane in the chart view
    int16_t height = 0;

    // False when stored has no frame view; otherwise whether both frame views carry
    // the same reference value.
    static bool IsEqual(const CChartPaneViewsRec& stored, const CChartPaneViewsRec& wanted);
};

// Pane-view lists are searched by pane identity and never sorted; the order by the
// frame views' reference values is there only to keep the list type complete.
template <>
struct vexil::VectorTraits<CChartPaneViewsRec>
{
    static bool Equal(const CChartPaneViewsRec& stored, const CChartPaneViewsRec& wanted)
    {
        return CChartPaneViewsRec::IsEqual(stored, wanted);
    }
    static bool Less(const CChartPaneViewsRec& a, const CChartPaneViewsRec& b);
};
