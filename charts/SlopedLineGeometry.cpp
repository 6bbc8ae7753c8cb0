/*
 * Clips a price line, given as slope and intercept over bar indexes, to the visible bars and the
 * axis range, and returns its pixel ends and anchor handles. The handles are set first because the
 * later steps use them: a line with both anchors on one bar becomes vertical, a clipped line that
 * isn't extended ends on its visible anchors, and on a logarithmic axis the extended line is
 * recomputed through the anchors' pixel points.
 */
#include "charts/SlopedLineGeometry.h"

namespace vexil {
namespace {

struct Context
{
    const ValueScale& axis;
    BPrice scale;
    int32_t first;
    int32_t last;
    float firstX;
    float lastX;
    float spacing;

    float Row(BPrice value) const { return float(axis.ToPixel(value, scale).GetDouble()); }
    bool InRange(BPrice value) const { return axis.minimum <= value && value <= axis.maximum; }
    // Strict at both ends: a crossing on the first or last bar itself is covered by the range test
    // of the price there.
    bool Inside(BPrice bar) const { return double(first) < bar.GetDouble() && bar.GetDouble() < double(last); }
    // Counts evenly from the first visible bar, so it also gives an x for anchors outside the
    // view, which have no entry in the positions.
    float XOfBar(double bar) const { return firstX + float(bar - double(first)) * spacing; }
};

// y at x on the line through a and b (a.x != b.x).
float YOnLine(ChartPoint a, ChartPoint b, float x)
{
    const float m = (b.y - a.y) / (b.x - a.x);
    return a.y + (x - a.x) * m;
}

} // namespace

SlopedLineSegment ComputeSlopedLineSegment(const SlopedLineInput& line, int32_t first, int32_t last,
                                           std::span<const float> positions, int16_t barSpacing,
                                           const ValueScale& axis)
{
    SlopedLineSegment out;
    if (first > last || first < 0 || positions.size() < size_t(last - first + 1) || axis.IsEmpty())
        return out;
    const Context c{axis, axis.Scale(), first, last, positions[0], positions[size_t(last - first)],
                    float(barSpacing)};
    const BPrice yFirst = line.intercept + line.slope * double(first);
    const BPrice yLast = line.intercept + line.slope * double(last);
    const bool sloped = line.slope.Nearest() != 0.0;
    // A flat line crosses neither limit. -1 lies left of every accepted first bar, so Inside
    // rejects it, and the division by a zero slope is avoided.
    const BPrice xTop = sloped ? (axis.maximum - line.intercept) / line.slope : BPrice::FromDouble(-1);
    const BPrice xBottom = sloped ? (axis.minimum - line.intercept) / line.slope : BPrice::FromDouble(-1);

    if (line.leftBar >= first && line.leftBar <= last)
        out.leftHandle = ChartPoint{positions[size_t(line.leftBar - first)], c.Row(line.leftPrice)};
    if (line.rightBar >= first && line.rightBar <= last)
        out.rightHandle = ChartPoint{positions[size_t(line.rightBar - first)], c.Row(line.rightPrice)};

    if (line.leftBar == line.rightBar) {
        // One bar: the full height of the range, on a logarithmic axis too.
        if (out.leftHandle) {
            out.start = ChartPoint{out.leftHandle->x, c.Row(axis.minimum)};
            out.end = ChartPoint{out.leftHandle->x, c.Row(axis.maximum)};
            // Not extended: only between the two anchor prices.
            if (!line.extend && out.rightHandle) {
                out.start = out.leftHandle;
                out.end = *out.rightHandle;
            }
        }
        return out;
    }

    // Rising lines enter at the bottom and leave at the top; falling ones the reverse.
    const bool rising = line.slope >= 0.0;
    // Slope 2 and intercept 10 on a range of 20 to 40 enter at bar 5 and leave at bar 15. With
    // bars 0 to 30 visible, the price 10 at bar 0 is out of range, so the segment runs from bar 5
    // to bar 15.
    const BPrice enter = rising ? xBottom : xTop;
    const BPrice leave = rising ? xTop : xBottom;
    const BPrice enterValue = rising ? axis.minimum : axis.maximum;
    const BPrice leaveValue = rising ? axis.maximum : axis.minimum;
    if (c.InRange(yFirst))
        out.start = ChartPoint{c.firstX, c.Row(yFirst)};
    else if (c.Inside(enter))
        out.start = ChartPoint{c.XOfBar(enter.GetDouble()), c.Row(enterValue)};
    // A start with neither a crossing inside the view nor a last price in range is dropped again,
    // so start stays set only together with an end.
    if (out.start) {
        if (c.Inside(leave))
            out.end = ChartPoint{c.XOfBar(leave.GetDouble()), c.Row(leaveValue)};
        else if (c.InRange(yLast))
            out.end = ChartPoint{c.lastX, c.Row(yLast)};
        else
            out.start.reset();
    }

    if (!line.extend && out.start) {
        if (out.leftHandle)
            out.start = out.leftHandle;
        if (out.rightHandle)
            out.end = *out.rightHandle;
        return out;
    }
    if (!axis.logarithmic)
        return out;
    const ChartPoint left = out.leftHandle.value_or(ChartPoint{c.XOfBar(line.leftBar), c.Row(line.leftPrice)});
    const ChartPoint right = out.rightHandle.value_or(ChartPoint{c.XOfBar(line.rightBar), c.Row(line.rightPrice)});
    // YOnLine divides by this difference in x.
    if (left.x == right.x)
        return out;
    if (!out.leftHandle && out.rightHandle) {
        out.start = left;
        out.end = ChartPoint{c.lastX, YOnLine(left, right, c.lastX)};
    } else if (out.leftHandle && !out.rightHandle) {
        out.end = right;
        out.start = ChartPoint{c.firstX, YOnLine(left, right, c.firstX)};
    } else {
        // Anchors at (10, 100) and (30, 60) give -2 per pixel, so x 0 gets y 120 and x 50 gets y
        // 20.
        out.start = ChartPoint{c.firstX, YOnLine(left, right, c.firstX)};
        out.end = ChartPoint{c.lastX, YOnLine(left, right, c.lastX)};
    }
    return out;
}

} // namespace vexil
