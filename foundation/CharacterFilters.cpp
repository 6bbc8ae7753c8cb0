/*
 * Tests single characters for typed input and keyboard handling, and works on length-prefixed
 * strings, whose first byte is the length and whose text starts at index 1. The restricting
 * filters share one accept-or-reject step, and the functions that cut or compare strings first
 * turn null into an empty string so that they can read the length byte.
 */
#include "foundation/CharacterFilters.h"

#include "foundation/BCFString.h"
#include "foundation/LStr255.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>

namespace {

bool IsAsciiDigitUnit(UniChar c)
{
    return c >= '0' && c <= '9';
}

UniChar AcceptIf(UniChar c, bool accept)
{
    return accept ? c : vexil::kFilterReject;
}

ConstStr255Param OrEmpty(ConstStr255Param s)
{
    static const unsigned char empty[1] = {0};
    return s ? s : empty;
}

} // namespace

UniChar FilterAnyChar(UniChar c)
{
    return c;
}

UniChar FilterDigits(UniChar c)
{
    return AcceptIf(c, IsAsciiDigitUnit(c));
}

UniChar FilterSignedDigits(UniChar c)
{
    return AcceptIf(c, IsAsciiDigitUnit(c) || c == '-');
}

UniChar FilterNoColon(UniChar c)
{
    return AcceptIf(c, c != ':');
}

UniChar FilterDateChars(UniChar c)
{
    return AcceptIf(c, IsAsciiDigitUnit(c) || c == '/' || c == '-');
}

UniChar FilterNumberChars(UniChar c)
{
    return AcceptIf(c, IsAsciiDigitUnit(c) || c == ' ' || c == '\'' || c == ',' || c == '-' || c == '.');
}

UniChar FilterUnsignedNumberChars(UniChar c)
{
    return AcceptIf(c, IsAsciiDigitUnit(c) || c == ' ' || c == '\'' || c == ',' || c == '.');
}

bool IsDigitChar(uint16_t c)
{
    return IsAsciiDigitUnit(c);
}

bool IsEditingKey(uint16_t c)
{
    switch (c) {
    case 1: case 4: case 8: case 9: case 11: case 12: case 27: case 28: case 29: case 30: case 31: case 127:
        return true;
    default:
        return false;
    }
}

bool IsEditingOrEnterKey(uint16_t c)
{
    return IsEditingKey(c) || c == 3 || c == 13;
}

bool IsEscapeOrDelete(uint16_t c)
{
    return c == 8 || c == 27 || c == 127;
}

bool IsDialogKey(uint16_t c)
{
    return c == 3 || c == 9 || c == 13 || c == 27;
}

UniChar UppercaseUniChar(UniChar c)
{
    // One unit to one: a full mapping ("ß" to "SS") would make two distinct tickers
    // or keywords collide, so a character without a single-unit upper case stays.
    const UChar32 upper = u_toupper(UChar32(c));
    return upper >= 0 && upper <= 0xFFFF ? UniChar(upper) : c;
}

LStr255 CFStringToLStr255(const BCFString& text)
{
    LStr255 out;
    text.GetStr255(out.TextPtr(), 256);
    return out;
}

void CopyStr255To(ConstStr255Param source, StringPtr destination, int32_t size)
{
    CopyCountedString(source, destination, size);
}

LStr255 LeftStr255(ConstStr255Param s, int32_t n)
{
    s = OrEmpty(s);
    LStr255 out;
    // The cut stays between 0 and the string's own length: for a length of 5, n of 9 takes 5 bytes
    // and n of -1 takes none.
    out.AssignBytes(s + 1, std::clamp<int32_t>(n, 0, s[0]));
    return out;
}

LStr255 MidStr255(ConstStr255Param s, int32_t start, int32_t count)
{
    s = OrEmpty(s);
    // A start below 1 moves to 1 without shortening count, so start -3 with count 2 still gives
    // the first two bytes.
    start = std::max(start, 1);
    LStr255 out;
    // With length 5, start 4 and count 10, min(10, 5 - 4 + 1) takes the 2 bytes at indexes 4 and
    // 5.
    if (start <= s[0] && count > 0)
        out.AssignBytes(s + start, std::min(count, s[0] - start + 1));
    return out;
}

int32_t ParseInteger(const uint8_t* bytes, int32_t length)
{
    int64_t value = 0;
    bool negative = false;
    bool anyDigit = false;
    bool seenNonBlank = false;
    for (int32_t i = 0; bytes && i < length; ++i) {
        const uint8_t b = bytes[i];
        // Blanks are skipped wherever they stand and do not count as a first character, so " - 1
        // 2" gives -12.
        if (b == ' ')
            continue;
        if (b == '-' && !seenNonBlank) {
            negative = true;
        } else if (IsAsciiDigitUnit(b)) {
            anyDigit = true;
            // The negative limit is one larger, 2147483648, so that the lowest int32 can be
            // reached; capping after each digit also keeps value * 10 far inside int64 however
            // long the text is.
            const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                           : std::numeric_limits<int32_t>::max();
            value = std::min(value * 10 + (b - '0'), limit);
        } else {
            // A letter, or a '-' after the first character, is no number.
            return 0;
        }
        seenNonBlank = true;
    }
    if (!anyDigit)
        return 0;
    return int32_t(negative ? -value : value);
}

bool Str255Equal(ConstStr255Param a, ConstStr255Param b)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    // Equality comes from the same comparison that Str255Less orders by, so the two agree on what
    // is equal.
    return vexil::CompareTextDefault(a + 1, b + 1, a[0], b[0]) == 0;
}

bool Str255Differ(ConstStr255Param a, ConstStr255Param b)
{
    return !Str255Equal(a, b);
}

bool Str255Less(ConstStr255Param a, ConstStr255Param b)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    return vexil::CompareTextDefault(a + 1, b + 1, a[0], b[0]) < 0;
}
