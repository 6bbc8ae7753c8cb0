#pragma once
// Orders the portfolio window's rows by one column: blank cells last in both
// directions, model rows before the totals row, the totals row before the
// averages row. The window sorts by several keys with one stable sort per key.

#include "portfolio/ui/CPortfolioWindowRowRec.h"

#include <cstdint>

class CPortfolioWindowRowRecSorter
{
public:
    // sortType 2 integers, 3 values, anything else texts ignoring case.
    CPortfolioWindowRowRecSorter(int32_t column, int16_t sortType, bool descending)
        : column(column), sortType(sortType), descending(descending)
    {
    }

    bool operator()(const CPortfolioWindowRowRec& a, const CPortfolioWindowRowRec& b) const;

    int32_t column = 0;
    int16_t sortType = 0;
    uint8_t descending = 0;
};
