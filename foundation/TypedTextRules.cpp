/*
 * Filters typed characters and tests for blank text, deciding on one UTF-16 unit at a time.
 */
#include "foundation/TypedTextRules.h"

#include "foundation/BCFString.h"
#include "foundation/CharacterFilters.h"
#include "foundation/MacRoman.h"

#include <unicode/uchar.h>

#include <cstdint>

UniChar FilterMacRomanChar(UniChar c)
{
    uint8_t byte = 0;
    return vexil::UnicodeToMacRoman(c, byte) ? c : vexil::kFilterReject;
}

UniChar FilterTickerChar(UniChar c)
{
    // Upper-cases first, so the check covers the character that would be kept, not the one typed.
    return FilterMacRomanChar(UppercaseUniChar(c));
}

bool IsBlankText(const BCFString& text)
{
    for (CFIndex i = 0; i < text.GetLength(); ++i)
        if (!u_isUWhiteSpace(UChar32(text[i])))
            return false;
    return true;
}
