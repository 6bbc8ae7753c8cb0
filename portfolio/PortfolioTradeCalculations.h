#pragma once
// The cells of the trade kinds (Trade Data, Cost Basis, Sales Value, Days
// Owned, P&L, ROI) from a row's trade record and, where a current price is
// needed, the quote lines the caller read. A zero divisor gives an empty cell.

#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "portfolio/CPortfolioCellDataRec.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioTradeDataRec.h"

#include <functional>
#include <optional>

namespace vexil {

// A date and its Close from the quote file.
struct PortfolioQuotePoint
{
    BDate date;
    BPrice close;
};

// What the quote file gives a trade cell: the row's status (0 when the file
// was read), its last line and the line the period starts at.
struct PortfolioTradeQuotes
{
    int32_t status = 0;
    std::optional<PortfolioQuotePoint> last;
    std::optional<PortfolioQuotePoint> periodStart;
};

// Open trades (a purchase or sales date missing) for selections 1 and 3,
// closed ones for 1 and 4.
bool IsTradeSelected(const CPortfolioTradeDataRec& trade, int32_t selection);

// Each fills cell (computed is set by the caller); trade is null for a row
// without trade data.
void ComputeTradeDataCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column,
                          CPortfolioCellDataRec& cell);
void ComputeCostBasisCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column,
                          CPortfolioCellDataRec& cell);
void ComputeSalesValueCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column,
                           const PortfolioTradeQuotes& quotes, CPortfolioCellDataRec& cell);
// today is 00:00 of the current day; isHoliday null counts weekends only.
void ComputeDaysOwnedCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column, BDate today,
                          const std::function<bool(BDate)>& isHoliday, CPortfolioCellDataRec& cell);
// P&L (220) and ROI (221).
void ComputeProfitCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column,
                       const PortfolioTradeQuotes& quotes, CPortfolioCellDataRec& cell);

} // namespace vexil
