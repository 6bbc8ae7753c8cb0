#pragma once
// The per-type display defaults of quote files (decimal places, quote columns) and
// the broadcasters that announce their changes to open windows.

#include "foundation/BBroadcaster.h"

#include <cstdint>

// Decimal places of index 0 (mixed lists) or types 1..7; 3 for any other index.
int16_t GetSecTypeDecimalPlaces(int16_t index);
// Stores the decimals of index 0..7; other indices are ignored.
void SetSecTypeDecimalPlaces(int16_t index, int16_t places);
// Column bits of types 1..7; 126 for type 0 or any other value.
int16_t GetSecTypeColumnBits(int16_t secType);
// Stores the column bits of types 1..7; type 0 and others are ignored.
void SetSecTypeColumnBits(int16_t secType, int16_t bits);
// Resets the sixteen defaults, then reads the fifteen preference keys (absent: default).
void LoadQuoteDisplayPrefs();
// Writes the fifteen preference keys.
void SaveQuoteDisplayPrefs();

// Announces 'CDPl' when the decimal-places defaults changed.
class CDecPlacesDisplayRec : public BBroadcaster
{
public:
    static constexpr MessageT kChangedMessage = FourCharCode("CDPl");
    // The process-wide broadcaster.
    static CDecPlacesDisplayRec& Get();
};

// Announces 'CoBi' when the column-bits defaults changed.
class CColBitsDisplayRec : public BBroadcaster
{
public:
    static constexpr MessageT kChangedMessage = FourCharCode("CoBi");
    static CColBitsDisplayRec& Get();
};
