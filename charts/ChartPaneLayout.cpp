/*
 * Turns the sizes of a chart view, its date axis and its relative pane heights into rectangles,
 * bar indexes and scroll values. Column widths feed ChartPlotArea, whose height
 * ComputeChartPaneHeights divides among the panes, and each resulting top and height can go to
 * ComputeChartPaneFrames. Horizontally, ComputeChartVisibleRange picks the first and last bar, the
 * indexes that the scroll range and the heading bar are computed from. It alone changes an
 * argument, the axis record; the other functions depend on their inputs only.
 */
#include "charts/ChartPaneLayout.h"

#include "charts/CChartPaneRec.h"
#include "charts/CChartXAxisRec.h"
#include "charts/ChartXAxisLayout.h"
#include "quotes/CQuoteLineSeries.h"

#include <algorithm>
#include <cmath>

namespace vexil {

int16_t ChartColumnWidth(bool anyAxisOnSide)
{
    return int16_t(anyAxisOnSide ? kChartAxisColumnWidth : kChartNarrowColumnWidth);
}

// The sizes are not clamped here and turn negative in a view smaller than its borders;
// ComputeChartPaneHeights raises a negative height to 0 itself.
ChartRect ChartPlotArea(float viewWidth, float viewHeight, int16_t leftColumn, int16_t rightColumn,
                        float scrollBarWidth, int16_t dateAxisHeight)
{
    ChartRect area;
    area.x = float(leftColumn);
    area.y = kChartMainHeadingHeight;
    area.width = viewWidth - float(leftColumn) - float(rightColumn);
    area.height = viewHeight - scrollBarWidth - kChartMainHeadingHeight - float(dateAxisHeight);
    return area;
}

// The cast truncates: spacing 6 gives 6.5 * 0.5 + 4 = 7.25, so 7 pixels.
int16_t ChartRightMargin(int16_t barSpacing)
{
    return int16_t((double(barSpacing) + 0.5) * 0.5 + 4.0);
}

// The sign of rangeMode matters: -2 and -1 first move the anchor date to the newest or oldest
// line, while 2 and 1 keep the stored one. An empty series returns before the axis is touched,
// with just the margin set.
ChartVisibleRange ComputeChartVisibleRange(const CQuoteLineSeries& series, CChartXAxisRec& axis,
                                           float dateAxisWidth)
{
    ChartVisibleRange range;
    range.margin = ChartRightMargin(axis.barSpacing);
    const int32_t count = series.GetCount();
    if (count == 0)
        return range;
    // A date axis narrower than its margins still shows one bar.
    const int32_t usable = std::max(0, int32_t(dateAxisWidth - 2.0f * float(range.margin) - 1.0f));
    range.usableWidth = int16_t(std::min<int32_t>(usable, INT16_MAX));
    const int32_t spacing = std::max<int32_t>(axis.barSpacing, kMinBarSpacing);
    // n bars span n - 1 gaps, hence the + 1: a 500 pixel axis at spacing 6 has margin 7 and 485
    // usable pixels, so 485 / 6 + 1 = 81 bars.
    const int32_t n = range.usableWidth / spacing + 1;
    range.barsThatFit = n;

    int32_t first = -1;
    int32_t last = -2;
    switch (axis.rangeMode)
    {
    case -2:
    case 2:
        if (axis.rangeMode == -2)
            axis.endDate = series[count - 1].date;
        // Anchored at the end, counting n bars back. When no line is as early as endDate, last is
        // -1, beginDate stays as it was and the final check returns an empty range.
        last = std::max(series.GetLTOETRecNum(axis.endDate), -1);
        first = std::max(last + 1 - n, 0);
        if (last >= 0)
            axis.beginDate = series[first].date;
        break;
    case -1:
    case 1:
        if (axis.rangeMode == -1)
            axis.beginDate = series[0].date;
        first = series.GetGTOETRecNum(axis.beginDate);
        if (first == kNoLaterRecord)
            return range;   // begins after the last line: nothing shown, end date kept
        // The sum is taken in 64 bits so that it cannot overflow before it is capped at the last
        // line.
        last = int32_t(std::min<int64_t>(int64_t(first) + n - 1, count - 1));
        axis.endDate = series[last].date;
        break;
    default: {
        first = series.GetGTOETRecNum(axis.beginDate);
        last = series.GetLTOETRecNum(axis.endDate);
        if (first == kNoLaterRecord || last < 0 || last < first)
            return range;
        // Both dates are fixed here, so the spacing gives way: 100 gaps in 485 pixels get 4 pixels
        // each, subject to the clamp.
        const int32_t span = last - first;
        if (span <= range.usableWidth)
        {
            // One line has no spacing of its own: it gets the whole width, within bounds.
            const int32_t fitted = span == 0 ? range.usableWidth : range.usableWidth / span;
            axis.barSpacing = int16_t(std::clamp<int32_t>(fitted, kMinBarSpacing, kMaxBarSpacing));
        }
        else
        {
            // More gaps than pixels: the begin date holds, the end moves back to what fits at one
            // pixel a bar, and mode 1 makes later calls anchor at the beginning. The new last lies
            // before the old one, so the index stays inside the series.
            axis.barSpacing = 1;
            axis.rangeMode = 1;
            last = first + range.usableWidth;
            axis.endDate = series[last].date;
        }
        break;
    }
    }
    if (first < 0 || last < first || last >= count)
        return range;
    range.first = first;
    range.last = last;
    return range;
}

int32_t LastVisibleChartPane(std::span<const CChartPaneSizeRec> panes)
{
    int32_t last = 0;
    for (size_t i = 0; i < panes.size(); ++i)
        if (!panes[i].hidden)
            last = int32_t(i);
    return last;
}

std::vector<ChartPaneGeometry> ComputeChartPaneHeights(std::span<const CChartPaneSizeRec> panes,
                                                       float plotAreaHeight)
{
    // Worked example: heights 0.5, 0.3 (hidden) and 0.2 in 400 pixels. The factor 1 / 0.7 gives
    // the first pane 286 pixels, the hidden one 0 and the last 400 - 286 = 114; the tops are 27,
    // 313 and 313.
    std::vector<ChartPaneGeometry> result(panes.size());
    const int16_t headingTop = int16_t(kChartMainHeadingHeight);
    std::vector<float> fractions;
    fractions.reserve(panes.size());
    double hiddenSum = 0;
    double visibleSum = 0;
    bool anyVisible = false;
    for (const CChartPaneSizeRec& pane : panes)
    {
        fractions.push_back(pane.hidden ? 0.0f : pane.height);
        if (pane.hidden)
            hiddenSum += pane.height;
        else
        {
            visibleSum += pane.height;
            anyVisible = true;
        }
    }
    if (!anyVisible)
    {
        for (ChartPaneGeometry& g : result)
            g.top = headingTop;
        return result;
    }
    // Relative heights that do not leave the visible panes a positive share are
    // spread over the visible ones instead of dividing by zero or less.
    double factor = 1.0 / (1.0 - hiddenSum);
    // Written as a negated comparison so that a NaN sum also lands here. With no positive visible
    // sum the factor is 0 and the last visible pane gets the whole height.
    if (!(1.0 - hiddenSum > 0.0))
        factor = visibleSum > 0.0 ? 1.0 / visibleSum : 0.0;
    for (float& f : fractions)
        f = float(f * factor);

    const int32_t lastVisible = LastVisibleChartPane(panes);
    const float total = std::max(plotAreaHeight, 0.0f);
    int16_t sum = 0;
    for (size_t j = 0; j < panes.size(); ++j)
    {
        result[j].top = int16_t(headingTop + sum);
        if (int32_t(j) == lastVisible)
            result[j].height = int16_t(total - float(sum));
        else if (panes[j].hidden)
            result[j].height = 0;
        else
            result[j].height = int16_t(double(fractions[j] * total) + 0.5);
        sum = int16_t(sum + result[j].height);
    }
    return result;
}

ChartPaneFrames ComputeChartPaneFrames(int16_t viewWidth, int16_t leftColumn, int16_t rightColumn,
                                       ChartPaneGeometry pane, bool aboveLastVisible)
{
    const float w = float(viewWidth);
    const float l = float(leftColumn);
    const float r = float(rightColumn);
    const float top = float(pane.top);
    const float height = float(pane.height);
    const float inner = w - l - r;
    // The heading shrinks with a pane lower than 14 pixels, so the plot area below it never gets a
    // negative height.
    const float h = kChartPaneHeadingHeight > height ? height : float(int16_t(kChartPaneHeadingHeight));

    ChartPaneFrames f;
    f.pane = {0, top, w, height};
    f.leftAxis = {0, 0, l, height};
    f.rightAxis = {w - r, 0, r, height};
    // Reaches one pixel into the column on either side.
    f.heading = {l - kChartNarrowColumnWidth, 0, 2.0f * kChartNarrowColumnWidth + inner, h};
    f.plotArea = {l, h, inner, height - h};
    f.bodyClick = {l, top + kChartPaneHeadingHeight, inner, height - h};
    if (aboveLastVisible && pane.height > 0)
    {
        // A pane this low is covered whole plus 4 pixels below: height 3 gives a click view 7
        // high.
        if (pane.height <= 4)
        {
            f.bodyClick.y = top;
            f.bodyClick.height = h + 4.0f;
        }
        else if (kChartPaneHeadingHeight + 4.0f > height)
        {
            // Hardly any body is left under the heading, so a 9 pixel strip starts 5 above the
            // heading's lower edge: in a pane 16 high it runs from 9 to 18.
            f.bodyClick.y = top + h - 5.0f;
            f.bodyClick.height = 9.0f;
        }
        else
            f.bodyClick.height = (height - h) + 4.0f;
    }
    return f;
}

ChartScrollRange ComputeChartScrollRange(int32_t count, int32_t first, int32_t last)
{
    ChartScrollRange s;
    if (count <= 0 || first < 0 || first > last || last > count - 1)
        return s;
    // The largest first bar that still fills the view: 200 bars with 50 to 130 visible give a view
    // of 81 and a maximum of 119.
    s.maximum = count - (last - first + 1);
    s.value = first;
    s.viewSize = last - first + 1;
    s.lastScrollValue = first;
    return s;
}

int32_t ChartHeadingDataBar(int32_t count, int32_t lastVisible, int16_t barsBack)
{
    if (barsBack >= count)
        return -1;
    int32_t b = lastVisible;
    // With 100 lines and 5 left out the newest usable bar is 94; a view ending at bar 80 keeps 80.
    if (b >= count - barsBack)
        b = count - barsBack - 1;
    return b;
}

int16_t ChartDateAxisHeight(float textHeight)
{
    return int16_t(2.0f * std::roundf(textHeight + 0.5f) + 2.0f);
}

int32_t ChartBarOffsetAtX(std::span<const float> positions, int16_t barSpacing, float x, int32_t first,
                          int32_t last, bool clamp)
{
    // A negative offset means no bar was found and passes through unclamped.
    int32_t offset = FindNearestXPosition(positions, barSpacing, x);
    if (offset >= 0 && clamp && int64_t(first) + offset > last)
        offset = last - first;
    return offset;
}

BPrice SnapChartValue(BPrice value, double scale, std::span<const BPrice> barValues)
{
    if (scale == 0.0)
        return value;
    // The absolute value lets a scale of either sign work. The first candidate closer than one
    // pixel wins, even if a later one is nearer.
    const double pixel = std::fabs(1.0 / scale);
    for (BPrice candidate : barValues)
        if (std::fabs((candidate - value).GetDouble()) < pixel)
            return candidate;
    // Steps in the price's scaled units: 0.0001, 0.00025 and 0.0005 times 10^k.
    const double pixelScaled = pixel * BPrice::kScale;
    double factor = 1.0;
    double step = 0;
    // For an infinite or NaN pixel no step would ever be wider and the loop would not end. With a
    // pixel of 300 units, 10 to 250 fail and 500 is taken, so 1234 becomes 1000; floor sends -1234
    // to -1500.
    while (step == 0 && std::isfinite(pixelScaled))
    {
        for (double base : {10.0, 25.0, 50.0})
            if (base * factor > pixelScaled)
            {
                step = base * factor;
                break;
            }
        factor *= 10.0;
    }
    if (step == 0)
        return value;
    return BPrice::FromScaled(std::floor(value.GetScaled() / step) * step);
}

} // namespace vexil
