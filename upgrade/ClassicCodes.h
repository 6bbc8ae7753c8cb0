#pragma once
// Small translators from the older product's encodings: its packed decimal
// numbers, colour codes, candlestick-pattern codes and the scanner mark of a line
// end. Each works on its arguments alone.

#include "foundation/BRGBAColorRec.h"
#include "upgrade/FBClassicRead.h"

#include <cstdint>

namespace vexil {

// ± d0.d1..d5 × 10^e: byte 0 holds the sign (bit 7) and a 7-bit two's-complement
// exponent, bytes 1..3 six packed digits.
double ClassicNumber4ToDouble(const FB::N4& bytes);
// ± d0.d1..d11 × 10^e: a big-endian word with the sign (bit 15) and a 15-bit
// two's-complement exponent, then twelve packed digits.
double ClassicNumber8ToDouble(const FB::N8& bytes);
// The 2 × count packed digits at bytes as d0.d1d2...; a nibble above 9 ends the
// number (the digits before it count). Decoded without the process locale.
double DecodeClassicDigits(const uint8_t* bytes, int16_t count);

// The colour of an old colour code; every code outside 2..16 gives black.
RGBColor ClassicColorToRGB(int16_t code);
// The current candlestick-pattern code of an old one; 0 for unknown codes.
int16_t ConvertClassicIndicatorCode(int16_t code);

inline bool IsClassicFlagSet(int16_t value) { return value != 0; }
// The formula scanner's mark of a line end.
bool IsLineEndMark(int32_t mark);

} // namespace vexil
