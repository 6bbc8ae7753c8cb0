#pragma once
// The point-and-figure settings of a chart's date axis: how the box size is chosen,
// when a column reverses and which prices a line contributes.

#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

namespace vexil {
// Box methods: automatic from the last close, or the price scale (0.5 / 1 / 2).
inline constexpr int32_t kPnFBoxAutomatic = 1;
inline constexpr int32_t kPnFBoxPriceScale = 2;
// Reversal by percent; any other reversal method counts boxes.
inline constexpr int32_t kPnFReversalPercent = 1;
// Price basis: each line's Close stands for its High and Low.
inline constexpr int32_t kPnFBasisClose = 1;
} // namespace vexil

struct CChartPointFigureRec
{
    int32_t boxMethod = 0;                             // 1 automatic, 2 price scale, else fixed
    BPrice boxSize = BPrice::FromDouble(1.0);          // the fixed box
    int32_t reversalMethod = 0;                        // 1 percent, else boxes
    int32_t reversalBoxes = 3;                         // boxes against the column to reverse
    BPrice reversalPercent = BPrice::FromDouble(5.0);  // percent for reversal method 1
    int32_t priceBasis = 1;                            // 1 Close only, else High and Low

    // int32 box method, double box size, int32 reversal method, int32 reversal boxes,
    // double reversal percent, int32 price basis: 32 bytes, big-endian.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
    // The int32 fields exactly, the two prices at whole scaled units.
    bool IsEqual(const CChartPointFigureRec& other) const;
};

template <>
struct vexil::StreamMinSize<CChartPointFigureRec>
{
    static constexpr int32_t value = 32;
};
