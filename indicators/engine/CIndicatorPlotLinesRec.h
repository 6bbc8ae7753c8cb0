#pragma once
// How an indicator's result is drawn: which field of the result series each line
// draws, in which style, where lines break, and the pane's horizontal lines.

#include "containers/BVector.h"
#include "indicators/engine/CIndicatorHorzLinesRec.h"
#include "indicators/engine/CIndicatorLineRec.h"

#include <cstdint>

class CIndicatorPlotLinesRec
{
public:
    uint8_t shown = 1;                          // every kind answers 1
    BVector<CIndicatorLineRec> lines{1};        // one style per drawn line
    // Per line: the quote-field bit of the result it draws (16, 32, 64, 2, 4, 8); a
    // negative bit draws the same field with values of exactly 0 as gaps.
    BVector<int32_t> fieldBits{1};
    // Per line, optional: a field bit whose non-zero value ends the line at that bar;
    // 0 or a missing entry means no breaks.
    BVector<int32_t> breakFields{1};
    BVector<CIndicatorHorzLinesRec> horzLines{1};

    // Appends one drawn line: a copy of its style and the field bit it draws.
    void AddLine(const CIndicatorLineRec& line, int32_t fieldBit)
    {
        lines.items.push_back(line);
        fieldBits.items.push_back(fieldBit);
    }
};
