#pragma once
// Point-and-figure columns of a quote-line series: one line per column of rising
// (X) or falling (O) boxes. All price comparisons are the rounded BPrice ones.

#include "foundation/BPrice.h"
#include "quotes/CQuoteLineSeries.h"

#include <cstdint>

struct CChartPointFigureRec;

namespace vexil {
// The box holding a price: [lower, upper) and the box size it was cut with.
struct BoxBounds
{
    BPrice upper;
    BPrice lower;
    BPrice box;
};
// The boxes of a line's high and of its low.
struct LineBoxes
{
    BoxBounds hi;
    BoxBounds lo;
};
enum class ReversalDirection
{
    up,     // a falling column turning up
    down,   // a rising column turning down
};
} // namespace vexil

// Column lines: date of the line the column began on, Open its start, High/Low its
// extent (box bounds when completed), Close its end (the last column: the last
// Close), Volume and Open Interest averaged over its lines; the first column of a
// longer series carries the box in Open Interest (-1 with the price scale).
CQuoteLineSeries BuildPointAndFigure(const CQuoteLineSeries& source, const CChartPointFigureRec& settings);
// Box from the last Close P: a 1 / 2.5 / 5 step of the decade above P, over 100,
// doubled (2.5 times for step 1) below 200: 50 -> 2.5, 150 -> 5, 1000 -> 25. 1.0 for
// an empty series or a last Close that is not finite or absurdly large.
BPrice AutoBoxSize(const CQuoteLineSeries& series);
// lower = floor(price / box) x box, upper = lower + box; with box method 2 the box is
// 0.5 below 20, 1 below 100, else 2. A box of 0 gives bounds 0.
vexil::BoxBounds GetBoxBounds(BPrice price, BPrice box, int32_t boxMethod);
// The boxes of the line's High and Low, or of its Close for both with price basis 1.
vexil::LineBoxes GetBoxesOfLine(const CQuoteLineRec& line, BPrice box, int32_t boxMethod, int32_t priceBasis);
// Up from low (percent: low + percent; else lower bound of low's box + reversal
// boxes); down from high (percent: high - percent; else upper bound of high's box -
// reversal boxes). The price that must be passed strictly for the column to reverse.
BPrice ReversalLevel(vexil::ReversalDirection direction, const CChartPointFigureRec& settings, BPrice box,
                     BPrice high, BPrice low);
