#pragma once
// Dates that bound what a user can enter, for default ranges.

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
} // namespace vexil
