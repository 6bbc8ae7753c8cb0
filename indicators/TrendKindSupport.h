#pragma once
// Pieces that the price and trend kinds share beyond IndicatorKindSupport.h.

#include "foundation/BColorString.h"

#include <cstdint>

class CIndicatorData;
class CIndicatorSpec;
struct BRGBAColorRec;

namespace vexil {

// The display-type readout (MakeValueText) of result line bar; empty for a bar
// outside the result.
BColorString MakeBarValueText(const CIndicatorSpec& spec, int32_t bar, const CIndicatorData& result,
                              const BRGBAColorRec& background, int16_t decimals);
// Appends zero calculation prices and null calculation dates until spec holds at
// least the counts given, so a copy made from another kind's data can be indexed.
void EnsureCalcPricesAndDates(CIndicatorSpec& spec, int32_t priceCount, int32_t dateCount);

} // namespace vexil
