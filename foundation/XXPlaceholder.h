#pragma once
// Message texts carry "xx" where a name or number goes; one function fills it so
// every message fills it alike.

#include "foundation/BCFStringMut.h"

// Replaces the first "xx" in text with replacement; a text without one stays as it
// is. Answers text.
BCFStringMut& SetXXPlaceholder(BCFStringMut& text, const BCFString& replacement);
