#pragma once
// Arithmetic of the trading-system shading: the rows a shaded bar spans, where runs
// of one position start and end, and the saturating pixel conversion every plot
// uses so an invalid-bar marker or NaN cannot overflow an integer.

#include "charts/ChartValueScale.h"

#include <cstdint>
#include <span>

class CQuoteLineRec;

namespace vexil {

// A float to int32 that saturates at the ends; NaN gives 0.
int32_t SaturatingPixel(double value);

enum ShadingMode : int32_t
{
    kShadingNone = 1,
    kShadingHighLow = 2,
    kShadingOpenClose = 3,
};

struct ShadeSpan
{
    float first = 0;
    float second = 0;
};

// Mode 3 Open to Close, mode 2 High to Low, any other mode 0 to fullHeight (the pane
// height when drawing, 10 for hit tests).
ShadeSpan GetShadeSpan(int32_t mode, const CQuoteLineRec& line, float fullHeight, const ValueScale& axis,
                       BPrice scale);

struct ShadingEdges
{
    bool start = false;   // a left edge at the bar's x
    bool end = false;     // a right edge at x + spacing - 1
};

// Edges of bar within the valid lines first..last, where positions[i] is line i's
// position (+1 long, -1 short): a run starts where the previous line differs (never at
// the first valid line) and ends where the next differs (never at the last).
ShadingEdges GetShadingEdges(std::span<const int32_t> positions, int32_t first, int32_t last, int32_t bar,
                             int32_t value);

} // namespace vexil
