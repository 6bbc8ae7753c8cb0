#pragma once
// One drawn line of an indicator or line study: the style of the line itself, the
// style of its vertical drop lines and the value the drop lines end at. Stored in
// 731 bytes, each style in 320.

#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "indicators/engine/UnorderedRecordTraits.h"

#include <cstdint>

class BStream;

namespace vexil {

// Adornment codes: the mark drawn at each value.
enum : int32_t
{
    kAdornmentNone = 13,
    kAdornmentDot = 14,
    kAdornmentSmallCross = 15,
    kAdornmentLargeCross = 16,
    kAdornmentSquare = 17,
};

// A drop-line width meaning "as wide as the bar spacing".
inline constexpr double kDropLineFillWidth = 99.0;

// How one line is drawn; a line record holds two.
struct IndicatorLineStyle
{
    CChartDualRGBARec colors;                        // dark / light background
    BPrice width = BPrice::FromDouble(1.0);          // points: 0 none, 1 normal, 2 heavy, 3 fat
    int32_t adornment = kAdornmentNone;              // 13..17
    CChartDualRGBARec adornmentColors;               // colours of the marks
    int32_t reserved = 0;                            // stored, copied and compared only
};

} // namespace vexil

class CIndicatorLineRec
{
public:
    static constexpr int32_t kStyleStreamSize = 320;
    static constexpr int32_t kStreamSize = 731;

    uint8_t lineShown = 1;
    vexil::IndicatorLineStyle line;
    uint8_t dropLinesShown = 0;
    vexil::IndicatorLineStyle dropLine;
    BPrice dropLineBase;      // value at which drop lines end
    uint8_t reserved = 0;     // stored and copied; no part in drawing or equality

    // Line shown, no drop lines, opaque black everywhere, widths 1, no adornment, base 0.
    CIndicatorLineRec() = default;

    // Sets both the style's colours and its adornment colours to (dark, light).
    static void SetColors(vexil::IndicatorLineStyle& style, const BRGBAColorRec& dark, const BRGBAColorRec& light);
    // Colours, width (whole scaled units), adornment and reserved word equal; the
    // adornment colours take no part.
    static bool IsEqualLineStyle(const vexil::IndicatorLineStyle& a, const vexil::IndicatorLineStyle& b);
    // Both flags, both styles and the base equal; the reserved flag takes no part.
    bool IsEqual(const CIndicatorLineRec& other) const;

    // Colours (32), double width, int32 adornment, adornment colours (32), int32
    // reserved, 240 zero bytes; the reader skips the zeros unseen.
    static void StreamOutLineStyle(const vexil::IndicatorLineStyle& style, BStream& stream);
    static void StreamInLineStyle(vexil::IndicatorLineStyle& style, BStream& stream);
    // uint8 shown, style, uint8 drop lines shown, style, double base, uint8 reserved,
    // 80 zero bytes.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

// Sets the list to n records (n < 0 counts as 0), appending copies of fill or
// dropping records at the end.
void ResizeLineRecs(BVector<CIndicatorLineRec>& lines, int32_t n, const CIndicatorLineRec& fill);

// Lists keep their order: no item is less than another.
template <>
struct vexil::VectorTraits<CIndicatorLineRec> : vexil::UnorderedRecordTraits<CIndicatorLineRec>
{
};

template <>
struct vexil::StreamMinSize<CIndicatorLineRec>
{
    static constexpr int32_t value = CIndicatorLineRec::kStreamSize;
};
