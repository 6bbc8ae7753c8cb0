#pragma once
// A display-type record of an indicator specification: two codes, a value and a
// line record. No kind creates one; they exist only as read from a stored
// specification, and both comparisons of specifications take them into account.
// Stored in 827 bytes.

#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/CIndicatorLineRec.h"
#include "indicators/engine/UnorderedRecordTraits.h"

#include <cstdint>

class BStream;

class CIndicatorDisplayTypeRec
{
public:
    static constexpr int32_t kStreamSize = 827;

    int32_t code1 = 0;
    int32_t code2 = 0;
    BPrice value = BPrice::FromScaled(9.0);   // a new record's value before reading
    CIndicatorLineRec line;

    // Codes, value (whole scaled units) and line record equal, in that order.
    bool IsEqual(const CIndicatorDisplayTypeRec& other) const;

    // int32, int32, double value, line record (731), 80 zero bytes.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

// Lists keep their order: no item is less than another.
template <>
struct vexil::VectorTraits<CIndicatorDisplayTypeRec> : vexil::UnorderedRecordTraits<CIndicatorDisplayTypeRec>
{
};

template <>
struct vexil::StreamMinSize<CIndicatorDisplayTypeRec>
{
    static constexpr int32_t value = CIndicatorDisplayTypeRec::kStreamSize;
};
