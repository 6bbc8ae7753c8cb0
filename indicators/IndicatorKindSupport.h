#pragma once
// Small pieces that several indicator kinds share.

#include "foundation/BColorString.h"

#include <cstdint>

class CIndicatorData;
class CIndicatorLineRec;
class CIndicatorSpec;
struct BRGBAColorRec;

namespace vexil {

// Sets the line's colours to (dark, light) and its drop-line colours to the same
// two with alpha 0.5.
void SetLineAndDropColors(CIndicatorLineRec& line, const BRGBAColorRec& dark, const BRGBAColorRec& light);
// The Close of result line bar formatted with decimals and thousands separators, in
// the colour of spec's line 0 for the background; empty for a bar outside the result.
// Appends default entries (a default line, longs 0, shift {0, 0, 1}) until spec
// has at least the counts given, so a copy made from another kind's data can be
// indexed safely.
void EnsureKindLayout(CIndicatorSpec& spec, int32_t lineCount, int32_t longCount, int32_t shiftCount);
BColorString MakeCloseValueText(const CIndicatorSpec& spec, int32_t bar, const CIndicatorData& result,
                                const BRGBAColorRec& background, int16_t decimals);

} // namespace vexil
