/*
 * Decides what a mouse drag in the chart means and where the dragged thing goes. Only the
 * crosshair mode carries state from step to step; the position functions work from the values at
 * the start of the drag, so clamping at one step does not add up in the next. The outcome
 * functions test in order of priority: an unfinished drag gives nothing, then a drop outside the
 * chart is settled, and only then is the drop itself judged.
 */
#include "charts/ChartTrackingSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vexil {

bool ChartDragStarted(ChartDragKind kind, float dx, float dy)
{
    // Fractions are cut off first, so 4.9 pixels sideways counts as 4 and does not start a Line
    // drag, while 5 does.
    const int32_t x = std::abs(int32_t(std::trunc(dx)));
    const int32_t y = std::abs(int32_t(std::trunc(dy)));
    switch (kind) {
    case ChartDragKind::Line:
        return x >= 5 || y >= 10;
    case ChartDragKind::Horizontal:
        return y >= 5 || x >= 10;
    case ChartDragKind::TextItem:
        return x >= 3 || y >= 6;
    }
    return false;
}

float ChartSliderPaneHeight(float startHeight, float dy, float paneAreaHeight, float paneTopOffset)
{
    float h = startHeight + dy - 0.5f;
    h = std::max(h, kChartMinimumPaneHeight);
    // The upper bound is applied last, so it wins over the minimum height when less room than that
    // is left.
    return std::min(h, paneAreaHeight - paneTopOffset - 0.0001f);
}

BVector<CChartPaneSizeRec> ChartSliderPaneSizes(const BVector<CChartPaneSizeRec>& saved,
                                                const BVector<CChartPaneSizeRec>& current, int32_t pane,
                                                float newHeight, float paneAreaHeight)
{
    BVector<CChartPaneSizeRec> sizes = current;
    const int32_t count = std::min(saved.size(), current.size());
    if (pane < 0 || pane >= count || paneAreaHeight <= 0)
        return sizes;
    float hidden = 0;
    for (const CChartPaneSizeRec& size : current.items)
        if (size.hidden != 0)
            hidden += size.height;
    // Pixels become a share of the visible part only: with 0.2 hidden, 200 of 400 pixels gives
    // 0.4.
    const float r = newHeight * (1.0f - hidden) / paneAreaHeight;
    const float savedShare = saved.items[size_t(pane)].height;
    // A pane that held everything leaves nothing to scale the others by.
    const float f = savedShare < 1.0f ? (1.0f - r) / (1.0f - savedShare) : 0.0f;
    float t = 0;
    // Saved shares of 0.5, 0.3 and 0.2 with the first pane dragged to 240 of 400 pixels give r 0.6
    // and f 0.8, so the result is 0.6, 0.24 and 0.16.
    for (int32_t i = 0; i < count; ++i) {
        float& height = sizes.items[size_t(i)].height;
        if (i < pane) {
            height = saved.items[size_t(i)].height;
            t += height;
        } else if (i == count - 1) {
            // Tested before the dragged pane, so the last pane takes the remainder even when it is
            // the one dragged.
            height = 1.0f - t;
        } else if (i == pane) {
            height = r;
            t += r;
        } else {
            height = saved.items[size_t(i)].height * f;
            t += height;
            if (t > 1.0f) {
                height -= t - 1.0f;
                t = 1.0f;
            }
        }
    }
    return sizes;
}

void ChartCrosshairMode::ApplyModifiers(uint32_t modifiers)
{
    // Later tests overwrite earlier ones: Control wins over Command, and Command over Option. With
    // none of them held the mode stays as it was.
    if ((modifiers & kChartOptionKey) != 0)
        full = false;
    if ((modifiers & kChartCommandKey) != 0) {
        full = true;
        style = 1;
    }
    if ((modifiers & kChartControlKey) != 0) {
        full = true;
        style = 0;
    }
}

std::pair<int32_t, int32_t> ChartMoveSpan(int32_t firstAtStart, int32_t secondAtStart, int32_t shift,
                                          int32_t count)
{
    const int32_t span = secondAtStart - firstAtStart;
    int32_t first = firstAtStart + shift;
    int32_t second = secondAtStart + shift;
    const int32_t last = count - 1;
    // Each correction rebuilds the other anchor from span. Anchors 90 and 95 shifted by 10 on 100
    // lines become 100 and 105, then 99 and 104, and end at 94 and 99.
    if (first >= count) {
        first = last;
        second = first + span;
    }
    if (second >= count) {
        second = last;
        first = last - span;
    }
    if (first < 0) {
        first = 0;
        second = span;
    }
    if (second < 0) {
        second = 0;
        first = -span;
    }
    return {first, second};
}

std::pair<double, double> ChartFibonacciPrices(int32_t part, bool placing, double firstAtStart,
                                               double secondAtStart, double snapped, double shifted)
{
    if (part == 2 && !placing)
        return {snapped, secondAtStart};
    if (placing || part == 3)
        return {firstAtStart, snapped};
    // Prices 10 and 14 with shifted at 12 become 12 and 16.
    return {shifted, secondAtStart + (shifted - firstAtStart)};
}

int32_t ChartCycleSpacing(int32_t anchorIndex, int32_t seriesIndex)
{
    // The spacing is signed: it is negative when the mouse is left of the anchor.
    return anchorIndex >= 0 ? seriesIndex - anchorIndex : 0;
}

int32_t ChartCycleAnchor(int32_t anchorAtStart, int32_t bar, int32_t startBar, int32_t count)
{
    const int32_t index = std::min(anchorAtStart + (bar - startBar), count - 1);
    // The lower bound comes last, so an empty series gives 0 and not -1.
    return std::max(index, 0);
}

int32_t ChartTextItemIndex(int32_t bar, int32_t startBar, int32_t itemIndexAtStart, int32_t firstVisible,
                           int32_t lastVisible)
{
    // The distance between grab point and item is kept: an item at 40 grabbed at bar 42 goes to 48
    // when the mouse reaches bar 50.
    const int32_t index = bar + (itemIndexAtStart - startBar);
    return std::max(firstVisible, std::min(index, lastVisible));
}

int32_t ChartPlotDropAxisCode(const ChartPlotDropInput& in)
{
    // An axis view under the point decides first, then the strips at the frame's edges, and only
    // then the pane's axes and the indicator.
    if (in.inLeftAxisView && in.leftAxisId > 0)
        return in.leftAxisId;
    if (in.inRightAxisView && in.rightAxisId > 0)
        return in.rightAxisId;
    if (in.x < in.frameLeft + in.axisWidth)
        return -1;
    if (in.x >= in.frameLeft + in.frameWidth - in.axisWidth)
        return -2;
    if (in.axes.empty())
        return 0;
    if (in.ownPane && in.indicatorAxisId != 0)
        return in.indicatorAxisId;
    const int32_t group = in.indicatorScaleGroup;
    // In a pane other than its own, an indicator of one of these groups joins the first axis with
    // the same group.
    if (!in.ownPane && (group == 100 || group == 110 || group == 120)) {
        const auto same = std::find_if(in.axes.begin(), in.axes.end(),
                                       [group](const ChartDropAxis& axis) { return axis.scaleGroup == group; });
        if (same != in.axes.end() && same->id != 0)
            return same->id;
    }
    if (!in.anyAxisShownLeft)
        return -1;
    if (!in.anyAxisShownRight)
        return -2;
    return 0;
}

int32_t ChartPlotDropKind(int32_t targetPane, int32_t axisCode)
{
    if (targetPane < 0)
        return 0;
    if (axisCode == -1)
        return 2;
    if (axisCode == -2)
        return 3;
    return 1;
}

ChartDragOutcome ChartPlotDragOutcome(bool completed, bool inside, int32_t sourcePane, int32_t targetPane,
                                      int32_t targetAxisCode, int32_t currentAxisId, bool option,
                                      bool hitAtFinalPoint)
{
    if (!completed)
        return ChartDragOutcome::Nothing;
    if (!inside)
        return option ? ChartDragOutcome::Nothing : ChartDragOutcome::Remove;
    // A target pane of -2 is no move by itself, but a different axis code is one, even within the
    // source pane.
    const bool moved = (targetPane != -2 && targetPane != sourcePane) || targetAxisCode != currentAxisId;
    if (moved)
        return option ? ChartDragOutcome::Duplicate : ChartDragOutcome::Change;
    return hitAtFinalPoint ? ChartDragOutcome::Select : ChartDragOutcome::Nothing;
}

ChartDragOutcome ChartItemDragOutcome(bool completed, bool inside, bool changed, bool moved, bool option)
{
    if (!completed)
        return ChartDragOutcome::Nothing;
    if (!inside)
        return option ? ChartDragOutcome::Nothing : ChartDragOutcome::Remove;
    if (changed)
        return option ? ChartDragOutcome::Duplicate : ChartDragOutcome::Change;
    // A drag that moved but left the item unchanged is not a click, so it selects nothing.
    return moved ? ChartDragOutcome::Nothing : ChartDragOutcome::Select;
}

bool ChartPaneHeadDragStarts(bool insideChart, float viewY, float headingHeight)
{
    // Both tests are strict, so a point exactly on the heading's edge does not start the drag.
    return insideChart && (viewY < 0 || viewY > headingHeight);
}

ChartPaneHeadOutcome ChartPaneHeadDragOutcome(bool completed, bool inside, int32_t pane, int32_t targetPane,
                                              bool headingHit)
{
    if (!completed)
        return ChartPaneHeadOutcome::Nothing;
    if (!inside)
        return ChartPaneHeadOutcome::Remove;
    if (targetPane < 0 || targetPane == pane)
        return headingHit ? ChartPaneHeadOutcome::Select : ChartPaneHeadOutcome::Nothing;
    return ChartPaneHeadOutcome::Reorder;
}

} // namespace vexil
