#pragma once
// The navigator row that typed text picks. Rows in ticker order (a security
// type's tickers) take the first name not less than the text, else the last row;
// other lists take the name equal to the text, else the first name beginning
// with it. Letter case is ignored throughout.

#include "foundation/BCFString.h"

#include <cstdint>
#include <vector>

namespace vexil {

// The row (from 1) for typed among names; 0 when none matches or either is empty.
int32_t FindTypeSelectRow(const std::vector<BCFString>& names, const BCFString& typed, bool rowsInTickerOrder);

} // namespace vexil
