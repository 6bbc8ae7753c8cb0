/*
 * Finds the decimals prices take by letting one count grow across the lines until it fits each
 * price or reaches the cap. The ticker lookup runs that scan only for a file left at its type's
 * decimals, and turns a BException into the fallback.
 */
#include "quotes/PriceDecimals.h"

#include "foundation/BException.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/QFileReadHandle.h"

#include <cmath>

namespace vexil {

int16_t DecimalsPricesNeed(std::span<const CQuoteLineRec> lines, int16_t cap)
{
    cap = std::clamp<int16_t>(cap, 0, 5);
    // The unit of the decimals found so far: 10^(5 - needed) scaled units.
    int16_t needed = 0;
    // With cap 3, a price of 12.34 is 1234000 scaled units: the remainder is 34000 by 100000, 4000
    // by 10000 and 0 by 1000, so needed stops at 2. It never shrinks for later prices.
    double unit = 100000.0;
    for (size_t i = 0; i < lines.size() && needed < cap; ++i) {
        const CQuoteLineRec& line = lines[i];
        for (const BPrice price : {line.open, line.high, line.low, line.close}) {
            const double scaled = std::fabs(price.Nearest());
            while (needed < cap && std::fmod(scaled, unit) != 0.0) {
                ++needed;
                unit /= 10.0;
            }
        }
    }
    return needed;
}

int16_t DecimalsPricesNeed(const CQuoteLineSeries& lines, int16_t cap)
{
    return DecimalsPricesNeed(std::span<const CQuoteLineRec>(lines.GetLines().items), cap);
}

int16_t QuoteFileShownDecimals(const CTickerID& ticker, int16_t fallback)
{
    try
    {
        const QFileReadHandle file(ticker);
        if (file.GetFile() == nullptr)
            return fallback;
        return ShownPriceDecimals(file->spec.GetDecimalPlaces(), file->spec.decimalPlaces == kDefaultDecimalPlaces,
                                  [&file](int16_t cap) { return DecimalsPricesNeed(file->lines, cap); });
    }
    catch (const BException&)
    {
        // Unlisted or unreadable: the row shows what it holds at the list's decimals.
        return fallback;
    }
}

} // namespace vexil
