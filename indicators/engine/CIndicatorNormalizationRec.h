#pragma once
// A normalization record of an indicator specification: a mode and an anchor date.
// No kind creates one; they exist only as read from a stored specification and
// take part in both comparisons. Stored in 88 bytes.

#include "containers/BVector.h"
#include "foundation/BDate.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/UnorderedRecordTraits.h"

#include <cstdint>

class BStream;

class CIndicatorNormalizationRec
{
public:
    static constexpr int32_t kStreamSize = 88;

    int32_t mode = 0;   // 1 none, 3 arithmetic, 4 ratio
    BDate anchor;       // 0 = no date

    bool IsEqual(const CIndicatorNormalizationRec& other) const
    {
        return mode == other.mode && anchor == other.anchor;
    }

    // int32 mode, uint32 anchor date, 80 zero bytes.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

// Lists keep their order: no item is less than another.
template <>
struct vexil::VectorTraits<CIndicatorNormalizationRec> : vexil::UnorderedRecordTraits<CIndicatorNormalizationRec>
{
};

template <>
struct vexil::StreamMinSize<CIndicatorNormalizationRec>
{
    static constexpr int32_t value = CIndicatorNormalizationRec::kStreamSize;
};
