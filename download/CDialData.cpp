/*
 * Runs quote download sessions one after another on a background thread and starts the scheduled
 * ones from main-loop timers. A start stores the request and then posts the run message; the
 * thread resets the counters, runs pending DQ steps, then the installed body or RunSession, and
 * ends in FinishSession, which returns to idle and computes the next run. Separate mutexes guard
 * the settings, the state with its report, and the installed callbacks, while counters and pending
 * flags are atomic. Callbacks are copied under their lock and called after its release, so they
 * may use the accessors themselves.
 */
#include "download/CDialData.h"

#include "download/DownloadConstants.h"
#include "foundation/BException.h"
#include "foundation/BMPQueue.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/ProcessSlot.h"

#include <algorithm>
#include <cstdio>

namespace {

using DialDataSlot = vexil::ProcessSlot<CDialData>;

// The schedule-check timer's period, seconds.
constexpr EventTimerInterval kScheduleCheckInterval = 60.0;

void LogFailure(const char* step, int32_t code)
{
    std::fprintf(stderr, "Quote download: %s failed (error %d)\n", step, int(code));
}

// A stage's fraction of done / total, 0 for no total, kept within 0..1.
double Fraction(int32_t done, int32_t total)
{
    if (total <= 0)
        return 0.0;
    // The clamp matters where the total is an estimate: 1200 reply lines against 1000 expected
    // records give 1.0, not 1.2, so one stage cannot run into the next.
    return std::clamp(double(done) / double(total), 0.0, 1.0);
}

} // namespace

CDialData& CDialData::GetDialData()
{
    return DialDataSlot::GetOrMake([] { return std::unique_ptr<CDialData>(new CDialData); });
}

CDialData* CDialData::FindDialData()
{
    return DialDataSlot::Find();
}

void CDialData::StopDialData()
{
    // The thread is stopped while the slot still holds the task, so code run by the ending session
    // can still find it; only then is it taken out and destroyed.
    if (CDialData* task = DialDataSlot::Find())
        task->StopAndWait();
    DialDataSlot::Take();
}

CDialData::CDialData() : mSelf(std::make_shared<CDialData*>(this))
{
    {
        std::lock_guard lock(mSettingsLock);
        LoadPreferences();
    }
    // The tables are loaded before the launch, so the new thread does not meet them half filled.
    LoadDQAMappingTables(mMappingTables);
    Launch(10000);
    mScheduledSessionTimer.Set(this, &CDialData::ScheduledSessionTimer);
    // Installed without a fire time; ComputeNextScheduledSession arms it once a next run is known.
    mScheduledSessionTimer.Install(kEventDurationForever, -1.0);
    mScheduleCheckTimer.Set(this, &CDialData::ScheduleCheckTimer);
    mScheduleCheckTimer.Install(kScheduleCheckInterval, 0.0);
    ComputeNextScheduledSession();
}

CDialData::~CDialData()
{
    // The thread must end before the members it uses go away, the reply queue among them. Clearing
    // the shared pointer then turns main-thread work that is still queued into a no-op.
    StopAndWait();
    *mSelf = nullptr;
    CQuotesDBProcessor::DisposeReplyQueue(mReplyQueue);
}

BCFString CDialData::GetClassName()
{
    return BCFString("CDialData");
}

BCFString CDialData::GetPasswordKey()
{
    return GetClassName() + BCFString("AccountPW");
}

CDialDataSessionRec CDialData::GetSettings()
{
    std::lock_guard lock(mSettingsLock);
    return mSettings;
}

void CDialData::SetSettings(const CDialDataSessionRec& settings)
{
    std::lock_guard lock(mSettingsLock);
    mSettings = settings;
    // Saved with the lock still held, so two setters cannot leave the preferences with one value
    // and the member with the other.
    SaveSettingsPrefs();
}

CDialDataAccountRec CDialData::GetAccount()
{
    std::lock_guard lock(mSettingsLock);
    return mAccount;
}

void CDialData::SetAccount(const CDialDataAccountRec& account)
{
    std::lock_guard lock(mSettingsLock);
    mAccount = account;
    SaveAccountPrefs();
}

CDialDataSchedulesRec CDialData::GetSchedules()
{
    std::lock_guard lock(mSettingsLock);
    return mSchedules;
}

void CDialData::SetSchedules(const CDialDataSchedulesRec& schedules)
{
    {
        std::lock_guard lock(mSettingsLock);
        mSchedules = schedules;
        SaveSchedulesPrefs();
    }
    // Called after the inner scope has released the settings lock. The mutex is not recursive, so
    // reading the schedules through GetSchedules with it held would deadlock.
    ComputeNextScheduledSession();
}

CDialDataGatewayRec CDialData::GetGateway()
{
    std::lock_guard lock(mSettingsLock);
    return mGateway;
}

uint32_t CDialData::GetSessionTimeout()
{
    std::lock_guard lock(mSettingsLock);
    return mSessionTimeout != 0 ? mSessionTimeout : 10;
}

void CDialData::SetSessionTimeout(uint32_t seconds)
{
    std::lock_guard lock(mSettingsLock);
    mSessionTimeout = seconds;
    SaveAccountPrefs();
}

CDialDataSessionRec CDialData::GetSessionRequest()
{
    std::lock_guard lock(mSettingsLock);
    return mSessionRequest;
}

void CDialData::SetSessionRequest(const CDialDataSessionRec& request)
{
    std::lock_guard lock(mSettingsLock);
    mSessionRequest = request;
}

void CDialData::StartSession(const CDialDataSessionRec& request)
{
    // The request is stored before the message goes out, because the thread may wake at once and
    // read it. There is one request slot: of two starts in quick succession, the later request
    // wins.
    SetSessionRequest(request);
    GetCommandQueue().Notify(vexil::kTaskRunCommand);
}

void CDialData::StartAutomatedSession(uint32_t flags)
{
    if (GetSessionState() != kStateIdle)
        return;
    std::function<void()> callback;
    {
        std::lock_guard lock(mHooksLock);
        callback = mAutomatedStartCallback;
    }
    // Called before the settings are read, so values the callback stores are used by this very
    // session.
    if (callback)
        callback();
    CDialDataSessionRec request = GetSettings();
    request.flags = flags;
    request.endDate.SetToToday();
    // The DQ process's pre-session steps read and write files and wait on the quote
    // writer: the task runs them before it plans, so the timer never holds up the
    // main thread.
    if (IsDQProcessDue())
    {
        Hooks()->SetDQSessionRequest(request);
        // Must be set before StartSession posts the run message; set later, the thread could pass
        // its check of the flag and skip the DQ steps.
        mDQStartPending.store(true);
    }
    const CDialDataSchedulesRec schedules = GetSchedules();
    if (schedules.intradayOn)
    {
        // Started a little early or late by the timers, a session in the intraday
        // window still counts as intraday.
        const int64_t now = BDate::Now().GetTimeOfDay();
        const int64_t start = schedules.intradayStart.GetTimeOfDay();
        const int64_t end = schedules.intradayEnd.GetTimeOfDay();
        // Both bounds are exclusive: with a start of 34200 and an end of 57600, times of day from
        // 34196 to 57609 count as intraday, while 34195 and 57610 do not.
        if (now > start - 5 && now < end + 10)
            request.flags |= vexil::kDialDataTodayOnly;
    }
    StartSession(request);
    mScheduledSessionTimer.SetNextFireTime(-1.0);
}

int32_t CDialData::GetSessionState()
{
    std::lock_guard lock(mStateLock);
    return mSessionState;
}

void CDialData::SetSessionState(int32_t state)
{
    std::lock_guard lock(mStateLock);
    mSessionState = state;
}

double CDialData::GetProgress()
{
    return GetProgress(GetSessionState());
}

double CDialData::GetProgress(int32_t state)
{
    // The stages share one scale, and each counted stage ends where the following one begins:
    // planning fills 0.01 to 0.11, requesting 0.21 to 0.56, downloading 0.56 to 0.71 and importing
    // 0.71 to 0.99. With 50 of 200 tickers examined, planning gives 0.01 + 0.10 * 0.25 = 0.035.
    // Idle or an unknown state gives 0. A changed weight needs the neighbouring bases changed too,
    // or the bar jumps.
    double progress = 0.0;
    switch (state)
    {
    case kStatePreparing:
        progress = 0.01;
        break;
    case kStatePlanning:
        progress = 0.01 + 0.10 * Fraction(tickersExamined, tickersTotal);
        break;
    case kStateContacting:
        progress = 0.11;
        break;
    case kStateLoggingIn:
        progress = 0.16;
        break;
    case kStateRequesting:
        progress = 0.21 + 0.35 * Fraction(requestsSent, tickersRequested);
        break;
    case kStateAwaiting:
        progress = 0.56;
        break;
    case kStateDownloading:
        progress = 0.56 + 0.15 * Fraction(replyLinesReceived, expectedRecords);
        break;
    case kStateLoggingOff:
        progress = 0.71;
        break;
    case kStateImporting:
        progress = 0.71 + 0.28 * Fraction(replyLinesProcessed, replyLinesReceived);
        break;
    case kStateReporting:
        progress = 0.99;
        break;
    default:
        break;
    }
    return std::clamp(progress, 0.0, 0.99);
}

void CDialData::CancelSession()
{
    GetCommandQueue().Notify(vexil::kTaskCancelCommand);
}

void CDialData::ResetCounters()
{
    // The counters are cleared one by one, so a poll in between can see a mix of old and new
    // values; Fraction's zero check and clamp keep the progress in range.
    for (auto* counter : {&tickersTotal, &tickersExamined, &tickersRequested, &requestsSent, &expectedRecords,
                          &replyLinesReceived, &replyLinesProcessed, &tickersUpdated})
        counter->store(0);
}

void CDialData::SetLastReport(const BCFString& report, int64_t stamp, bool logKept)
{
    std::lock_guard lock(mStateLock);
    mLastReport = report;
    mLastReportStamp = stamp;
    mLastReportKept = logKept;
}

bool CDialData::LastReportKeptInLogs()
{
    std::lock_guard lock(mStateLock);
    return mLastReportKept;
}

void CDialData::GetLastReport(BCFString& report, int64_t& stamp)
{
    std::lock_guard lock(mStateLock);
    report = mLastReport;
    stamp = mLastReportStamp;
}

int32_t CDialData::CheckForCommand()
{
    // The flag is tested before the queue because the quit message may already have been taken by
    // another reader.
    if (mQuitRequested.load())
        throw BException(vexil::download::kDownloadQuitSignal);
    intptr_t message = 0;
    while (GetCommandQueue().Poll(&message) == 0)
    {
        switch (message)
        {
        case vexil::kTaskQuitCommand:
            mQuitRequested.store(true);
            throw BException(vexil::download::kDownloadQuitSignal);
        case vexil::kTaskCancelCommand:
            throw BException(vexil::download::kDownloadCancelSignal);
        case vexil::kTaskRunCommand:
            // A flag rather than a count: several run messages during one session lead to a single
            // further session, which uses the request stored last.
            mRunPending.store(true);
            break;
        default:
            break;
        }
    }
    // Returned once the queue is drained, also after a run message was noted, so the caller simply
    // goes on with its step.
    return vexil::kMPTimeoutErr;
}

int32_t CDialData::Run()
{
    return RunSessions();
}

void CDialData::RequestQuit()
{
    // Kept as a flag too: a network step that takes the message off the queue
    // must not leave the task running.
    mQuitRequested.store(true);
    GetCommandQueue().Notify(vexil::kTaskQuitCommand);
}

int32_t CDialData::RunSessions()
{
    while (!mQuitRequested.load())
    {
        // A run noted during the last session starts without waiting, since its message has
        // already left the queue. The exchange clears the flag in the same step, so a run noted
        // later is not lost.
        if (!mRunPending.exchange(false))
        {
            intptr_t message = 0;
            if (GetCommandQueue().Wait(&message, nullptr, nullptr, vexil::kDurationForever) != 0)
                continue;
            if (message == vexil::kTaskQuitCommand)
                break;
            // A cancel that arrives between sessions is dropped here and does not affect the next
            // one.
            if (message != vexil::kTaskRunCommand)
                continue;
        }
        if (!DoSession())
            break;
    }
    return 0;
}

bool CDialData::DoSession()
{
    ResetCounters();
    mPlannedClearings.clear();
    {
        std::lock_guard lock(mSettingsLock);
        mSessionRequest.sessionTime = BDate::Now();
    }
    // The exchange uses up the request for the DQ steps, so a later manual session does not repeat
    // them.
    if (mDQStartPending.exchange(false))
        StartDQSteps();
    // Copied after the DQ steps, so a change they make to the stored request is included.
    // FinishSession judges this copy, even if another start replaces the stored request meanwhile.
    const CDialDataSessionRec request = GetSessionRequest();
    SessionBody body;
    {
        std::lock_guard lock(mHooksLock);
        body = mSessionBody;
    }
    int32_t result = 200;
    try
    {
        result = body ? body(*this) : RunSession();
    }
    catch (const BException& e)
    {
        result = e.GetCode();
        LogFailure("the session", result);
    }
    catch (...)
    {
        result = kStatePreparing;
        LogFailure("the session", result);
    }
    // Reached after a failure as well, because both handlers above turn the exception into a
    // result code; otherwise the state would stay busy and scheduled starts would be refused.
    FinishSession(result, request);
    return result != vexil::download::kDownloadQuitSignal && !mQuitRequested.load();
}

void CDialData::StartDQSteps()
{
    try
    {
        (void)Hooks()->StartDQProcess();
    }
    catch (const BException& e)
    {
        LogFailure("starting the DQ process", e.GetCode());
    }
    catch (...)
    {
        LogFailure("starting the DQ process", -29297);
    }
    std::fputs("DQ Process:  Connecting to Dial Data. . .\n", stdout);
    std::fflush(stdout);
}

void CDialData::FinishSession(int32_t result, const CDialDataSessionRec& request)
{
    try
    {
        // The finishing steps need a successful automated session, and the due check is made anew
        // at this point, not carried over from the start.
        if (result == 200 && request.IsAutomated() && IsDQProcessDue())
            (void)Hooks()->FinishDQProcess();
    }
    catch (const BException& e)
    {
        LogFailure("finishing the DQ process", e.GetCode());
    }
    catch (...)
    {
        LogFailure("finishing the DQ process", -29297);
    }
    mPlannedClearings.clear();
    // Set before the next run is computed and handed to the main thread, so a timer that fires
    // right away finds the task idle and can start it.
    SetSessionState(kStateIdle);
    try
    {
        // Timers belong to the main thread: the next run is computed here at once,
        // and the timer is armed there (or by the next schedule check).
        CDialDataSchedulesRec schedules = GetSchedules();
        StoreNextRun(NextRunAfterStarted(schedules, BDate::Now()));
        MainThreadDispatcher dispatcher;
        {
            std::lock_guard lock(mHooksLock);
            dispatcher = mDispatcher;
        }
        if (dispatcher)
            dispatcher([self = std::weak_ptr<CDialData*>(mSelf)] {
                // The work may run long after this session. The weak pointer fails to lock once
                // the task's members are gone, and the inner null check covers a task whose
                // destructor has already begun.
                if (auto alive = self.lock(); alive && *alive)
                    (*alive)->ComputeNextScheduledSession();
            });
    }
    catch (const BException& e)
    {
        LogFailure("scheduling the next session", e.GetCode());
    }
    catch (...)
    {
        LogFailure("scheduling the next session", -29297);
    }
}

void CDialData::ScheduleCheckTimer(TTimer<CDialData>&)
{
    // Repeating the search every 60 seconds from the current time lets the timer follow a changed
    // system clock.
    ComputeNextScheduledSession();
}

void CDialData::ScheduledSessionTimer(TTimer<CDialData>&)
{
    if (GetSessionState() != kStateIdle)
    {
        // A run due this very second would fire again at once while the session
        // lasts: the search starts a second later.
        ScheduleFrom(BDate(BDate::Now().GetSeconds() + 1));
        return;
    }
    const uint32_t now = BDate::Now().GetSeconds();
    const uint32_t due = mNextScheduledRun.load();
    // Records the scheduled time itself when it has been reached, else the present: due 1000 at
    // 1003 stores 1000, while due 0 or 1010 stores 1003. It is stored before the start because
    // FinishSession uses it to keep the same run from becoming due again.
    mLastStartedRun.store(due != 0 && due <= now ? due : now);
    // The preferences are read before the start, so the request adjustment and the DQ steps work
    // with current settings.
    if (IsDQProcessDue())
        Hooks()->ReadDQProcessSettings();
    StartAutomatedSession(vexil::kDialDataAutomated);
}

void CDialData::SetSessionBody(SessionBody body)
{
    std::lock_guard lock(mHooksLock);
    mSessionBody = std::move(body);
}

void CDialData::SetDQHooks(std::shared_ptr<CDialDataHooks> hooks)
{
    std::lock_guard lock(mHooksLock);
    mHooks = std::move(hooks);
}

void CDialData::SetAutomatedStartCallback(std::function<void()> callback)
{
    std::lock_guard lock(mHooksLock);
    mAutomatedStartCallback = std::move(callback);
}

void CDialData::SetMainThreadDispatcher(MainThreadDispatcher dispatcher)
{
    std::lock_guard lock(mHooksLock);
    mDispatcher = std::move(dispatcher);
}

std::shared_ptr<CDialDataHooks> CDialData::Hooks()
{
    std::lock_guard lock(mHooksLock);
    // A task without installed hooks gets the base class set, so callers need no null check. They
    // receive a shared pointer, which keeps the set alive through a call even if SetDQHooks
    // replaces it meanwhile.
    if (!mHooks)
        mHooks = std::make_shared<CDialDataHooks>();
    return mHooks;
}

bool CDialData::ClearPlannedRange(const CTickerID& ticker)
{
    auto found = std::find_if(mPlannedClearings.begin(), mPlannedClearings.end(),
                              [&ticker](const CDialDataPlannedClearing& c) { return c.ticker == ticker; });
    if (found == mPlannedClearings.end())
        return false;
    // Copied before the erase, which invalidates the iterator. With the entry gone, a later batch
    // of the same ticker does not delete the lines that were just merged.
    const CDialDataPlannedClearing clearing = *found;
    mPlannedClearings.erase(found);
    CQuotesDBProcessor::DeleteDateRange(clearing.ticker, clearing.startDate, clearing.endDate, ReplyQueue());
    // Waiting here keeps the order: a merge sent before the deletion was answered could have its
    // new lines removed with the old range.
    QuotesDBReplyRec reply;
    (void)CQuotesDBProcessor::WaitForReply(ReplyQueue(), reply, vexil::kDurationForever);
    return true;
}
