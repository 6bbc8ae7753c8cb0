#pragma once
// The arithmetic of the chart's mouse trackings, free of any window: when a drag
// starts, how the pane slider shares out the heights, how the crosshair reacts to the
// modifier keys, how dragged anchors move and stay on the series, where a dragged plot
// lands and what a finished drag turns into. The trackings in charts/ui feed these
// with their points and act on the answers.

#include "charts/CChartPaneRec.h"
#include "containers/BVector.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vexil {

// Modifier bits as the framework reports them: Ctrl is the command key, Alt the
// option key, Meta the control key.
inline constexpr uint32_t kChartCommandKey = 0x0100;
inline constexpr uint32_t kChartOptionKey = 0x0800;
inline constexpr uint32_t kChartControlKey = 0x1000;

// The chart view's smallest pane.
inline constexpr float kChartMinimumPaneHeight = 14.0f;
// The strip at the bottom of a pane that resizes it.
inline constexpr float kChartPaneResizeZone = 9.0f;

enum class ChartDragKind
{
    Line,         // vertical line, cycle lines, Fibonacci, regression, trend line
    Horizontal,   // horizontal line, and a dragged plot
    TextItem,
};

// Whether a drag of that kind has moved far enough to start, on the whole-pixel parts
// of the delta from the mouse-down.
bool ChartDragStarted(ChartDragKind kind, float dx, float dy);

// The pane slider: the dragged pane's new pixel height from its height at the start
// and the vertical delta, raised to the minimum pane and kept just short of the
// bottom of the pane area.
float ChartSliderPaneHeight(float startHeight, float dy, float paneAreaHeight, float paneTopOffset);

// The relative heights once the pane is newHeight pixels high: panes above keep theirs,
// the dragged one takes its share of the visible area, the others scale to fill the
// rest and the chart's last pane takes what is left. current gives the hidden panes,
// saved the heights before the drag.
BVector<CChartPaneSizeRec> ChartSliderPaneSizes(const BVector<CChartPaneSizeRec>& saved,
                                                const BVector<CChartPaneSizeRec>& current, int32_t pane,
                                                float newHeight, float paneAreaHeight);

// The crosshair's look, changed by the modifier keys held at any step and kept once
// they are released.
struct ChartCrosshairMode
{
    bool full = true;    // false: only the vertical line, no value labels
    int32_t style = 0;   // 1: a 6-pixel gap and a centre dot; else an 8-pixel gap

    void ApplyModifiers(uint32_t modifiers);
    float Gap() const { return style == 1 ? 6.0f : 8.0f; }
    bool HasDot() const { return style > 0; }
};

// Two anchors' series indexes moved together by shift bars, keeping their span and
// staying on the lines 0 .. count - 1.
std::pair<int32_t, int32_t> ChartMoveSpan(int32_t firstAtStart, int32_t secondAtStart, int32_t shift,
                                          int32_t count);

// Fibonacci prices at a step: part 2 moves the first, part 3 (and placing) the second,
// the body moves the first to the shifted price and the second keeps its distance.
std::pair<double, double> ChartFibonacciPrices(int32_t part, bool placing, double firstAtStart,
                                               double secondAtStart, double snapped, double shifted);

// Cycle lines: the spacing when the mouse is over series index, from the anchor
// (no spacing while the anchor is off the series).
int32_t ChartCycleSpacing(int32_t anchorIndex, int32_t seriesIndex);
// Cycle lines dragged by the body: the anchor's new series index.
int32_t ChartCycleAnchor(int32_t anchorAtStart, int32_t bar, int32_t startBar, int32_t count);

// A dragged text item's series index, kept to the visible bars.
int32_t ChartTextItemIndex(int32_t bar, int32_t startBar, int32_t itemIndexAtStart, int32_t firstVisible,
                           int32_t lastVisible);

// One value axis of a pane, as the plot drop sees it.
struct ChartDropAxis
{
    int32_t id = 0;
    int32_t scaleGroup = 0;
};

// What lies under a dragged plot in a pane.
struct ChartPlotDropInput
{
    float x = 0;                 // window coordinates
    float y = 0;
    float frameLeft = 0;         // the pane's frame
    float frameWidth = 0;
    float axisWidth = 64;        // the chart view's value-axis column width
    bool inLeftAxisView = false; // the point lies in that axis view, and its axis id
    int32_t leftAxisId = 0;
    bool inRightAxisView = false;
    int32_t rightAxisId = 0;
    std::vector<ChartDropAxis> axes;   // the pane's axes, in order
    bool ownPane = false;             // the pane holds the dragged indicator
    int32_t indicatorAxisId = 0;
    int32_t indicatorScaleGroup = 0;
    bool anyAxisShownLeft = false;
    bool anyAxisShownRight = false;
};

// The target axis code of a drop in a pane: an axis id, -1 a new axis on the left,
// -2 a new axis on the right, 0 the pane's default.
int32_t ChartPlotDropAxisCode(const ChartPlotDropInput& input);
// 0 without a pane; 1 a pane, 2 a new left axis, 3 a new right axis.
int32_t ChartPlotDropKind(int32_t targetPane, int32_t axisCode);

// What a finished drag of a plot, a line study or a text item becomes.
enum class ChartDragOutcome
{
    Nothing,
    Select,      // a click: the item is selected
    Change,      // moved (plot) or edited (line study, text item)
    Duplicate,   // Option held: a copy is added
    Remove,      // dropped outside the chart
};

// A plot drag: targetPane -2 when no target was found, -1 the date axis (a new pane).
ChartDragOutcome ChartPlotDragOutcome(bool completed, bool inside, int32_t sourcePane, int32_t targetPane,
                                      int32_t targetAxisCode, int32_t currentAxisId, bool option,
                                      bool hitAtFinalPoint);
// A line-study or text-item drag: changed when the working copy differs from the item.
ChartDragOutcome ChartItemDragOutcome(bool completed, bool inside, bool changed, bool moved, bool option);

// What a pane heading drag becomes.
enum class ChartPaneHeadOutcome
{
    Nothing,
    Select,
    Reorder,
    Remove,
};

// Whether a pane heading drag starts: the mouse left the heading up or down while
// still inside the chart.
bool ChartPaneHeadDragStarts(bool insideChart, float viewY, float headingHeight);
ChartPaneHeadOutcome ChartPaneHeadDragOutcome(bool completed, bool inside, int32_t pane, int32_t targetPane,
                                              bool headingHit);

} // namespace vexil
