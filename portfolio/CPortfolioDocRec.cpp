/*
 * Keeps a portfolio's rows and columns in numbered slots and reads and writes the document. A row
 * or column keeps its index for as long as it stays: removal empties the slot, and a later
 * addition may fill it again. Row 0 is a placeholder, so real rows start at 1, while column 0 is
 * created as the ticker column. Rows are changed through the methods here so that freeRows and
 * rowsInUse follow the slots, and loading builds a separate document first, then takes over its
 * contents and counts them anew.
 */
#include "portfolio/CPortfolioDocRec.h"

#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "containers/BVector.h"

// Returned for a column index out of range; its kind 0 makes such a column read as free.
const CPortfolioColRec kDefaultPortfolioColumn;

namespace {

// Ticker field (18 bytes) and security type, then the trade-record flag.
constexpr int32_t kRowMinStreamSize = 21;
// The first of the field's 18 bytes holds the length, which leaves 17 for characters.
constexpr int32_t kMaxTickerLength = 17;

// Accepts 0, so methods that must leave the placeholder row alone also test for an index below 1.
bool ValidIndex(int32_t index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}

CPortfolioRowRec ReadRow(BStream& stream)
{
    CPortfolioRowRec row;
    row.ticker.StreamIn(stream);
    // A length byte above 17 would reach past the field, so it is reported as a damaged stream
    // before the ticker is used.
    BException::ThrowIfTrue(row.ticker.GetTickerBytes()[0] > kMaxTickerLength, stream.ShortReadStatus());
    uint8_t hasTradeData = 0;
    stream.ReadBytes(&hasTradeData, 1);
    // Only 1 announces a trade record; any other value reads as none, and no bytes are skipped for
    // it.
    if (hasTradeData == 1) {
        row.tradeData = std::make_unique<CPortfolioTradeDataRec>();
        row.tradeData->StreamIn(stream);
    }
    return row;
}

void WriteRow(const CPortfolioRowRec& row, BStream& stream)
{
    row.ticker.StreamOut(stream);
    const uint8_t hasTradeData = row.tradeData ? 1 : 0;
    stream.WriteBytes(&hasTradeData, 1);
    if (row.tradeData)
        row.tradeData->StreamOut(stream);
}

} // namespace

CPortfolioDocRec::CPortfolioDocRec()
{
    // Both are added directly, without AddRow and AddColumn, so the ticker column is counted by
    // hand and the placeholder row is not counted.
    rows.emplace_back();
    columns.emplace_back(vexil::kPortfolioKindTicker, BCFString::FromUTF8("Ticker"));
    columnsInUse = 1;
}

std::vector<int32_t> CPortfolioDocRec::GetRowIndexes() const
{
    std::vector<int32_t> indexes;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].InUse())
            indexes.push_back(int32_t(i));
    return indexes;
}

std::vector<CTickerID> CPortfolioDocRec::GetTickers() const
{
    std::vector<CTickerID> tickers;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].InUse())
            tickers.push_back(rows[i].ticker);
    return tickers;
}

void CPortfolioDocRec::CopyTickersTo(BVector<CTickerID>& tickers) const
{
    tickers.clear();
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].InUse())
            tickers.Insert(rows[i].ticker);
}

// Looks tickers up in the application's two databases; the other overload takes the lookups as
// functions and does the work.
bool CPortfolioDocRec::ApplyTickerChanges(CPortfolioDocRec& doc)
{
    return ApplyTickerChanges(
        doc, [](const CTickerID& id) { return CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(id); },
        [](const CTickerID& id) { return CTickerChangesDB::GetTickerChangesDB().GetNewTicker(id); });
}

bool CPortfolioDocRec::ApplyTickerChanges(CPortfolioDocRec& doc, const TickerKnown& known,
                                          const NewTickerOf& newTicker)
{
    bool changed = false;
    for (size_t i = 1; i < doc.rows.size(); ++i) {
        CPortfolioRowRec& row = doc.rows[i];
        if (!row.InUse() || known(row.ticker))
            continue;
        const CTickerID replacement = newTicker(row.ticker);
        // Without a complete replacement the row keeps its unknown ticker. Each row is looked up
        // once, so a replacement that has itself been renamed is not followed further in this
        // pass.
        if (replacement.IsEmpty() || replacement.GetSecType() == 0)
            continue;
        row.ticker = replacement;
        changed = true;
    }
    return changed;
}

// The pointer leads into the row vector: adding or restoring rows can move the storage, so it must
// not be kept across such a call. Index 0 gives the placeholder, not null.
const CPortfolioRowRec* CPortfolioDocRec::GetRow(int32_t index) const
{
    return ValidIndex(index, rows.size()) ? &rows[size_t(index)] : nullptr;
}

// Fills a free slot before growing the vector. With slots 0 to 4 and only slot 2 free, the first
// row added gets index 2 and the next gets 5. The row is counted as in use without a look at its
// ticker.
int32_t CPortfolioDocRec::AddRow(CPortfolioRowRec row, std::vector<int32_t>* indexes)
{
    int32_t index;
    if (!freeRows.empty()) {
        index = *freeRows.rbegin();
        freeRows.erase(std::prev(freeRows.end()));
        rows[size_t(index)] = std::move(row);
    } else {
        rows.push_back(std::move(row));
        index = int32_t(rows.size()) - 1;
    }
    if (indexes)
        indexes->push_back(index);
    ++rowsInUse;
    return index;
}

// A ticker that is listed twice or already held gets another row; nothing is merged. The indexes
// come back in the order of the tickers.
void CPortfolioDocRec::AddTickers(const std::vector<CTickerID>& tickers, std::vector<int32_t>* indexes)
{
    if (indexes)
        indexes->clear();
    for (const CTickerID& ticker : tickers) {
        CPortfolioRowRec row;
        row.ticker = ticker;
        AddRow(std::move(row), indexes);
    }
}

// Puts rows back at the exact indexes they had. All checks come before the first change, so a
// refused call leaves the document as it was. A slot must be at least 1, named once, and either
// free or beyond the end.
void CPortfolioDocRec::RestoreRows(std::vector<CPortfolioRowRec> restored, const std::vector<int32_t>& rowIds)
{
    BException::ThrowIfTrue(restored.size() != rowIds.size(), vexil::kPortfolioRowSlotTakenError);
    const std::set<int32_t> distinct(rowIds.begin(), rowIds.end());
    BException::ThrowIfTrue(distinct.size() != rowIds.size(), vexil::kPortfolioRowSlotTakenError);
    for (int32_t slot : rowIds)
        BException::ThrowIfTrue(slot < 1 || (size_t(slot) < rows.size() && rows[size_t(slot)].InUse()),
                                vexil::kPortfolioRowSlotTakenError);
    for (size_t i = 0; i < rowIds.size(); ++i) {
        const size_t slot = size_t(rowIds[i]);
        // Slots between the last and this one are made free.
        while (rows.size() <= slot) {
            // With three slots and a row for slot 5, slots 3 and 4 are added and listed as free,
            // then slot 5 is added for the row itself.
            if (rows.size() < slot)
                freeRows.insert(int32_t(rows.size()));
            rows.emplace_back();
        }
        // Also needed for slots freed a moment ago: for ids 5 then 3, the first row lists slot 3
        // as free and the second takes it.
        freeRows.erase(int32_t(slot));
        rows[slot] = std::move(restored[i]);
        ++rowsInUse;
    }
}

void CPortfolioDocRec::RemoveRows(const std::vector<int32_t>& indexes)
{
    for (int32_t index : indexes) {
        // An index given twice is skipped the second time, since its row is no longer in use, so
        // rowsInUse drops once.
        if (index < 1 || !ValidIndex(index, rows.size()) || !rows[size_t(index)].InUse())
            continue;
        // The slot is emptied and not erased, because erasing would shift the index of every later
        // row.
        rows[size_t(index)] = CPortfolioRowRec();
        freeRows.insert(index);
        --rowsInUse;
    }
}

// True only when a row without trade data gains a record; replacing or clearing one returns false,
// as does a row not in use. A null newData clears the record. oldData is written only when there
// was a record, so the caller must preset it to tell the cases apart.
bool CPortfolioDocRec::SetTradeData(int32_t index, const CPortfolioTradeDataRec* newData,
                                    CPortfolioTradeDataRec* oldData)
{
    if (index < 1 || !ValidIndex(index, rows.size()) || !rows[size_t(index)].InUse())
        return false;
    CPortfolioRowRec& row = rows[size_t(index)];
    if (row.tradeData) {
        if (oldData)
            *oldData = *row.tradeData;
        if (newData)
            *row.tradeData = *newData;
        else
            row.tradeData.reset();
        return false;
    }
    if (!newData)
        return false;
    row.tradeData = std::make_unique<CPortfolioTradeDataRec>(*newData);
    return true;
}

std::vector<int32_t> CPortfolioDocRec::FindRowsByTicker(const CTickerID& ticker) const
{
    std::vector<int32_t> found;
    for (size_t i = 1; i < rows.size(); ++i) {
        const CTickerID& held = rows[i].ticker;
        // Free slots and the placeholder hold empty tickers and are passed over, so even a search
        // for an empty ticker finds no rows. The type must match exactly, the ticker without
        // regard to case.
        if (!held.IsEmpty() && held.GetSecType() == ticker.GetSecType()
            && held.GetTicker().IsEqual(ticker.GetTicker(), false))
            found.push_back(int32_t(i));
    }
    return found;
}

// Only the ticker changes; the row keeps its index and its trade data.
void CPortfolioDocRec::ReplaceTicker(const CTickerID& oldTicker, const CTickerID& newTicker)
{
    for (int32_t index : FindRowsByTicker(oldTicker))
        rows[size_t(index)].ticker = newTicker;
}

std::vector<CPortfolioRowRec> CPortfolioDocRec::ReadRowList(BStream& stream)
{
    const int32_t count = stream.ReadLong();
    BException::ThrowIfTrue(count < 0, stream.ShortReadStatus());
    // The count comes straight from the stream, so it is checked against the smallest size of a
    // row before memory is reserved for it.
    stream.CheckCount(count, kRowMinStreamSize);
    std::vector<CPortfolioRowRec> read;
    read.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        read.push_back(ReadRow(stream));
    return read;
}

void CPortfolioDocRec::ReadRows(BStream& stream, std::vector<int32_t>* indexes)
{
    if (indexes)
        indexes->clear();
    // The whole list is read before the first row is added, so a stream that fails midway adds
    // none.
    for (CPortfolioRowRec& row : ReadRowList(stream))
        AddRow(std::move(row), indexes);
}

void CPortfolioDocRec::ReadRowsAt(BStream& stream, const std::vector<int32_t>& rowIds)
{
    RestoreRows(ReadRowList(stream), rowIds);
}

// Writes the rows in the order given. An index outside the slots makes at() throw, by which time
// the count and the earlier rows are already in the stream.
void CPortfolioDocRec::WriteRows(BStream& stream, const std::vector<int32_t>& indexes) const
{
    stream.WriteLong(int32_t(indexes.size()));
    for (int32_t index : indexes)
        WriteRow(rows.at(size_t(index)), stream);
}

// Removes the placeholder too and leaves the free list and count alone, so the caller has to put
// row 0 back before adding rows.
void CPortfolioDocRec::ClearRows()
{
    rows.clear();
}

int32_t CPortfolioDocRec::GetColumnKind(int32_t index) const
{
    return GetColumn(index).kind;
}

// The reference points into the column vector or to the shared default, so copy the column if the
// document may change meanwhile.
const CPortfolioColRec& CPortfolioDocRec::GetColumn(int32_t index) const
{
    return ValidIndex(index, columns.size()) ? columns[size_t(index)] : kDefaultPortfolioColumn;
}

int32_t CPortfolioDocRec::AddColumn(const CPortfolioColRec& column)
{
    ++columnsInUse;
    // The search starts at 1, which keeps slot 0 for the ticker column.
    for (size_t i = 1; i < columns.size(); ++i) {
        if (columns[i].kind == vexil::kPortfolioKindFree) {
            columns[i] = column;
            return int32_t(i);
        }
    }
    columns.push_back(column);
    return int32_t(columns.size()) - 1;
}

// Puts a column back at a known index. It does not grow the vector, so the slot must already exist
// and be free.
bool CPortfolioDocRec::AddColumnAt(const CPortfolioColRec& column, int32_t index)
{
    if (!ValidIndex(index, columns.size()) || columns[size_t(index)].kind != vexil::kPortfolioKindFree)
        return false;
    columns[size_t(index)] = column;
    ++columnsInUse;
    return true;
}

void CPortfolioDocRec::RemoveColumn(int32_t index)
{
    if (!ValidIndex(index, columns.size()) || columns[size_t(index)].kind == vexil::kPortfolioKindFree)
        return;
    // The slot stays as a free column, so the others keep the indexes by which their cells are
    // queued.
    columns[size_t(index)].SetDefaults(true);
    --columnsInUse;
}

void CPortfolioDocRec::ReplaceColumn(int32_t index, const CPortfolioColRec& column, CPortfolioColRec* oldColumn)
{
    if (!ValidIndex(index, columns.size()) || columns[size_t(index)].kind == vexil::kPortfolioKindFree)
        return;
    if (oldColumn)
        *oldColumn = columns[size_t(index)];
    // One used column takes the place of another, so columnsInUse stands; the new column must not
    // be of the free kind.
    columns[size_t(index)] = column;
}

// Added slots are free columns and a negative count acts as 0. columnsInUse is not recounted, so
// it stays right only when the slots cut off are free.
void CPortfolioDocRec::ResizeColumns(int32_t count)
{
    columns.resize(size_t(std::max(count, 0)));
}

void CPortfolioDocRec::StreamOut(BStream& stream, OSType fileType, const std::vector<int32_t>* rowOrder) const
{
    BFileHeader::WriteKeepingFingerprint(stream, fileType, vexil::kPortfolioFileVersion);
    header.StreamOut(stream);
    // Other file types carry no rows, only the header and columns. Rows are written without their
    // indexes and numbered from 1 on loading: rows 1, 3 and 4 come back as 1, 2 and 3. Columns are
    // written with their free slots and so keep their indexes.
    if (fileType == vexil::kPortfolioFileType)
        WriteRows(stream, rowOrder ? *rowOrder : GetRowIndexes());
    stream.WriteLong(int32_t(columns.size()));
    for (const CPortfolioColRec& column : columns)
        column.StreamOut(stream);
}

std::vector<CPortfolioColRec> CPortfolioDocRec::ReadColumns(BStream& stream)
{
    const int32_t count = stream.ReadLong();
    BException::ThrowIfTrue(count < 0, stream.ShortReadStatus());
    stream.CheckCount(count, kPortfolioColumnMinStreamSize);
    std::vector<CPortfolioColRec> read(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        read[size_t(i)].StreamIn(stream);
        // Slots past the limit are accepted as long as they are free; a used one there marks the
        // stream as damaged.
        BException::ThrowIfTrue(i >= vexil::kPortfolioMaxColumnSlots &&
                                    read[size_t(i)].kind != vexil::kPortfolioKindFree,
                                stream.ShortReadStatus());
    }
    return read;
}

void CPortfolioDocRec::StreamIn(BStream& stream)
{
    BFileHeader::ReadChecked(stream, vexil::kPortfolioFileType, vexil::kPortfolioFileVersion);
    // Everything is read into a scratch document, so an exception at any point leaves this one
    // untouched. Its own counts need not be right, since TakeBody makes them again.
    CPortfolioDocRec scratch;
    scratch.header.StreamIn(stream);
    scratch.ClearRows();
    scratch.rows.emplace_back();
    scratch.ReadRows(stream);
    scratch.columns = ReadColumns(stream);
    TakeBody(scratch);
}

// Moves the contents out of other, which is fit only to be discarded afterwards. The counts and
// the free list are rebuilt from the slots and not copied.
void CPortfolioDocRec::TakeBody(CPortfolioDocRec& other)
{
    header = std::move(other.header);
    rows = std::move(other.rows);
    columns = std::move(other.columns);
    // A stored row without a ticker or type is not in use: its slot becomes
    // free, so the counts and the free list agree with the slots.
    freeRows.clear();
    rowsInUse = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].InUse()) {
            ++rowsInUse;
        } else {
            rows[i] = CPortfolioRowRec();
            freeRows.insert(int32_t(i));
        }
    }
    columnsInUse = 0;
    for (const CPortfolioColRec& column : columns)
        if (column.kind != vexil::kPortfolioKindFree)
            ++columnsInUse;
}
