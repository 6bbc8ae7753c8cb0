/*
 * Turns engine answers and quote events into displayable rows. Adding rows, showing a column or
 * recomputing clears cells and marks them dirty in the engine; the periodic drain later copies the
 * answers back, applies quote events, refreshes summaries and status, and sorts. Stamps on rows
 * and columns decide whether an answer is still wanted. Model rows must stay ahead of the summary
 * rows, because the count of real rows is the total minus mSummaryRows. Positions change with each
 * sort, insertion or removal, so the position index serves one batch only.
 */
#include "portfolio/ui/CPortfolioWindowSheet.h"

#include "foundation/BCFStringMut.h"
#include "foundation/Clock.h"
#include "foundation/CommonStrings.h"
#include "foundation/StSemaphoreLock.h"
#include "portfolio/CPortfolioCellEngine.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "portfolio/ui/CPortfolioWindowRowRecSorter.h"
#include "portfolio/ui/PortfolioWindowNames.h"
#include "quotes/QuotesDBEvents.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>

namespace {

using vexil::kPortfoliosTable;
constexpr uint32_t kFirstColumnProperty = FourCharCode("COLA");

uint64_t Now()
{
    return vexil::GetClock().Microseconds();
}

// Zeroes the numbers so that a cell awaiting its answer adds nothing to a sum. The text and sort
// key are left as they were.
void ClearCell(CPortfolioCellDataRec& cell)
{
    cell.computed = 0;
    cell.empty = 0;
    cell.intValue = 0;
    cell.value = BPrice();
}

// Calls f with each slot of mask, ascending.
template <class F>
void ForEachSlot(uint64_t mask, F f)
{
    // Shifting the mask along with the slot ends the loop after the highest set bit: mask 5 calls
    // f with 0 and 2.
    for (int32_t slot = 0; mask != 0 && slot < 64; ++slot, mask >>= 1)
        if (mask & 1)
            f(slot);
}

} // namespace

CPortfolioWindowSheet::CPortfolioWindowSheet(CPortfolioDocRec& document, CPortfolioCellEngine& engine)
    : mDoc(document), mEngine(engine), mIdleSince(Now())
{
    // The largest possible stamp: no answer can be later, so a column accepts none until
    // ShowColumn gives it a real time.
    columnStamps.fill(~uint64_t(0));
}

// ---- Rows

void CPortfolioWindowSheet::AddRows(const std::vector<int32_t>& indexes)
{
    BVector<CTickerID> tickers(1);
    std::vector<int32_t> added;
    const int32_t cellCount = mDoc.GetColumnCount();
    // The first summary row's place, or the end when there is none, so new rows go in after the
    // last model row.
    auto at = rowRecs.items.begin() + CountRealRows();
    for (int32_t index : indexes) {
        const CPortfolioRowRec* row = mDoc.GetRow(index);
        // FindRow also sees the rows inserted by this loop, so an index listed twice is added
        // once.
        if (row == nullptr || !row->InUse() || FindRow(index) >= 0)
            continue;
        // Insertion may reallocate the vector, so the position is taken from the returned
        // iterator; adding 1 keeps the rows in the order of indexes.
        at = rowRecs.items.insert(at, CPortfolioWindowRowRec(row->ticker, index, cellCount)) + 1;
        IndexRow(index);
        tickers.push_back(row->ticker);
        added.push_back(index);
    }
    if (mSubscriberId != 0 && !tickers.empty())
        QuotesDBEvents::GetQuotesDBEvents().AddSubscriberTickers(mSubscriberId, tickers);
    if (!added.empty() && shownColumns != 0) {
        mEngine.MarkRowsDirty(added, shownColumns, true);
        ResetSummaryCells(shownColumns);
    }
}

void CPortfolioWindowSheet::RemoveRows(const std::vector<int32_t>& indexes)
{
    const std::unordered_set<int32_t> gone(indexes.begin(), indexes.end());
    // Summary rows are excluded whatever ids are passed in, as mSummaryRows is not adjusted here.
    std::erase_if(rowRecs.items, [&gone](const CPortfolioWindowRowRec& row) {
        return vexil::IsRealPortfolioRow(row.rowId) && gone.count(row.rowId) != 0;
    });
    RebuildTickerIndex();
    ResetSummaryCells(shownColumns);
}

// Drops the old summary rows and appends those wanted, recounting them so CountRealRows stays
// right. Their figures are held in totalsCells and averagesCells, not in the rows, and so survive
// this.
void CPortfolioWindowSheet::RebuildSummaryRows()
{
    std::erase_if(rowRecs.items,
                  [](const CPortfolioWindowRowRec& row) { return !vexil::IsRealPortfolioRow(row.rowId); });
    mSummaryRows = 0;
    const int32_t cellCount = mDoc.GetColumnCount();
    if (mDoc.header.showTotalsRow) {
        rowRecs.push_back(CPortfolioWindowRowRec(vexil::kPortfolioTotalsRowId, cellCount));
        ++mSummaryRows;
    }
    if (mDoc.header.showAveragesRow) {
        rowRecs.push_back(CPortfolioWindowRowRec(vexil::kPortfolioAveragesRowId, cellCount));
        ++mSummaryRows;
    }
}

int32_t CPortfolioWindowSheet::FindRow(int32_t rowId) const
{
    for (int32_t i = 0; i < rowRecs.GetCount(); ++i)
        if (rowRecs[i].rowId == rowId)
            return i;
    return -1;
}

CPortfolioWindowSheet::TickerKey CPortfolioWindowSheet::KeyOf(const CTickerID& ticker)
{
    // The model matches tickers ignoring case within one security type.
    std::string text = ticker.GetTicker().ToUTF8();
    // The unsigned char parameter matters: std::toupper is undefined for the negative values a
    // plain char may give for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return {ticker.GetSecType(), std::move(text)};
}

void CPortfolioWindowSheet::IndexRow(int32_t rowId)
{
    if (const CPortfolioRowRec* row = mDoc.GetRow(rowId); row != nullptr && row->InUse())
        mTickerRows[KeyOf(row->ticker)].push_back(rowId);
}

void CPortfolioWindowSheet::RebuildTickerIndex()
{
    mTickerRows.clear();
    for (const CPortfolioWindowRowRec& row : rowRecs)
        if (vexil::IsRealPortfolioRow(row.rowId))
            IndexRow(row.rowId);
}

// Returns a copy, so a caller can go on using the ids after erasing the index entry.
std::vector<int32_t> CPortfolioWindowSheet::RowsOfTicker(const CTickerID& ticker) const
{
    const auto found = mTickerRows.find(KeyOf(ticker));
    return found == mTickerRows.end() ? std::vector<int32_t>() : found->second;
}

void CPortfolioWindowSheet::BuildPositionIndex()
{
    // Ids missing from the window stay -1, and summary ids are too large to be entered. The index
    // must be rebuilt after rows move; both users build it before their batch and sort only
    // afterwards.
    mPositions.assign(size_t(std::max(mDoc.GetRowCount(), 0)) + 1, -1);
    for (int32_t i = 0; i < rowRecs.GetCount(); ++i) {
        const int32_t id = rowRecs[i].rowId;
        if (id >= 0 && size_t(id) < mPositions.size())
            mPositions[size_t(id)] = i;
    }
}

int32_t CPortfolioWindowSheet::PositionOf(int32_t rowId) const
{
    return rowId >= 0 && size_t(rowId) < mPositions.size() ? mPositions[size_t(rowId)] : -1;
}

// ---- Columns

void CPortfolioWindowSheet::ShowColumn(int32_t slot)
{
    const uint64_t bit = vexil::PortfolioColumnBit(slot);
    if (bit == 0)
        return;
    shownColumns |= bit;
    // Answers stamped up to this moment are refused for the slot, including those from an earlier
    // showing of the same slot.
    columnStamps[size_t(slot)] = Now();
    std::vector<int32_t> rows;
    // The slot may lie beyond the model's column count; taking the larger size keeps the cell
    // access below within the vector.
    const int32_t cellCount = std::max(mDoc.GetColumnCount(), slot + 1);
    for (CPortfolioWindowRowRec& row : rowRecs) {
        if (int32_t(row.cells->size()) < cellCount)
            CPortfolioWindowRowRec::ResizeCells(*row.cells, cellCount);
        ClearCell((*row.cells)[size_t(slot)]);
        if (vexil::IsRealPortfolioRow(row.rowId))
            rows.push_back(row.rowId);
    }
    totalsCells[size_t(slot)] = CPortfolioCellDataRec();
    averagesCells[size_t(slot)] = CPortfolioCellDataRec();
    summariesDirty = 1;
    if (!rows.empty())
        mEngine.MarkRowsDirty(rows, bit, true);
}

void CPortfolioWindowSheet::HideColumn(int32_t slot)
{
    // The cells and the stamp stay behind; ShowColumn clears and renews them if the slot returns.
    shownColumns &= ~vexil::PortfolioColumnBit(slot);
}

void CPortfolioWindowSheet::ClearCells(CPortfolioWindowRowRec& row, uint64_t columns)
{
    CPortfolioCells& cells = *row.cells;
    ForEachSlot(columns, [&cells](int32_t slot) {
        if (slot < int32_t(cells.size()))
            ClearCell(cells[size_t(slot)]);
    });
}

void CPortfolioWindowSheet::RecomputeColumns(uint64_t columns)
{
    if (columns == 0)
        return;
    std::vector<int32_t> rows;
    for (CPortfolioWindowRowRec& row : rowRecs) {
        ClearCells(row, columns);
        if (vexil::IsRealPortfolioRow(row.rowId))
            rows.push_back(row.rowId);
    }
    ResetSummaryCells(columns);
    if (!rows.empty())
        mEngine.MarkRowsDirty(rows, columns, true);
    ShowRecalcStatus(vexil::kPortfolioStatusRecalculating);
    // If the first sort key's column has work pending in the engine, this only sets mSortWaiting,
    // and a later drain does the sorting.
    SortRows();
}

void CPortfolioWindowSheet::RecomputeRow(int32_t rowId, uint64_t columns)
{
    const int32_t position = FindRow(rowId);
    if (position < 0 || columns == 0)
        return;
    ClearCells(rowRecs[position], columns);
    ResetSummaryCells(columns);
    // The cells are blank from here on, so the row counts as changed even before its answer
    // arrives.
    touchedRows.push_back(rowId);
    mEngine.MarkRowDirty(rowId, columns, true);
    ShowRecalcStatus(vexil::kPortfolioStatusRecalculating);
}

uint64_t CPortfolioWindowSheet::ShownColumnsOfKind(int32_t kind) const
{
    uint64_t mask = 0;
    ForEachSlot(shownColumns, [&](int32_t slot) {
        if (mDoc.GetColumnKind(slot) == kind)
            mask |= vexil::PortfolioColumnBit(slot);
    });
    return mask;
}

// ---- Timer work

PortfolioDrainResult CPortfolioWindowSheet::DrainCellEngineResponses()
{
    // Empties the engine's queue first, so one position index serves the whole batch.
    PortfolioDrainResult result;
    std::vector<std::unique_ptr<CPortfolioEngineResponseRec>> responses;
    while (std::unique_ptr<CPortfolioEngineResponseRec> response = mEngine.TakeResponse())
        responses.push_back(std::move(response));
    result.responses = int32_t(responses.size());

    uint64_t finished = 0;
    if (!responses.empty())
        BuildPositionIndex();
    for (const auto& response : responses) {
        // Collected before the row checks, so a column still gets its summary when the answer that
        // finished it belongs to a row no longer shown.
        finished |= response->finishedMask;
        const int32_t position = PositionOf(response->row);
        if (position < 0)
            continue;
        CPortfolioWindowRowRec& row = rowRecs[position];
        if (response->stamp <= row.stamp)
            continue;
        // The cells are packed without gaps: for computedMask 0x12, cells[0] belongs to slot 1 and
        // cells[1] to slot 4. The counter must advance even when a cell is refused, or later cells
        // would land in the wrong columns.
        size_t next = 0;
        bool changed = false;
        ForEachSlot(response->computedMask, [&](int32_t slot) {
            if (next >= response->cells.size())
                return;
            const CPortfolioCellDataRec& cell = response->cells[next++];
            if (slot < int32_t(row.cells->size()) && response->stamp > columnStamps[size_t(slot)]) {
                CPortfolioCellDataRec& shown = (*row.cells)[size_t(slot)];
                shown = cell;
                SetPortfolioCellText(shown, cell.text);
                changed = true;
            }
        });
        if (changed)
            touchedRows.push_back(row.rowId);
    }

    // Quote events follow the answers, so cells they clear are not filled again by an answer from
    // this same batch.
    result.quoteEvents = ApplyQuoteChanges();
    result.summariesChanged = ComputeSummaryCells(finished, false);
    ShowRecalcStatus(vexil::kPortfolioStatusFromEngine);
    // Once a tick brings no answers and the engine is idle, the summaries that were reset but
    // never finished by an answer are filled in.
    if (result.responses == 0 && mStatus == vexil::kPortfolioStatusIdle && summariesDirty) {
        result.summariesChanged = ComputeSummaryCells(0, true) || result.summariesChanged;
        summariesDirty = 0;
    }
    // A postponed sort must still be tried on a quiet tick, since no further answer may come to
    // trigger it.
    if (result.Quiet() && !mSortWaiting)
        return result;
    result.sorted = SortRows();
    return result;
}

bool CPortfolioWindowSheet::ApplyQuoteChanges()
{
    if (mSubscriberId == 0)
        return false;
    QuotesDBEvents& hub = QuotesDBEvents::GetQuotesDBEvents();
    if (!hub.HasPendingEvents(mSubscriberId))
        return false;
    const std::unique_ptr<QuotesDBEventList> events = hub.TakePendingEvents(mSubscriberId);
    if (!events)
        return false;
    bool applied = false;
    BuildPositionIndex();
    for (const QuotesDBEvent& event : *events) {
        // Such an event changes nothing here and does not make the tick count as changed.
        if (event.code == kQuotesDBEventSpecChanged)
            continue;
        ApplyQuoteEvent(event.code, event.ticker, event.newTicker);
        applied = true;
    }
    return applied;
}

void CPortfolioWindowSheet::ApplyQuoteEvent(int32_t code, const CTickerID& ticker, const CTickerID& newTicker)
{
    const std::vector<int32_t> rows = RowsOfTicker(ticker);
    const bool renamed = code == kQuotesDBEventTickerChanged && !newTicker.IsEmpty();
    if (renamed) {
        {
            // The lock covers only the change to the model and is released before the quote hub is
            // called.
            StSemaphoreLock lock(mDoc.lock);
            mDoc.ReplaceTicker(ticker, newTicker);
        }
        QuotesDBEvents& hub = QuotesDBEvents::GetQuotesDBEvents();
        hub.RemoveSubscriberTicker(mSubscriberId, ticker);
        hub.AddSubscriberTicker(mSubscriberId, newTicker);
        // Erasing before inserting lets a rename that differs only in case, and so has the same
        // key, keep its rows. When the new ticker is already shown, the rows join its list: 2 and
        // 5 added to 7 give 7, 2, 5.
        mTickerRows.erase(KeyOf(ticker));
        std::vector<int32_t>& moved = mTickerRows[KeyOf(newTicker)];
        moved.insert(moved.end(), rows.begin(), rows.end());
    }
    // A new security name affects only the columns showing it; other events invalidate each shown
    // column.
    const uint64_t columns =
        code == kQuotesDBEventNameChanged ? ShownColumnsOfKind(vexil::kPortfolioKindSecurityName) : shownColumns;
    for (int32_t id : rows) {
        const int32_t position = PositionOf(id);
        if (position < 0)
            continue;
        CPortfolioWindowRowRec& row = rowRecs[position];
        // Cell 0 shows the new ticker at once instead of waiting for the engine.
        if (renamed && !row.cells->empty()) {
            SetPortfolioCellText((*row.cells)[0], newTicker.GetTicker());
            (*row.cells)[0].computed = 1;
        }
        touchedRows.push_back(id);
        if (columns == 0)
            continue;
        ClearCells(row, columns);
        // A name change leaves the figures being summed untouched, so the summaries stay valid.
        if (code != kQuotesDBEventNameChanged)
            ResetSummaryCells(columns);
        mEngine.MarkRowDirty(id, columns, true);
        ShowRecalcStatus(vexil::kPortfolioStatusRecalculating);
    }
}

void CPortfolioWindowSheet::ResetSummaryCells(uint64_t columns)
{
    ForEachSlot(columns, [this](int32_t slot) {
        // Bit 1 of the flags asks for a total and bit 2 for an average; a column with neither has
        // nothing to reset.
        if (slot >= mDoc.GetColumnCount() || (vexil::PortfolioColumnSummaryFlags(mDoc.GetColumn(slot)) & 3) == 0)
            return;
        ClearCell(totalsCells[size_t(slot)]);
        ClearCell(averagesCells[size_t(slot)]);
        summariesDirty = 1;
    });
}

bool CPortfolioWindowSheet::ComputeSummaryCells(uint64_t columns, bool final)
{
    if (final) {
        // A final pass fills every shown summary not yet computed; with no rows
        // the sums are 0 and show as such.
        const bool noRows = CountRealRows() == 0;
        // A final pass ignores the caller's mask and builds its own. With no rows, clearing the
        // cells also drops their computed mark, so the test below picks them up again and they are
        // filled with 0.
        columns = 0;
        ForEachSlot(shownColumns, [&](int32_t slot) {
            if (noRows) {
                ClearCell(totalsCells[size_t(slot)]);
                ClearCell(averagesCells[size_t(slot)]);
            }
            if (slot < mDoc.GetColumnCount() && (vexil::PortfolioColumnSummaryFlags(mDoc.GetColumn(slot)) & 3) != 0
                && !totalsCells[size_t(slot)].computed)
                columns |= vexil::PortfolioColumnBit(slot);
        });
    }
    ForEachSlot(columns, [this](int32_t slot) {
        if (slot >= mDoc.GetColumnCount())
            return;
        const int32_t flags = vexil::PortfolioColumnSummaryFlags(mDoc.GetColumn(slot));
        if ((flags & 3) == 0)
            return;
        // Summed in 64 bits so that adding many 32-bit cells does not overflow on the way; the
        // total is narrowed to 32 bits when stored.
        int64_t intSum = 0;
        double sum = 0;
        int32_t count = 0;
        // Every model row counts, blank cells too (with their 0).
        for (const CPortfolioWindowRowRec& row : rowRecs) {
            if (!vexil::IsRealPortfolioRow(row.rowId))
                continue;
            ++count;
            if (slot < int32_t(row.cells->size())) {
                const CPortfolioCellDataRec& cell = (*row.cells)[size_t(slot)];
                intSum += cell.intValue;
                sum += cell.value.GetScaled();
            }
        }
        // With no rows the divisor becomes 1, which avoids dividing by zero and leaves the average
        // at 0.
        const int32_t divisor = count != 0 ? count : 1;
        CPortfolioCellDataRec& totals = totalsCells[size_t(slot)];
        CPortfolioCellDataRec& averages = averagesCells[size_t(slot)];
        // Flag 0x80 selects the integer fields; other columns are summed as prices.
        if (flags & 0x80) {
            totals.intValue = int32_t(intSum);
            // Adding half the divisor rounds a sum of zero or more to the nearest integer: 7 over
            // 2 rows gives (7 + 1) / 2 = 4.
            averages.intValue = int32_t((intSum + divisor / 2) / divisor);
        } else {
            totals.value = BPrice::FromScaled(sum);
            averages.value = BPrice::FromScaled(sum) / double(divisor);
        }
        totals.computed = 1;
        totals.empty = 0;
        averages.computed = 1;
        averages.empty = 0;
    });
    return columns != 0;
}

bool CPortfolioWindowSheet::SortRows()
{
    mSortWaiting = false;
    if (sortKeys.empty())
        return false;
    // Sort keys hold property codes that count up from the first column's, so the difference is
    // the slot.
    const int32_t primary = int32_t(sortKeys.GetColumnAt(0) - kFirstColumnProperty);
    if (mEngine.GetPendingCount(primary) != 0) {
        mSortWaiting = true;
        return false;
    }
    // Going from the least to the most important key works because a stable sort leaves ties as
    // the previous pass put them.
    for (int32_t k = sortKeys.GetCount() - 1; k >= 0; --k) {
        const int32_t slot = int32_t(sortKeys.GetColumnAt(k) - kFirstColumnProperty);
        if (slot < 0 || slot >= 64)
            continue;
        const CPortfolioWindowRowRecSorter sorter(slot, int16_t(vexil::PortfolioColumnSortType(mDoc.GetColumn(slot))),
                                                  sortKeys.IsDescendingAt(k));
        std::stable_sort(rowRecs.items.begin(), rowRecs.items.end(), sorter);
    }
    return true;
}

// Reports a busy status only after more than 750000 microseconds without idleness. If the sheet
// was last idle at 0, a call at 500000 returns nothing, while one at 800000 returns the busy
// display, as does each later call until the status changes.
std::optional<PortfolioStatusDisplay> CPortfolioWindowSheet::ShowRecalcStatus(int32_t status)
{
    if (status == vexil::kPortfolioStatusFromEngine)
        status = mEngine.GetState() == vexil::kPortfolioEngineRunning ? vexil::kPortfolioStatusRecalculating
                                                                      : vexil::kPortfolioStatusIdle;
    const uint64_t now = Now();
    // Each repeated idle call moves the start of the delay forward, so it is measured from the
    // last idle moment and not from the first.
    if (status == mStatus && status != vexil::kPortfolioStatusRecalculating) {
        mIdleSince = now;
        return std::nullopt;
    }
    // Recorded even while the delay hides it, so that the return to idle is seen as a change.
    mStatus = status;
    PortfolioStatusDisplay display;
    display.text =
        LocalizedString(kPortfoliosTable, status != vexil::kPortfolioStatusIdle ? "Recalculating..." : "Idle");
    if (status == vexil::kPortfolioStatusRecalculating) {
        if (now - mIdleSince <= vexil::kPortfolioBusyDelayMicroseconds)
            return std::nullopt;
        display.busy = true;
        mPendingDisplay = display;
        return display;
    }
    mIdleSince = now;
    mPendingDisplay = display;
    return display;
}

// ---- Text

PortfolioCellText CPortfolioWindowSheet::GetCellText(int32_t position, int32_t slot) const
{
    if (position < 0 || position >= rowRecs.GetCount() || slot < 0 || slot >= 64)
        return {};
    const CPortfolioWindowRowRec& row = rowRecs[position];
    const CPortfolioColRec& column = mDoc.GetColumn(slot);
    if (vexil::IsRealPortfolioRow(row.rowId)) {
        if (column.kind == vexil::kPortfolioKindRank) {
            // Rank follows the display position. The reversed form leaves out the summary rows:
            // with 5 rows, 2 of them summaries, position 0 gets 5 - 0 - 2 = 3 and position 2 gets
            // 1.
            const int32_t rank = column.flags[0] ? GetRowCount() - position - mSummaryRows : position + 1;
            return {BCFString::FromUTF8(std::to_string(rank)), false};
        }
        if (slot >= int32_t(row.cells->size()))
            return {};
        return FormatPortfolioCell((*row.cells)[size_t(slot)], column, mDoc.header);
    }
    const bool totals = row.rowId == vexil::kPortfolioTotalsRowId;
    // The first column carries the row's label, so a summary of that column itself is not shown.
    if (slot == 0)
        return {LocalizedString(kPortfoliosTable, totals ? "Totals" : "Avg"), false};
    if ((vexil::PortfolioColumnSummaryFlags(column) & (totals ? 1 : 2)) == 0)
        return {};
    return FormatPortfolioCell(totals ? totalsCells[size_t(slot)] : averagesCells[size_t(slot)], column, mDoc.header);
}

bool CPortfolioWindowSheet::IsBlankSummaryRow(int32_t position) const
{
    // With a single model row, its total and average would only repeat it.
    return position >= 0 && position < rowRecs.GetCount() && !vexil::IsRealPortfolioRow(rowRecs[position].rowId)
        && CountRealRows() < 2;
}
