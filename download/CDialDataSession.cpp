// One download session against the quote service: checks, the request list, the
// log-in script, the request lines, the capture of the reply and its reading.

#include "download/CDialData.h"

#include "download/CaptureLines.h"
#include "download/DownloadConstants.h"
#include "download/RequestPlanning.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BMPQueue.h"
#include "foundation/BOTTCP.h"
#include "foundation/BTextParserFixedWidths.h"
#include "foundation/ControlCharacters.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/CVadovuRurozeRec.h"
#include "quotes/PortfolioFileTickers.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kInitialBuffer = 4096;
constexpr int32_t kMaximumBuffer = 16777216;
constexpr int32_t kConnectTimeout = 10;
// Bytes a prompt may be followed by in the same read.
constexpr int32_t kPromptTail = 3;
// A reply line counts while it arrives once it is longer than this.
constexpr int32_t kCountedLineLength = 45;
// The capture's deadline: at least ten minutes, more for a plan whose lines would
// take longer at a slow line's pace.
constexpr int64_t kShortestCaptureDeadlineMs = 10 * 60 * 1000;
// At this pace 12,000 expected records take 600,000 ms, exactly the shortest deadline; 24,000
// raise it to twenty minutes.
constexpr int64_t kSlowLinesPerSecond = 20;
// Unreadable reply lines a report shows; the rest are counted only.
constexpr size_t kUnreadLinesShown = 10;
constexpr const char* kDefaultHost = "quotes.dialdata.invalid";
constexpr OSType kSessionTextType = FourCharCode("TEXT");
constexpr OSType kSessionAnyCreator = FourCharCode("????");

// Reads on until the prompt appears and keeps none of the text, as no file is passed. The log-in
// script relies on it to stay in step with the service.
void WaitFor(BOTTCP& client, std::string_view prompt)
{
    (void)client.ReceiveUntil(nullptr, prompt, {}, {}, nullptr, 0, kPromptTail);
}

void SendLine(BOTTCP& client, const std::string& text)
{
    client.Send(text + '\r');
}

// Covers the codes of both command checks, the one used between import steps and the one used
// during network waits.
bool IsCancellation(int32_t code)
{
    return code == vexil::download::kDownloadCancelSignal || code == vexil::kTcpCancelled ||
           code == vexil::download::kDownloadQuitSignal || code == vexil::kTaskQuitSignal;
}

// Deletes the file of the last session and makes an empty one open for writing.
void MakeSessionFile(BFile& file, const std::filesystem::path& folder, const char* name)
{
    file.SetParentNameAndTypes(folder, BCFString(name), kSessionAnyCreator, kSessionTextType);
    // The results of Create and OpenDataFork are dropped, so the file may come back closed.
    // SendRequests tests for that before it writes.
    if (file.Exists())
        file.Delete();
    file.SetParentNameAndTypes(folder, BCFString(name), kSessionAnyCreator, kSessionTextType);
    (void)file.Create();
    (void)file.OpenDataFork(3);
}

// Used after a session has ended, when a failing close must not keep the report from being made.
// Files closed on the normal path are skipped.
void CloseQuietly(BFile& file)
{
    try
    {
        if (file.IsOpen())
            file.CloseDataFork();
    }
    catch (...)
    {
    }
}

} // namespace

// Runs the steps in order inside one try block; each reports trouble by throwing, and the single
// handler turns that into a result. Closing, disconnecting and reporting follow on both paths, so
// a failed session leaves a report as well.
int32_t CDialData::RunSession()
{
    bool keepRunning = true;
    int32_t result = kStatePreparing;
    // The network check publishes this count from the first step on.
    mCaptureLines = 0;
    CDialDataSessionRec request;
    CDialDataAccountRec account;
    CDialDataRequestList list;
    CDialDataImportTotals totals;
    BCFString error;
    BCFString warning;
    // Host and port are provisional, since PrepareSession sets them from the account and the
    // gateway. The command queue is passed in so that network waits can notice commands.
    BOTTCP client(BCFString(kDefaultHost), uint16_t(GetGateway().port), &GetCommandQueue(), kConnectTimeout,
                  kInitialBuffer, kMaximumBuffer);
    client.SetVerbose(0);
    // The callback uses this object and belongs to a client local to this method, so it cannot
    // outlive the session.
    client.SetCancelCheck([this] { CheckNetworkCommand(); });
    BFile requestFile;
    BFile captureFile;
    try
    {
        PrepareSession(request, account, client);
        BuildRequestList(request, list);
        // Checked before any connection is made, so a session with nothing to fetch ends without a
        // log-in.
        if (list.items.empty())
            throw BException(150);
        const std::filesystem::path folder = GetDataFolders().dialData;
        // The files are replaced only once there is something to request; a session that fails
        // earlier leaves those of the previous session in place.
        MakeSessionFile(requestFile, folder, "Dial Data Request");
        MakeSessionFile(captureFile, folder, "Dial Data Capture");
        LoginToQuoteService(account, client);
        SendRequests(request, client, list, requestFile);
        warning = CaptureReply(client, captureFile);
        requestFile.CloseDataFork();
        // The capture was open for writing and ReadCapture opens it again for reading, so it has
        // to be closed in between.
        captureFile.CloseDataFork();
        ReadCapture(captureFile, totals);
        // Set last, so it is reached only when no step threw. MakeSessionReport takes it for a
        // completed import because it is not one of the states it tests for.
        result = 200;
    }
    catch (...)
    {
        HandleSessionError(keepRunning, result, error, request);
    }
    CloseQuietly(requestFile);
    CloseQuietly(captureFile);
    client.Disconnect();
    // If PrepareSession threw early, the account may still hold its default values here.
    MakeSessionReport(request, result, error, totals, warning, account.adjustForDistributions);
    if (!keepRunning)
        mQuitRequested.store(true);
    return result;
}

void CDialData::PrepareSession(CDialDataSessionRec& request, CDialDataAccountRec& account, BOTTCP& client)
{
    SetSessionState(kStatePreparing);
    request = GetSessionRequest();
    account = GetAccount();
    // Stamped before the checks, so the report of a rejected request still shows its run time.
    request.sessionTime = BDate::Now();
    ValidateRequest(request);
    ValidateAccount(account);
    client.SetHost(account.domain);
    client.SetPort(uint16_t(GetGateway().port));
    mDivideStockVolumes = account.divideStockVolumes;
    mAdjustFunds = account.adjustForDistributions;
    // Type 0 counts the tickers of all types together; BuildRequestList uses the same call for its
    // total.
    if (CVadovuRurozeDB::GetVadovuRurozeDB().CountBySecType(0) == 0)
        throw BException(140);
}

// Fills the list from a portfolio, the whole database or a single ticker, leaving to
// AddTickerRequests what each ticker needs. The total is set before the loops and the examined
// count rises within them, so progress can be followed.
void CDialData::BuildRequestList(const CDialDataSessionRec& request, CDialDataRequestList& list)
{
    SetSessionState(kStatePlanning);
    CVadovuRurozeDB& database = CVadovuRurozeDB::GetVadovuRurozeDB();
    CVadovuRurozeRec record;
    if (request.tickersCategory == vexil::kDialDataPortfolioTickers)
    {
        BVectorSorted<CTickerID> tickers(0);
        try
        {
            ReadPortfolioFileTickers(request.portfolio.Get(), tickers);
        }
        catch (...)
        {
            // Whatever went wrong while reading becomes one code, for which HandleSessionError has
            // a text that fits the request.
            throw BException(120);
        }
        tickersTotal = tickers.GetCount();
        if (tickers.GetCount() == 0)
            throw BException(121);
        for (const CTickerID& ticker : tickers)
        {
            record = database.GetRecordCopy(ticker);
            AddTickerRequests(record, request, list);
            ++tickersExamined;
        }
    }
    else if (request.tickersCategory == vexil::kDialDataAllTickers)
    {
        tickersTotal = database.CountBySecType(0);
        // Going type by type means that records of just one type are held in memory at a time.
        for (int16_t type = 1; type <= 7; ++type)
        {
            if (database.CountBySecType(type) == 0)
                continue;
            BVector<CVadovuRurozeRec> records;
            (void)database.GetRecordsBySecType(records, type);
            for (const CVadovuRurozeRec& each : records)
            {
                AddTickerRequests(each, request, list);
                ++tickersExamined;
            }
        }
    }
    else
    {
        tickersTotal = 1;
        record = database.GetRecordCopy(request.ticker);
        AddTickerRequests(record, request, list);
        tickersExamined = 1;
    }
}

// Follows a fixed script of prompts and answers, so the order of the waits and sends must match
// the service's dialogue exactly. It ends with the service in history mode, ready for
// SendRequests.
void CDialData::LoginToQuoteService(const CDialDataAccountRec& account, BOTTCP& client)
{
    SetSessionState(kStateContacting);
    const CDialDataGatewayRec gateway = GetGateway();
    // Must come before Connect, because the socket takes its time-out when it is opened.
    client.SetTimeout(int32_t(mLoginTimeout.load()));
    client.Connect(3);
    // Applies to sockets opened later only: the open one keeps the log-in time-out.
    client.SetTimeout(int32_t(GetSessionTimeout()));
    SetSessionState(kStateLoggingIn);
    // A bare return goes out first; the name prompt is awaited only after it.
    client.Send("\r");
    WaitFor(client, "Username: ");
    SendLine(client, gateway.userName.ToMacRoman());
    WaitFor(client, "Password: ");
    SendLine(client, gateway.password.ToMacRoman());
    WaitFor(client, "PLEASE -");
    // The account password travels in this line only: never into a file or a text.
    SendLine(client, gateway.accountLinePrefix.ToMacRoman() + account.accountID.ToMacRoman() + ' ' +
                         account.accountPassword.ToMacRoman() + ' ' + gateway.accountLineSuffix.ToMacRoman());
    try
    {
        WaitFor(client, "FOR HISTORY");
    }
    catch (const BException& e)
    {
        // The quit signal passes unchanged because HandleSessionError needs its code to end the
        // task. A prompt that does not come is told as a failed log-in.
        if (e.GetCode() == vexil::kTaskQuitSignal)
            throw;
        throw BException(200);
    }
    SendLine(client, "HIST");
    WaitFor(client, "BYE");
}

// Sends one request at a time and waits for the service's prompt before the next, so lines never
// pile up unanswered.
void CDialData::SendRequests(const CDialDataSessionRec& request, BOTTCP& client, const CDialDataRequestList& list,
                             BFile& requestFile)
{
    SetSessionState(kStateRequesting);
    const bool keepFile = requestFile.IsOpen();
    BDate today;
    today.SetToToday();
    for (const CDialDataRequestItem& item : list.items)
    {
        // The second and third symbols of a market-data ticker are part of its one request.
        if (vexil::download::FindMarketDataSymbol(item.symbol).position == 0)
            ++requestsSent;
        // For a today-only request the dates planned for the item are ignored.
        const std::string line = request.IsTodayOnly()
                                     ? vexil::download::MakeRequestLine(item.symbol, today, today)
                                     : vexil::download::MakeRequestLine(item.symbol, item.startDate, item.endDate);
        if (keepFile)
            requestFile.WriteBytes(line.data(), int32_t(line.size()));
        // Sent exactly as written to the request file, without the return that SendLine adds, so
        // the line must already be complete.
        client.Send(line);
        WaitFor(client, "BYE");
    }
}

// Ends the requests, starts the download and stores the reply in the capture file. A receive that
// breaks off comes back as a warning text and not an exception, so that the part received can
// still be imported.
BCFString CDialData::CaptureReply(BOTTCP& client, BFile& captureFile)
{
    SetSessionState(kStateAwaiting);
    SendLine(client, "BYE");
    WaitFor(client, "INUE");
    // From this state on, MakeSessionReport describes a failure as one of the download and no
    // longer as one before it.
    SetSessionState(kStateDownloading);
    SendLine(client, "C");
    BCFString warning;
    // Cleared right before the capture, so the count covers reply lines alone.
    mCaptureLines = 0;
    client.SetSpoolLimit(mCaptureLimit.load());
    // A peer that trickles bytes never trips the idle time-out; the deadline ends it
    // like any other failed receive, and what arrived is still imported.
    const int64_t deadline = mCaptureDeadlineMs.load() != 0
                                 ? int64_t(mCaptureDeadlineMs.load())
                                 : std::max<int64_t>(kShortestCaptureDeadlineMs,
                                                     int64_t(expectedRecords.load()) * 1000 / kSlowLinesPerSecond);
    client.SetReceiveDeadline(deadline);
    try
    {
        (void)client.ReceiveUntil(&captureFile, "END\r", "ERR\r", {}, &mCaptureLines, kCountedLineLength,
                                  kPromptTail);
    }
    catch (const BException& e)
    {
        // A flood past the capture limit ends the session: none of it is read.
        if (IsCancellation(e.GetCode()) || e.GetCode() == vexil::kSpoolLimitReached)
            throw;
        warning = GetErrorMessage(e);
    }
    // CheckNetworkCommand copies this count only when it is called; lines that came after its last
    // call are picked up here.
    replyLinesReceived = mCaptureLines;
    SetSessionState(kStateLoggingOff);
    // The connection is not needed for the import, so it is dropped first. The later call in
    // RunSession serves the sessions that failed before this point.
    client.Disconnect();
    return warning;
}

// Collects neighbouring lines of one ticker and imports them together when the ticker changes. For
// lines A, A, B the batch of A is handed over when B is read, and B follows after the loop.
void CDialData::ReadCapture(BFile& captureFile, CDialDataImportTotals& totals)
{
    SetSessionState(kStateImporting);
    // Only lines longer than the counting length raise this number, so a reply of nothing but
    // short lines also counts as no data.
    if (replyLinesReceived == 0)
        throw BException(300);
    (void)captureFile.OpenDataFork(1);
    BTextParserFixedWidths reader(captureFile, 8, vexil::download::kStandardWidths, nullptr);
    CTickerID current;
    CQuoteLineVector lines(1);
    while (reader.NextRecord(true))
    {
        // Stands outside the inner try block, so a command that throws here leaves the import at
        // once.
        CheckForCommand();
        try
        {
            // The throw is a way to the handler below, which lets the loop go on with the next
            // record.
            if (reader.fields[0].Length() < vexil::download::kShortestReplyLine || reader.fieldCount < 8)
                throw BException(400);
            CQuoteLineRec line;
            CTickerID ticker;
            BPrice factor(BPrice::FromDouble(1.0));
            const BCFString marketSymbol = ParseCaptureSymbol(reader, ticker, factor);
            ParseCaptureLine(ticker, reader, factor, line, totals.distributionDates, marketSymbol);
            // Reached only when both parse calls succeeded, so a line that could not be read is
            // not counted as processed.
            ++replyLinesProcessed;
            // The security type is compared as well, so a change of type alone starts a new batch.
            if (ticker == current && ticker.GetSecType() == current.GetSecType())
            {
                lines.Insert(line);
            }
            else
            {
                const CTickerID previous = current;
                // Moved on before the import, so that if the import throws and the loop continues,
                // current already names the new ticker. The line just read goes along with the
                // finished batch because it belongs to the next one.
                current = ticker;
                ImportTickerLines(previous, lines, &line, totals);
            }
        }
        catch (const BException& e)
        {
            // Cancel and quit have to leave the loop; other errors cost only the record or batch
            // at hand.
            if (e.GetCode() == vexil::download::kDownloadCancelSignal ||
                e.GetCode() == vexil::download::kDownloadQuitSignal)
                throw;
            if (e.GetCode() == vexil::download::kUnreadableReplyLine)
            {
                ++totals.unreadLines;
                // With 25 unreadable lines the count reaches 25, but only the first 10 texts are
                // kept.
                if (totals.unreadTexts.size() < kUnreadLinesShown)
                {
                    const LStr255& text = reader.fields[0];
                    // The string starts with its length byte, so the text begins one byte further
                    // on. Control characters are escaped first, so that raw bytes from the reply
                    // cannot upset the layout of the report.
                    totals.unreadTexts.push_back(BCFString::FromMacRoman(vexil::EscapeControlCharacters(
                        std::string_view(reinterpret_cast<const char*>(text.ConstTextPtr() + 1), text.Length()))));
                }
            }
        }
    }
    captureFile.CloseDataFork();
    // No further line follows to signal a change of ticker, so the last batch is imported here.
    ImportTickerLines(current, lines, nullptr, totals);
}

// Runs as the client's cancel check, publishing the line count and then emptying the command
// queue. Throwing is how it breaks off a network wait.
void CDialData::CheckNetworkCommand()
{
    replyLinesReceived = mCaptureLines;
    // Tested before the queue, so once a quit has been seen, later network steps stop at once too.
    if (mQuitRequested.load())
        throw BException(vexil::kTaskQuitSignal);
    intptr_t message = 0;
    while (GetCommandQueue().Poll(&message) == 0)
    {
        switch (message)
        {
        case vexil::kTaskQuitCommand:
            // Kept on the queue and in the flag: the task still ends after the report.
            mQuitRequested.store(true);
            // The throw must follow directly: polling again would take the command just put back
            // off the queue.
            GetCommandQueue().Notify(message);
            throw BException(vexil::kTaskQuitSignal);
        case vexil::kTaskCancelCommand:
            throw BException(vexil::kTcpCancelled);
        case vexil::kTaskRunCommand:
            // A run command does not disturb the session under way; it is only noted.
            mRunPending.store(true);
            break;
        default:
            break;
        }
    }
}

// Makes the queue on first use and hands out the same one while it is set.
BMPQueue* CDialData::ReplyQueue()
{
    if (!mReplyQueue)
        mReplyQueue = CQuotesDBProcessor::NewReplyQueue();
    return mReplyQueue;
}
