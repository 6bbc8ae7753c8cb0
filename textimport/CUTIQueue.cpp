/*
 * Runs imports one after another on a single task. Enqueueing lists a job and then posts its run
 * message; Run takes the message, the job works on a copy from LoadJob, and CompleteJob moves it
 * to the finished list. Cancel, removal, release, answers and quit travel on the control queue,
 * which PollControl and WaitForAnswer read. The lists and the change stamp are guarded by
 * mListLock, the pause flag and halt details by mStatusLock, while state and progress are atomics.
 * Log texts gather without a lock, so only the task, or the destructor after its end, may touch
 * them.
 */
#include "textimport/CUTIQueue.h"

#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/Clock.h"
#include "foundation/MPDuration.h"
#include "foundation/ProcessContext.h"
#include "foundation/StSemaphoreLock.h"
#include "quotes/ProcessSlot.h"
#include "textimport/CUTIDocumentJob.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/CUTITextJob.h"
#include "textimport/ProcessorTexts.h"
#include "textimport/UTIReport.h"
#include "textimport/UTISourceHeader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

using QueueSlot = vexil::ProcessSlot<CUTIQueue>;

constexpr const char* kPausePrefKey = "CUTIQueuePause";

// Job ids of the run: the first is 1.
struct UTIJobIds
{
    // Counting up also keeps mPending, which is sorted by id, in the order of enqueueing, so index
    // 0 is the oldest job.
    std::atomic<int32_t> next{1};
};

} // namespace

vexil::UTIQueuePrefs& vexil::GetUTIQueuePrefs()
{
    return ProcessContext::Current().Get<UTIQueuePrefs>();
}

void vexil::ReadUTIQueuePrefs()
{
    UTIQueuePrefs& prefs = GetUTIQueuePrefs();
    // Back to the defaults first, so no value of an earlier read carries over.
    prefs = UTIQueuePrefs();
    BUPrefs::LoadLong(BCFString("UTIManyTextDocsDraggedAction"), prefs.manyTextDocsDraggedAction);
    BUPrefs::LoadLong(BCFString("UTIManyTextDocsDraggedMax"), prefs.manyTextDocsDraggedMax);
    BUPrefs::LoadBoolean(BCFString("UTIHQDQSkipPreviewWindow"), prefs.hqdqSkipPreviewWindow);
}

void vexil::WriteUTIQueuePrefs()
{
    const UTIQueuePrefs& prefs = GetUTIQueuePrefs();
    BUPrefs::SaveLong(BCFString("UTIManyTextDocsDraggedAction"), prefs.manyTextDocsDraggedAction);
    BUPrefs::SaveLong(BCFString("UTIManyTextDocsDraggedMax"), prefs.manyTextDocsDraggedMax);
    BUPrefs::SaveBoolean(BCFString("UTIHQDQSkipPreviewWindow"), prefs.hqdqSkipPreviewWindow);
}

CUTIQueue& CUTIQueue::GetQueue()
{
    return StartQueue([] { return std::make_unique<vexil::UTIProcessorWriter>(); });
}

CUTIQueue& CUTIQueue::StartQueue(const WriterFactory& makeWriter)
{
    return QueueSlot::GetOrMake([&makeWriter] {
        auto queue = std::make_unique<CUTIQueue>(makeWriter());
        // Launched after the constructor is done, so the task can't enter Run on a half-built
        // queue.
        queue->Launch(10000);
        return queue;
    });
}

CUTIQueue* CUTIQueue::FindQueue()
{
    return QueueSlot::Find();
}

void CUTIQueue::StopQueue()
{
    // Owned here from now on, so the destructor, which writes the log and saves the pause setting,
    // runs as this returns.
    std::unique_ptr<CUTIQueue> queue = QueueSlot::Take();
    if (queue)
        queue->StopAndWait();
}

CUTIQueue::CUTIQueue(std::unique_ptr<vexil::UTIQuoteWriter> writer) : mWriter(std::move(writer))
{
    BUPrefs::LoadBoolean(BCFString(kPausePrefKey), mPaused);
    vexil::ReadUTIQueuePrefs();
}

CUTIQueue::~CUTIQueue()
{
    // The task must have ended before the steps below: the log text has no lock, and the task uses
    // the writer and both message queues until then.
    StopAndWait();
    FlushLog();
    BUPrefs::SaveBoolean(BCFString(kPausePrefKey), mPaused);
    intptr_t code = 0, id = 0, payload = 0;
    // Answers no job read still own their heap copies, so the control queue is emptied and each
    // payload freed.
    while (mControlQueue.Poll(&code, &id, &payload) == 0)
        FreePayload(code, payload);
}

// Deletes the two kinds of payload that are heap objects. A date answer carries its seconds in the
// word itself, so it must not be treated as a pointer, and 0 stands for a skipped symbol.
void CUTIQueue::FreePayload(intptr_t code, intptr_t payload)
{
    if (payload == 0)
        return;
    if (code == vexil::kUTIMsgNewSymbolAnswer)
        delete reinterpret_cast<CQFileRec*>(payload);
    else if (code == vexil::kUTIMsgTickerAnswer)
        delete reinterpret_cast<CTickerID*>(payload);
}

// Posts to both queues because the task may be waiting on either one. The control message also
// ends a running job at its next look, after which Run returns instead of working through the run
// messages still queued.
void CUTIQueue::RequestQuit()
{
    mControlQueue.Notify(vexil::kUTIMsgQuit);
    mJobQueue.Notify(vexil::kUTIMsgQuit);
}

int32_t CUTIQueue::Run()
{
    while (true)
    {
        intptr_t code = 0, id = 0, payload = 0;
        if (mJobQueue.Wait(&code, &id, &payload, vexil::kDurationForever) != 0)
            continue;
        if (code == vexil::kUTIMsgQuit)
            return 0;
        // Messages other than a run message are passed over. RunJob answers false when a quit
        // ended the job; Run then returns without flushing, and the destructor writes the log.
        const bool keepRunning = code != vexil::kUTIMsgRunJob || RunJob(int32_t(id));
        if (!keepRunning)
            return 0;
        if (mJobQueue.GetPendingCount() == 0)
            FlushLog();
    }
}

void CUTIQueue::AddToLog(const BCFString& text)
{
    // Put in front, since the block is kept newest first like the log it will be prepended to.
    mLogBlock.insert(0, vexil::LogEntry(text));
    // The log keeps no more than this anyway.
    if (mLogBlock.size() > size_t(vexil::kUTIMaxLogCharacters))
        FlushLog();
}

void CUTIQueue::FlushLog()
{
    if (mLogBlock.empty())
        return;
    const BCFString failure = vexil::PrependToLog(std::exchange(mLogBlock, {}));
    StSemaphoreLock lock(mListLock);
    const std::vector<int32_t> jobs = std::exchange(mUnloggedJobs, {});
    if (!failure.IsNotEmpty())
        return;
    // Every job whose report missed the log knows it (its window stops promising
    // the log); the reason is told in the report once a session.
    const bool tell = !std::exchange(mToldLogFailure, true);
    const BCFString line = vexil::ProcessorText("* This report could not be kept in the import log: ") + failure +
                           BCFString("\n");
    // A job may have been removed from the list since it completed, so each id is looked up again.
    for (const int32_t id : jobs)
        if (const int32_t i = FindCompletedLocked(id); i >= 0)
        {
            CUTICompletedJob& job = mCompleted.items[size_t(i)];
            job.logKept = false;
            if (tell)
                job.report = job.report + BCFString("\n") + line;
        }
    TouchLocked();
}

bool CUTIQueue::RunJob(int32_t id)
{
    // A job no longer pending matches no kind and so takes the text path.
    if (JobHasKind(id, vexil::kUTIJobDQDocument | vexil::kUTIJobHQDocument))
        return CUTIDocumentJob::ImportHQDQDocument(*this, id);
    return CUTITextJob::ImportTextFile(*this, id);
}

void CUTIQueue::TouchLocked()
{
    // Strictly increasing, so two changes within one microsecond still differ.
    mChangeStamp = std::max(mChangeStamp + 1, vexil::GetClock().Microseconds());
}

int32_t CUTIQueue::FindPendingLocked(int32_t id) const
{
    // Jobs compare by id alone, so a key with nothing but its id set finds the listed one. The
    // index holds only while the lock does.
    CUTIJob key;
    key.id = id;
    return mPending.FindItem(key);
}

int32_t CUTIQueue::FindCompletedLocked(int32_t id) const
{
    CUTICompletedJob key;
    key.id = id;
    return mCompleted.FindItem(key);
}

int32_t CUTIQueue::EnqueueJob(const std::filesystem::path& source, const BCFString& fileName,
                              const BCFString& settingsName, const CUTISettingsRec& settings, int32_t kind)
{
    CUTIJob job;
    job.id = vexil::ProcessContext::Current().Get<UTIJobIds>().next.fetch_add(1);
    job.source = source;
    job.fileName = fileName;
    job.enqueuedAt = BDate::Now();
    job.settingsName = settingsName;
    job.settings = settings;
    job.kind = kind;
    {
        StSemaphoreLock lock(mListLock);
        mPending.Insert(job);
        TouchLocked();
    }
    // Posted after the job is listed: a task that got the message earlier would find no such job
    // and drop it.
    mJobQueue.Notify(vexil::kUTIMsgRunJob, job.id);
    return job.id;
}

void CUTIQueue::ReservePendingJobs(size_t more)
{
    size_t wanted = 0;
    {
        StSemaphoreLock lock(mListLock);
        wanted = mPending.items.size() + more;
        if (wanted <= mPending.items.capacity())
            return;
        // At least doubles the room: with 900 jobs, room for 1000 and 300 more to come, 1200 are
        // wanted and 2000 are reserved.
        wanted = std::max(wanted, 2 * mPending.items.capacity());
    }
    // Growing the list in place took tens of milliseconds past a few thousand jobs, all
    // of it first-touch page faults, with the lock held by the thread that enqueued.
    std::vector<CUTIJob> room;
    room.reserve(wanted);
    // Writing to the reserved storage brings its pages in now, outside the lock. It holds no jobs
    // yet, so nothing is overwritten.
    std::memset(static_cast<void*>(room.data()), 0, wanted * sizeof(CUTIJob));
    StSemaphoreLock lock(mListLock);
    // The list may have changed while unlocked: it may have gained enough room already, or
    // outgrown the new storage, whose insert below would then allocate under the lock.
    if (mPending.items.size() + more <= mPending.items.capacity() || wanted < mPending.items.size())
        return;
    room.insert(room.end(), std::make_move_iterator(mPending.items.begin()),
                std::make_move_iterator(mPending.items.end()));
    // room now holds the old storage. It was declared before the lock, so it is freed after the
    // lock is released.
    mPending.items.swap(room);
}

int32_t CUTIQueue::EnqueueDocuments(const std::filesystem::path& file)
{
    BCFString settingsName("");
    CUTISettingsRec settings;
    PrepareJobSettings(file, settingsName, settings);
    // Kind 0 makes it a text job that waits while the queue is paused.
    return EnqueueJob(file, BCFString::FromUTF8(file.filename().string()), settingsName, settings, 0);
}

void CUTIQueue::PrepareJobSettings(const std::filesystem::path& file, BCFString& settingsName,
                                   CUTISettingsRec& settings)
{
    CUTISpecsDB& db = CUTISpecsDB::GetDB();
    // The defaults are filled in first, so that what the file's header says is applied on top of
    // them.
    settingsName = db.GetDefaultName();
    settings = db.GetSettings(settingsName);
    vexil::ReadSourceHeader(file, settingsName, settings);
}

void CUTIQueue::ReplaceJobSettings(int32_t id, const BCFString& settingsName, const CUTISettingsRec& settings)
{
    StSemaphoreLock lock(mListLock);
    // Reaches a job not yet loaded, or one held by a pause, which is loaded again on release. A
    // job already importing keeps the copy it has.
    const int32_t i = FindPendingLocked(id);
    if (i < 0)
        return;
    mPending.items[size_t(i)].settingsName = settingsName;
    mPending.items[size_t(i)].settings = settings;
    TouchLocked();
}

void CUTIQueue::CancelJob(int32_t id)
{
    {
        StSemaphoreLock lock(mListLock);
        // A running first job stays listed until it completes with its report, so its
        // window shows the report rather than closing first; one that waits to be
        // released never started and goes at once.
        const int32_t i = FindPendingLocked(id);
        if (i > 0 || (i == 0 && GetState() == vexil::kUTIStatePaused))
        {
            mPending.Remove(i);
            TouchLocked();
        }
    }
    // Posted whether or not the job was taken off the list: a running job meets it at its next
    // look, and a paused one wakes from its wait. The run message of a job removed above still
    // arrives, and LoadJob then finds the job gone.
    mControlQueue.Notify(vexil::kUTIMsgCancel, id);
}

void CUTIQueue::RemoveJobs(const std::vector<int32_t>& ids)
{
    StSemaphoreLock lock(mListLock);
    for (int32_t id : ids)
    {
        mControlQueue.Notify(vexil::kUTIMsgRemoved, id);
        // Looked up afresh for each id, as every removal shifts the indexes. With 4, 5 and 6
        // pending and 4 and 5 to remove, 5 stands first once 4 is gone, so both are noted as
        // removed while first.
        if (const int32_t i = FindPendingLocked(id); i >= 0)
        {
            // The first job may be running past its last look at the control queue:
            // its completion must not bring it back.
            if (i == 0)
                mRemovedRunning.push_back(id);
            mPending.Remove(i);
        }
        if (const int32_t i = FindCompletedLocked(id); i >= 0)
            mCompleted.Remove(i);
    }
    TouchLocked();
}

// Ends the wait of a job held by a pause. At any other time the message is read and dropped.
void CUTIQueue::ReleaseJob(int32_t id)
{
    mControlQueue.Notify(vexil::kUTIMsgGo, id);
}

void CUTIQueue::AnswerHaltSkip(int32_t id, const CQFileRec* record)
{
    // The message owns the copy; it passes to whoever receives the answer from WaitForAnswer, or
    // is freed by FreePayload when the message is dropped.
    mControlQueue.Notify(vexil::kUTIMsgNewSymbolAnswer, id,
                         record ? reinterpret_cast<intptr_t>(new CQFileRec(*record)) : intptr_t(0));
}

void CUTIQueue::AnswerHaltTicker(int32_t id, const CTickerID& ticker)
{
    mControlQueue.Notify(vexil::kUTIMsgTickerAnswer, id, reinterpret_cast<intptr_t>(new CTickerID(ticker)));
}

void CUTIQueue::AnswerHaltDate(int32_t id, BDate date)
{
    mControlQueue.Notify(vexil::kUTIMsgDateAnswer, id, intptr_t(date.GetSeconds()));
}

void CUTIQueue::SetPaused(bool paused)
{
    StSemaphoreLock lock(mStatusLock);
    // Read by WaitIfPaused when a job starts. Clearing it doesn't wake a job already waiting,
    // which needs ReleaseJob.
    mPaused = paused;
}

int32_t CUTIQueue::FindPendingJob(int32_t id)
{
    StSemaphoreLock lock(mListLock);
    return FindPendingLocked(id);
}

bool CUTIQueue::JobHasKind(int32_t id, int32_t bits)
{
    StSemaphoreLock lock(mListLock);
    const int32_t i = FindPendingLocked(id);
    return i >= 0 && (mPending.items[size_t(i)].kind & bits) != 0;
}

bool CUTIQueue::CompletedJobExists(int32_t id)
{
    StSemaphoreLock lock(mListLock);
    return FindCompletedLocked(id) >= 0;
}

CUTIQueue::JobPlace CUTIQueue::FindJob(int32_t id)
{
    StSemaphoreLock lock(mListLock);
    if (FindCompletedLocked(id) >= 0)
        return JobPlace{true, -1};
    return JobPlace{false, FindPendingLocked(id)};
}

int32_t CUTIQueue::CountPendingJobs()
{
    StSemaphoreLock lock(mListLock);
    return mPending.GetCount();
}

int32_t CUTIQueue::GetFirstPendingJobID()
{
    StSemaphoreLock lock(mListLock);
    // 0 can't be mistaken for a job, since ids start at 1.
    return mPending.items.empty() ? 0 : mPending.items.front().id;
}

BCFString CUTIQueue::GetFirstPendingJobName()
{
    StSemaphoreLock lock(mListLock);
    return mPending.items.empty() ? BCFString("") : mPending.items.front().fileName;
}

uint64_t CUTIQueue::GetChangeStamp()
{
    StSemaphoreLock lock(mListLock);
    return mChangeStamp;
}

void CUTIQueue::CopyPendingJobs(std::vector<CUTIJob>& jobs)
{
    // Cleared before locking, so the caller's old jobs are destroyed without holding up the task.
    jobs.clear();
    StSemaphoreLock lock(mListLock);
    jobs.assign(mPending.items.begin(), mPending.items.end());
}

void CUTIQueue::CopyCompletedJobs(std::vector<CUTICompletedJob>& jobs)
{
    jobs.clear();
    StSemaphoreLock lock(mListLock);
    jobs.assign(mCompleted.items.begin(), mCompleted.items.end());
}

void CUTIQueue::CopyJobSummaries(std::vector<CUTIJobSummary>& pending, std::vector<CUTIJobSummary>* completed)
{
    pending.clear();
    if (completed != nullptr)
        completed->clear();
    StSemaphoreLock lock(mListLock);
    // A caller that keeps its copies from call to call grows them by doubling, so a
    // list that grows a little each time is not moved into fresh memory each time.
    const auto copy = [](const auto& from, std::vector<CUTIJobSummary>& to) {
        // With room for 1000 and 1001 jobs to copy, 2000 are reserved.
        if (to.capacity() < from.size())
            to.reserve(std::max(from.size(), 2 * to.capacity()));
        to.assign(from.begin(), from.end());
    };
    copy(mPending.items, pending);
    if (completed != nullptr)
        copy(mCompleted.items, *completed);
}

CUTIJob CUTIQueue::GetJobByID(int32_t id)
{
    StSemaphoreLock lock(mListLock);
    if (const int32_t i = FindPendingLocked(id); i >= 0)
        return mPending.items[size_t(i)];
    // Copies only the CUTIJob part of a finished job, so its report is left out; GetCompletedJob
    // hands out both.
    if (const int32_t i = FindCompletedLocked(id); i >= 0)
        return mCompleted.items[size_t(i)];
    CUTIJob none;
    none.id = -1;
    return none;
}

CUTICompletedJob CUTIQueue::GetCompletedJob(int32_t id)
{
    StSemaphoreLock lock(mListLock);
    if (const int32_t i = FindCompletedLocked(id); i >= 0)
        return mCompleted.items[size_t(i)];
    CUTICompletedJob none;
    none.id = -1;
    return none;
}

bool CUTIQueue::IsPaused()
{
    StSemaphoreLock lock(mStatusLock);
    return mPaused;
}

UTIHaltDetails CUTIQueue::GetHaltDetails()
{
    StSemaphoreLock lock(mStatusLock);
    return mHalt;
}

double CUTIQueue::GetProgressFraction() const
{
    const int32_t done = mLinesDone.load();
    if (done == 0)
        return 0.005;
    if (done == -1)
        return 1.0;
    const int32_t total = mLinesTotal.load();
    // 50 of 200 lines give 0.25 x 0.99 = 0.2475, while 1 of 1000 gives 0.00099 and is raised to
    // 0.01. A total of 0 counts as 1 to avoid dividing by zero.
    const double fraction = double(done) / double(total > 0 ? total : 1) * 0.99;
    return std::clamp(fraction, 0.01, 0.99);
}

CUTIJob CUTIQueue::LoadJob(int32_t id)
{
    CUTIJob job;
    {
        StSemaphoreLock lock(mListLock);
        const int32_t i = FindPendingLocked(id);
        if (i < 0)
            throw BException(vexil::kUTIErrJobGone);
        job = mPending.items[size_t(i)];
    }
    // Set in the copy alone; the listed job keeps its start time unset until CompleteJob stores
    // the copy.
    job.startedAt = BDate::Now();
    return job;
}

void CUTIQueue::WaitIfPaused(const CUTIJob& job)
{
    if (IsPaused() && (job.kind & vexil::kUTIJobRunWhilePaused) == 0)
    {
        // Set before the wait, since CancelJob takes a first job off the list at once only in this
        // state.
        SetState(vexil::kUTIStatePaused);
        WaitForAnswer(job.id, vexil::kUTIMsgGo);
    }
    SetState(vexil::kUTIStateImporting);
}

// Cancel and removal count only for the job named, while quit applies to whichever job is running.
// Any other message returns normally, so the caller carries on.
void CUTIQueue::ControlToError(int32_t code, int32_t messageId, int32_t jobId)
{
    if (code == vexil::kUTIMsgCancel && messageId == jobId)
        throw BException(vexil::kUTIErrCancelled);
    if (code == vexil::kUTIMsgRemoved && messageId == jobId)
        throw BException(vexil::kUTIErrRemoved);
    if (code == vexil::kUTIMsgQuit)
        throw BException(vexil::kUTIErrQuit);
}

intptr_t CUTIQueue::WaitForAnswer(int32_t id, int32_t code)
{
    while (true)
    {
        intptr_t got = 0, messageId = 0, payload = 0;
        if (mControlQueue.Wait(&got, &messageId, &payload, vexil::kDurationForever) != 0)
            continue;
        // Ownership of a heap payload passes to the caller here.
        if (got == code && messageId == id)
            return payload;
        // Freed before ControlToError, which may throw and would leak it.
        FreePayload(got, payload);
        ControlToError(int32_t(got), int32_t(messageId), id);
    }
}

void CUTIQueue::PollControl(int32_t id)
{
    if (mControlQueue.GetPendingCount() == 0)
        return;   // the common case costs no lock
    intptr_t code = 0, messageId = 0, payload = 0;
    // Takes one message per call, so several waiting messages need as many polls.
    if (mControlQueue.Poll(&code, &messageId, &payload) != 0)
        return;
    FreePayload(code, payload);
    ControlToError(int32_t(code), int32_t(messageId), id);
}

void CUTIQueue::CompleteJob(const CUTIJob& job, const BCFString& report, bool dropped, int32_t result,
                            int32_t errorCount)
{
    StSemaphoreLock lock(mListLock);
    // Removal and insertion happen under one lock, so no reader sees the job in both lists or in
    // neither. A job removed meanwhile is simply no longer found.
    if (const int32_t i = FindPendingLocked(job.id); i >= 0)
        mPending.Remove(i);
    TouchLocked();
    const auto removed = std::find(mRemovedRunning.begin(), mRemovedRunning.end(), job.id);
    if (removed != mRemovedRunning.end())
    {
        // The note has served its purpose once the job ends; treating the job as dropped keeps it
        // out of the finished list.
        mRemovedRunning.erase(removed);
        dropped = true;
    }
    if (dropped)
        return;
    CUTICompletedJob done(job, report);
    done.result = result;
    done.errorCount = errorCount;
    mCompleted.Insert(done);
    // Remembered until the next log write, so that FlushLog can mark the job if that write fails.
    mUnloggedJobs.push_back(job.id);
}

void CUTIQueue::Halt(const UTIHaltDetails& details, int32_t state)
{
    {
        StSemaphoreLock lock(mStatusLock);
        // Stored before the state changes, so a window that sees the halt state finds the details
        // of this halt and not of an earlier one.
        mHalt = details;
    }
    SetState(state);
}
