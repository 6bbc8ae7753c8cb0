#pragma once
// Dates that bound what a user can enter, for default ranges.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"

#include <string_view>

namespace vexil {
// 2039-12-31 at midnight: the last date a user can type (the date parser's last
// year), so a default end date survives display and re-entry.
inline constexpr BDate kLastTypableDate{4291747200u};

// BDate::ParseBytes for dates that come from files rather than from a person typing:
// a date past kLastTypableDate is not moved onto it but gives the null date, with
// pastLast set (false for every other text).
BDate ParseDateBytesWithoutCap(std::string_view text, bool international, bool yearFirst, bool& pastLast);

// ParseDateBytesWithoutCap for the plain shapes of data files ("M/D/YYYY" with
// one- or two-digit month and day fields, and eight digits), without its general
// search: true with date and pastLast as it gives them (for either yearFirst), false
// for any other text, which it leaves to the general parser.
bool ParsePlainDateBytes(std::string_view text, bool international, BDate& date, bool& pastLast);

// BDate::SetFromString for a date a person typed, without moving a date past
// kLastTypableDate onto it: such a date gives the null date with pastLast set, so a
// field can refuse it rather than keep a date nobody typed.
BDate ParseTypedDate(const BCFString& text, bool& pastLast);
// ParseTypedDate for a form read while the user is still typing: a date past
// kLastTypableDate leaves before (whatever the form held), which its confirming
// check then refuses with the field's alert.
BDate ParseTypedDateOr(const BCFString& text, const BDate& before);
} // namespace vexil
