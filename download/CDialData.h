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
#include "download/CDialDataRequestItem.h"
#include "download/CDialDataSchedulesRec.h"
#include "download/CDialDataSessionRec.h"
#include "foundation/BMPTask.h"
#include "foundation/TTimer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class BMPQueue;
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
    std::atomic<int32_t> tickersTotal{0};
    std::atomic<int32_t> tickersExamined{0};
    std::atomic<int32_t> tickersRequested{0};
    std::atomic<int32_t> requestsSent{0};
    std::atomic<int32_t> expectedRecords{0};
    std::atomic<int32_t> replyLinesReceived{0};
    std::atomic<int32_t> replyLinesProcessed{0};
    std::atomic<int32_t> tickersUpdated{0};
    void ResetCounters();

    // The last session's report and its stamp, read and written together.
    void SetLastReport(const BCFString& report, int64_t stamp);
    void GetLastReport(BCFString& report, int64_t& stamp);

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
    void FinishSession(int32_t result, const CDialDataSessionRec& request);
    void ScheduleCheckTimer(TTimer<CDialData>& timer);
    void ScheduledSessionTimer(TTimer<CDialData>& timer);
    // ComputeNextScheduledSession as if it were from.
    void ScheduleFrom(BDate from);
    // Unlocked helpers.
    void StoreNextRun(BDate run);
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
    std::atomic<uint32_t> mNextScheduledRun{0};

    std::atomic<bool> mQuitRequested{false};
    std::atomic<bool> mRunPending{false};
    BMPQueue* mReplyQueue = nullptr;   // the quote writer's, taken on first use
    CDQAMappingTables mMappingTables;
    std::vector<CDialDataPlannedClearing> mPlannedClearings;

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
