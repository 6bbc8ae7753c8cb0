/*
 * Builds window rows, refills their shared cells in place and compares rows by id alone, whatever
 * their cells hold.
 */
#include "portfolio/ui/CPortfolioWindowRowRec.h"

#include "foundation/Clock.h"
#include "quotes/CTickerID.h"

#include <algorithm>

CPortfolioWindowRowRec::CPortfolioWindowRowRec() : cells(std::make_shared<CPortfolioCells>()) {}

CPortfolioWindowRowRec::CPortfolioWindowRowRec(int32_t rowId, int32_t cellCount)
    : rowId(rowId), cells(std::make_shared<CPortfolioCells>())
{
    ResizeCells(*cells, cellCount);
}

CPortfolioWindowRowRec::CPortfolioWindowRowRec(const CTickerID& ticker, int32_t rowId, int32_t cellCount)
    : cells(std::make_shared<CPortfolioCells>())
{
    ResetCells(ticker, rowId, cellCount);
}

void CPortfolioWindowRowRec::ResetCells(const CTickerID& ticker, int32_t id, int32_t cellCount)
{
    // The sheet shows an engine answer only when its stamp is later than this one, so results
    // computed for the row's former content are dropped.
    stamp = vexil::GetClock().Microseconds();
    rowId = id;
    // Clearing first makes the resize build each cell anew; resizing alone would keep the old
    // contents.
    cells->clear();
    ResizeCells(*cells, cellCount);
    if (!cells->empty()) {
        CPortfolioCellDataRec& first = (*cells)[0];
        SetPortfolioCellText(first, ticker.GetTicker());
        first.computed = 1;
    }
}

void CPortfolioWindowRowRec::ResizeCells(CPortfolioCells& cells, int32_t n)
{
    // A negative count becomes 0; cast directly to size_t it would ask for a huge vector.
    cells.resize(size_t(std::max(n, 0)));
}

bool operator==(const CPortfolioWindowRowRec& a, const CPortfolioWindowRowRec& b)
{
    return a.rowId == b.rowId;
}

bool operator<(const CPortfolioWindowRowRec& a, const CPortfolioWindowRowRec& b)
{
    return a.rowId < b.rowId;
}
