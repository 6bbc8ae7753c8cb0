#pragma once
// The argument lists of the built-in functions: how many parameters each takes,
// their kinds, which may be left out and their defaults, and the keyword choice
// sets. One row per function in one table; the parsers fill the values in.

#include "containers/BVector.h"
#include "formula/CVoskKeywordParamRec.h"
#include "foundation/BCFString.h"

#include <cstdint>

namespace vexil {
// Marker default of the five trailing numbers of the document functions: "not given".
inline constexpr double kParamNotGiven = 8543960.0;
} // namespace vexil

// Replaces the content of `list` with the descriptions of function `id`, in
// argument order; leaves it empty for a function without parameters and for any
// id outside 1..117.
void BuildKeywordParams(CVoskKeywordParamList& list, int32_t id);

// Appends the upper-case long forms and the upper-case aliases of the keywords of
// choice set `kind` (5..17), in set order, so position p - 1 of either list is
// choice p; appends nothing for any other kind or before BuildKeywordTable.
void GetKeywordChoiceNames(int32_t kind, BVector<BCFString>& longList, BVector<BCFString>& aliasList);
