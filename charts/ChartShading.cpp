/*
 * Turns a shading mode into the two rows a bar's shade spans, tells where a run of equal positions
 * starts and ends, and clamps pixel values to the int32 range.
 */
#include "charts/ChartShading.h"

#include "quotes/CQuoteLineRec.h"

#include <cmath>
#include <limits>

namespace vexil {

int32_t SaturatingPixel(double value)
{
    if (std::isnan(value))
        return 0;
    // The bounds are tested before the cast because converting an out-of-range double to int32_t
    // is undefined in C++.
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

ShadeSpan GetShadeSpan(int32_t mode, const CQuoteLineRec& line, float fullHeight, const ValueScale& axis,
                       BPrice scale)
{
    auto row = [&](BPrice value) { return float(axis.ToPixel(value, scale).GetDouble()); };
    if (mode == kShadingOpenClose)
        return ShadeSpan{row(line.open), row(line.close)};
    if (mode == kShadingHighLow)
        return ShadeSpan{row(line.high), row(line.low)};
    return ShadeSpan{0.0f, fullHeight};
}

ShadingEdges GetShadingEdges(std::span<const int32_t> positions, int32_t first, int32_t last, int32_t bar,
                             int32_t value)
{
    ShadingEdges edges;
    const int32_t count = int32_t(positions.size());
    if (bar < first || bar > last || bar < 0 || bar >= count || positions[size_t(bar)] != value)
        return edges;
    edges.start = bar > first && positions[size_t(bar - 1)] != value;
    edges.end = bar < last && bar + 1 < count && positions[size_t(bar + 1)] != value;
    return edges;
}

} // namespace vexil
