#pragma once
// Typed-character filters, editing-key classes, integer parsing and small
// edits of length-prefixed 8-bit strings.

#include "foundation/MacTypes.h"

class BCFString;
class LStr255;

namespace vexil {
// What a character filter answers for a refused character.
constexpr UniChar kFilterReject = 0xD687;
} // namespace vexil

// Character filters: the character itself when accepted, else vexil::kFilterReject.
UniChar FilterAnyChar(UniChar c);
// '0'..'9'.
UniChar FilterDigits(UniChar c);
// Digits and '-'.
UniChar FilterSignedDigits(UniChar c);
// Everything but ':'.
UniChar FilterNoColon(UniChar c);
// Digits, '/' and '-'.
UniChar FilterDateChars(UniChar c);
// Digits, space, apostrophe, ',', '-' and '.'.
UniChar FilterNumberChars(UniChar c);
// Digits, space, apostrophe, ',' and '.'.
UniChar FilterUnsignedNumberChars(UniChar c);

// Key classes over keyboard character codes.
// '0'..'9'.
bool IsDigitChar(uint16_t c);
// Home, end, backspace, tab, page up/down, escape, the four arrows and delete.
bool IsEditingKey(uint16_t c);
// IsEditingKey, enter (3) and return (13).
bool IsEditingOrEnterKey(uint16_t c);
// Backspace (8), escape (27) and delete (127).
bool IsEscapeOrDelete(uint16_t c);
// Enter (3), tab (9), return (13) and escape (27).
bool IsDialogKey(uint16_t c);

// The unit's simple upper case, without a locale; a unit whose upper case is not
// one unit of its own ('ß', 'ﬁ') is answered unchanged.
UniChar UppercaseUniChar(UniChar c);

// The text as a length-prefixed Mac Roman string; empty when it does not fit in
// 255 bytes or holds a unit without a Mac Roman byte.
LStr255 CFStringToLStr255(const BCFString& text);
// Copies source into a buffer of size bytes, cut to size - 1 characters; an
// empty or nullptr source gives the empty string; nothing when size <= 0.
void CopyStr255To(ConstStr255Param source, StringPtr destination, int32_t size);
// The first n bytes (the whole string when shorter; empty when n <= 0).
LStr255 LeftStr255(ConstStr255Param s, int32_t n);
// At most count bytes from the 1-based start; empty when the string is shorter than start.
LStr255 MidStr255(ConstStr255Param s, int32_t start, int32_t count);

// Blanks removed, then the decimal value of an optional leading '-' and digits;
// 0 for an empty text or any other character; saturates at the int32 limits.
int32_t ParseInteger(const uint8_t* bytes, int32_t length);

// Length-prefixed strings compared in the system's text order.
bool Str255Equal(ConstStr255Param a, ConstStr255Param b);
bool Str255Differ(ConstStr255Param a, ConstStr255Param b);
bool Str255Less(ConstStr255Param a, ConstStr255Param b);
