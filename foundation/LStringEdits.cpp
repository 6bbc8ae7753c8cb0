// The edit members of LString that trim, remove, replace, upper-case and read numbers.

#include "foundation/LString.h"

#include "foundation/CharacterFilters.h"
#include "foundation/MacRoman.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

void LString::TrimLeading(uint8_t c)
{
    const uint8_t n = Length();
    uint8_t run = 0;
    while (run < n && mData[1 + run] == c)
        ++run;
    if (run > 0) {
        std::memmove(mData + 1, mData + 1 + run, size_t(n - run));
        mData[0] = uint8_t(n - run);
    }
}

void LString::TrimTrailing(uint8_t c)
{
    uint8_t n = Length();
    while (n > 0 && mData[n] == c)
        --n;
    mData[0] = n;
}

void LString::Trim(uint8_t c)
{
    TrimTrailing(c);
    TrimLeading(c);
}

void LString::TrimSpaces()
{
    Trim(' ');
}

void LString::RemoveAllChar(uint8_t c)
{
    unsigned char* begin = mData + 1;
    unsigned char* end = std::remove(begin, begin + Length(), c);
    mData[0] = uint8_t(end - begin);
}

void LString::ReplaceChar(uint8_t from, uint8_t to)
{
    std::replace(mData + 1, mData + 1 + Length(), from, to);
}

void LString::Uppercase(int16_t)
{
    // Byte by byte through Unicode; a letter whose capital has no Mac Roman byte stays.
    for (int32_t i = 1; i <= Length(); ++i) {
        const UChar32 upper = u_toupper(vexil::MacRomanToUnicode(mData[i]));
        uint8_t b = 0;
        if (upper <= 0xFFFF && vexil::UnicodeToMacRoman(UniChar(upper), b))
            mData[i] = b;
    }
}

int32_t LString::ToNumber() const
{
    return ParseInteger(mData + 1, Length());
}
