#pragma once
// The rules by which text controls filter typed, pasted and program-set text. Pure
// functions over UTF-16 units, so the rules hold the same for every text widget.

#include "foundation/MacTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A character filter: the unit (possibly replaced, e.g. upper-cased) or vexil::kFilterReject.
using KeyFilterProcPtr = UniChar (*)(UniChar);

namespace vexil {

// What the filtering rules read from one text control.
struct TextFilterState
{
    int32_t length = 0;                  // units now in the text
    int32_t maximum = 0;                 // the most units the text may hold
    int32_t selected = 0;                // units selected, which the input replaces
    KeyFilterProcPtr filter = nullptr;   // nullptr: nothing is filtered
    bool noLineEnds = false;             // Enter, Tab, Return and Escape never enter the text
    bool filterReturn = false;           // Return and Enter count as text, not as keys
};

// A key that skips filtering: an editing key, and also Enter and Return when they are not text.
bool PassesUnfiltered(UniChar unit, bool filterReturn);

// Typed or composed text. nullopt refuses the whole input (too long, a line end that
// may not enter, a refused unit); else the units to insert, each replaced by the filter.
// Without a filter the text is answered unchanged.
std::optional<std::u16string> FilterTextInput(std::u16string_view text, const TextFilterState& state);

// One key under the classic per-key rule; true lets it through. Replacements of the
// filter are not applied on this path.
bool ClassicKeyPasses(UniChar key, bool commandDown, const TextFilterState& state);

// What a one-line field deletes from a text pasted or dropped into it: the four
// line-end keys and the line feed, the line end of text from other programs.
bool IsDeletedLineEnd(UniChar unit);

// A whole text: each unit filtered (refused units and, with noLineEnds, the line ends
// IsDeletedLineEnd names removed), then cut to the maximum (a negative maximum cuts to
// nothing). Unchanged without a filter or when empty.
std::u16string FilterWholeText(std::u16string_view text, const TextFilterState& state);

} // namespace vexil
