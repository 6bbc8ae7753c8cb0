#pragma once
// A displacement of an indicator's result: moved by whole bars and shifted or
// scaled in value. Stored in 96 bytes.

#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/UnorderedRecordTraits.h"

#include <cstdint>

class BStream;

class CIndicatorShiftRec
{
public:
    static constexpr int32_t kStreamSize = 96;

    int32_t barShift = 0;   // bars later (positive) or earlier (negative)
    BPrice valueShift;      // added (points) or scaled in (percent)
    int32_t valueUnit = 1;  // 1 percent: values x (100 + shift) / 100; 2 points: added

    // Bar shift, value shift (whole scaled units) and unit equal.
    bool IsEqual(const CIndicatorShiftRec& other) const;

    // int32 bar shift, double value shift, int32 unit, 80 zero bytes.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

// Lists keep their order: no item is less than another.
template <>
struct vexil::VectorTraits<CIndicatorShiftRec> : vexil::UnorderedRecordTraits<CIndicatorShiftRec>
{
};

template <>
struct vexil::StreamMinSize<CIndicatorShiftRec>
{
    static constexpr int32_t value = CIndicatorShiftRec::kStreamSize;
};
