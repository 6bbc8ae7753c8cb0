#pragma once
// One portfolio in memory: header, row slots (a ticker and an optional trade
// record each), column slots and the lock shared with the cell engine. Slot
// indexes never move; removed slots are reused, highest first for rows.

#include "foundation/BMPSemaphore.h"
#include "foundation/MacTypes.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioHeaderRec.h"
#include "portfolio/CPortfolioTradeDataRec.h"
#include "quotes/CTickerID.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

class BStream;
template <class T> class BVector;

namespace vexil {
inline constexpr OSType kPortfolioFileType = FourCharCode("VXLp");
inline constexpr OSType kPortfolioViewFileType = FourCharCode("VXLv");
inline constexpr int32_t kPortfolioFileVersion = 1;
// The window keeps column masks of 64 bits: a stored column in use at this
// slot or above is refused.
inline constexpr int32_t kPortfolioMaxColumnSlots = 64;
// A row to put back at its own slot finds the slot taken.
inline constexpr int32_t kPortfolioRowSlotTakenError = 686868;
} // namespace vexil

struct CPortfolioRowRec
{
    CTickerID ticker;
    std::unique_ptr<CPortfolioTradeDataRec> tradeData;

    bool InUse() const { return !ticker.IsEmpty() && ticker.GetSecType() != 0; }
};

class CPortfolioDocRec
{
public:
    CPortfolioDocRec();
    CPortfolioDocRec(const CPortfolioDocRec&) = delete;
    CPortfolioDocRec& operator=(const CPortfolioDocRec&) = delete;

    // Rows.
    std::vector<int32_t> GetRowIndexes() const;
    std::vector<CTickerID> GetTickers() const;
    // Empties tickers, then passes every ticker in use through its own Insert.
    void CopyTickersTo(BVector<CTickerID>& tickers) const;
    int32_t GetRowCount() const { return int32_t(rows.size()); }
    const CPortfolioRowRec* GetRow(int32_t index) const;
    int32_t AddRow(CPortfolioRowRec row, std::vector<int32_t>* indexes = nullptr);
    void AddTickers(const std::vector<CTickerID>& tickers, std::vector<int32_t>* indexes = nullptr);
    // Puts rows back at the slots they held, rows[i] at rowIds[i], so that undo steps
    // that name a row by its slot still find it. Every slot must be free (a slot past
    // the last is made); otherwise kPortfolioRowSlotTakenError and nothing changes.
    void RestoreRows(std::vector<CPortfolioRowRec> restored, const std::vector<int32_t>& rowIds);
    void RemoveRows(const std::vector<int32_t>& indexes);
    // True when a record was created; the old record, if any, reaches oldData.
    bool SetTradeData(int32_t index, const CPortfolioTradeDataRec* newData, CPortfolioTradeDataRec* oldData);
    std::vector<int32_t> FindRowsByTicker(const CTickerID& ticker) const;
    void ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker);
    // Every count is checked against the bytes left; the rows are read whole
    // before any is stored, so a damaged list adds nothing.
    void ReadRows(BStream& stream, std::vector<int32_t>* indexes = nullptr);
    // Reads a row list and puts it back at rowIds, as RestoreRows does; the list must
    // hold exactly one row a slot.
    void ReadRowsAt(BStream& stream, const std::vector<int32_t>& rowIds);
    void WriteRows(BStream& stream, const std::vector<int32_t>& indexes) const;
    void ClearRows();

    // Columns.
    int32_t GetColumnKind(int32_t index) const;
    const CPortfolioColRec& GetColumn(int32_t index) const;
    int32_t GetColumnCount() const { return int32_t(columns.size()); }
    int32_t AddColumn(const CPortfolioColRec& column);
    bool AddColumnAt(const CPortfolioColRec& column, int32_t index);
    void RemoveColumn(int32_t index);
    void ReplaceColumn(int32_t index, const CPortfolioColRec& column, CPortfolioColRec* oldColumn);
    void ResizeColumns(int32_t count);

    // The document stream; rows only for 'VXLp' (the given slots in that
    // order, else every row in use in index order).
    void StreamOut(BStream& stream, OSType fileType, const std::vector<int32_t>* rowOrder = nullptr) const;
    // Reads a 'VXLp' stream. The header is checked before anything changes;
    // the whole body is read into a scratch document and then taken over, so
    // a damaged file leaves this document as it was.
    void StreamIn(BStream& stream);
    // Rows whose ticker the quote database no longer knows take the identity
    // the ticker-change log gives; true when a row changed.
    static bool ApplyTickerChanges(CPortfolioDocRec& doc);
    using TickerKnown = std::function<bool(const CTickerID&)>;
    using NewTickerOf = std::function<CTickerID(const CTickerID&)>;
    static bool ApplyTickerChanges(CPortfolioDocRec& doc, const TickerKnown& known, const NewTickerOf& newTicker);

    // Reads the column list of a document stream (count then records);
    // refuses a column in use at slot 64 or above.
    static std::vector<CPortfolioColRec> ReadColumns(BStream& stream);

    CPortfolioHeaderRec header;
    std::vector<CPortfolioRowRec> rows;
    std::vector<CPortfolioColRec> columns;
    int32_t rowsInUse = 0;
    std::set<int32_t> freeRows;
    int32_t columnsInUse = 0;
    mutable BMPSemaphore lock{1, 1};

private:
    void TakeBody(CPortfolioDocRec& other);
    static std::vector<CPortfolioRowRec> ReadRowList(BStream& stream);
};

// The read-only column answered for an index outside the slots.
extern const CPortfolioColRec kDefaultPortfolioColumn;
