#pragma once
// Dates that bound what a user can enter, for default ranges.

#include "foundation/BDate.h"

namespace vexil {
// 2039-12-31 at midnight: the last date a user can type (the date parser's last
// year), so a default end date survives display and re-entry.
inline constexpr BDate kLastTypableDate{4291747200u};
} // namespace vexil
