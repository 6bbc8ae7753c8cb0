#pragma once
// A text parser that cuts each line into columns of fixed widths.

#include "foundation/BTextParser.h"

class BTextParserFixedWidths : public BTextParser
{
public:
    // The base parser over that source, then SetWidths(count, widths).
    BTextParserFixedWidths(BStream& stream, int16_t count, const int16_t* widths, const BSkipLineRules* settings);
    BTextParserFixedWidths(const BCFString& text, int16_t count, const int16_t* widths,
                           const BSkipLineRules* settings);

    // One field per width from the line's start, each cut at the line's end and
    // trimmed of blanks, then of double quotes, at both ends; stops after the
    // last width or once the line is used up. An empty line gives no record.
    bool SplitLine() override;
    // Keeps the first count (cut to 0..255) of widths, which holds at least that
    // many; a negative width counts as 0. Returns the count kept.
    int16_t SetWidths(int16_t count, const int16_t* widths);
    // The widths in use and their sum (held to the int16 range).
    const BVector<int16_t>& GetWidths() const { return mWidths; }
    int16_t GetTotalWidth() const { return mTotalWidth; }

private:
    BVector<int16_t> mWidths{1};
    int16_t mTotalWidth = 0;
};
