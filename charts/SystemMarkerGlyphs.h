#pragma once
// The trading-system marker glyphs (5 by 5 pixel figures centred on an event price)
// as data, so plots and menu icons draw the same pixels, and the caption texts of
// trade events.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vexil {

inline constexpr int32_t kSystemMarkerGlyphCount = 8;

// Rows from y - 2 to y + 2; in each, bit 4 is column x - 2 and bit 0 column x + 2.
// All rows clear for shapes outside 1..8.
std::array<uint8_t, 5> SystemMarkerGlyphRows(int32_t shape);

// One horizontal run of set pixels, offsets from the centre, both ends included.
struct GlyphRun
{
    int32_t dy;
    int32_t dxFirst;
    int32_t dxLast;
};
// The runs of a glyph, top row first; one-pixel segments a painter strokes.
std::vector<GlyphRun> SystemMarkerGlyphRuns(int32_t shape);

// Event flag bits of a trade event byte.
inline constexpr uint8_t kSystemEventEntry = 0x01;
inline constexpr uint8_t kSystemEventBuy = 0x02;

// The caption of a trade event: the form's word (upper case for forms 1 and 2), then
// for an exit with withProfit the signed profit, after a blank only when a word
// precedes it. Forms without words give only the profit, or nothing.
BCFString BuildSystemMarkerCaption(int32_t form, uint8_t eventFlags, bool withProfit, BPrice profit,
                                   int16_t decimals);

// How far a caption sits from its price: placement 2 7 px, 3 8 px with arrows and 17
// without, else 0.
int32_t SystemMarkerCaptionOffset(int32_t placement, bool withArrows);

} // namespace vexil
