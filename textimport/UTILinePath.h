#pragma once
// The per-line work of the text import that needs no database: date texts to dates
// (each distinct text parsed once) and price columns to a quote line.

#include "quotes/CQuoteLineRec.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vexil {
class UTILineReader;

// Dates of date texts seen before: a direct-mapped table, so repeated date texts
// (the same days for every ticker of a file) are parsed once.
class UTIDateCache
{
public:
    // The date of the text, 0 when it is none; a date past the last typable date is
    // none too, with pastLast set, so it never lands on another day.
    uint32_t Parse(std::string_view text, bool international, bool& pastLast);

private:
    struct Slot
    {
        std::array<char, 15> text{};
        uint8_t length = 0xff;   // 0xff: empty
        uint32_t date = 0;
        bool pastLast = false;
    };
    std::array<Slot, 4096> mSlots{};
};
// The 1-based column of each field code 0..12 (0: none).
using UTIColumnTable = std::array<int32_t, 13>;

// A number column's value in the number style (2 Europe, 3 France, 4 Swiss, else
// USA), as BPrice::ParseBytesWithStyle reads it, with a fast path for plain numbers.
BPrice ParseImportedNumber(std::string_view text, int16_t numberStyle);

// Open .. Open Interest of the line from their columns (those without a column stay
// as they are), read in the number style (a text that is no number gives 0).
void FillQuotePrices(const UTILineReader& reader, const UTIColumnTable& columns, int16_t numberStyle,
                     CQuoteLineRec& line);

} // namespace vexil
