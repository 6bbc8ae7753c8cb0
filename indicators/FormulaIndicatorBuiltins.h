#pragma once
// The formula functions that put a whole indicator kind into a formula (ids
// 1..43 and the price-bar patterns 62..67) and the candlestick patterns
// (44..61): each builds the kind's specification from the call's arguments,
// calculates it over the formula's input on the calling task and returns one
// field of the result, so a formula and a chart always agree.

#include "formula/BuiltinFamilies.h"

#include <cstdint>

namespace vexil {

// Fills out with the returned field of the kind's result over every line, and
// the result's valid range; zeros when the result has another line count than
// the input. Task signals pass on.
void RunIndicatorBuiltin(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                         const KonstStore& konst, const SeriesStore& store, BMPTask* task);
// Fills out with 1 where the function's candlestick pattern completes, else 0;
// the input's valid range. Task signals pass on.
void RunCandlePatternBuiltin(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                             BMPTask* task);
// out over result's valid range, holding field of every result line when the
// result has as many lines as input, else zeros.
void FillBuiltinOutput(OutRec& out, const CIndicatorData& result, const CIndicatorData& input, int16_t field);
// The detector's pattern id for function id (44..61) and direction choice (1
// bullish, 2 bearish, else any); 0 outside 44..61.
int32_t GetCandlePatternId(int32_t id, int32_t direction);

} // namespace vexil
