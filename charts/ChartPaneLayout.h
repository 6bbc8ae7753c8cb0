#pragma once
// The arithmetic of a chart view's arrangement: the plot area between the heading
// strip and the date axis, the value-axis columns, the bars that fit the date axis,
// each pane's top and height from the relative heights, the frames of a pane's
// sub-views, the scroll bar's range and the bar the heading quotes.
// y grows downwards; the chart view applies the results to its sub-views.

#include "charts/TextItemGeometry.h"
#include "foundation/BPrice.h"

#include <cstdint>
#include <span>
#include <vector>

class CChartXAxisRec;
class CQuoteLineSeries;
struct CChartPaneSizeRec;

namespace vexil {

inline constexpr float kChartMainHeadingHeight = 27.0f;
inline constexpr float kChartAxisColumnWidth = 64.0f;
inline constexpr float kChartNarrowColumnWidth = 1.0f;
inline constexpr float kChartPaneHeadingHeight = 14.0f;

// 64 when some pane shows a value axis on that side, else 1.
int16_t ChartColumnWidth(bool anyAxisOnSide);

// Between the columns, below the heading strip, above the date axis and scroll bar.
ChartRect ChartPlotArea(float viewWidth, float viewHeight, int16_t leftColumn, int16_t rightColumn,
                        float scrollBarWidth, int16_t dateAxisHeight);

// Pixels left of the first bar and right of the last: int((s + 0.5) / 2 + 4).
int16_t ChartRightMargin(int16_t barSpacing);

struct ChartVisibleRange
{
    int32_t first = -1;    // -1 and -2: nothing visible
    int32_t last = -2;
    int16_t margin = 0;
    int16_t usableWidth = 0;
    int32_t barsThatFit = 0;

    bool IsEmpty() const { return first < 0 || last < first; }
};

// The bars a date axis of that width shows by the axis's range mode; writes back the
// dates, spacing and mode the axis settles on. An empty series, a date no line
// reaches or a range that falls outside the series shows nothing.
ChartVisibleRange ComputeChartVisibleRange(const CQuoteLineSeries& series, CChartXAxisRec& axis,
                                           float dateAxisWidth);

struct ChartPaneGeometry
{
    int16_t top = 0;
    int16_t height = 0;
};

// Tops and heights of the panes stacked in a plot area of that height. Hidden panes
// get height 0 at the top of the next pane; the last visible pane takes what the
// rounding leaves, so the heights add up to the truncated total. Every pane hidden
// gives every height 0.
std::vector<ChartPaneGeometry> ComputeChartPaneHeights(std::span<const CChartPaneSizeRec> panes,
                                                       float plotAreaHeight);

// Index of the last pane not hidden; 0 when all are hidden or there is none.
int32_t LastVisibleChartPane(std::span<const CChartPaneSizeRec> panes);

struct ChartPaneFrames
{
    ChartRect pane;        // in the chart view
    ChartRect leftAxis;    // the rest in the pane, except the body click view
    ChartRect rightAxis;
    ChartRect heading;
    ChartRect plotArea;
    ChartRect bodyClick;   // in the chart view, over every pane
};

// Frames of one pane's sub-views. A pane above the last visible one lets its click
// view reach a little into the pane below so its lower border can be grabbed.
ChartPaneFrames ComputeChartPaneFrames(int16_t viewWidth, int16_t leftColumn, int16_t rightColumn,
                                       ChartPaneGeometry pane, bool aboveLastVisible);

struct ChartScrollRange
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t value = 0;
    int32_t viewSize = 0;
    int32_t lastScrollValue = -1;   // the first visible bar, -1 when emptied
};

ChartScrollRange ComputeChartScrollRange(int32_t count, int32_t first, int32_t last);

// The bar whose close the heading shows: the last visible bar, or the last line
// before the bars left out at the end; -1 when no line remains before them.
int32_t ChartHeadingDataBar(int32_t count, int32_t lastVisible, int16_t barsBack);

// Height of the date axis for the text height of its labels: 2 x round(m + 0.5) + 2.
int16_t ChartDateAxisHeight(float textHeight);

// Offset from the first visible bar of the bar nearest x; -1 without positions. With
// clamp an offset past the last visible bar becomes the last one's.
int32_t ChartBarOffsetAtX(std::span<const float> positions, int16_t barSpacing, float x, int32_t first,
                          int32_t last, bool clamp);

// The value a pointer at value picks with scale pixels per unit: a plotted value of
// the bar under it when one lies within a pixel, else value rounded down to the
// smallest step of 1, 2.5 or 5 times a power of ten that is wider than a pixel.
// A scale of 0 leaves the value as it is.
BPrice SnapChartValue(BPrice value, double scale, std::span<const BPrice> barValues);

} // namespace vexil
