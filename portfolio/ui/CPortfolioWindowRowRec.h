#pragma once
// One row of the portfolio window's list: a model row (its slot index as id)
// or one of the two summary rows, with one cell per column slot. Copies share
// the cell vector, so sorting the window's rows moves no cells.

#include "containers/BVector.h"
#include "portfolio/CPortfolioCellDataRec.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTickerID;

namespace vexil {
inline constexpr int32_t kPortfolioTotalsRowId = 1234567891;
inline constexpr int32_t kPortfolioAveragesRowId = 1234567892;
// Ids at or below this one are model rows.
inline constexpr int32_t kPortfolioLastRealRowId = 1234567889;
inline bool IsRealPortfolioRow(int32_t id) { return id <= kPortfolioLastRealRowId; }
} // namespace vexil

using CPortfolioCells = std::vector<CPortfolioCellDataRec>;

class CPortfolioWindowRowRec
{
public:
    CPortfolioWindowRowRec();
    // A summary row: stamp 0 and cellCount empty cells.
    CPortfolioWindowRowRec(int32_t rowId, int32_t cellCount);
    // A model row showing its ticker until the engine has computed it.
    CPortfolioWindowRowRec(const CTickerID& ticker, int32_t rowId, int32_t cellCount);

    // Stamp := now, id := rowId, cellCount empty cells, cell 0 the ticker's text.
    void ResetCells(const CTickerID& ticker, int32_t rowId, int32_t cellCount);
    // Empty cells until the vector holds n; extra cells go.
    static void ResizeCells(CPortfolioCells& cells, int32_t n);

    uint64_t stamp = 0;
    int32_t rowId = 0;
    std::shared_ptr<CPortfolioCells> cells;
};

// Rows are found and compared by id.
bool operator==(const CPortfolioWindowRowRec& a, const CPortfolioWindowRowRec& b);
bool operator<(const CPortfolioWindowRowRec& a, const CPortfolioWindowRowRec& b);
