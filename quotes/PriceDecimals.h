#pragma once
// How many decimals a quote file's prices are shown with, one rule for every window
// that shows them (the chart's value scale, the quote-file list).

#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <cstdint>
#include <span>

class CQuoteLineSeries;
class CTickerID;

namespace vexil {

// The fewest decimals, at most cap (0 to 5), that show every open, high, low and close
// of lines exactly (each a whole multiple of 10^(5 - d) scaled units); cap when some
// price needs more, 0 for no lines.
int16_t DecimalsPricesNeed(std::span<const CQuoteLineRec> lines, int16_t cap);
int16_t DecimalsPricesNeed(const CQuoteLineSeries& lines, int16_t cap);

// The decimals shown for a file whose decimals are decimals: a file left at its type's
// decimals (leftAtTypeDefault) shows no more than its prices need, needed(cap) being
// DecimalsPricesNeed over its prices, so that prices kept to the cent are not shown
// with a third, empty decimal; decimals set on the file itself (or out of 0 to 5) stand.
template <class Needed>
int16_t ShownPriceDecimals(int16_t decimals, bool leftAtTypeDefault, Needed&& needed)
{
    if (!leftAtTypeDefault || decimals < 0 || decimals > 5)
        return decimals;
    return std::min<int16_t>(decimals, int16_t(needed(decimals)));
}

// ShownPriceDecimals for the ticker's quote file, read through the read cache over
// all its lines; fallback when the file cannot be read.
int16_t QuoteFileShownDecimals(const CTickerID& ticker, int16_t fallback);

} // namespace vexil
