/*
 * Holds the markers and currency symbol that price texts use and moves them to and from the stored
 * preferences. Load resets the fields before reading the same four keys that Save writes. Neither
 * sends kChangedMessage itself, so telling the listening views is left to the caller.
 */
#include "foundation/BPricePrefs.h"

#include "foundation/BCFString.h"
#include "foundation/BUPrefs.h"
#include "foundation/ProcessContext.h"

BPricePrefs& BPricePrefs::Get()
{
    // A reference taken before the context exists is to the fallback below, not to the context's
    // instance, so fetch it again rather than keep it.
    if (vexil::ProcessContext::Exists())
        return vexil::ProcessContext::Current().Get<BPricePrefs>();
    // Code that runs without a process context (benchmarks, fuzz targets) sees the defaults.
    static BPricePrefs defaults;
    return defaults;
}

void BPricePrefs::SetDefaults()
{
    decimalMarker = '.';
    thousandsMarker = ',';
    currencyIsPrefixed = true;
    currencySymbol = "$";
}

void BPricePrefs::SetCurrencySymbol(std::string_view symbol)
{
    currencySymbol = std::string(symbol.substr(0, kMaxCurrencySymbol));
}

void BPricePrefs::Load()
{
    SetDefaults();
    BUPrefs::LoadCharFromString(BCFString("BPriceDecimalMarker"), decimalMarker);
    BUPrefs::LoadCharFromString(BCFString("BPriceThousandsMarker"), thousandsMarker);
    BUPrefs::LoadBoolean(BCFString("BPriceCurrencyIsPrefixed"), currencyIsPrefixed);
    BCFString symbol;
    // Goes through the setter so that a longer stored text is cut as well.
    if (BUPrefs::LoadString(BCFString("BPriceCurrencySymbol"), symbol))
        SetCurrencySymbol(symbol.ToMacRoman());
}

void BPricePrefs::Save() const
{
    // A marker of 0 (none) is stored as the empty text.
    auto markerText = [](char marker) { return BCFString::FromMacRoman(std::string_view(&marker, marker != 0)); };
    BUPrefs::SaveString(BCFString("BPriceDecimalMarker"), markerText(decimalMarker));
    BUPrefs::SaveString(BCFString("BPriceThousandsMarker"), markerText(thousandsMarker));
    BUPrefs::SaveBoolean(BCFString("BPriceCurrencyIsPrefixed"), currencyIsPrefixed);
    BUPrefs::SaveString(BCFString("BPriceCurrencySymbol"), BCFString::FromMacRoman(currencySymbol));
}
