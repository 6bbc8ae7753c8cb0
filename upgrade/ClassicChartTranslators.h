#pragma once
// The older product's chart encodings the chart and indicator conversions share:
// its 8-byte line pattern and its value-axis block.

#include "foundation/BPrice.h"
#include "foundation/BRGBAColorRec.h"
#include "upgrade/FBClassicChartFile.h"

#include <cstdint>

#include <memory>

class CChartTextItem;
class CChartYAxisRecSpecs;
class CLineStudy;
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

// An old colour (16-bit components) as an opaque colour.
BRGBAColorRec ClassicRGBToRGBA(const RGBColor& colour);
// The line study of an old trend line (trend, regression, cycle, Fibonacci,
// horizontal or vertical line); empty for any other kind. Old prices are whole
// numbers: each is divided by divisor, the axis's absolute price multiplier.
std::shared_ptr<CLineStudy> ConvertClassicTrendLine(const FB::TLRec& old, BPrice divisor,
                                                    const BRGBAColorRec& background);
// The text item of an old text record, prices divided by divisor as above.
std::shared_ptr<CChartTextItem> ConvertClassicTextItem(const FB::cwTextRec& old, BPrice divisor,
                                                       const BRGBAColorRec& background);

} // namespace vexil
