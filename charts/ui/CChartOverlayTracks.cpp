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
#include "ui/BMouseTrackingLoop.h"

#include <algorithm>
#include <utility>
#include <vector>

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

// Where the stage of a gesture that holds the item's last anchor starts: whether the
// button is down there (a drag: the stage ends at the release; else at the next
// click), and the input that had already come when the stage before ended, which it
// takes first, so that a drag released within milliseconds ends at the release.
struct StageStart
{
    explicit StageStart(HIPoint at) : point(at) {}

    HIPoint point;
    bool buttonDown = true;
    std::vector<BMouseTrackingLoop::Input> input;
    // The stage before ended where the mouse had dragged to: that point is already
    // the last anchor's, which the stage takes at its start (the release may come
    // there, with no move after it).
    bool stepAtStart = false;
};

// How the first stage of placing ended, for the stage that follows it.
StageStart Following(CChartItemTracking& first)
{
    StageStart next(first.GetCurrentPoint());
    next.buttonDown = first.WasDragged();
    next.input = first.TakeLeftOverInput();
    next.stepAtStart = first.WasDragged();
    return next;
}

bool RunLastStage(CChartOverlay& overlay, BMouseTrackingLoop& tracking, StageStart& start, bool firstStep)
{
    tracking.SetPendingInput(std::move(start.input));
    return overlay.GetBodyView() != nullptr &&
           tracking.Track(overlay.GetBodyView(), start.point, firstStep || start.stepAtStart, !start.buttonDown);
}

// The first stage of placing a study with two anchors: a line of the first anchor's
// kind placed where the button comes up, in the placed study's name and stroke; take
// then copies its anchor into the study. A press that drags instead sets the anchor
// at the press and leaves the rest of the study to follow the same drag. start
// becomes where the stage that follows starts.
template <class Tracking, class Anchor, class Take>
bool PlaceFirstAnchor(CChartOverlay& overlay, StageStart& start, const CLineStudy& study, Take take)
{
    Anchor anchor(nullptr);
    anchor.lines = study.lines;
    Tracking first(overlay.GetChartView(), overlay.GetPaneIndex(), overlay, study.GetName(false), anchor, nullptr, 0);
    first.EndWhenDragged();
    if (overlay.GetBodyView() == nullptr || !first.Track(overlay.GetBodyView(), start.point, true, false))
        return false;
    take(anchor);
    start = Following(first);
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
    StageStart stage(start);
    // The anchor first, then the spacing until the click (or the release).
    if (last == nullptr &&
        !PlaceFirstAnchor<CChartVerticalLineStudyTracking, CVerticalLineStudy>(
            *this, stage, study, [&](const CLineStudy& anchor) {
                study.dates.resize(std::max(study.dates.size(), int32_t(1)));
                study.integers.resize(std::max(study.integers.size(), int32_t(1)));
                study.dates[0] = anchor.dates.size() > 0 ? anchor.dates[0] : 0;
                study.integers[0] = 0;
            }))
        return Finish(chart, itemWidget, false, true, HIPoint{}, last, moved);
    CChartCycleLineStudyTracking tracking(mView, mPane, *this, study, MovedSource(last), itemView, spacingHandle,
                                          modifiers);
    const bool completed = RunLastStage(*this, tracking, stage, false);
    return Finish(chart, itemWidget, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}

bool CChartOverlay::TrackNewFibonacci(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                      BViewController* itemView, int16_t hitPart, uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    const QPointer<QWidget> itemWidget = WidgetOf(itemView);
    SetUpForStudy(study);
    StageStart stage(start);
    // Both levels at the first one, then the second follows the mouse until the click (or the release).
    if (last == nullptr &&
        !PlaceFirstAnchor<CChartHorizontalLineStudyTracking, CHorizontalLineStudy>(
            *this, stage, study, [&](const CLineStudy& level) {
                study.prices.resize(std::max(study.prices.size(), int32_t(2)));
                study.prices[0] = study.prices[1] = level.prices.size() > 0 ? level.prices[0] : BPrice();
            }))
        return Finish(chart, itemWidget, false, true, HIPoint{}, last, moved);
    CChartFibonacciLineStudyTracking tracking(mView, mPane, *this, study, MovedSource(last), itemView, hitPart,
                                              modifiers);
    const bool completed = RunLastStage(*this, tracking, stage, false);
    return Finish(chart, itemWidget, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}

bool CChartOverlay::TrackNewLinearRegression(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                             BViewController* itemView, int16_t hitPart, uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    const QPointer<QWidget> itemWidget = WidgetOf(itemView);
    SetUpForStudy(study);
    StageStart stage(start);
    // Both ends at the first date, then the second follows the mouse until the click (or the release).
    if (last == nullptr &&
        !PlaceFirstAnchor<CChartVerticalLineStudyTracking, CVerticalLineStudy>(
            *this, stage, study, [&](const CLineStudy& end) {
                study.dates.resize(std::max(study.dates.size(), int32_t(2)));
                study.dates[0] = study.dates[1] = end.dates.size() > 0 ? end.dates[0] : 0;
            }))
        return Finish(chart, itemWidget, false, true, HIPoint{}, last, moved);
    CChartLinearRegressionLineStudyTracking tracking(mView, mPane, *this, study, MovedSource(last), itemView, hitPart,
                                                     modifiers);
    const bool completed = RunLastStage(*this, tracking, stage, false);
    return Finish(chart, itemWidget, completed, tracking.IsMoved(), tracking.GetCurrentRootPoint(), last, moved);
}

bool CChartOverlay::TrackNewTrendline(HIPoint start, CLineStudy& study, HIPoint* last, bool* moved,
                                      BViewController* itemView, int16_t hitPart, uint32_t modifiers)
{
    const QPointer<QWidget> chart = mView.GetView();
    const QPointer<QWidget> itemWidget = WidgetOf(itemView);
    SetUpForStudy(study);
    StageStart stage(start);
    if (last == nullptr) {
        // The first anchor: picked where the button goes up, or where it went down
        // when it drags; the second then follows until the next click, or the release.
        CChartDatePriceTracking first(mView, mPane, *this, study);
        first.EndWhenDragged();
        if (!RunStage(first, start, true, false) || chart == nullptr)
            return Finish(chart, itemWidget, false, true, first.GetCurrentRootPoint(), last, moved);
        stage = Following(first);
    }
    CChartTrendLineStudyTracking tracking(mView, mPane, *this, study, MovedSource(last), itemView, hitPart,
                                          modifiers);
    const bool completed = RunLastStage(*this, tracking, stage, true);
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
