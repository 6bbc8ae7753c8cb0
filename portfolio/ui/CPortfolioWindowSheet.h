#pragma once
// What the portfolio window shows, without the window: its rows in display
// order (model rows, then the totals and averages rows), the column stamps
// that let stale engine results be dropped, the summary cells, the
// recalculation status with its delay, the quote events of the shown tickers
// and the multi-key row sort. The window drives it from its 0.2 s timer and
// redraws what it reports. Main thread only; the engine is reached through its
// own queue and the model's lock.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/BCFString.h"
#include "portfolio/CPortfolioCellDataRec.h"
#include "portfolio/ui/CPortfolioWindowRowRec.h"
#include "quotes/CTickerID.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CPortfolioCellEngine;
class CPortfolioDocRec;

namespace vexil {
inline constexpr int32_t kPortfolioStatusIdle = 0;
inline constexpr int32_t kPortfolioStatusRecalculating = 10;
inline constexpr int32_t kPortfolioStatusFromEngine = -1;
inline constexpr int32_t kPortfolioStatusUnknown = -9999;
// A recalculation shorter than this shows no busy state.
inline constexpr uint64_t kPortfolioBusyDelayMicroseconds = 750000;
} // namespace vexil

// The status line as it should now read.
struct PortfolioStatusDisplay
{
    BCFString text;
    bool busy = false;    // arrows shown and turning
};

// What one timer tick changed.
struct PortfolioDrainResult
{
    int32_t responses = 0;
    bool quoteEvents = false;
    bool summariesChanged = false;
    bool sorted = false;
    // Nothing to redraw: no responses, no events, no summary change, no sort.
    bool Quiet() const { return responses == 0 && !quoteEvents && !summariesChanged && !sorted; }
};

class CPortfolioWindowSheet
{
public:
    CPortfolioWindowSheet(CPortfolioDocRec& document, CPortfolioCellEngine& engine);

    // The quote-database subscriber whose events ApplyQuoteChanges takes (0: none).
    void SetSubscriber(int32_t id) { mSubscriberId = id; }
    int32_t GetSubscriber() const { return mSubscriberId; }

    // ---- Rows
    // The model rows of indexes become window rows (after the real rows), marked
    // dirty for every shown column and subscribed to quote changes.
    void AddRows(const std::vector<int32_t>& indexes);
    // The window rows of indexes go (the model is the caller's).
    void RemoveRows(const std::vector<int32_t>& indexes);
    // Totals and averages rows as the model's header asks, after the real rows.
    void RebuildSummaryRows();
    int32_t CountRealRows() const { return GetRowCount() - mSummaryRows; }
    int32_t CountSummaryRows() const { return mSummaryRows; }
    int32_t GetRowCount() const { return rowRecs.GetCount(); }
    // Display position of the row with that id; -1 when not shown.
    int32_t FindRow(int32_t rowId) const;
    // Re-reads the ticker of every shown model row into the ticker index.
    void RebuildTickerIndex();

    // ---- Columns
    // Slot joins the shown columns; its stamp becomes now, so results computed
    // before are dropped; every row gets a cell for it.
    void ShowColumn(int32_t slot);
    void HideColumn(int32_t slot);
    uint64_t GetShownColumns() const { return shownColumns; }
    // Clears the row's cells of the columns and queues the row for them.
    void RecomputeRow(int32_t rowId, uint64_t columns);
    // Clears the cells of the columns in every row, forgets their summaries and
    // queues every model row for them.
    void RecomputeColumns(uint64_t columns);

    // ---- Timer work
    // One tick: responses, quote events, summaries and sort. The caller redraws
    // when the result is not Quiet.
    PortfolioDrainResult DrainCellEngineResponses();
    bool ApplyQuoteChanges();
    void ResetSummaryCells(uint64_t columns);
    // True when the given mask was not empty.
    bool ComputeSummaryCells(uint64_t columns, bool final);
    // A stable sort per key, last key first; put off while the first key's
    // column still has computations pending, and then done by the first tick
    // after they end. True when the rows were sorted.
    bool SortRows();
    // The status line when it changes; none when nothing visible changes. The
    // last change is also kept for TakeStatusDisplay.
    std::optional<PortfolioStatusDisplay> ShowRecalcStatus(int32_t status);
    // The last status line change not yet taken.
    std::optional<PortfolioStatusDisplay> TakeStatusDisplay() { return std::exchange(mPendingDisplay, std::nullopt); }
    int32_t GetStatus() const { return mStatus; }

    // ---- Text
    // The cell as shown at display position (from 0) and column slot.
    PortfolioCellText GetCellText(int32_t position, int32_t slot) const;
    // True when the summary row at position is drawn blank (fewer than 2 real rows).
    bool IsBlankSummaryRow(int32_t position) const;

    BVector<CPortfolioWindowRowRec> rowRecs{1};
    BBrowserSortKeys sortKeys{3};
    uint64_t shownColumns = 0;
    std::array<uint64_t, 64> columnStamps;
    std::array<CPortfolioCellDataRec, 64> totalsCells{};
    std::array<CPortfolioCellDataRec, 64> averagesCells{};
    uint8_t summariesDirty = 0;
    // Ids of the rows whose cells changed since the caller last looked.
    std::vector<int32_t> touchedRows;

private:
    using TickerKey = std::pair<int16_t, std::string>;
    static TickerKey KeyOf(const CTickerID& ticker);
    void IndexRow(int32_t rowId);
    std::vector<int32_t> RowsOfTicker(const CTickerID& ticker) const;
    // Position by id for the batch under way.
    void BuildPositionIndex();
    int32_t PositionOf(int32_t rowId) const;
    void ClearCells(CPortfolioWindowRowRec& row, uint64_t columns);
    void ApplyQuoteEvent(int32_t code, const CTickerID& ticker, const CTickerID& newTicker);
    uint64_t ShownColumnsOfKind(int32_t kind) const;

    CPortfolioDocRec& mDoc;
    CPortfolioCellEngine& mEngine;
    int32_t mSubscriberId = 0;
    int32_t mSummaryRows = 0;
    int32_t mStatus = vexil::kPortfolioStatusUnknown;
    uint64_t mIdleSince = 0;
    // A sort put off for pending computations. The tick that takes a column's
    // last answer can come before the engine counts that answer done, and the
    // ticks after it bring nothing, so the sort is not left to them.
    bool mSortWaiting = false;
    std::map<TickerKey, std::vector<int32_t>> mTickerRows;
    std::vector<int32_t> mPositions;    // by row id; -1 when not shown
    std::optional<PortfolioStatusDisplay> mPendingDisplay;
};
