/*
 * Cuts each line the base parser leaves in fields[0] into columns, using the widths that SetWidths
 * stored in mWidths. The widths are set after the base constructor and must be in place before the
 * first record is split.
 */
#include "foundation/BTextParserFixedWidths.h"

#include <algorithm>
#include <limits>

BTextParserFixedWidths::BTextParserFixedWidths(BStream& stream, int16_t count, const int16_t* widths,
                                               const BSkipLineRules* settings)
    : BTextParser(stream, settings)
{
    SetWidths(count, widths);
}

BTextParserFixedWidths::BTextParserFixedWidths(const BCFString& text, int16_t count, const int16_t* widths,
                                               const BSkipLineRules* settings)
    : BTextParser(text, settings)
{
    SetWidths(count, widths);
}

int16_t BTextParserFixedWidths::SetWidths(int16_t count, const int16_t* widths)
{
    // More widths than field entries would write past the record; a negative
    // width would read before the line's start.
    count = std::clamp(count, int16_t(0), kMaxFields);
    mWidths.clear();
    int32_t total = 0;
    for (int16_t i = 0; i < count; ++i) {
        const int16_t width = std::max(widths[i], int16_t(0));
        mWidths.push_back(width);
        total += width;
    }
    // Summed in 32 bits and then capped: two widths of 20000 give 32767.
    mTotalWidth = int16_t(std::min(total, int32_t(std::numeric_limits<int16_t>::max())));
    return count;
}

bool BTextParserFixedWidths::SplitLine()
{
    ClearFields(1);
    fieldCount = 0;
    const LStr255& line = fields[0];
    const int32_t length = line.Length();
    // False makes NextRecord read another line, unless the text has ended.
    if (length == 0)
        return false;

    const unsigned char* chars = line.ConstTextPtr() + 1;
    int32_t offset = 0;
    // Widths 3, 4 and 5 on "abcdefghi" give "abc", "defg" and "hi". Leaving the loop once offset
    // reaches length keeps length - offset above zero for the next column.
    for (const int16_t width : mWidths) {
        // A column running past the line's end takes what the line has.
        const int32_t take = std::min(int32_t(width), length - offset);
        AssignField(fields[++fieldCount], chars + offset, size_t(take), true, true);
        offset += width;
        if (offset >= length)
            break;
    }
    return true;
}
