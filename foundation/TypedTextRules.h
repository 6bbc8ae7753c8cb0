#pragma once
// What typed text a record can keep: the characters of its 8-bit text, and names
// that are more than blanks.

#include "foundation/MacTypes.h"

class BCFString;

// A character the 8-bit (Mac Roman) text of a record can hold, else
// vexil::kFilterReject; a half of a surrogate pair never can.
UniChar FilterMacRomanChar(UniChar c);
// The character's upper case when a ticker's 8-bit text can hold it, else
// vexil::kFilterReject: the rule that makes the import refuse such a ticker.
UniChar FilterTickerChar(UniChar c);

// Empty or blanks only (spaces, tabs, no-break and ideographic spaces): what a
// name may not be, since it would list as no name.
bool IsBlankText(const BCFString& text);
