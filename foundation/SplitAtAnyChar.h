#pragma once
// Splitting one length-prefixed string at any of several separator characters.

#include "containers/BVector.h"
#include "foundation/LStr255.h"
#include "foundation/MacTypes.h"

#include <cstdint>

// Empties pieces, then inserts (through pieces.Insert, in order) every maximal
// run of text's characters that holds none of the separatorCount characters of
// separators. Runs of separators give no empty pieces; a count <= 0 or an empty
// text leaves pieces empty.
void SplitAtAnyChar(ConstStr255Param text, int8_t separatorCount, const char* separators, BVector<LStr255>& pieces);
