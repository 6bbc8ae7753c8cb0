/*
 * Compares two window rows by their cells in one column, but by row id alone as soon as a summary
 * row is involved.
 */
#include "portfolio/ui/CPortfolioWindowRowRecSorter.h"

namespace {

// A slot the row does not hold reads as a blank cell, so short rows sort last.
const CPortfolioCellDataRec& CellOf(const CPortfolioWindowRowRec& row, int32_t column)
{
    static const CPortfolioCellDataRec kBlank = [] {
        CPortfolioCellDataRec cell;
        cell.empty = 1;
        return cell;
    }();
    return column >= 0 && column < int32_t(row.cells->size()) ? (*row.cells)[size_t(column)] : kBlank;
}

} // namespace

bool CPortfolioWindowRowRecSorter::operator()(const CPortfolioWindowRowRec& a, const CPortfolioWindowRowRec& b) const
{
    // Summary rows stay at the bottom, totals first, whatever the direction.
    if (!vexil::IsRealPortfolioRow(b.rowId) || a.rowId > vexil::kPortfolioLastRealRowId)
        return a.rowId < b.rowId;
    const CPortfolioCellDataRec& x = CellOf(a, column);
    const CPortfolioCellDataRec& y = CellOf(b, column);
    if (x.empty)
        return false;
    if (y.empty)
        return true;
    // Swapping the operands instead of negating the result keeps equal cells unordered, as a
    // stable sort requires. Blanks are settled before the swap, so direction cannot move them.
    const CPortfolioCellDataRec& first = descending ? y : x;
    const CPortfolioCellDataRec& second = descending ? x : y;
    switch (sortType) {
    case 2: return first.intValue < second.intValue;
    case 3: return first.value < second.value;
    default: return first.sortKey < second.sortKey;
    }
}
