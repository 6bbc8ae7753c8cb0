/*
 * Runs one mouse gesture per call: it builds the tracking object or overlay on the stack, lets its
 * loop run to the end and turns the outcome into a result. Pane sliders, pane heads and plots use
 * a tracking object directly, crosshairs add an overlay made here, and line studies and text items
 * go through the overlay's own methods. No gesture state outlives its call, except what was
 * written into the caller's study or item.
 */
#include "charts/ui/CChartTrackings.h"

#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/ChartPaneLayout.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartTextItemView.h"
#include "charts/ui/CChartCrosshairsTracking.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartPaneHeadTracking.h"
#include "charts/ui/CChartPlotTracking.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/CChartYASliderTracking.h"

#include <QPointer>
#include <QWidget>

bool CChartTrackings::TrackPaneSlider(CChartView& view, QWidget* widget, HIPoint start, int32_t pane,
                                      const BVector<CChartPaneSizeRec>& saved, float height, float top)
{
    CChartYASliderTracking tracking(view, pane, saved, height, top);
    return tracking.Track(widget, start, false, false);
}

void CChartTrackings::TrackCrosshairs(CChartView& view, QWidget* widget, HIPoint start, int32_t pane)
{
    // Becomes null if the widget is destroyed while the tracking loop runs, which a plain pointer
    // could not show.
    QPointer<QWidget> chart = view.GetView();
    {
        // The inner block ends the tracking and then its overlay before the headings are rebuilt.
        // The tracking refers to the overlay, so it must be declared after it.
        CChartOverlay overlay(view, pane);
        // Below the main heading and above the scroll bar.
        const HIRect& c = overlay.GetChartRect();
        const float heading = vexil::kChartMainHeadingHeight;
        // The top moves down by the heading, and the height loses both heading and scroll bar: for
        // a chart 400 high, a heading of 20 and a scroll bar of 15 leave 365, starting 20 lower.
        const HIRect clip{{c.origin.x, c.origin.y + heading},
                          {c.size.width, c.size.height - (view.GetScrollBarWidth() + heading)}};
        overlay.SetClip(clip);
        CChartCrosshairsTracking tracking(view, pane, overlay, clip);
        tracking.Track(widget, start, true, false);
    }
    // With the widget gone there is nothing left to restore, and the view must not be used again
    // either.
    if (chart == nullptr)
        return;
    for (int32_t i = 0; i < view.GetPaneViews().size(); ++i)
        view.BuildPaneHeading(i);
    chart->window()->setCursor(Qt::ArrowCursor);
}

ChartTrackingResult CChartTrackings::TrackPaneHead(CChartView& view, QWidget* widget, HIPoint start, int32_t pane)
{
    CChartPaneHeadTracking tracking(view, pane);
    const bool completed = tracking.Track(widget, start, false, false);
    // IsDragging separates a real drag from a plain click. The final 0 stands where TrackPlot
    // reports an axis code.
    return ChartTrackingResult{completed, tracking.GetCurrentRootPoint(), tracking.IsDragging(),
                               tracking.GetTargetPane(), 0};
}

ChartTrackingResult CChartTrackings::TrackPlot(CChartView& view, QWidget* widget, HIPoint start, int32_t pane,
                                               CChartPlotBaseView& plot, uint32_t modifiers)
{
    CChartPlotTracking tracking(view, pane, plot, modifiers);
    const bool completed = tracking.Track(widget, start, false, false);
    // An existing overlay is the sign here that the plot was really dragged.
    return ChartTrackingResult{completed, tracking.GetCurrentRootPoint(), tracking.GetOverlay() != nullptr,
                               tracking.GetTargetPane(), tracking.GetTargetAxisCode()};
}

ChartTrackingResult CChartTrackings::TrackLineStudy(CChartView& view, QWidget*, HIPoint start, int32_t pane,
                                                    const std::shared_ptr<CLineStudy>& study,
                                                    CChartLineStudyBaseView* itemView, int16_t part,
                                                    uint32_t modifiers)
{
    // Without a study there is nothing to change, and the default result reports that.
    if (study == nullptr)
        return {};
    CChartOverlay overlay(view, pane);
    ChartTrackingResult result;
    // A new study is placed when there is no view of it yet.
    HIPoint* last = itemView != nullptr ? &result.lastRootPoint : nullptr;
    // These pointers lead into result, so the overlay fills it in directly. When placing they are
    // null, and lastRootPoint and moved keep their defaults.
    bool* moved = itemView != nullptr ? &result.moved : nullptr;
    switch (study->typeCode) {
    case vexil::kVerticalLine:
        result.completed = overlay.TrackNewVerticalLine(start, *study, last, moved, modifiers);
        break;
    case vexil::kHorizontalLine:
        result.completed = overlay.TrackNewHorizontalLine(start, *study, last, moved, modifiers);
        break;
    case vexil::kCycleLines:
        // Cycle lines get only whether part 2 was hit, while the sloped and Fibonacci studies get
        // the part itself.
        result.completed = overlay.TrackNewCycleLines(start, *study, last, moved, itemView, part == 2, modifiers);
        break;
    case vexil::kFibonacciLines:
        result.completed = overlay.TrackNewFibonacci(start, *study, last, moved, itemView, part, modifiers);
        break;
    case vexil::kRegressionLine:
        result.completed = overlay.TrackNewLinearRegression(start, *study, last, moved, itemView, part, modifiers);
        break;
    // Each type code without a case of its own is tracked as a trendline, so a new kind of study
    // that moves differently needs a case above.
    default:
        result.completed = overlay.TrackNewTrendline(start, *study, last, moved, itemView, part, modifiers);
        break;
    }
    return result;
}

ChartTrackingResult CChartTrackings::TrackTextItem(CChartView& view, QWidget*, HIPoint start, int32_t pane,
                                                   const std::shared_ptr<CChartTextItem>& item,
                                                   CChartTextItemView* itemView, uint32_t modifiers)
{
    if (item == nullptr)
        return {};
    CChartOverlay overlay(view, pane);
    ChartTrackingResult result;
    // Same scheme as in TrackLineStudy: null pointers when placing, otherwise pointers into
    // result.
    HIPoint* last = itemView != nullptr ? &result.lastRootPoint : nullptr;
    bool* moved = itemView != nullptr ? &result.moved : nullptr;
    result.completed = overlay.TrackNewTextItem(start, *item, last, moved, itemView, modifiers);
    return result;
}

void RegisterChartTrackings()
{
    // One instance can serve all charts, since CChartTrackings declares no fields and each gesture
    // keeps its state in locals.
    SetChartTrackingFactory(std::make_shared<CChartTrackings>());
}
