#pragma once
// One computed cell of a portfolio and the text the sheet shows for it.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioHeaderRec.h"

#include <cstdint>
#include <string>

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
    // text case-folded for sorting; the window makes it once, when the cell reaches
    // it (SetPortfolioCellText), so a sort never folds. The engine leaves it empty.
    std::u16string sortKey;
};

// Sets the text of a cell the window shows, with its sort key.
void SetPortfolioCellText(CPortfolioCellDataRec& cell, const BCFString& text);

struct PortfolioCellText
{
    BCFString text;
    bool red = false;
};

// "???" for an unknown ticker, "!!!" for another status, "   -   " while not
// computed, "" when empty, else the value by the column's display format.
PortfolioCellText FormatPortfolioCell(const CPortfolioCellDataRec& cell, const CPortfolioColRec& column,
                                      const CPortfolioHeaderRec& formats);
