/*
 * Computes the trade cells of a row from its trade record and, for positions still open, from
 * quotes the caller has read. Cost Basis, Sales Value, Days Owned and the profit cells pass the
 * trade through Selected first, so a missing record and one the column's selection leaves out both
 * end as an empty cell; Trade Data skips that filter. ComputeProfitCell pairs an entry point with
 * an exit point and derives P&L or ROI from the two. Nothing is kept between calls: each result
 * goes into the cell passed in.
 */
#include "portfolio/PortfolioTradeCalculations.h"

#include <cmath>

namespace vexil {
namespace {

// With this period choice the profit runs from the purchase itself, so ComputeProfitCell ignores
// the period's start line.
constexpr int32_t kSinceSpecifiedPurchase = 13;

// A divisor whose nearest whole scaled unit is 0 would give the huge
// divide-by-zero value, which must never reach a cell or a total.
bool IsZero(BPrice p)
{
    return p.Nearest() == 0;
}

void SetTradeCellEmpty(CPortfolioCellDataRec& cell)
{
    cell.empty = 1;
}

const CPortfolioTradeDataRec* Selected(const CPortfolioTradeDataRec* trade, int32_t selection)
{
    return trade && IsTradeSelected(*trade, selection) ? trade : nullptr;
}

} // namespace

bool IsTradeSelected(const CPortfolioTradeDataRec& trade, int32_t selection)
{
    // A record without a purchase date counts as open even when it has a sales date.
    const bool open = trade.purchaseDate.IsNull() || trade.salesDate.IsNull();
    if (selection == 1)
        return true;
    // A selection other than 1, 3 or 4 matches no trade.
    return (selection == 3 && open) || (selection == 4 && !open);
}

void ComputeTradeDataCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column,
                          CPortfolioCellDataRec& cell)
{
    if (!trade) {
        SetTradeCellEmpty(cell);
        return;
    }
    const int32_t field = column.ints[0];
    switch (field) {
    case 1: cell.value = trade->shares; break;
    case 2: cell.value = trade->multiplier; break;
    case 3: cell.text = trade->comment; break;
    case 5: cell.intValue = int32_t(trade->purchaseDate.GetSeconds()); break;
    case 6: cell.value = trade->purchasePrice; break;
    case 7: cell.value = trade->purchaseCommission; break;
    case 8: cell.value = trade->purchaseFees; break;
    case 10: cell.intValue = int32_t(trade->salesDate.GetSeconds()); break;
    case 11: cell.value = trade->salesPrice; break;
    case 12: cell.value = trade->salesCommission; break;
    case 13: cell.value = trade->salesFees; break;
    case 15:
        cell.value = trade->purchaseCommission + trade->purchaseFees + trade->salesCommission + trade->salesFees;
        break;
    case 17: case 18: case 19: case 20: case 21: case 22:
        // Fields 17 to 22 map to customValues 0 to 5, so field 19 reads index 2.
        cell.value = trade->customValues[size_t(field - 17)];
        break;
    case 24:
    case 25: cell.text = trade->customTexts[size_t(field - 24)]; break;
    // An unlisted field leaves the cell as it was; it is not marked empty.
    default: break;
    }
}

void ComputeCostBasisCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column,
                          CPortfolioCellDataRec& cell)
{
    const CPortfolioTradeDataRec* t = Selected(trade, column.ints[0]);
    if (!t) {
        SetTradeCellEmpty(cell);
        return;
    }
    const bool fees = column.flags[0] != 0;
    BPrice basis = t->purchasePrice;
    // 100 shares at 10 with multiplier 1 and 6 in costs give a total of 1006; with ints[1] at 2
    // the result is per unit, 10.06.
    if (column.ints[1] != 2) {
        basis = basis * (t->shares * t->multiplier);
        if (fees)
            basis += t->purchaseCommission + t->purchaseFees;
    } else if (fees) {
        // Only the per-unit costs divide, so a record with zero shares can still show its plain
        // price when costs are left out.
        if (IsZero(t->shares) || IsZero(t->multiplier)) {
            SetTradeCellEmpty(cell);
            return;
        }
        basis += ((t->purchaseCommission + t->purchaseFees) / t->shares) / t->multiplier;
    }
    cell.value = basis;
}

void ComputeSalesValueCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column,
                           const PortfolioTradeQuotes& quotes, CPortfolioCellDataRec& cell)
{
    const CPortfolioTradeDataRec* t = Selected(trade, column.ints[0]);
    if (!t) {
        SetTradeCellEmpty(cell);
        return;
    }
    BPrice price = t->salesPrice;
    // A quote is needed only when neither a sales date nor a sales price was entered. Any other
    // trade gets its value even if the quote file could not be read.
    if (t->salesDate.IsNull() && IsZero(t->salesPrice)) {
        if (quotes.status != 0) {
            cell.status = quotes.status;
            return;
        }
        if (!quotes.last) {
            SetTradeCellEmpty(cell);
            return;
        }
        price = quotes.last->close;
    }
    const bool fees = column.flags[0] != 0;
    BPrice value = price;
    if (column.ints[1] != 2) {
        value = price * (t->shares * t->multiplier);
        if (fees)
            value -= t->salesCommission + t->salesFees;
    } else if (fees) {
        if (IsZero(t->shares) || IsZero(t->multiplier)) {
            SetTradeCellEmpty(cell);
            return;
        }
        value -= ((t->salesCommission + t->salesFees) / t->shares) / t->multiplier;
    }
    cell.value = value;
}

void ComputeDaysOwnedCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column, BDate today,
                          const std::function<bool(BDate)>& isHoliday, CPortfolioCellDataRec& cell)
{
    const CPortfolioTradeDataRec* t = Selected(trade, column.ints[0]);
    if (!t || t->purchaseDate.IsNull()) {
        SetTradeCellEmpty(cell);
        return;
    }
    const BDate end = t->salesDate.IsNull() ? today : t->salesDate;
    // An end before the purchase, such as a purchase dated in the future, counts as 0 days; this
    // also keeps the subtraction below from going under zero.
    if (end.GetSeconds() < t->purchaseDate.GetSeconds()) {
        cell.intValue = 0;
        return;
    }
    if (column.flags[0] == 0) {
        // Both end days count: a trade bought and sold on the same day gives 1, and Friday to
        // Monday gives 4.
        cell.intValue = int32_t((end.GetSeconds() - t->purchaseDate.GetSeconds()) / BDate::kSecondsPerDay) + 1;
        return;
    }
    int32_t count = 0;
    for (uint32_t s = t->purchaseDate.GetSeconds(); s <= end.GetSeconds(); s += BDate::kSecondsPerDay) {
        const BDate day(s);
        const int16_t weekday = day.GetDayOfWeek();
        // Days 1 and 7 are the weekend, so Friday to Monday counts 2 unless one of them is a
        // holiday. isHoliday is tested first because calling an empty std::function throws.
        if (weekday != 1 && weekday != 7 && !(isHoliday && isHoliday(day)))
            ++count;
    }
    cell.intValue = count;
}

void ComputeProfitCell(const CPortfolioTradeDataRec* trade, const CPortfolioColRec& column,
                       const PortfolioTradeQuotes& quotes, CPortfolioCellDataRec& cell)
{
    const CPortfolioTradeDataRec* t = Selected(trade, column.ints[0]);
    if (!t || IsZero(t->shares) || IsZero(t->multiplier)) {
        SetTradeCellEmpty(cell);
        return;
    }
    PortfolioQuotePoint entry{t->purchaseDate, t->purchasePrice};
    PortfolioQuotePoint exit{t->salesDate, t->salesPrice};
    bool hadLines = false;
    if (quotes.status != 0) {
        // The status is recorded but the work goes on: a closed trade can still get its value from
        // its own dates and prices.
        cell.status = quotes.status;
    } else {
        hadLines = quotes.last.has_value();
        // The period's start line replaces the purchase only when it is dated later, so no profit
        // is counted from before the trade was owned.
        if (column.ints[1] != kSinceSpecifiedPurchase && quotes.periodStart
            && quotes.periodStart->date.GetSeconds() > entry.date.GetSeconds())
            entry = *quotes.periodStart;
    }
    if (IsZero(entry.close)) {
        SetTradeCellEmpty(cell);
        return;
    }
    // The last quote stands in only when both sales date and price are missing. A sales price
    // without a date leaves the exit undated, and the cell is emptied below.
    if (exit.date.IsNull() && IsZero(exit.close) && hadLines)
        exit = *quotes.last;
    if (exit.date.IsNull() || entry.date.IsNull() || entry.date.GetSeconds() > exit.date.GetSeconds()) {
        SetTradeCellEmpty(cell);
        return;
    }
    const BPrice quantity = t->shares * t->multiplier;
    BPrice cost = entry.close * quantity;
    BPrice proceeds = exit.close * quantity;
    if (column.flags[0] != 0) {
        cost += t->purchaseCommission + t->purchaseFees;
        proceeds -= t->salesCommission + t->salesFees;
    }
    BPrice result = proceeds - cost;
    if (column.kind == kPortfolioKindPnL) {
        if (column.ints[2] == 2) {
            // Two non-zero factors can still have a product that rounds to 0, so the check at the
            // top does not cover this divisor.
            if (IsZero(quantity)) {
                SetTradeCellEmpty(cell);
                return;
            }
            result = result / quantity;
        }
        cell.value = result;
        return;
    }
    // The absolute value lets a negative cost keep the sign of the profit. A cost of 1000 and
    // proceeds of 1200 give 200 / 1000 = 0.2.
    const double costUnits = std::fabs(cost.GetScaled() / BPrice::kScale);
    if (costUnits == 0.0) {
        SetTradeCellEmpty(cell);
        return;
    }
    result = result / costUnits;
    if (column.flags[1] != 0) {
        // Both end days count, which also keeps a same-day trade from dividing by 0. Dates 72 days
        // apart make 73 days and turn 0.2 into 0.2 * 365 / 73 = 1.0 a year.
        const double days = double((exit.date.GetSeconds() - entry.date.GetSeconds()) / BDate::kSecondsPerDay) + 1;
        result = result * (365.0 / days);
    }
    cell.value = result;
}

} // namespace vexil
