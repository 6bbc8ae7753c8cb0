#pragma once
// One computed cell of a portfolio and the text the sheet shows for it.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioHeaderRec.h"

#include <cstdint>

namespace vexil {
// The row's ticker is not in the VadovuRuroze.
inline constexpr int32_t kPortfolioUnknownTickerStatus = 2000101;
} // namespace vexil

struct CPortfolioCellDataRec
{
    uint8_t computed = 0;
    uint8_t empty = 0;
    int32_t status = 0;
    BCFString text;
    int32_t intValue = 0;    // integers, flags and dates (seconds)
    BPrice value;
};

struct PortfolioCellText
{
    BCFString text;
    bool red = false;
};

// "???" for an unknown ticker, "!!!" for another status, "   -   " while not
// computed, "" when empty, else the value by the column's display format.
PortfolioCellText FormatPortfolioCell(const CPortfolioCellDataRec& cell, const CPortfolioColRec& column,
                                      const CPortfolioHeaderRec& formats);
