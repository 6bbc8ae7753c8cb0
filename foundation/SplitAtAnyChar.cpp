/*
 * Splits a length-prefixed string in one pass, with a 256-bit table marking the separator bytes.
 */
#include "foundation/SplitAtAnyChar.h"

#include <bitset>

void SplitAtAnyChar(ConstStr255Param text, int8_t separatorCount, const char* separators, BVector<LStr255>& pieces)
{
    pieces.clear();
    const int32_t length = text ? text[0] : 0;
    if (separatorCount <= 0 || length == 0)
        return;
    std::bitset<256> isSeparator;
    for (int32_t i = 0; i < separatorCount; ++i)
        isSeparator.set(static_cast<unsigned char>(separators[i]));

    const unsigned char* chars = text + 1;
    int32_t start = 0;
    // The extra turn at i == length closes the last piece without testing a byte past the text:
    // "a,,b" gives "a" and "b".
    for (int32_t i = 0; i <= length; ++i) {
        if (i == length || isSeparator[chars[i]]) {
            if (i > start)
                pieces.Insert(LStr255(chars + start, uint8_t(i - start)));
            start = i + 1;
        }
    }
}
