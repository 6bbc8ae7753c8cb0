#pragma once
// The process-wide number display settings: decimal and thousands markers and
// the currency symbol. Views that show numbers listen for 'BPri'.

#include <cstdint>
#include <string>

#include "foundation/BBroadcaster.h"
#include "foundation/MacTypes.h"

class BPricePrefs : public BBroadcaster
{
public:
    // The message sent through the process-wide instance after a change (size 0, no parameter).
    static constexpr OSType kChangedMessage = FourCharCode("BPri");
    // A currency symbol is kept to at most this many Mac Roman bytes.
    static constexpr size_t kMaxCurrencySymbol = 15;

    char decimalMarker = '.';
    char thousandsMarker = ',';        // 0 = none
    bool currencyIsPrefixed = true;
    std::string currencySymbol = "$";  // Mac Roman bytes, at most kMaxCurrencySymbol

    // The process-wide instance (lives in the process context).
    static BPricePrefs& Get();

    // '.', ',', prefixed, "$".
    void SetDefaults();
    // Sets the symbol from Mac Roman bytes, cut to kMaxCurrencySymbol.
    void SetCurrencySymbol(std::string_view symbol);
    // Defaults, then every stored key (a marker takes the first character of its
    // text); an absent key keeps its default.
    void Load();
    // Markers as one-character texts, the flag as a boolean, the symbol as a text.
    void Save() const;
};
