#pragma once
// The thirty candlestick patterns (ids 2..31) and their building blocks (100 small
// body, 101 small rising body, 102 small falling body): one detector testing a
// pattern at one bar against the bars before it and a caller-supplied average range,
// plus names, spans and the pattern menu. Pure functions; no state.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/MenuModel.h"

#include <cstdint>

class CIndicatorData;

// True when pattern id completes at bar i (0 <= i < count, with span - 1 bars before
// it); false for id 0, unknown ids and bars out of range. Comparisons are rounded.
bool DetectCandlestickPattern(const CIndicatorData& series, int32_t i, BPrice averageRange, int32_t id);
// The first of 28, 27, 23, 24, 11, 12, 25, 21, 22, 18, 19, 9, 10, 5, 7, 26, 30, 31, 13,
// 6, 15, 16, 3, 4 that completes at bar i; 0 when none.
int32_t FindCandlePattern(const CIndicatorData& series, int32_t i, BPrice averageRange);
// The localised name of ids 2..31 (23 shares "Doji Star" with 7); "None" otherwise.
BCFString GetCandlePatternName(int32_t id);
// Bars the pattern spans: 1, 2 or 3 (unknown ids 2, building blocks 1).
int32_t GetCandlePatternKind(int32_t id);
// Whether DetectCandlestickPattern can answer true for id at all: the patterns 2..31
// and the building blocks 100..102.
constexpr bool IsCandlePatternId(int32_t id)
{
    return (id >= 2 && id <= 31) || (id >= 100 && id <= 102);
}
// "None", a separator, then ids 2..31 in order (directional ones indented by three
// blanks), every item literal with command 0: item id + 1 is pattern id.
vexil::MenuModel BuildCandlePatternMenu();
