#pragma once
// The one background task of the quote download. It owns the download settings,
// the account and the schedules (kept in the preferences under "CDialData" + name,
// the password in the secret store), the request of the current session, the
// session state and progress counters, the last report, the symbol conversion
// tables and the planning of a session's requests. Its thread runs one session per
// run message (2222); two main-loop timers start sessions on schedule. Windows and
// the application reach it from the main thread through the accessors below.

#include "download/CDQAMappingTables.h"
#include "download/CDialDataAccountRec.h"
#include "download/CDialDataHooks.h"
#include "download/CDialDataImportTotals.h"
#include "download/CDialDataRequestItem.h"
#include "download/CDialDataSchedulesRec.h"
#include "download/CDialDataSessionRec.h"
#include "foundation/BMPTask.h"
#include "foundation/TTimer.h"
#include "quotes/CQuoteLineSeries.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class BFile;
class BMPQueue;
class BOTTCP;
class BPrice;
class BTextParser;
class CVadovuRurozeRec;

class CDialData : public BMPTask
{
public:
    // Session states: 0 idle, then one per step of a session.
    enum : int32_t
    {
        kStateIdle = 0,
        kStatePreparing = 10,
        kStatePlanning = 20,
        kStateContacting = 30,
        kStateLoggingIn = 40,
        kStateRequesting = 50,
        kStateAwaiting = 60,
        kStateDownloading = 70,
        kStateLoggingOff = 80,
        kStateImporting = 90,
        kStateReporting = 100,
    };
    // The body of one session, run on the task's thread: 200 when it succeeded, 999
    // when it ended by the quit signal, any other code for a failure. It makes the
    // report (SetLastReport); the task returns to idle and reschedules after it.
    // Without one installed the task runs RunSession.
    using SessionBody = std::function<int32_t(CDialData&)>;
    // Runs work on the main thread soon (the application's event loop; tests queue it).
    using MainThreadDispatcher = std::function<void(std::function<void()>)>;

    // The task of the current process context, made (and launched) on first use.
    static CDialData& GetDialData();
    // The task when one was made, else nullptr.
    static CDialData* FindDialData();
    // At quit: ends the task's thread, waiting for a running session to end, and
    // destroys the task; nothing when none was made.
    static void StopDialData();

    ~CDialData() override;

    // "CDialData", the prefix of every preference key.
    static BCFString GetClassName();
    // The key in the secret store under which the account password is kept.
    static BCFString GetPasswordKey();

    // Settings accessors (main thread; each takes the settings lock). The setters
    // write their preferences and synchronise them.
    CDialDataSessionRec GetSettings();
    void SetSettings(const CDialDataSessionRec& settings);
    CDialDataAccountRec GetAccount();
    void SetAccount(const CDialDataAccountRec& account);
    CDialDataSchedulesRec GetSchedules();
    // Stores and writes the schedules, then recomputes the next run at once.
    void SetSchedules(const CDialDataSchedulesRec& schedules);
    CDialDataGatewayRec GetGateway();
    // Seconds; never 0 (a stored 0 reads as the 10-second default).
    uint32_t GetSessionTimeout();
    // Stores the time-out (written as whole minutes with the account).
    void SetSessionTimeout(uint32_t seconds);
    // Bytes a reply's capture may take: 1 to 2047 MB as stored, 256 MB otherwise.
    int64_t GetCaptureLimit() const { return mCaptureLimit.load(); }
    CDialDataSessionRec GetSessionRequest();
    void SetSessionRequest(const CDialDataSessionRec& request);

    // Throws 110 for no start date, else 111 for no end date, else 130 when a
    // one-ticker request names a ticker the VadovuRuroze lacks.
    static void ValidateRequest(const CDialDataSessionRec& request);
    // Throws 100 for no account id, else 101 for no password, else 102 for no domain.
    static void ValidateAccount(const CDialDataAccountRec& account);
    // The account template with "UserID", "password" or "domain" for 100..102.
    static BCFString GetAccountErrorText(int32_t code);
    // The texts of 110, 111, 120, 121 (the portfolio's name) and 130 (the ticker's
    // description); "" for any other code.
    static BCFString GetRequestErrorText(int32_t code, const CDialDataSessionRec& request);

    // Stores the request and posts the run message.
    void StartSession(const CDialDataSessionRec& request);
    // The scheduled start (main thread): nothing while a session runs; otherwise the
    // automated-start callback, the stored settings with the given flags and today
    // as end date, today-only inside the intraday window, then the run message.
    void StartAutomatedSession(uint32_t flags);

    // State and counters; any thread.
    int32_t GetSessionState();
    void SetSessionState(int32_t state);
    // 0 .. 0.99 from the state and its step's counters.
    double GetProgress();
    // The same for a state the caller has just read, so a poll takes the state lock once.
    double GetProgress(int32_t state);
    // Posts the cancel message; a running session ends with its cancelled report.
    void CancelSession();
    std::atomic<int32_t> tickersTotal{0};
    std::atomic<int32_t> tickersExamined{0};
    std::atomic<int32_t> tickersRequested{0};
    std::atomic<int32_t> requestsSent{0};
    std::atomic<int32_t> expectedRecords{0};
    std::atomic<int32_t> replyLinesReceived{0};
    std::atomic<int32_t> replyLinesProcessed{0};
    std::atomic<int32_t> tickersUpdated{0};
    void ResetCounters();

    // The last session's report and its stamp, read and written together; logKept is
    // false when the report could not be written to the logs.
    void SetLastReport(const BCFString& report, int64_t stamp, bool logKept = true);
    void GetLastReport(BCFString& report, int64_t& stamp);
    bool LastReportKeptInLogs();

    // The next scheduled run; 0 = none. Any thread.
    BDate GetNextScheduledRun() const { return BDate(mNextScheduledRun.load()); }
    // Sets the next run and arms or parks the scheduled-session timer (main thread).
    void ComputeNextScheduledSession();
    // The next run of the schedules after now: the earlier of the daily and the
    // intraday run on an allowed weekday that is no holiday; 0 when none.
    static BDate ComputeNextRun(CDialDataSchedulesRec& schedules, BDate now);
    // The index table holds an entry and the time of day is at or after the daily time.
    bool IsDQProcessDue();

    // Polls the command queue: quit throws 999, cancel 990; a run message that
    // arrives during a session is kept for after it; others are dropped.
    int32_t CheckForCommand() override;

    // Request planning (task thread): the requests of one ticker, appended to list.
    void AddTickerRequests(const CVadovuRurozeRec& record, const CDialDataSessionRec& request,
                           CDialDataRequestList& list);
    // One item for symbol, from the day after the ticker's last line less the
    // recollect count to the end date; with clear, the range is recorded for emptying
    // before the first merge. False when the ticker needs nothing.
    bool AddRequestItem(const BCFString& symbol, const CVadovuRurozeRec& record, const CDialDataSessionRec& request,
                        CDialDataRequestList& list, bool clear);
    // Adds the estimate of reply lines from start to end to the expected records.
    void EstimateSessionRecords(BDate start, BDate end);
    // The ranges planned for emptying in this session.
    const std::vector<CDialDataPlannedClearing>& GetPlannedClearings() const { return mPlannedClearings; }
    // Empties the ticker's planned range through the quote writer and waits for it;
    // the range is then forgotten. False when none was planned for the ticker.
    bool ClearPlannedRange(const CTickerID& ticker);

    const CDQAMappingTables& GetMappingTables() const { return mMappingTables; }

    // ---- The session (task thread) ----
    // One whole session against the quote service, report and logs included: 200
    // when every step succeeded, else the result code the report judged.
    int32_t RunSession();
    // Seconds the log-in may take (3600 unless set); for the time-out of a session.
    void SetLoginTimeout(uint32_t seconds) { mLoginTimeout.store(seconds); }
    // The whole time a reply may take to arrive, in milliseconds; 0 (the default)
    // gives the longer of ten minutes and the expected lines at 20 a second.
    void SetCaptureDeadline(uint32_t milliseconds) { mCaptureDeadlineMs.store(milliseconds); }
    // Copies and checks the request and account, points client at the domain and
    // port; 140 when the VadovuRuroze holds no record. State 10.
    void PrepareSession(CDialDataSessionRec& request, CDialDataAccountRec& account, BOTTCP& client);
    // The requests of the tickers the request selects (120, 121 for a portfolio). State 20.
    void BuildRequestList(const CDialDataSessionRec& request, CDialDataRequestList& list);
    // Connects and runs the log-in script; a failed wait for the account's answer is 200.
    void LoginToQuoteService(const CDialDataAccountRec& account, BOTTCP& client);
    // One request line per item, each also appended to the request file. State 50.
    void SendRequests(const CDialDataSessionRec& request, BOTTCP& client, const CDialDataRequestList& list,
                      BFile& requestFile);
    // Asks for the reply and receives it into the capture file; returns the failure
    // message of a receive that broke off (the lines so far are kept), else "".
    BCFString CaptureReply(BOTTCP& client, BFile& captureFile);
    // Reads the capture line by line and imports it ticker by ticker. State 90.
    void ReadCapture(BFile& captureFile, CDialDataImportTotals& totals);
    // The ticker and price factor of the parser's current line; the service symbol
    // when it feeds a market-data ticker, else "". Throws 400 for no known ticker.
    BCFString ParseCaptureSymbol(const BTextParser& reader, CTickerID& ticker, BPrice& factor);
    // The line's date and values with the rules of the ticker's kind; 400 for no date.
    void ParseCaptureLine(const CTickerID& ticker, const BTextParser& reader, BPrice factor, CQuoteLineRec& line,
                          BVectorSorted<BDate>& distributionDates, const BCFString& marketDataSymbol);
    // Merges a finished batch through the quote writer and counts the outcome, then
    // starts the next batch with next (when given), whatever the merge did.
    void ImportTickerLines(const CTickerID& ticker, CQuoteLineVector& batch, const CQuoteLineRec* next,
                           CDialDataImportTotals& totals);
    // A fund line: volume holds the distribution; history already adjusted is kept.
    void PrepareFundLine(const CTickerID& ticker, CQuoteLineRec& line, BVectorSorted<BDate>& distributionDates);
    // Back-adjusts the fund's history for each distribution date and logs it.
    void AdjustForDistributions(const CTickerID& ticker, CDialDataImportTotals& totals);
    // Judges the exception in flight: result code, error text, and whether the task
    // goes on (false for the quit).
    void HandleSessionError(bool& keepRunning, int32_t& result, BCFString& error, const CDialDataSessionRec& request);
    // Writes the report (state 100), stores it as the last report and writes the logs.
    void MakeSessionReport(const CDialDataSessionRec& request, int32_t result, const BCFString& error,
                           const CDialDataImportTotals& totals, const BCFString& warning, bool adjustFunds);
    void AppendSymbolCounts(BCFStringMut& report);
    void AppendRecordCounts(BCFStringMut& report, const CDialDataImportTotals& totals);

    // Installation points (main thread, before sessions run).
    void SetSessionBody(SessionBody body);
    void SetDQHooks(std::shared_ptr<CDialDataHooks> hooks);
    // Run before an automated session so an open download window can store its settings.
    void SetAutomatedStartCallback(std::function<void()> callback);
    void SetMainThreadDispatcher(MainThreadDispatcher dispatcher);

    // Preferences (called at construction and by the setters, settings lock held).
    void LoadPreferences();
    void SaveSettingsPrefs();
    void SaveAccountPrefs();
    void SaveSchedulesPrefs();

protected:
    int32_t Run() override;
    void RequestQuit() override;

private:
    CDialData();

    int32_t RunSessions();
    // One session: the body, then the DQ finish, idle state and the next run; a
    // failure of those last steps is logged and the task goes on. False on quit.
    bool DoSession();
    // The DQ process's pre-session steps and the connecting line (task thread); a
    // failure is logged and the session goes on.
    void StartDQSteps();
    void FinishSession(int32_t result, const CDialDataSessionRec& request);
    void ScheduleCheckTimer(TTimer<CDialData>& timer);
    void ScheduledSessionTimer(TTimer<CDialData>& timer);
    // ComputeNextScheduledSession as if it were from.
    void ScheduleFrom(BDate from);
    // The owner's check of the TCP client: cancel ends the network step with 94502,
    // quit with 9112 (and the quit kept), a run message is kept for after the
    // session; it also publishes the reply lines counted so far.
    void CheckNetworkCommand();
    BMPQueue* ReplyQueue();
    // Unlocked helpers.
    void StoreNextRun(BDate run);
    // ComputeNextRun from now, but never at or before the scheduled time that last
    // started a session: a session that ends within its own second, or fails at
    // once, must not make that time due again.
    BDate NextRunAfterStarted(CDialDataSchedulesRec& schedules, BDate now) const;
    std::shared_ptr<CDialDataHooks> Hooks();

    std::mutex mSettingsLock;   // guards everything down to mSessionTimeout
    CDialDataSessionRec mSessionRequest;
    CDialDataSessionRec mSettings;
    CDialDataAccountRec mAccount;
    CDialDataGatewayRec mGateway;
    CDialDataSchedulesRec mSchedules;
    uint32_t mSessionTimeout = 10;

    std::mutex mStateLock;      // guards the state, the report and its stamp
    int32_t mSessionState = kStateIdle;
    BCFString mLastReport;
    int64_t mLastReportStamp = 0;
    bool mLastReportKept = true;
    std::atomic<uint32_t> mNextScheduledRun{0};
    std::atomic<uint32_t> mLastStartedRun{0};   // the scheduled time that last started a session

    std::atomic<bool> mQuitRequested{false};
    std::atomic<bool> mRunPending{false};
    std::atomic<bool> mDQStartPending{false};   // an automated start asked for the DQ steps
    BMPQueue* mReplyQueue = nullptr;   // the quote writer's, taken on first use
    CDQAMappingTables mMappingTables;
    std::vector<CDialDataPlannedClearing> mPlannedClearings;
    std::atomic<uint32_t> mLoginTimeout{3600};
    std::atomic<uint32_t> mCaptureDeadlineMs{0};
    // The most bytes a reply's capture may take ("CDialDataCaptureLimitMB", whole
    // megabytes from 1 to 2047, 256 otherwise): a peer that floods it ends the
    // session. The capture file cannot pass 2 GiB, so a larger limit would end in
    // a write failure reported as a full disk.
    std::atomic<int64_t> mCaptureLimit{int64_t(256) << 20};
    int32_t mCaptureLines = 0;          // counted by the client while the reply arrives
    bool mDivideStockVolumes = true;    // the session's account flags
    bool mAdjustFunds = true;

    std::mutex mHooksLock;
    SessionBody mSessionBody;
    std::shared_ptr<CDialDataHooks> mHooks;
    std::function<void()> mAutomatedStartCallback;
    MainThreadDispatcher mDispatcher;
    // Shared with work handed to the main thread: empty once the task is gone.
    std::shared_ptr<CDialData*> mSelf;

    TTimer<CDialData> mScheduledSessionTimer;
    TTimer<CDialData> mScheduleCheckTimer;
};
