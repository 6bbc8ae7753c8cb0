#pragma once
// The one worker task that imports text files (and, through their job, quote
// documents): jobs run strictly in the order they were enqueued, the queue can be
// paused, a running job can halt for the user's answer, and every finished job stays
// listed with its report until removed. Windows and the application call the
// operations below on the main thread and poll the state; the lists and the status
// are guarded by their own locks and handed out as copies.

#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BMPQueue.h"
#include "foundation/BMPSemaphore.h"
#include "foundation/BMPTask.h"
#include "quotes/CQFileRec.h"
#include "quotes/CTickerID.h"
#include "textimport/CUTIJob.h"
#include "textimport/UTIQuoteWriter.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexil {
// Messages of the job and control queues (code, job id, payload).
enum : int32_t
{
    kUTIMsgQuit = 1111,
    kUTIMsgRunJob = 2222,
    kUTIMsgCancel = 3333,
    kUTIMsgGo = 3335,
    kUTIMsgRemoved = 3336,
    kUTIMsgNewSymbolAnswer = 4445,   // payload: a new CQFileRec, or 0 to skip
    kUTIMsgTickerAnswer = 4446,      // payload: a new CTickerID
    kUTIMsgDateAnswer = 4447,        // payload: the BDate's seconds
};
// Queue states.
enum : int32_t
{
    kUTIStateIdle = 0,
    kUTIStateImporting = 10,
    kUTIStatePaused = 20,
    kUTIStateHaltError = 50,
    kUTIStateHaltNewSymbol = 51,
    kUTIStateHaltNeedTicker = 52,
    kUTIStateHaltNeedDate = 53,
};
// Errors that stop a job or a line (BException codes inside the task).
enum : int32_t
{
    kUTIErrJobGone = 123,
    kUTIErrCancelled = 234,
    kUTIErrRemoved = 235,
    kUTIErrQuit = 987,
};

// The module's preferences, process-wide values.
struct UTIQueuePrefs
{
    int32_t manyTextDocsDraggedAction = 1;
    int32_t manyTextDocsDraggedMax = 5;
    bool hqdqSkipPreviewWindow = false;
};
UTIQueuePrefs& GetUTIQueuePrefs();
void ReadUTIQueuePrefs();
void WriteUTIQueuePrefs();
} // namespace vexil

// What a halted job asks about.
struct UTIHaltDetails
{
    BDate date;
    CTickerID ticker;
    BCFString message{""};
    BCFString lineText{""};
    bool guessType = false;
};

class CUTIQueue : public BMPTask
{
public:
    using WriterFactory = std::function<std::unique_ptr<vexil::UTIQuoteWriter>()>;

    // The queue of the current process context, made and launched on first use.
    static CUTIQueue& GetQueue();
    // The same, made with this writer when none exists yet (tests).
    static CUTIQueue& StartQueue(const WriterFactory& makeWriter);
    // The queue, or nullptr when none was made.
    static CUTIQueue* FindQueue();
    // At quit: quit, wait for the task's end, end the queue; nothing when none exists.
    static void StopQueue();

    explicit CUTIQueue(std::unique_ptr<vexil::UTIQuoteWriter> writer);
    ~CUTIQueue() override;

    // The task body: runs each job as its run message arrives, until quit.
    int32_t Run() override;
    // Posts quit to the job queue and the control queue.
    void RequestQuit() override;

    // Enqueueing (main thread). Answers the new job's id.
    int32_t EnqueueJob(const std::filesystem::path& source, const BCFString& fileName,
                       const BCFString& settingsName, const CUTISettingsRec& settings, int32_t kind);
    // Makes room for more pending jobs ahead of their enqueueing, the new room's pages
    // touched outside the list's lock: called off the main thread before a large drop
    // is enqueued, so no enqueue meets the list growing into fresh memory.
    void ReservePendingJobs(size_t more);
    // A text file straight into the queue, with the default saved settings and the
    // file's own header.
    int32_t EnqueueDocuments(const std::filesystem::path& file);
    static void PrepareJobSettings(const std::filesystem::path& file, BCFString& settingsName,
                                   CUTISettingsRec& settings);

    // Changing the lists (main thread).
    void ReplaceJobSettings(int32_t id, const BCFString& settingsName, const CUTISettingsRec& settings);
    void CancelJob(int32_t id);
    void RemoveJobs(const std::vector<int32_t>& ids);
    void ReleaseJob(int32_t id);
    // record: the file to create (copied), or nullptr to skip the ticker.
    void AnswerHaltSkip(int32_t id, const CQFileRec* record);
    void AnswerHaltTicker(int32_t id, const CTickerID& ticker);
    void AnswerHaltDate(int32_t id, BDate date);
    void SetPaused(bool paused);

    // Reading (any thread), copies.
    int32_t FindPendingJob(int32_t id);
    bool JobHasKind(int32_t id, int32_t bits);
    bool CompletedJobExists(int32_t id);
    // Whether the job completed, else its index among the pending jobs (-1 when
    // neither), read together: a job that completes between two separate reads would
    // be seen in neither list, as if it had been removed.
    struct JobPlace
    {
        bool completed = false;
        int32_t pendingIndex = -1;
    };
    JobPlace FindJob(int32_t id);
    int32_t CountPendingJobs();
    int32_t GetFirstPendingJobID();
    BCFString GetFirstPendingJobName();
    uint64_t GetChangeStamp();
    void CopyPendingJobs(std::vector<CUTIJob>& jobs);
    void CopyCompletedJobs(std::vector<CUTICompletedJob>& jobs);
    // Summaries of the pending jobs and, unless completed is nullptr, of the completed
    // ones, taken together.
    void CopyJobSummaries(std::vector<CUTIJobSummary>& pending, std::vector<CUTIJobSummary>* completed);
    // The pending job, else the completed one; id -1 when neither.
    CUTIJob GetJobByID(int32_t id);
    CUTICompletedJob GetCompletedJob(int32_t id);
    bool IsPaused();
    int32_t GetState() const { return mState.load(); }
    int32_t GetLinesDone() const { return mLinesDone.load(); }
    int32_t GetLinesTotal() const { return mLinesTotal.load(); }
    int32_t GetErrorsSoFar() const { return mErrorsSoFar.load(); }
    UTIHaltDetails GetHaltDetails();
    // 0.005 before the first line, 1.0 once reading ended, else done / total x 0.99
    // kept within 0.01..0.99.
    double GetProgressFraction() const;

    // ---- Operations of the running job (the queue's task only) ----
    // A copy of the pending job with startedAt now; 123 when it is no longer pending.
    CUTIJob LoadJob(int32_t id);
    // State 20 until released when the queue is paused and the job may not run
    // while paused; then state 10.
    void WaitIfPaused(const CUTIJob& job);
    // Waits for code (3335 or an answer) for the job; cancel, removal and quit throw
    // 234, 235 and 987; other messages are dropped. Answers the payload word.
    intptr_t WaitForAnswer(int32_t id, int32_t code);
    // One pending control message, when there is one, turned into its error.
    void PollControl(int32_t id);
    void CompleteJob(const CUTIJob& job, const BCFString& report, bool dropped, int32_t result, int32_t errorCount);
    void SetState(int32_t state) { mState.store(state); }
    // Progress figures, set for every line: plain stores (no fence), since they are
    // only shown and order nothing else.
    void SetLinesDone(int32_t lines) { mLinesDone.store(lines, std::memory_order_relaxed); }
    void SetLinesTotal(int32_t lines) { mLinesTotal.store(lines, std::memory_order_relaxed); }
    void SetErrorsSoFar(int32_t errors) { mErrorsSoFar.store(errors, std::memory_order_relaxed); }
    // Stores the details, then enters the halt state.
    void Halt(const UTIHaltDetails& details, int32_t state);
    vexil::UTIQuoteWriter& GetWriter() { return *mWriter; }
    // Keeps a finished job's log text; the log file is written once no job waits (so
    // a batch of files rewrites it once, not once per file) and when the queue ends.
    void AddToLog(const BCFString& text);

private:
    // Throws the error of a control message; drops (and frees) every message.
    static void ControlToError(int32_t code, int32_t messageId, int32_t jobId);
    static void FreePayload(intptr_t code, intptr_t payload);
    // Called with mListLock held.
    void TouchLocked();
    int32_t FindPendingLocked(int32_t id) const;
    int32_t FindCompletedLocked(int32_t id) const;
    // Runs one job of either kind; false when quit arrived during it.
    bool RunJob(int32_t id);
    // Writes the kept log texts, newest first (the queue's task, or after it ended).
    // A log that cannot be written is told once a session, in the reports of the jobs
    // it should have kept: their window promises the log.
    void FlushLog();

    BMPQueue mJobQueue;
    BMPQueue mControlQueue;
    BMPSemaphore mListLock{1, 1};
    BVectorSorted<CUTIJob> mPending{0};
    BVectorSorted<CUTICompletedJob> mCompleted{0};
    std::vector<int32_t> mRemovedRunning;   // removed while first in line; never completed
    std::vector<int32_t> mUnloggedJobs;     // completed jobs whose log texts wait to be written
    bool mToldLogFailure = false;           // a log that could not be written was told, once a session
    uint64_t mChangeStamp = 0;
    BMPSemaphore mStatusLock{1, 1};
    bool mPaused = false;
    UTIHaltDetails mHalt;
    std::atomic<int32_t> mState{vexil::kUTIStateIdle};
    std::atomic<int32_t> mLinesDone{0};
    std::atomic<int32_t> mLinesTotal{0};
    std::atomic<int32_t> mErrorsSoFar{0};
    std::unique_ptr<vexil::UTIQuoteWriter> mWriter;
    std::u16string mLogBlock;   // log texts not yet written, newest first
};
