#pragma once
// One horizontal line of an indicator's pane, optionally mirrored at 100 minus its
// level with the band between filled. Stored in 984 bytes.

#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/CIndicatorLineRec.h"
#include "indicators/engine/UnorderedRecordTraits.h"

#include <cstdint>

class BStream;

namespace vexil {
// Mirror mode drawing a second line at 100 minus the level.
inline constexpr int32_t kHorzLineMirrored = 1;
} // namespace vexil

class CIndicatorHorzLinesRec
{
public:
    static constexpr int32_t kStreamSize = 984;

    uint8_t shown = 1;
    BPrice level;
    int32_t mirrorMode = 0;   // 1 mirrored; any other value one line
    CIndicatorLineRec line;

    // Shown, level 0, one line, a default line record with the grey colours.
    CIndicatorHorzLinesRec() { SetDefaultColors(); }

    // Line colours (0.4, 0.4, 0.4, 1) dark / (0.6, 0.6, 0.6, 1) light; the drop-line
    // colours the same with alpha 0.5.
    void SetDefaultColors();
    // Shown flag, level (whole scaled units), mirror mode and line record equal.
    bool IsEqual(const CIndicatorHorzLinesRec& other) const;

    // uint8 shown, double level, int32 mirror mode, line record (731), 240 zero bytes.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

// Lists keep their order: no item is less than another.
template <>
struct vexil::VectorTraits<CIndicatorHorzLinesRec> : vexil::UnorderedRecordTraits<CIndicatorHorzLinesRec>
{
};

template <>
struct vexil::StreamMinSize<CIndicatorHorzLinesRec>
{
    static constexpr int32_t value = CIndicatorHorzLinesRec::kStreamSize;
};
