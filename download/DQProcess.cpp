/*
 * Runs the steps around one automated download: StartDQProcess before it, SetDQSessionRequest to
 * aim the request, FinishDQProcess after it. The portfolio update has to precede the date
 * deletion, which reads the IF portfolio the update has just rewritten. UpdateDQPortfolios and
 * DeleteIFDDates turn a BException into false, while the list, portfolio and script functions let
 * it through. Results pass from step to step through the portfolio files and the quotes database.
 */
#include "download/DQProcess.h"

#include "download/CDQAdminSettingsRec.h"
#include "download/CDialDataSessionRec.h"
#include "download/DQProcessConsole.h"
#include "foundation/AliasRecord.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BTextParserDelimitted.h"
#include "foundation/BVectorStream.h"
#include "foundation/ErrorTexts.h"
#include "foundation/LauncherSeam.h"
#include "foundation/MPDuration.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/CPortfolioWindowStateRec.h"
#include "portfolio/PortfolioDocumentTickers.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"

#include <limits>
#include <vector>

namespace {

constexpr int32_t kFileNotFound = -43;

// Gives the reply queue back whatever happens.
class StReplyQueue
{
public:
    StReplyQueue() : mQueue(CQuotesDBProcessor::NewReplyQueue()) {}
    ~StReplyQueue() { CQuotesDBProcessor::DisposeReplyQueue(mQueue); }
    // A copy would dispose of the same queue a second time.
    StReplyQueue(const StReplyQueue&) = delete;
    StReplyQueue& operator=(const StReplyQueue&) = delete;
    BMPQueue* Get() const { return mQueue; }

private:
    BMPQueue* mQueue;
};

} // namespace

bool StartDQProcess()
{
    const CDQAdminSettingsRec settings = GetDQProcessSettings();
    LogMessage(BDate::Now().GetDateTimeString(0, true), true);
    vexil::DQConsoleLine("\nDQ Process:  ********** Begin **********");
    bool result = true;
    if (settings.makePortfolios)
        result = UpdateDQPortfolios();
    // A failed update skips the deletion, since the IF portfolio may then still hold an old list.
    if (result && settings.deleteIFDDates)
        result = DeleteIFDDates();
    return result;
}

void SetDQSessionRequest(CDialDataSessionRec& request)
{
    const CDQAdminSettingsRec settings = GetDQProcessSettings();
    BDate today;
    today.SetToToday();
    request.endDate = today;
    // Other flag values leave the start date the request came with. With flag 1, a run on March
    // 15, 2024 starts at March 1, 2023.
    if (settings.startDateFlag == 1)
        request.startDate.SetDate(today.GetYear() - 1, today.GetMonth(), 1);
    request.recollectCount = 2;
    request.tickersCategory = vexil::kDialDataPortfolioTickers;
    request.portfolio = settings.allPortfolio;
}

bool FinishDQProcess()
{
    const CDQAdminSettingsRec settings = GetDQProcessSettings();
    if (settings.doDialDataSession)
        vexil::DQConsoleLine("DQ Process:  Logged off Dial Data.");
    // With no document asked for, the result is true and the script may still run; a failed
    // document holds the script back.
    const bool result = settings.makeDQFile ? MakeDQFile() : true;
    if (result && settings.runScript)
        LaunchDQScript();
    vexil::DQConsoleLine("DQ Process:  ********** Done **********\n");
    return result;
}

bool UpdateDQPortfolios()
{
    try
    {
        const CDQAdminSettingsRec settings = GetDQProcessSettings();
        // The ALL file is saved before the IF list is read, so a failure in the second call leaves
        // the first portfolio updated.
        ReplacePortfolioTickers(settings.allPortfolio, ReadTickerListFile(settings.sourcePath, BCFString("*DQ ALL")));
        ReplacePortfolioTickers(settings.ifPortfolio,
                                ReadTickerListFile(settings.sourcePath, BCFString("*DQ INDEX/FUTURES/DATA")));
    }
    catch (const BException&)
    {
        return false;
    }
    vexil::DQConsoleLine("DQ Process:  Updated Porfolios.");
    return true;
}

bool DeleteIFDDates()
{
    try
    {
        const CDQAdminSettingsRec settings = GetDQProcessSettings();
        // One queue serves the whole loop, and its holder gives it back also when a call throws.
        StReplyQueue queue;
        BVectorSorted<CTickerID> tickers;
        vexil::ReadPortfolioDocumentTickers(settings.ifPortfolio.Get(), tickers);
        CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
        for (const CTickerID& ticker : tickers.items)
        {
            if (!db.ContainsTicker(ticker))
                continue;
            CVadovuRurozeRec record;
            db.GetRecord(ticker, record);
            // A ticker without a last line has no date to delete, so no request is sent for it.
            if (record.lastLine.date == 0)
                continue;
            BVectorSorted<BDate> dates;
            dates.Insert(BDate(record.lastLine.date));
            if (record.previousLine.date != 0)
                dates.Insert(BDate(record.previousLine.date));
            CQuotesDBProcessor::DeleteDates(ticker, dates, queue.Get());
            // Waiting here before the next ticker keeps this loop from sending a second request
            // while the first is unanswered.
            QuotesDBReplyRec reply;
            (void)CQuotesDBProcessor::WaitForReply(queue.Get(), reply, vexil::kDurationForever);
        }
    }
    catch (const BException&)
    {
        return false;
    }
    vexil::DQConsoleLine("DQ Process:  Deleted IFD Dates.");
    return true;
}

void LaunchDQScript()
{
    const CDQAdminSettingsRec settings = GetDQProcessSettings();
    const std::filesystem::path script(settings.scriptPath.ToUTF8());
    // The empty path is tested first, so the launcher is not called for it; both cases end in the
    // same error.
    if (!settings.scriptPath.IsNotEmpty() || !vexil::GetLauncherSeam().Launch(script, {}))
        BException::ThrowWithName(settings.scriptPath, kFileNotFound);
    vexil::DQConsoleLine("DQ Process:  Launched script.");
}

void ReadDQListFile(const std::filesystem::path& path, const std::function<void(const BTextParser&)>& record)
{
    // The error_code form reports a file system failure as false rather than throwing
    // filesystem_error, which the callers' BException handlers would not catch.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        BException::ThrowWithName(BCFString::FromUTF8(path.string()), kFileNotFound);
    BFile file(path);
    BTextParserDelimitted parser(file, nullptr, std::numeric_limits<int32_t>::max(), true, 0, true, true);
    // The same parser is handed over for each record, so the callback must take what it needs
    // before it returns.
    while (parser.NextRecord(true))
        record(parser);
}

CTickerID DQListTicker(const BTextParser& parser)
{
    CTickerID ticker;
    ticker.SetTickerFromPString(parser.fields[1]);
    ticker.Set(ticker.GetTickerBytes(), CSecurityType::GetSecTypeFromPString(parser.fields[2]));
    return ticker;
}

BVector<CTickerID> ReadTickerListFile(const BCFString& folder, const BCFString& name)
{
    BVector<CTickerID> tickers(1);
    ReadDQListFile(DQChildPath(folder, name), [&](const BTextParser& parser) { tickers.Insert(DQListTicker(parser)); });
    return tickers;
}

void ReplacePortfolioTickers(const StHandleHolder& alias, const BVector<CTickerID>& tickers)
{
    const std::filesystem::path path =
        alias.Get() != nullptr ? ResolveAliasToFSRef(alias.Get()) : std::filesystem::path();
    // A null alias also arrives here as an empty path, so it ends as file not found before
    // anything is opened.
    if (path.empty())
        BException::Throw(kFileNotFound);
    BFile file(path);
    BVector<char> bytes;
    {
        // The block ends the read access before the save below replaces the file.
        StOpenForRead open(file);
        BException::ThrowIfOSErr(file.ReadAll(bytes));
    }
    BDataStream stream;
    stream.SetReadOnlyBuffer(bytes.items.data(), int32_t(bytes.items.size()));
    CPortfolioDocRec doc;
    CPortfolioWindowStateRec state;
    // The document comes first and the window state after it, in the order the save writes them
    // back.
    doc.StreamIn(stream);
    state.StreamIn(stream);
    doc.RemoveRows(doc.GetRowIndexes());
    // Freed slots are reused highest first: the rows are written in list order by
    // their slots, not in slot order.
    std::vector<int32_t> order;
    doc.AddTickers(tickers.items, &order);
    vexil::StSafeSave::Save(file, [&](BStream& out) {
        doc.StreamOut(out, vexil::kPortfolioFileType, &order);
        state.StreamOut(out);
    });
}

void SaveMakerDocument(BFile& target, const std::function<void(BStream&)>& write)
{
    BVectorStream memory;
    // write runs to its end before the target is touched, so an exception in it leaves the old
    // file as it was.
    write(memory);
    const BVector<char>& bytes = memory.GetData();
    vexil::StSafeSave::Save(target,
                            [&](BStream& out) { out.WriteBytes(bytes.items.data(), int32_t(bytes.items.size())); });
}
