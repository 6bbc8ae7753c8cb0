#pragma once
// Price-field extraction and field copies: the first step of nearly every kind's
// calculation. Kernels never fail; a source and destination of different shape
// leave the destination untouched, and lines outside the destination's valid range
// receive 0. A task, when given, is polled before any work.

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/KernelSupport.h"
#include "quotes/CQuoteLineRec.h"

#include <cstdint>

class BMPTask;

// Writes the price of code (1..6 quote fields, 8..11 derived prices, 13 Change,
// 14 % Change as a plain ratio, 15 Range, 16 Adjusted Range) of every source line
// into field of destination. Unknown codes (7 and 12 included) write nothing. With
// adjust the destination's range becomes the intersection; Change and % Change then
// also start one line later and clear the destination's zero-is-missing flag.
void ExtractPriceField(int32_t code, CIndicatorData source, CIndicatorData& destination, int16_t field,
                       BMPTask* task, bool adjust);

// Derived prices of one line. Missing (zero) inputs fall back to the mean of the
// present ones, or to a single present price (0 when none is present).
BPrice MedianPrice(const CQuoteLineRec& line);
inline BPrice TypicalPriceHLC(const CQuoteLineRec& line);
BPrice TypicalPriceOHLC(const CQuoteLineRec& line);
BPrice WeightedClosePrice(const CQuoteLineRec& line);

// Copies field sourceField of the source's valid range into destinationField;
// nothing when both name the same field of the same series. With adjust the
// destination's range becomes the intersection with the source's.
void CopyField(CIndicatorData source, CIndicatorData& destination, int16_t sourceField, int16_t destinationField,
               BMPTask* task, bool adjust);

namespace vexil::kernel {
// The one present price among three, tried in the order low, high, close.
inline BPrice AnyPresentPrice(const CQuoteLineRec& line)
{
    if (!IsZero(line.low))
        return line.low;
    if (!IsZero(line.high))
        return line.high;
    return line.close;
}
} // namespace vexil::kernel

// Inline: the kinds that average it work it out for every line in their own pass.
inline BPrice TypicalPriceHLC(const CQuoteLineRec& line)
{
    using vexil::kernel::IsZero;
    const bool h = !IsZero(line.high), l = !IsZero(line.low), c = !IsZero(line.close);
    if (h && l && c)
        return line.high / 3.0 + line.low / 3.0 + line.close / 3.0;
    if (h && l)
        return line.high / 2.0 + line.low / 2.0;
    if (h && c)
        return line.high / 2.0 + line.close / 2.0;
    if (l && c)
        return line.low / 2.0 + line.close / 2.0;
    return vexil::kernel::AnyPresentPrice(line);
}
