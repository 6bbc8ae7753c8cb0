#pragma once
// The legacy 8-bit Roman encoding of our file formats, both ways.

#include "foundation/MacTypes.h"

namespace vexil {

// The Unicode unit of a Mac Roman byte (0x00..0x7F are ASCII; every byte maps).
UniChar MacRomanToUnicode(uint8_t byte);
// The Mac Roman byte of a unit; false (out unchanged) when there is none.
bool UnicodeToMacRoman(UniChar unit, uint8_t& out);

} // namespace vexil
