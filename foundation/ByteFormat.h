#pragma once
// Display texts of prices and dates written straight into a byte buffer, for
// long texts built on several threads at once (exports): the same bytes as
// BPrice::Format and BDate::Format in Mac Roman, with no string in between.

#include "foundation/BPrice.h"
#include "foundation/BPricePrefs.h"
#include "foundation/PriceDigits.h"

#include <cstddef>
#include <cstdint>

class BDate;

namespace vexil {

// The most bytes FormatPriceBytes writes.
inline constexpr size_t kMaxPriceBytes = 800;
// The bytes of price.Format(decimals, thousands, parenthesesForNegative, &prefs)
// written at out (room for kMaxPriceBytes); returns their end. Bytes of that room
// past the end may be written too.
char* FormatPriceBytes(char* out, BPrice price, int16_t decimals, bool thousands, bool parenthesesForNegative,
                       const BPricePrefs& prefs);

// Writes prices as FormatPriceBytes with the same decimals, thousands and
// parentheses each time and the markers of prefs, which must outlive it; for
// long texts, where the settings are checked once rather than per price.
class PriceByteWriter
{
public:
    PriceByteWriter(int16_t decimals, bool thousands, bool parenthesesForNegative, const BPricePrefs& prefs)
        : mPrefs(prefs), mDecimals(decimals), mThousands(thousands), mParentheses(parenthesesForNegative),
          mDecimalMarker(prefs.decimalMarker), mThousandsMarker(thousands ? prefs.thousandsMarker : 0),
          mPlacesLengths(nullptr)
    {
        if (const int maxDrop = price_digits::GetSixPlacesMaxDrop(decimals, prefs.decimalMarker); maxDrop >= 0)
            mPlacesLengths = price_digits::kPlacesLengths[size_t(maxDrop)].data();
    }

    // As FormatPriceBytes: room for kMaxPriceBytes at out, the end returned, and
    // bytes of the room past the end may be written too.
    char* Write(char* out, BPrice price) const
    {
        return mPlacesLengths != nullptr ? WriteSixPlaces(out, price)
                                         : FormatPriceBytes(out, price, mDecimals, mThousands, mParentheses, mPrefs);
    }

    // True when the decimals and markers take the six-places path, which a line
    // loop can then choose once for all its prices.
    bool HasSixPlaces() const { return mPlacesLengths != nullptr; }
    // Write for a writer that HasSixPlaces().
    char* WriteSixPlaces(char* out, BPrice price) const
    {
        if (char* end = price_digits::FormatSixPlaces(out, price.GetScaled(), mPlacesLengths, mThousandsMarker,
                                                      mParentheses, mDecimalMarker)) [[likely]]
            return end;
        return FormatPriceBytes(out, price, mDecimals, mThousands, mParentheses, mPrefs);
    }

private:
    const BPricePrefs& mPrefs;
    int16_t mDecimals;
    bool mThousands, mParentheses;
    char mDecimalMarker, mThousandsMarker;
    // The lengths of six places by their trailing zeros, for the zeros that may
    // go; null when not six places.
    const uint8_t* mPlacesLengths;
};

// The most bytes FormatDateBytes writes.
inline constexpr size_t kMaxDateBytes = 40;
// The bytes of date.Format(leadingZeros, showCentury, yearFirst, international,
// separator) written at out (room for kMaxDateBytes); returns their end.
char* FormatDateBytes(char* out, BDate date, bool leadingZeros, bool showCentury, bool yearFirst, bool international,
                      char separator);

} // namespace vexil
