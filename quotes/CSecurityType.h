#pragma once
// The seven security types (1 stock, 2 mutual fund, 3 index, 4 futures, 5 option,
// 6 miscellaneous, 7 market data; 0 none) with their letters, selection bits, quote
// folders and user-renamable names.

#include "foundation/MacTypes.h"

#include <array>
#include <cstdint>

class BCFString;

namespace vexil {
// The letters of types 1..7, in order.
inline constexpr const char* kSecTypeLetters = "SMIFOBD";
inline constexpr int16_t kSecTypeCount = 7;
} // namespace vexil

class CSecurityType
{
public:
    // 1..7 unchanged, anything else 0.
    static int16_t MakeSecType(int32_t secType);
    // 'S','M','I','F','O','B','D' for 1..7; 0 otherwise.
    static char GetSecTypeLetter(int16_t secType);
    static BCFString GetSecTypeLetterString(int16_t secType);
    // The type of a letter (either case); 0 for any other character.
    static int16_t GetSecTypeFromLetter(int32_t letter);
    // The type of the first character; 0 when empty (or, for text, not below 256).
    static int16_t GetSecTypeFromPString(ConstStr255Param text);
    static int16_t GetSecTypeFromText(const BCFString& text);
    // 1, 2, 4 ... 64 for 1..7; 0 otherwise.
    static int16_t GetSecTypeBit(int16_t secType);
    // The quote folder of the type: "Stocks" ... "Market Data"; "Stocks" outside 1..7.
    static const char* GetSecTypeFolderName(int16_t secType);
    // Plural when plural, else short when shortForm, else singular; "" outside 1..7.
    // Loads the names from the preferences on first use (defaults are written back).
    static BCFString GetSecTypeName(int16_t secType, bool upperCase, bool plural, bool shortForm);
    // The three codes the older quote-file records carry for the type.
    static std::array<int16_t, 3> GetOlderFormatTypeCodes(int16_t secType);
    // The type a ticker suggests: 1..5, never 0 ('$' index, five characters ending in
    // X fund, letters + a six-digit date option under the date preferences, else stock).
    static int16_t GuessSecTypeFromTicker(ConstStr255Param ticker);
};
