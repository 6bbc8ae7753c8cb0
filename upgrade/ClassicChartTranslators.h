#pragma once
// The older product's chart encodings the chart and indicator conversions share:
// its 8-byte line pattern and its value-axis block.

#include "foundation/BRGBAColorRec.h"
#include "upgrade/FBClassicChartFile.h"

#include <cstdint>

class CChartYAxisRecSpecs;
namespace vexil {
struct IndicatorLineStyle;
}

namespace vexil {

// Both colour pairs of style take the pattern's colour (three big-endian uint16)
// in the half the background selects; its int16 pattern code then sets width
// and mark style. secondStyle: the style filled is its line's second one, where
// the widest patterns mean "as wide as the bars".
void ConvertClassicLineStyle(IndicatorLineStyle& style, const uint8_t* pattern, const BRGBAColorRec& background,
                             bool secondStyle);
// Decimals (above 5: 3), location, log scale, range mode and grid frequency of
// the old block; the fixed maximum and minimum divided by the absolute price
// multiplier (0 gives the price division's divide-by-zero value).
void ConvertClassicAxisRec(const FB::cwAxisRec& old, CChartYAxisRecSpecs& axis);

} // namespace vexil
