// The overlay's entry points for placing and dragging line studies and text items:
// each sets up the stroke, runs its tracking or its two stages over the pane's body
// view, and puts the heading and the item's own view back.
#include "charts/CChartTextItem.h"
#include "charts/LineStudyKinds.h"
#include "charts/ui/CChartTextItemTracking.h"
#include "charts/ui/CChartCycleLineStudyTracking.h"
#include "charts/ui/CChartDatePriceTracking.h"
#include "charts/ui/CChartFibonacciLineStudyTracking.h"
#include "charts/ui/CChartHorizontalLineStudyTracking.h"
#include "charts/ui/CChartLinearRegressionLineStudyTracking.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartTrendLineStudyTracking.h"
#include "charts/ui/CChartVerticalLineStudyTracking.h"
#include "charts/ui/CChartView.h"

namespace {

// Where a drag's moved flag starts (not moved); none while placing a new item.
const bool* MovedSource(const HIPoint* last)
{
    static const bool notMoved = false;
    return last != nullptr ? &notMoved : nullptr;
}

QWidget* WidgetOf(BViewController* view)
{
    return view != nullptr ? view->GetView() : nullptr;
}

// The first stage of placing a study with two anchors: a line of the first anchor's
// kind placed where the button comes up, in the placed study's name and stroke; take
// then copies its anchor into the study. Afterwards start is where it ended. A press
// that drags instead sets the anchor at the press and leaves the rest of the study
// to follow the same drag (dragged set).
template <class Tracking, class Anchor, class Take>
bool PlaceFirstAnchor(CChartOverlay& overlay, HIPoint& start, const CLineStudy& study, bool& dragged, Take take)
{
    Anchor anchor(nullptr);
    anchor.lines = study.lines;
    Tracking first(overlay.GetChartView(), overlay.GetPaneIndex(), overlay, study.GetName(false), anchor, nullptr, 0);
    first.EndWhenDragged();
    if (overlay.GetBodyView() == nullptr || !first.Track(overlay.GetBodyView(), start, true, false))
        return false;
    take(anchor);
    start = first.GetCurrentPoint();
    dragged = first.WasDragged();
    return true;
}

} // namespace

void CChartOverlay::SetUpForStudy(const CLineStudy& study)
{
    if (study.lines.size() == 0)
        return;
    const vexil::IndicatorLineStyle& line = study.lines.items[0].line;
    SetStrokeColor(line.colors.GetColorForBackground(mView.GetChart().specs.paneBackground, false));
    SetLineWidth(float(line.width.GetDouble()));
}

bool CChartOverlay::RunStage(BMouseTrackingLoop& tracking, HIPoint start, bool firstStep, bool endOnMouseDown)
{
    return mBodyView != nullptr && tracking.Track(mBodyView, start, firstStep, endOnMouseDown);
}

bool CChartOverlay::Finish(const QPointer<QWidget>& chart, const QPointer<QWidget>& itemWidget, bool completed,
                           bool trackingMoved, HIPoint root, HIPoint* last, bool* moved)
{
    // A chart closed during the gesture is not touched again: the gesture is void.
    if (chart == nullptr)
        return false;
    if (mWindow != nullptr)
        mWindow->setCursor(Qt::ArrowCursor);
    mView.BuildPaneHeading(mPane);
    if (moved != nullptr)
        *moved = trackingMoved;
    if (last != nullptr)
        *last = root;
    if (itemWidget != nullptr && !itemWidget->isVisible())
        itemWidget->show();
    return completed;
}

bool CChartOverlay::TrackNewVerticalLine(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                         uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    SetUpForStudy(study);
    CChartVerticalLineStudyTracking tracking(mView, mPane, *this, study.GetName(false), study, MovedSource(last),
                                             modifiers);
    const bool completed = RunStage(tracking, start, true, false);
    return Finish(chart, nullptr, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}

bool CChartOverlay::TrackNewHorizontalLine(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                           uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    SetUpForStudy(study);
    CChartHorizontalLineStudyTracking tracking(mView, mPane, *this, study.GetName(false), study, MovedSource(last),
                                               modifiers);
    const bool completed = RunStage(tracking, start, true, false);
    return Finish(chart, nullptr, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}

bool CChartOverlay::TrackNewCycleLines(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                       BViewController* itemView, bool spacingHandle, uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    const QPointer<QWidget> itemWidget = WidgetOf(itemView);
    SetUpForStudy(study);
    bool dragged = false;
    // The anchor first, then the spacing until the click (or the release).
    if (last == nullptr &&
        !PlaceFirstAnchor<CChartVerticalLineStudyTracking, CVerticalLineStudy>(
            *this, start, study, dragged, [&](const CLineStudy& anchor) {
                study.dates.resize(std::max(study.dates.size(), int32_t(1)));
                study.integers.resize(std::max(study.integers.size(), int32_t(1)));
                study.dates[0] = anchor.dates.size() > 0 ? anchor.dates[0] : 0;
                study.integers[0] = 0;
            }))
        return Finish(chart, itemWidget, false, true, HIPoint{}, last, moved);
    CChartCycleLineStudyTracking tracking(mView, mPane, *this, study, MovedSource(last), itemView, spacingHandle,
                                          modifiers);
    const bool completed = RunStage(tracking, start, false, last == nullptr && !dragged);
    return Finish(chart, itemWidget, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}

bool CChartOverlay::TrackNewFibonacci(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                      BViewController* itemView, int16_t hitPart, uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    const QPointer<QWidget> itemWidget = WidgetOf(itemView);
    SetUpForStudy(study);
    bool dragged = false;
    // Both levels at the first one, then the second follows the mouse until the click (or the release).
    if (last == nullptr &&
        !PlaceFirstAnchor<CChartHorizontalLineStudyTracking, CHorizontalLineStudy>(
            *this, start, study, dragged, [&](const CLineStudy& level) {
                study.prices.resize(std::max(study.prices.size(), int32_t(2)));
                study.prices[0] = study.prices[1] = level.prices.size() > 0 ? level.prices[0] : BPrice();
            }))
        return Finish(chart, itemWidget, false, true, HIPoint{}, last, moved);
    CChartFibonacciLineStudyTracking tracking(mView, mPane, *this, study, MovedSource(last), itemView, hitPart,
                                              modifiers);
    const bool completed = RunStage(tracking, start, false, last == nullptr && !dragged);
    return Finish(chart, itemWidget, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}

bool CChartOverlay::TrackNewLinearRegression(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                             BViewController* itemView, int16_t hitPart, uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    const QPointer<QWidget> itemWidget = WidgetOf(itemView);
    SetUpForStudy(study);
    bool dragged = false;
    // Both ends at the first date, then the second follows the mouse until the click (or the release).
    if (last == nullptr &&
        !PlaceFirstAnchor<CChartVerticalLineStudyTracking, CVerticalLineStudy>(
            *this, start, study, dragged, [&](const CLineStudy& end) {
                study.dates.resize(std::max(study.dates.size(), int32_t(2)));
                study.dates[0] = study.dates[1] = end.dates.size() > 0 ? end.dates[0] : 0;
            }))
        return Finish(chart, itemWidget, false, true, HIPoint{}, last, moved);
    CChartLinearRegressionLineStudyTracking tracking(mView, mPane, *this, study, MovedSource(last), itemView, hitPart,
                                                     modifiers);
    const bool completed = RunStage(tracking, start, false, last == nullptr && !dragged);
    return Finish(chart, itemWidget, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}

bool CChartOverlay::TrackNewTrendline(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                      BViewController* itemView, int16_t hitPart, uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    const QPointer<QWidget> itemWidget = WidgetOf(itemView);
    SetUpForStudy(study);
    bool dragged = false;
    if (last == nullptr) {
        // The first anchor: picked where the button goes up, or where it went down
        // when it drags; the second then follows until the next click, or the release.
        CChartDatePriceTracking first(mView, mPane, *this, study);
        first.EndWhenDragged();
        if (!RunStage(first, start, true, false) || chart == nullptr)
            return Finish(chart, itemWidget, false, true, first.GetCurrentRootPoint(), last, moved);
        start = first.GetCurrentPoint();
        dragged = first.WasDragged();
    }
    CChartTrendLineStudyTracking tracking(mView, mPane, *this, study, MovedSource(last), itemView, hitPart,
                                          modifiers);
    const bool completed = RunStage(tracking, start, true, last == nullptr && !dragged);
    return Finish(chart, itemWidget, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}

bool CChartOverlay::TrackNewTextItem(HIPoint start, CChartTextItem& item, HIPoint* last, bool* moved,
                                     BViewController* itemView, uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    const QPointer<QWidget> itemWidget = WidgetOf(itemView);
    CChartTextItemTracking tracking(mView, mPane, *this, CChartTextItem::GetObjectTypeString(), item,
                                   MovedSource(last), itemView, modifiers);
    const bool completed = RunStage(tracking, start, true, false);
    return Finish(chart, itemWidget, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}
