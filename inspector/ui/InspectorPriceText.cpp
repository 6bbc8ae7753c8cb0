/*
 * Formats and parses study prices, passing null preferences on to Format but replacing them with
 * the process-wide ones before parsing, where the two markers are needed.
 */
#include "inspector/ui/InspectorPriceText.h"

#include "foundation/BPricePrefs.h"

namespace {

// Six decimals, trailing zeros dropped down to two.
constexpr int16_t kAtLeastTwoOfSix = -2;

} // namespace

BCFString FormatStudyPrice(BPrice price, const BPricePrefs* prefs)
{
    return price.Format(kAtLeastTwoOfSix, true, false, prefs);
}

BPrice ParseStudyPrice(const BCFString& text, const BPricePrefs* prefs)
{
    const BPricePrefs& markers = prefs != nullptr ? *prefs : BPricePrefs::Get();
    return BPrice::ParseWith(text, markers.decimalMarker, markers.thousandsMarker);
}
