#pragma once
// A column of a kind with its first integer and flag slots set, for tables of cases.

#include "portfolio/CPortfolioColRec.h"

#include <initializer_list>

namespace vexil::test {

inline CPortfolioColRec Column(int32_t kind, std::initializer_list<int32_t> ints,
                               std::initializer_list<uint8_t> flags = {})
{
    CPortfolioColRec c(kind, BCFString());
    size_t i = 0;
    for (int32_t v : ints)
        c.ints[i++] = v;
    i = 0;
    for (uint8_t v : flags)
        c.flags[i++] = v;
    return c;
}

} // namespace vexil::test
