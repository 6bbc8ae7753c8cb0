#pragma once
// The pixel segment of a sloped line study (trendline, regression line): between its
// anchors, or extended across the visible bars and clipped at the value axis's range;
// on a logarithmic axis the extended line is the straight pixel line through the
// anchors. Positions are relative to the view's origin.

#include "charts/ChartValueScale.h"

#include <cstdint>
#include <optional>
#include <span>

namespace vexil {

struct ChartPoint
{
    float x = 0;
    float y = 0;
};

struct SlopedLineInput
{
    int32_t leftBar = 0;    // anchor bar indexes
    int32_t rightBar = 0;
    BPrice leftPrice;       // prices at the anchors
    BPrice rightPrice;
    BPrice slope;           // price per bar
    BPrice intercept;       // price at bar 0
    bool extend = true;
};

struct SlopedLineSegment
{
    std::optional<ChartPoint> start;   // unset: nothing to draw
    ChartPoint end;
    std::optional<ChartPoint> leftHandle;    // set when its anchor bar is visible
    std::optional<ChartPoint> rightHandle;
};

// positions[k] is the x of bar first + k; fewer than last - first + 1 positions, or
// first after last, give an empty segment. axis.height is the drawing height.
SlopedLineSegment ComputeSlopedLineSegment(const SlopedLineInput& line, int32_t first, int32_t last,
                                           std::span<const float> positions, int16_t barSpacing,
                                           const ValueScale& axis);

} // namespace vexil
