/*
 * Computes single portfolio cells for an engine that calls back through StatusFunction and
 * CellFunction. GetQuoteStatus starts a row by checking the ticker and, if asked, opening its
 * quote file; ComputeCell then dispatches on the column's kind. Cells of the same ticker share
 * that open file, and indicator, system and scan columns share specs cached by slot. Failures turn
 * into empty cells, except the engine's quit and abandon, which ComputeCell passes on to the
 * engine.
 */
#include "portfolio/CPortfolioCellComputer.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/MPDuration.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/engine/CIndicatorData.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "portfolio/PortfolioQuoteCells.h"
#include "portfolio/PortfolioTradeCalculations.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CFileBrowserCatalogInfoRec.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CQuoteFileAuditor.h"
#include "quotes/CVadovuRurozeDB.h"

namespace {
constexpr OSType kCustomIndicatorDocType = FourCharCode("VXLf");
constexpr OSType kTradingSystemDocType = FourCharCode("VXLs");

// Leaves computed alone: ComputeCell has already set it to 1, and the pair means a finished cell
// with nothing to show.
bool SetComputedCellEmpty(CPortfolioCellDataRec& cell)
{
    cell.empty = 1;
    return true;
}

// These two codes are control flow, not failures of a cell, so ComputeCell must let them through.
bool IsEngineInterrupt(const BException& e)
{
    return e.code == vexil::kPortfolioEngineQuitCode || e.code == vexil::kPortfolioEngineAbandonCode;
}

// A file whose time can't be read gets the earliest possible time instead of an exception. A
// cached document that has since been removed therefore no longer matches its stored time and is
// looked up again.
std::filesystem::file_time_type FileTime(const std::filesystem::path& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? std::filesystem::file_time_type::min() : time;
}
} // namespace

bool vexil::IsPortfolioDocumentEvent(uint32_t event)
{
    return event == FourCharCode("InDB") || event == FourCharCode("SyDB") || event == FourCharCode("DocS")
        || event == FourCharCode("FBRn");
}

// Hands the engine's quit and abandon to a document's calculation, which polls
// a task.
class CPortfolioCellComputer::EnginePoll : public BMPTask
{
public:
    explicit EnginePoll(CPortfolioCellComputer& owner) : mOwner(owner) {}
    int32_t CheckForCommand() override
    {
        // The engine is read at each poll, so it may be set after this object was made, and
        // without one the poll does nothing.
        if (mOwner.mEngine)
            mOwner.mEngine->CheckForCommand();
        // Reports that no command came, so the calculation goes on; only an exception from the
        // engine's own check stops it.
        return vexil::kMPTimeoutErr;
    }
    int32_t Run() override { return 0; }
    void RequestQuit() override {}

private:
    CPortfolioCellComputer& mOwner;
};

CPortfolioCellComputer::CPortfolioCellComputer() : mPoll(std::make_unique<EnginePoll>(*this)) {}

CPortfolioCellComputer::~CPortfolioCellComputer() = default;

CPortfolioCellEngine::RowStatusFunction CPortfolioCellComputer::StatusFunction()
{
    // This function and the one from CellFunction capture this, so the computer must outlive the
    // engine's use of them.
    return [this](const CTickerID& ticker, bool needsQuotes) { return GetQuoteStatus(ticker, needsQuotes); };
}

CPortfolioCellEngine::ComputeCellFunction CPortfolioCellComputer::CellFunction()
{
    return [this](const PortfolioCellRequest& request, CPortfolioCellDataRec& cell) { ComputeCell(request, cell); };
}

// Returns 0 when the row can be computed and otherwise a status that ComputeByKind later copies
// into the row's quote-based cells.
int32_t CPortfolioCellComputer::GetQuoteStatus(const CTickerID& ticker, bool needsQuotes)
{
    // Dropping the previous row's file first also resets mRowTicker, so a failed Open below can't
    // leave an old ticker recorded.
    ReleaseRowFile();
    try {
        if (!CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker))
            return vexil::kPortfolioUnknownTickerStatus;
        if (needsQuotes) {
            mRowFile.Open(ticker);
            mRowTicker = ticker;
        }
    } catch (const BException& e) {
        // An exception with code 0 would read as success, so it is reported as an unknown ticker.
        return e.code != 0 ? e.code : vexil::kPortfolioUnknownTickerStatus;
    }
    return 0;
}

void CPortfolioCellComputer::ReleaseRowFile()
{
    mRowFile.Release();
    mRowTicker = CTickerID();
}

// Reuses the file while the ticker stays the same. The reference lasts only until the next Open or
// Release, so callers use it within one cell.
const CQuoteFile& CPortfolioCellComputer::OpenRowFile(const CTickerID& ticker)
{
    if (!mRowFile.GetFile() || !(mRowTicker == ticker)) {
        mRowFile.Open(ticker);
        mRowTicker = ticker;
    }
    return *mRowFile.GetFile();
}

void CPortfolioCellComputer::SetEngine(CPortfolioCellEngine* engine)
{
    mEngine = engine;
    // The file is kept between cells, so the end of a run is what frees the last row's file.
    if (engine)
        engine->SetRunEndedFunction([this] { ReleaseRowFile(); });
}

void CPortfolioCellComputer::DropDocumentCache()
{
    // Only raises a flag; GetDocumentSpec empties the cache at its next call, so a spec in use by
    // a running calculation isn't destroyed here.
    mDropDocuments = true;
}

void CPortfolioCellComputer::ComputeCell(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell)
{
    cell = CPortfolioCellDataRec();
    cell.computed = 1;
    try {
        ComputeByKind(request, cell);
    } catch (const BException& e) {
        if (IsEngineInterrupt(e))
            throw;
        // The status survives the reset because it may tell why the cell is empty; half-computed
        // values are thrown away.
        const int32_t status = cell.status;
        cell = CPortfolioCellDataRec();
        cell.computed = 1;
        cell.empty = 1;
        cell.status = status;
    }
}

// The order of the stages matters: kinds that need only the request come first, then trade kinds,
// then the row's status, and last the kinds that read the database or quotes.
void CPortfolioCellComputer::ComputeByKind(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell)
{
    const CPortfolioColRec& column = request.column;
    const int32_t kind = column.kind;
    switch (kind) {
    case vexil::kPortfolioKindRank: cell.empty = 1; return;
    case vexil::kPortfolioKindSecurityType: cell.intValue = request.ticker.GetSecType(); return;
    case vexil::kPortfolioKindTicker: cell.text = request.ticker.GetTicker(); return;
    default: break;
    }
    // Relies on the trade kinds having consecutive values. They come before the status test
    // because some of them can be computed from the trade alone, even when the quote file is
    // unusable.
    if (kind >= vexil::kPortfolioKindTradeData && kind <= vexil::kPortfolioKindROI) {
        ComputeTradeCell(request, cell);
        return;
    }
    if (request.status != 0) {
        cell.status = request.status;
        cell.empty = 1;
        return;
    }
    const CPortfolioTradeDataRec* trade = request.tradeData ? &*request.tradeData : nullptr;
    bool ruled = true;
    switch (kind) {
    case vexil::kPortfolioKindSecurityName: {
        BCFStringMut name(CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(request.ticker).GetName());
        if (column.flags[0] != 0)
            name.Uppercase();
        cell.text = name;
        break;
    }
    case vexil::kPortfolioKindFileDates:
        ruled = vexil::ComputeFileDatesCell(CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(request.ticker), column,
                                            cell);
        break;
    case vexil::kPortfolioKindQuote:
        ruled = vexil::ComputeQuoteCell(OpenRowFile(request.ticker).lines, column, trade, cell);
        break;
    case vexil::kPortfolioKindChange:
        ruled = vexil::ComputeChangeCell(OpenRowFile(request.ticker).lines, column, trade, cell);
        break;
    case vexil::kPortfolioKindRange:
        ruled = vexil::ComputeRangeCell(OpenRowFile(request.ticker).lines, column, trade, cell);
        break;
    case vexil::kPortfolioKindMovingAverage:
        ruled = vexil::ComputeMovingAverageCell(OpenRowFile(request.ticker).lines, column, cell);
        break;
    case vexil::kPortfolioKindVolume:
        ruled = vexil::ComputeVolumeCell(OpenRowFile(request.ticker).lines, column, cell);
        break;
    case vexil::kPortfolioKindCandlestick:
        ruled = vexil::ComputeCandlestickCell(OpenRowFile(request.ticker).lines, cell);
        break;
    case vexil::kPortfolioKindAudit: ComputeAuditCell(request, cell); break;
    case vexil::kPortfolioKindCustomIndicator:
    case vexil::kPortfolioKindTradingSystem:
    case vexil::kPortfolioKindScan: ComputeDocumentCell(request, cell); break;
    default: ruled = false; break;
    }
    // A cell no rule covers ends with computed 0, unlike an empty cell, which keeps computed 1.
    if (!ruled)
        cell.computed = 0;
}

void CPortfolioCellComputer::ComputeTradeCell(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell)
{
    const CPortfolioColRec& column = request.column;
    const CPortfolioTradeDataRec* trade = request.tradeData ? &*request.tradeData : nullptr;
    // Run only by the cases that need prices, so other trade cells never open the quote file. With
    // a bad status it returns just that status; with an empty series, last stays unset.
    const auto quotes = [&] {
        vexil::PortfolioTradeQuotes q;
        q.status = request.status;
        if (q.status != 0)
            return q;
        const CQuoteLineSeries& lines = OpenRowFile(request.ticker).lines;
        if (lines.GetCount() > 0) {
            const CQuoteLineRec last = lines[lines.GetCount() - 1];
            q.last = vexil::PortfolioQuotePoint{BDate(last.date), last.close};
        }
        if (column.kind == vexil::kPortfolioKindPnL || column.kind == vexil::kPortfolioKindROI) {
            // A negative index means no record fits the column's choice, and periodStart then
            // stays unset.
            const int32_t i = vexil::FindChoiceRecord(lines, true, column.ints[1], column.dates[0], trade);
            if (i >= 0)
                q.periodStart = vexil::PortfolioQuotePoint{BDate(lines[i].date), lines[i].close};
        }
        return q;
    };
    switch (column.kind) {
    case vexil::kPortfolioKindTradeData: vexil::ComputeTradeDataCell(trade, column, cell); break;
    case vexil::kPortfolioKindCostBasis: vexil::ComputeCostBasisCell(trade, column, cell); break;
    case vexil::kPortfolioKindSalesValue: {
        // Only an open trade without a sales price reads the quote file.
        const bool needsQuotes = trade && trade->salesDate.IsNull() && trade->salesPrice == 0.0;
        ComputeSalesValueCell(trade, column, needsQuotes ? quotes() : vexil::PortfolioTradeQuotes(), cell);
        break;
    }
    case vexil::kPortfolioKindDaysOwned: {
        BDate today;
        today.SetToToday();
        // Stays null unless the column asks for holidays and names a list; isHoliday then answers
        // false for each day.
        std::shared_ptr<CHolidayList> holidays;
        if (column.flags[0] != 0 && column.strings[0].GetLength() > 0)
            holidays = CHolidaysDB::GetHolidaysDB().GetHolidays(column.strings[0]);
        const auto isHoliday = [&holidays](BDate day) { return holidays && IsHolidayDate(*holidays, day); };
        vexil::ComputeDaysOwnedCell(trade, column, today, isHoliday, cell);
        break;
    }
    case vexil::kPortfolioKindPnL:
    case vexil::kPortfolioKindROI: {
        // A missing or unselected trade gets blank quotes, which saves opening the file for it.
        const bool selected = trade && vexil::IsTradeSelected(*trade, column.ints[0]);
        ComputeProfitCell(trade, column, selected ? quotes() : vexil::PortfolioTradeQuotes(), cell);
        break;
    }
    default: cell.computed = 0; break;
    }
}

void CPortfolioCellComputer::ComputeAuditCell(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell)
{
    // The auditor reads through the same cache; any failure of it, of whatever
    // type, leaves the cell empty.
    try {
        CQuoteFileAuditor auditor;
        auditor.ticker = request.ticker;
        auditor.missingDates = true;
        auditor.invalidDates = true;
        auditor.zeroValues = false;
        auditor.unusualValues = false;
        auditor.holidays = request.column.strings[0];
        auditor.sensitivity = 2;
        // Choice 1 counts as missing dates; any other value runs the invalid-date check.
        cell.intValue = request.column.ints[0] == 1 ? auditor.CheckMissingDates(nullptr)
                                                     : auditor.CheckInvalidDates(nullptr);
    } catch (...) {
        cell.intValue = 0;
        SetComputedCellEmpty(cell);
    }
}

// Returns the slot's spec, loading it when kind, name or file time differ, or null when there is
// none. The cache owns the spec, so the pointer holds until a later call reloads the slot or drops
// the cache.
CIndicatorSpec* CPortfolioCellComputer::GetDocumentSpec(int32_t slot, int32_t kind, const BCFString& name)
{
    // The exchange clears the request as it reads it, so one request empties the cache once.
    if (mDropDocuments.exchange(false))
        mDocuments.fill(CachedDocument());
    if (slot < 0 || slot >= int32_t(mDocuments.size()))
        return nullptr;
    CachedDocument& cached = mDocuments[size_t(slot)];
    if (cached.spec && cached.kind == kind && cached.name == name && FileTime(cached.path) == cached.time)
        return cached.spec.get();
    // The slot is emptied before loading, so a failed search or an exception leaves no stale spec
    // behind.
    cached = CachedDocument();
    const bool system = kind == vexil::kPortfolioKindTradingSystem;
    std::filesystem::path path;
    const CDataFoldersRec& folders = GetDataFolders();
    if (name.GetLength() == 0
        || !FindFileInFolderTree(system ? folders.tradingSystems : folders.customIndicators, name,
                                 system ? kTradingSystemDocType : kCustomIndicatorDocType, path))
        return nullptr;    // not kept: the next computation looks again
    // The time is taken before the document is read. If the file is saved during loading, the
    // stored time is older than the file's and the next call loads it again.
    const std::filesystem::file_time_type time = FileTime(path);
    BFile file(path);
    const StHandle alias = file.NewAliasHandle();
    if (system) {
        cached.spec = std::make_shared<CTradingSystemIndicatorSpec>(alias, 0, nullptr);
    } else {
        auto spec = std::make_shared<CCustomIndicatorSpec>(alias.Get(), 0, nullptr);
        // A document that could not be read leaves no formula: an empty cell, not 0.
        if (spec->GetFormulaText().GetLength() == 0)
            return nullptr;
        cached.spec = spec;
    }
    cached.kind = kind;
    cached.name = name;
    cached.path = path;
    cached.time = time;
    return cached.spec.get();
}

void CPortfolioCellComputer::ComputeDocumentCell(const PortfolioCellRequest& request, CPortfolioCellDataRec& cell)
{
    const CPortfolioColRec& column = request.column;
    CIndicatorSpec* spec = GetDocumentSpec(request.slot, column.kind, column.strings[0]);
    const CQuoteLineSeries& lines = OpenRowFile(request.ticker).lines;
    if (!spec || lines.GetCount() == 0) {
        SetComputedCellEmpty(cell);
        return;
    }
    // The calculation runs on the whole daily series, not only the wanted record, since the record
    // is picked from the result afterwards.
    CIndicatorData input;
    input.series = lines;
    input.SetWholeSeries(vexil::kPeriodicityDaily);
    // The cast holds because GetDocumentSpec creates a trading-system spec for exactly this kind
    // and compares the kind on a cache hit. Scan columns take the other branch, with a custom
    // indicator. The poll lets the engine interrupt a long calculation.
    const CIndicatorData result = column.kind == vexil::kPortfolioKindTradingSystem
        ? static_cast<CTradingSystemIndicatorSpec*>(spec)->CalculateSignals(input, mPoll.get())
        : spec->Calculate(input, mPoll.get());
    // The index is found in the quotes but used in the result, so it is also checked against the
    // result's count. With 200 records in the result, index 199 is the last that passes.
    const int32_t i = vexil::FindChoiceRecord(lines, false, column.ints[0], column.dates[0],
                                              request.tradeData ? &*request.tradeData : nullptr);
    if (i < 0 || i >= result.GetCount()) {
        SetComputedCellEmpty(cell);
        return;
    }
    const CQuoteLineRec& line = result.series[i];
    switch (column.kind) {
    // The result series carries the calculated number in its volume field. A result of -2.5 gives
    // -2.5 in an indicator column and 1 in a scan column, where only exactly 0 gives 0.
    case vexil::kPortfolioKindCustomIndicator: cell.value = line.volume; break;
    case vexil::kPortfolioKindScan: cell.intValue = line.volume == 0.0 ? 0 : 1; break;
    default: cell.intValue = vexil::ReadTradingSystemCell(line, column.ints[1]); break;
    }
}
