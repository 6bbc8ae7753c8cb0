#pragma once
// Line pool limits for tests: small enough for vectors of a few thousand lines.

#include "quotes/LineRecycler.h"

#include <cstddef>

namespace vexil::test {

inline LineRecycler::Limits SmallRecyclerLimits(size_t maxLines)
{
    LineRecycler::Limits limits;
    limits.minBytes = 1000 * sizeof(CQuoteLineRec);
    limits.maxBytes = maxLines * sizeof(CQuoteLineRec);
    return limits;
}

} // namespace vexil::test
