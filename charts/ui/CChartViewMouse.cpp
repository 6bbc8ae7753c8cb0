// What the chart view does with the mouse: which item a click hits, which tracking a
// mouse-down starts, and which undo action or selection the finished tracking becomes.
#include "charts/ui/CChartView.h"

#include "charts/CChartItemPrefs.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ChartIdCounters.h"
#include "charts/ChartTrackingSteps.h"
#include "charts/LineStudyFactory.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/CChartTextItemView.h"
#include "charts/ui/CChartDWMQYView.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartActionFactory.h"
#include "charts/ui/ChartItemViews.h"
#include "charts/ui/ChartTrackingFactory.h"
#include "foundation/BAction.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/DefaultIndicatorSettings.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindowController.h"

#include "ui/QtStrings.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace {

// The action a finished drag asks for: a change, a duplicate or a removal; none for a
// selection click, nothing to do or no factory.
template <class Change, class Duplicate, class Remove>
std::unique_ptr<BAction> MakeDragAction(vexil::ChartDragOutcome outcome, Change change, Duplicate duplicate,
                                        Remove remove)
{
    // Each possible result comes as a callable and at most one of them runs. That lets a callable
    // have side effects: the duplicate callbacks below take a new item id, which must not happen
    // for a plain move.
    const std::shared_ptr<ChartActionFactory> actions = GetChartActionFactory();
    if (actions == nullptr)
        return nullptr;
    switch (outcome) {
    case vexil::ChartDragOutcome::Change: return change(*actions);
    case vexil::ChartDragOutcome::Duplicate: return duplicate(*actions);
    case vexil::ChartDragOutcome::Remove: return remove(*actions);
    default: return nullptr;
    }
}

// A drop outside the chart took the dragged thing away: say so where it went.
void PoofAt(QWidget* chart, HIPoint root)
{
    if (chart == nullptr)
        return;
    // The point arrives in window coordinates, as the trackings report it, while the animation
    // wants screen coordinates. So it is mapped through the chart's window and not through the
    // chart itself.
    const QPoint global = chart->window()->mapToGlobal(QPointF(root.x, root.y)).toPoint();
    BWindowController::ShowPoofAnimation(int16_t(global.x()), int16_t(global.y()));
}

// The line-study type a draw kind places.
int32_t LineStudyTypeOfDrawKind(int16_t drawKind)
{
    // Kind 5 has no case of its own and becomes TrdL through the default, as does any value
    // outside 1 to 6. DrawNewLineStudy treats these two groups differently when it decides whether
    // to track the mouse.
    switch (drawKind) {
    case 1: return FourCharCode("CycL");
    case 2: return FourCharCode("FibL");
    case 3: return FourCharCode("HrzL");
    case 4: return FourCharCode("LReL");
    case 6: return FourCharCode("VrtL");
    default: return FourCharCode("TrdL");
    }
}

} // namespace

// ---- finding panes and items

int32_t CChartView::FindPaneOfHeadingView(HIViewRef view) const
{
    for (int32_t i = 0; i < mPaneViews.size(); ++i) {
        // Null is ruled out on both sides, so a null view cannot match a heading that has no
        // widget yet. The answer is then -1, as for a view that is no pane heading.
        const auto& heading = mPaneViews.items[size_t(i)].heading;
        if (heading != nullptr && view != nullptr && heading->GetView() == view)
            return i;
    }
    return -1;
}

int32_t CChartView::FindPaneOfClickView(HIViewRef view) const
{
    for (int32_t i = 0; i < mPaneViews.size(); ++i) {
        // The same search as for headings, over the transparent-to-type click views of the pane
        // bodies; -1 means the view belongs to no pane body.
        const auto& click = mPaneViews.items[size_t(i)].bodyClick;
        if (click != nullptr && view != nullptr && click->GetView() == view)
            return i;
    }
    return -1;
}

std::shared_ptr<CChartYAxisRec> CChartView::FindYAxisOfAxisView(HIViewRef view) const
{
    // An axis view without a widget would otherwise match a null view and yield an axis nobody
    // clicked.
    if (view == nullptr)
        return nullptr;
    // The axis view's tag is the id of its axis, so the record is looked up in the chart by that
    // id and not by pane and side.
    for (const CChartPaneViewsRec& record : mPaneViews.items)
        for (const auto& axisView : {record.leftAxis, record.rightAxis})
            if (axisView != nullptr && axisView->GetView() == view)
                return mChart.FindYAxis(axisView->GetTag());
    return nullptr;
}

bool CChartView::IsInPaneResizeZone(int32_t pane, HIPoint point) const
{
    // The last visible pane has no resize zone, nor has any pane after it. With three visible
    // panes, only panes 0 and 1 can be resized at their lower edge.
    if (!IsValidPaneIndex(pane) || pane >= GetLastVisiblePaneIndex())
        return false;
    const auto& click = mPaneViews.items[size_t(pane)].bodyClick;
    if (click == nullptr)
        return false;
    // The point is in the click view's own coordinates. The expression comes to height minus zone,
    // so the zone is the bottom strip of the pane: with a height of 200 and a zone of 5, it would
    // start at y = 195.
    return point.y >= click->GetHeight() - (vexil::kChartPaneResizeZone - 1) - 1;
}

// One item can have several views under the mouse, and the user should be offered it once. Two
// views count as the same item when both type code and tag agree. The tag alone is not enough,
// because line studies and text items take their ids from separate calls.
bool CChartView::IsNewItemView(BViewController* view, const BVector<BViewController*>& hits) const
{
    const int32_t code = GetItemViewTypeCode(view);
    const int32_t tag = vexil::TagOfView(view);
    for (BViewController* hit : hits.items)
        if (GetItemViewTypeCode(hit) == code && vexil::TagOfView(hit) == tag)
            return false;
    return true;
}

int32_t CChartView::GetItemViewTypeCode(BViewController* view) const
{
    if (auto* plot = dynamic_cast<CChartPlotBaseView*>(view)) {
        // A plot view knows only its indicator's id, so the type code has to come from the chart.
        // If the indicator or its spec is not found, the result is 0, the same as for a view that
        // is no chart item.
        const std::shared_ptr<CIndicator> indicator = mChart.FindIndicator(plot->GetTag());
        const std::shared_ptr<CIndicatorSpec> spec = indicator != nullptr ? indicator->GetSpec() : nullptr;
        return spec != nullptr ? spec->GetTypeCode() : 0;
    }
    if (auto* study = dynamic_cast<CChartLineStudyBaseView*>(view))
        return study->GetLineStudy().typeCode;
    if (dynamic_cast<CChartTextItemView*>(view) != nullptr)
        return vexil::kChartSelectTextItem;
    return 0;
}

BVector<BViewController*> CChartView::GetItemViewsAtPoint(HIPoint point, int32_t pane) const
{
    BVector<BViewController*> hits(1);
    if (!IsValidPaneIndex(pane))
        return hits;
    const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
    const QWidget* click = record.bodyClick != nullptr ? record.bodyClick->GetView() : nullptr;
    // The order of the layers is the order of the hits, and the index returned by ChooseItemView
    // refers to this list. Where one item has views in two layers, the view from the layer named
    // first is the one kept.
    for (const auto& layer : {record.shadingLayer, record.plotLayer, record.tradingSystemLayer,
                              record.lowerStudyLayer, record.studyLayer, record.textLayer}) {
        if (layer == nullptr)
            continue;
        for (const std::shared_ptr<BViewController>& child : layer->GetChildren()) {
            if (child->GetView() == nullptr || !child->IsVisible())
                continue;
            // The point is relative to the pane's click view, but each item tests hits in its own
            // coordinates, so it is converted anew for every child.
            const HIPoint local = vexil::ConvertViewPoint(point, click, child->GetView());
            if (vexil::HitPartOfView(child.get(), local) != 0 && IsNewItemView(child.get(), hits))
                hits.items.push_back(child.get());
        }
    }
    return hits;
}

void CChartView::UpdateCursor(HIViewRef view, HIPoint point)
{
    const int32_t pane = FindPaneOfClickView(view);
    if (!IsValidPaneIndex(pane) || GetView() == nullptr)
        return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The tests run in the same order as in DoViewTrack, with the resize zone ahead of the drawing
    // tools and the tools ahead of the items. The cursor thus shows what a mouse-down at this
    // point would start; change both together.
    if (IsInPaneResizeZone(pane, point))
        shape = Qt::SizeVerCursor;
    else if (mToolMode == 2)
        shape = Qt::CrossCursor;
    else if (mToolMode == 3)
        shape = Qt::IBeamCursor;
    else if (GetItemViewsAtPoint(point, pane).size() > 0)
        shape = Qt::PointingHandCursor;
    // The cursor is set on the whole chart view, not on the pane's click widget; Qt lets child
    // widgets without a cursor of their own inherit it.
    GetView()->setCursor(shape);
}

// ---- the chart window's events

void CChartView::SendWindowNotice(uint32_t kind)
{
    if (GetView() == nullptr)
        return;
    BCarbonEvent notice(kEventClassCRVN, kind);
    // The view is sent both as the direct object and under its own name, so a receiver can read
    // either parameter.
    notice.SetControlRefParam(kEventParamDirectObject, GetView());
    notice.SetControlRefParam(FourCharCode("View"), GetView());
    notice.SendToWindow(GetView()->window());
}

void CChartView::PostToolDone()
{
    SendWindowNotice(FourCharCode("CTMC"));
}

bool CChartView::IsRootPointInChart(HIPoint root) const
{
    const QWidget* view = GetView();
    if (view == nullptr)
        return false;
    // The point is in window coordinates, so the chart's corner is mapped to the window as well.
    // The right and bottom edges are outside: a chart at x = 100 with a width of 400 takes in 100
    // up to, but not including, 500.
    const QPointF topLeft = view->mapTo(view->window(), QPointF(0, 0));
    return root.x >= topLeft.x() && root.y >= topLeft.y() && root.x < topLeft.x() + view->width() &&
           root.y < topLeft.y() + view->height();
}

// ---- mouse events

OSStatus CChartView::DoViewClick(BCarbonEvent, HIViewRef view, HIPoint, uint32_t clickCount, uint32_t,
                                 ControlPartCode)
{
    // A double click on the main heading sends a command to the window. The click is still
    // reported as not handled, with or without the command, so this method never ends the event's
    // processing.
    if (mMainHeading != nullptr && view != nullptr && view == mMainHeading->GetView() && clickCount == 2) {
        BCarbonEvent command = BCarbonEvent::MakeCommandEvent(FourCharCode("CZm1"));
        command.SendToWindow(view->window());
    }
    return vexil::kEventNotHandledErr;
}

OSStatus CChartView::DoViewHit(BCarbonEvent, HIViewRef view, uint32_t, ControlPartCode)
{
    if (view == nullptr)
        return 0;
    // In each branch the selection is set before the window is told, so that a window asking the
    // view back finds the new selection. The main heading stands for the chart body and sends one
    // more notice of its own after that.
    if (mDateAxis != nullptr && view == mDateAxis->GetView()) {
        SetSelection(vexil::kChartSelectDateAxis, 0, true);
        NotifyWindowOfSelection();
    } else if (mMainHeading != nullptr && view == mMainHeading->GetView()) {
        SetSelection(vexil::kChartSelectBody, 0, true);
        NotifyWindowOfSelection();
        SendWindowNotice(FourCharCode("CMHC"));
    } else if (const std::shared_ptr<CChartYAxisRec> axis = FindYAxisOfAxisView(view)) {
        SetSelection(vexil::kChartSelectValueAxis, axis->id, true);
        NotifyWindowOfSelection();
    }
    return 0;
}

OSStatus CChartView::DoViewTrack(BCarbonEvent, HIViewRef view, HIPoint point, uint32_t modifiers,
                                 ControlPartCode* part)
{
    const std::shared_ptr<ChartTrackingFactory> trackings = GetChartTrackingFactory();
    // On a value axis, part 2 opens the pane menu instead of selecting the axis. The part is then
    // set to 0 for the caller. Other parts fall through and end as not handled, since an axis view
    // is neither a corner, a heading nor a pane body.
    if (FindYAxisOfAxisView(view) != nullptr && part != nullptr && *part == 2) {
        ShowPaneMenu(point, view);
        *part = 0;
        return 0;
    }
    if (IsCornerView(view)) {
        ShowPeriodicityMenu(point, view);
        return 0;
    }
    // Headings are tried before bodies; each search compares the view with the widgets of its own
    // kind, so at most one of the two can match.
    if (const int32_t pane = FindPaneOfHeadingView(view); pane != -1) {
        TrackPaneHeading(point, view, pane);
        return 0;
    }
    const int32_t pane = FindPaneOfClickView(view);
    if (pane == -1)
        return vexil::kEventNotHandledErr;
    // The resize zone comes before the tools and the items, so a pane can still be resized while a
    // drawing tool is active or where an item reaches down to the edge.
    if (IsInPaneResizeZone(pane, point)) {
        TrackPaneSlider(point, view, pane);
        return 0;
    }
    if (mToolMode == 3) {
        // A pane without a value axis cannot take a new item. The click still counts as handled,
        // so it does not fall through to selecting or dragging what lies below.
        if (mChart.GetYAxisCount(pane) > 0)
            DrawNewTextItem(point, pane);
        return 0;
    }
    if (mToolMode == 2) {
        if (mChart.GetYAxisCount(pane) > 0)
            DrawNewLineStudy(point, pane);
        return 0;
    }
    const BVector<BViewController*> hits = GetItemViewsAtPoint(point, pane);
    // With nothing under the mouse the gesture becomes the crosshairs, which change nothing in the
    // chart and so need no result here.
    if (hits.size() == 0) {
        if (trackings != nullptr)
            trackings->TrackCrosshairs(*this, view, point, pane);
        return 0;
    }
    const int32_t index = ChooseItemView(hits, point, view);
    // A negative index means that no item was chosen, so no tracking starts and the selection
    // stays as it is.
    if (index < 0)
        return 0;
    BViewController* chosen = hits.items[size_t(index)];
    // The view's class decides the gesture. The order of the casts follows GetItemViewTypeCode,
    // and a new kind of item view needs a branch in both.
    if (auto* plot = dynamic_cast<CChartPlotBaseView*>(chosen))
        TrackPlot(point, view, pane, *plot, modifiers);
    else if (auto* study = dynamic_cast<CChartLineStudyBaseView*>(chosen))
        TrackLineStudy(point, view, pane, *study, modifiers);
    else if (auto* item = dynamic_cast<CChartTextItemView*>(chosen))
        TrackTextItem(point, view, pane, *item, modifiers);
    return 0;
}

// ---- the gestures

void CChartView::TrackPaneSlider(HIPoint point, HIViewRef view, int32_t pane)
{
    const std::shared_ptr<ChartTrackingFactory> trackings = GetChartTrackingFactory();
    BVector<CChartPaneSizeRec> before;
    // This copy of the sizes serves twice: as the old state of the undo action, and as what is put
    // back when the drag does not complete.
    mChart.GetPaneSizes(before);
    const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
    const float height = record.height;
    // The top is measured from the first pane, not from the view. With the first pane at 40 and
    // this one at 240, the tracking gets 200.
    const float top = float(record.top - mPaneViews.items[0].top);
    // The view's widget can be destroyed while the tracking runs; the QPointer then turns null and
    // the method leaves without touching the chart again. The other gestures guard themselves in
    // the same way.
    QPointer<QWidget> self = GetView();
    const bool completed =
        trackings != nullptr && trackings->TrackPaneSlider(*this, view, point, pane, before, height, top);
    if (self == nullptr)
        return;
    if (completed) {
        BVector<CChartPaneSizeRec> after;
        mChart.GetPaneSizes(after);
        // A slider dropped where it started leaves equal sizes and posts nothing, which keeps
        // empty steps out of the undo list.
        if (!before.IsEqual(after))
            if (const std::shared_ptr<ChartActionFactory> actions = GetChartActionFactory())
                PostAction(actions->MakePaneSizesAction(*this, before, after));
        return;
    }
    // A cancelled (or vanished) slider leaves the panes as they were.
    mChart.SetPaneSizes(before);
    RelayoutAfterPaneSizes();
}

void CChartView::TrackPaneHeading(HIPoint point, HIViewRef view, int32_t pane)
{
    const std::shared_ptr<ChartTrackingFactory> trackings = GetChartTrackingFactory();
    // This is a copy of the shared pointer and not a reference into mPaneViews, so the heading
    // stays alive even if the pane views are replaced during the tracking.
    const std::shared_ptr<CChartPaneHeadingView> heading = mPaneViews.items[size_t(pane)].heading;
    heading->Hilite(heading->HitTest(point));
    QPointer<QWidget> self = GetView();
    const ChartTrackingResult result =
        trackings != nullptr ? trackings->TrackPaneHead(*this, view, point, pane) : ChartTrackingResult{};
    // The pane index is checked again because the panes may have changed while the mouse was down.
    if (self == nullptr || !IsValidPaneIndex(pane))
        return;
    heading->Hilite(0);
    const bool inside = IsRootPointInChart(result.lastRootPoint);
    // The release point comes in window coordinates and is needed in two other systems: the
    // chart's, to find the pane under it, and the heading's, to see whether the mouse was let go
    // on the heading it started from.
    const HIPoint chartPoint = vexil::ConvertViewPoint(result.lastRootPoint, GetView()->window(), GetView());
    // Outside the chart there is no target pane, and -1 says so to the outcome rule.
    const int32_t target = inside ? FindPaneAtPoint(chartPoint) : -1;
    const HIPoint headingPoint = vexil::ConvertViewPoint(result.lastRootPoint, GetView()->window(), heading->GetView());
    const bool onHeading = heading->HitTest(headingPoint) != 0;
    const std::shared_ptr<ChartActionFactory> actions = GetChartActionFactory();
    switch (vexil::ChartPaneHeadDragOutcome(result.completed, inside, pane, target, onHeading)) {
    case vexil::ChartPaneHeadOutcome::Select:
        SetSelection(vexil::kChartSelectPane, pane, true);
        NotifyWindowOfSelection();
        break;
    case vexil::ChartPaneHeadOutcome::Reorder:
        if (actions != nullptr)
            PostAction(actions->MakePaneReorderAction(*this, pane, target));
        break;
    case vexil::ChartPaneHeadOutcome::Remove:
        // The poof belongs to the removal, so without a factory to make the action neither
        // happens.
        if (actions != nullptr) {
            PostAction(actions->MakePaneRemoveAction(*this, pane));
            PoofAt(GetView(), result.lastRootPoint);
        }
        break;
    case vexil::ChartPaneHeadOutcome::Nothing:
        break;
    }
}

void CChartView::TrackPlot(HIPoint point, HIViewRef view, int32_t pane, CChartPlotBaseView& plot,
                           uint32_t modifiers)
{
    const std::shared_ptr<ChartTrackingFactory> trackings = GetChartTrackingFactory();
    // The id is read before the tracking, because the plot is only a bare reference and its view
    // may be gone afterwards. From then on plotWidget tells whether the plot may still be touched.
    const int32_t specId = plot.GetTag();
    QPointer<QWidget> plotWidget = plot.GetView();
    const HIPoint plotPoint = vexil::ConvertViewPoint(point, view, plotWidget);
    plot.Hilite(plot.GetHitPartAt(plotPoint));
    QPointer<QWidget> self = GetView();
    const ChartTrackingResult result =
        trackings != nullptr ? trackings->TrackPlot(*this, view, point, pane, plot, modifiers) : ChartTrackingResult{};
    if (self == nullptr)
        return;
    if (plotWidget != nullptr)
        plot.Hilite(0);
    const bool option = (modifiers & vexil::kChartOptionKey) != 0;
    const bool inside = IsRootPointInChart(result.lastRootPoint);
    // Read after the tracking and compared with the target axis by the outcome rule, which thereby
    // can tell a drop on the plot's present axis from a drop on another one.
    const int32_t currentAxis = mChart.GetYAxisIdOfIndicator(specId);
    // Tells whether the mouse was released on the plot itself. A plot whose widget has gone counts
    // as not hit.
    const bool hit =
        plotWidget != nullptr &&
        plot.GetHitPartAt(vexil::ConvertViewPoint(result.lastRootPoint, GetView()->window(), plotWidget)) != 0;
    const vexil::ChartDragOutcome outcome = vexil::ChartPlotDragOutcome(
        result.completed, inside, pane, result.targetPane, result.targetAxisCode, currentAxis, option, hit);
    // The tracking reports the axis by id, while the move and duplicate actions are given an
    // index. Codes of 0 or less name no existing axis and become -1.
    const int32_t axis = result.targetAxisCode > 0 ? mChart.FindYAxisIndex(result.targetAxisCode) : -1;
    // A drop that found no pane (-2) stays in the plot's own pane.
    const int32_t targetPane = result.targetPane == -2 ? pane : result.targetPane;
    // Selecting is no undo step, so it is dealt with before MakeDragAction, which would return no
    // action for it.
    if (outcome == vexil::ChartDragOutcome::Select) {
        SetSelection(vexil::kChartSelectIndicator, specId, true);
        NotifyWindowOfSelection();
        return;
    }
    // The lambdas capture by reference, which holds because MakeDragAction runs the chosen one
    // before it returns.
    PostAction(MakeDragAction(
        outcome, [&](ChartActionFactory& f) { return f.MakeIndicatorMoveAction(*this, specId, targetPane, axis); },
        [&](ChartActionFactory& f) { return f.MakeIndicatorDuplicateAction(*this, specId, targetPane, axis); },
        [&](ChartActionFactory& f) { return f.MakeIndicatorRemoveAction(*this, specId, false); }));
    if (outcome == vexil::ChartDragOutcome::Remove)
        PoofAt(GetView(), result.lastRootPoint);
}

void CChartView::DrawNewLineStudy(HIPoint point, int32_t pane)
{
    if (!IsValidPaneIndex(pane))
        return;
    const int32_t type = LineStudyTypeOfDrawKind(mDrawKind);
    // Kind 4 is accepted only where the pane's first axis has scale group 100. The test comes
    // before the study is created, so a refused click beeps and uses up no id.
    if (mDrawKind == 4) {
        const auto& axes = mChart.panes.items[size_t(pane)]->axes;
        if (axes.size() == 0 || axes.items[0]->GetScaleGroup() != 100) {
            QApplication::beep();
            return;
        }
    }
    CIndicatorIdentityRec identity;
    identity.typeCode = type;
    // The new study starts from the user's default setting for this type, found by type code and
    // setting name, and CreateLineStudy builds a separate study from it.
    const std::shared_ptr<CLineStudy> setting =
        CChartItemPrefs::GetLineStudySetting(type, GetDefaultSettingName(vexil::kChartSelectLineStudy, identity));
    std::shared_ptr<CLineStudy> study = CreateLineStudy(type, setting.get(), nullptr, nullptr, false);
    if (study == nullptr)
        return;
    study->eventTarget = nullptr;
    // The id is taken before the tracking, so a cancelled drawing has used one up. Ids therefore
    // may have gaps, and no code should count on them being consecutive.
    study->id = vexil::TakeLineStudyId();
    const std::shared_ptr<ChartTrackingFactory> trackings = GetChartTrackingFactory();
    QPointer<QWidget> self = GetView();
    // Kinds outside 1 to 6 skip the tracking and count as completed. So kind 0 adds a TrdL study
    // at once, as the setting gave it, while kind 5 is also a TrdL but is drawn with the mouse
    // first. For kinds 1 to 6 a missing factory counts as not completed.
    const bool completed = mDrawKind < 1 || mDrawKind > 6 ||
                           (trackings != nullptr &&
                            trackings->TrackLineStudy(*this, GetPaneClickWidget(pane), point, pane, study, nullptr, 0, 0)
                                .completed);
    if (self == nullptr || !completed)
        return;
    if (const std::shared_ptr<ChartActionFactory> actions = GetChartActionFactory())
        PostAction(actions->MakeLineStudyAddAction(*this, *study, pane, 1));
    // Sent only after a completed drawing. A cancelled one returns above, so the window hears
    // nothing and the tool mode is left alone.
    PostToolDone();
}

void CChartView::DrawNewTextItem(HIPoint point, int32_t pane)
{
    if (!IsValidPaneIndex(pane))
        return;
    const std::shared_ptr<CChartTextItem> setting = CChartItemPrefs::GetTextItemSetting(
        GetDefaultSettingName(vexil::kChartSelectTextItem, CIndicatorIdentityRec()));
    // The item is a copy of the default setting, so the id and whatever the tracking changes stay
    // out of the setting itself.
    auto item = std::make_shared<CChartTextItem>(*setting);
    item->eventTarget = nullptr;
    item->id = vexil::TakeTextItemId();
    const std::shared_ptr<ChartTrackingFactory> trackings = GetChartTrackingFactory();
    QPointer<QWidget> self = GetView();
    const bool completed =
        trackings != nullptr &&
        trackings->TrackTextItem(*this, GetPaneClickWidget(pane), point, pane, item, nullptr, 0).completed;
    if (self == nullptr || !completed)
        return;
    // Recorded before the action is posted, so code that runs during the post already finds the id
    // of the new item here.
    mPlacedTextItemId = item->id;
    if (const std::shared_ptr<ChartActionFactory> actions = GetChartActionFactory())
        PostAction(actions->MakeTextItemAddAction(*this, *item, pane, 1));
    PostToolDone();
}

void CChartView::TrackLineStudy(HIPoint point, HIViewRef view, int32_t pane, CChartLineStudyBaseView& studyView,
                                uint32_t modifiers)
{
    if (!IsValidPaneIndex(pane))
        return;
    const int32_t id = studyView.GetTag();
    // The shared pointer keeps the original study alive through the tracking, even if the chart
    // drops it meanwhile, because it is compared with the copy afterwards.
    const std::shared_ptr<CLineStudy> study = mChart.FindLineStudy(id);
    if (study == nullptr)
        return;
    QPointer<QWidget> studyWidget = studyView.GetView();
    // The part under the mouse-down is kept: it goes to the tracking, and after the drag it
    // decides which kind of edit is posted.
    const int16_t part = studyView.GetHitPartAt(vexil::ConvertViewPoint(point, view, studyWidget));
    studyView.Hilite(part);
    // The working copy announces nothing while it is dragged.
    const std::shared_ptr<CLineStudy> copy = CreateLineStudy(study->typeCode, study.get(), nullptr, nullptr, true);
    copy->eventTarget = nullptr;
    const std::shared_ptr<ChartTrackingFactory> trackings = GetChartTrackingFactory();
    QPointer<QWidget> self = GetView();
    const ChartTrackingResult result =
        trackings != nullptr ? trackings->TrackLineStudy(*this, view, point, pane, copy, &studyView, part, modifiers)
                             : ChartTrackingResult{};
    if (self == nullptr)
        return;
    if (studyWidget != nullptr)
        studyView.Hilite(0);
    // Tells whether the study was taken by a handle or as a whole. CycL has one handle, part 2;
    // FibL, LReL and TrdL have parts 2 and 3; other types have none. A FibL taken at part 3 is
    // posted with 3, the same study taken at part 1 with 2.
    const bool handle = study->typeCode == FourCharCode("CycL") ? part == 2
                        : (study->typeCode == FourCharCode("FibL") || study->typeCode == FourCharCode("LReL") ||
                           study->typeCode == FourCharCode("TrdL"))
                            ? (part == 2 || part == 3)
                            : false;
    const bool option = (modifiers & vexil::kChartOptionKey) != 0;
    // The drag worked on the copy alone, so a difference from the untouched original means there
    // is something to change.
    const vexil::ChartDragOutcome outcome = vexil::ChartItemDragOutcome(
        result.completed, IsRootPointInChart(result.lastRootPoint), !copy->IsEqual(*study), result.moved, option);
    if (outcome == vexil::ChartDragOutcome::Select) {
        // The clicked view is marked directly as well, but only while its widget still exists.
        if (studyWidget != nullptr)
            studyView.SetSelected(true);
        SetSelection(vexil::kChartSelectLineStudy, id, true);
        NotifyWindowOfSelection();
        return;
    }
    PostAction(MakeDragAction(
        outcome, [&](ChartActionFactory& f) { return f.MakeLineStudyEditAction(*this, *copy, id, handle ? 3 : 2); },
        [&](ChartActionFactory& f) {
            // The duplicate takes its new id here, after the drag has turned out to be one. Taken
            // earlier, every plain move would use up an id too.
            copy->id = vexil::TakeLineStudyId();
            return f.MakeLineStudyAddAction(*this, *copy, pane, 2);
        },
        [&](ChartActionFactory& f) { return f.MakeLineStudyRemoveAction(*this, id, false); }));
    if (outcome == vexil::ChartDragOutcome::Remove)
        PoofAt(GetView(), result.lastRootPoint);
}

void CChartView::TrackTextItem(HIPoint point, HIViewRef view, int32_t pane, CChartTextItemView& itemView,
                               uint32_t modifiers)
{
    if (!IsValidPaneIndex(pane))
        return;
    const int32_t id = itemView.GetTag();
    const std::shared_ptr<CChartTextItem> item = mChart.FindTextItem(id);
    if (item == nullptr)
        return;
    QPointer<QWidget> itemWidget = itemView.GetView();
    itemView.Hilite(itemView.GetHitPartAt(vexil::ConvertViewPoint(point, view, itemWidget)));
    // The drag changes this copy only. The original stays as it was and is handed to the edit
    // action as the old item, so undo has the state before the drag.
    auto copy = std::make_shared<CChartTextItem>(*item);
    copy->eventTarget = nullptr;
    const std::shared_ptr<ChartTrackingFactory> trackings = GetChartTrackingFactory();
    QPointer<QWidget> self = GetView();
    const ChartTrackingResult result =
        trackings != nullptr ? trackings->TrackTextItem(*this, view, point, pane, copy, &itemView, modifiers)
                             : ChartTrackingResult{};
    if (self == nullptr)
        return;
    if (itemWidget != nullptr)
        itemView.Hilite(0);
    const bool option = (modifiers & vexil::kChartOptionKey) != 0;
    // Follows the same rule as line studies, so both kinds respond alike to the option key and to
    // a drop outside the chart.
    const vexil::ChartDragOutcome outcome = vexil::ChartItemDragOutcome(
        result.completed, IsRootPointInChart(result.lastRootPoint), !copy->IsEqual(*item), result.moved, option);
    if (outcome == vexil::ChartDragOutcome::Select) {
        SetSelection(vexil::kChartSelectTextItem, id, true);
        NotifyWindowOfSelection();
        return;
    }
    PostAction(MakeDragAction(
        outcome, [&](ChartActionFactory& f) { return f.MakeTextItemEditAction(*this, item.get(), *copy, 2); },
        [&](ChartActionFactory& f) {
            // The copy still carries the original's id. Without a new one the chart would hold two
            // text items that its lookups by id could not tell apart.
            copy->id = vexil::TakeTextItemId();
            return f.MakeTextItemAddAction(*this, *copy, pane, 2);
        },
        [&](ChartActionFactory& f) { return f.MakeTextItemRemoveAction(*this, id, false); }));
    if (outcome == vexil::ChartDragOutcome::Remove)
        PoofAt(GetView(), result.lastRootPoint);
}

QWidget* CChartView::GetPaneClickWidget(int32_t pane) const
{
    // Null for an invalid pane or one without a click view, so callers need not look into the pane
    // views themselves.
    if (!IsValidPaneIndex(pane) || mPaneViews.items[size_t(pane)].bodyClick == nullptr)
        return nullptr;
    return mPaneViews.items[size_t(pane)].bodyClick->GetView();
}

void CChartView::RelayoutAfterPaneSizes()
{
    // The heights have to be computed first, because the layout places the panes by them.
    ComputePaneHeights();
    LayoutPaneViews();
}
