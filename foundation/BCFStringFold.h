#pragma once
// Case-folded sort keys: fold each text once when many comparisons follow.

#include "foundation/BCFString.h"

#include <string>

// The text case-folded unit by unit, as BCFString::Compare folds it: two keys
// compared as plain UTF-16 order as Compare(other, false, false) orders their texts.
std::u16string FoldedKey(const BCFString& string);
