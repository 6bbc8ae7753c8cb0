// Feeds arbitrary bytes to the date and price parsers and the month reader;
// every flag and style combination is tried on the same input.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "foundation/BPricePrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int flags = 0; flags < 4; ++flags)
    {
        const BDate date = BDate::ParseBytes(text, flags & 1, flags & 2);
        if (!date.IsNull() && (date.GetYear() < 1904 || date.GetYear() > 2039 || date.GetTimeOfDay() != 0))
            __builtin_trap();
    }
    BDate::ParseMonthBytes(text);
    for (int16_t style = 1; style <= 4; ++style)
    {
        const BPrice price = BPrice::ParseBytesWithStyle(text, style);
        const BPricePrefs prefs;
        price.Format(-99, true, true, &prefs);
        price.FormatCurrency(9, true, true, true, &prefs);
    }
    return 0;
}
