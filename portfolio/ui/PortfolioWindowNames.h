#pragma once
// Names the portfolio window's files share: the string table its texts are looked up
// in, and the property id of the list's first column.

#include "foundation/MacTypes.h"

#include <cstdint>

namespace vexil {

inline constexpr const char* kPortfoliosTable = "Portfolios";
inline constexpr uint32_t kPortfolioFirstColumn = FourCharCode("COLA");

} // namespace vexil
