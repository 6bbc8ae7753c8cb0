#pragma once
// The one writer of quote files: a worker task that carries out every change to a
// quote file (create, delete, respecify, add a line, merge lines, delete dates,
// adjust prices) strictly in arrival order. After each change it refreshes the
// file's VadovuRuroze record, marks the cached copy stale and posts a change event.
// Callers post from any thread and wait on a reply queue of their own taken from
// the writer's pool; every request with a queue still in the pool gets exactly one
// reply, whatever is thrown.

#include "containers/BVectorSorted.h"
#include "foundation/BDate.h"
#include "foundation/BException.h"
#include "foundation/BMPSemaphore.h"
#include "foundation/BMPTask.h"
#include "foundation/BPrice.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineSeries.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <functional>
#include <map>

class BMPQueue;
class CQuoteFile;
struct QuotesDBRequest;

namespace vexil {
// Request codes (the first word of a message on the writer's command queue).
enum : int32_t
{
    kQuotesDBCreateFile = 9001,
    kQuotesDBDeleteFile = 9002,
    kQuotesDBChangeFile = 9003,
    kQuotesDBAddLine = 9010,
    kQuotesDBMergeLines = 9011,
    kQuotesDBDeleteDates = 9020,
    kQuotesDBAdjustPrices = 9030,
    kQuotesDBCheckIndex = 9040,
    kQuotesDBRepairCounts = 9041,
    kQuotesDBWriteHeldFiles = 9042,
};
// Mode bits of AddQuoteLine and MergeQuoteLines, and of CreateQuoteFile (kQuotesDBLinesFollow).
enum : int32_t
{
    kQuotesDBKeepExisting = 1,   // leave a line of the same date alone
    kQuotesDBFillZeros = 2,      // fill only the zero values of a line of the same date
    kQuotesDBReplaceAll = 4,     // merge only: remove every line first
    // Create only: the ticker's first lines are merged next, and the file is
    // written once, with them (see CreateQuoteFile).
    kQuotesDBLinesFollow = 8,
};
// Error codes of the writer; the extra value carries a count where said.
inline constexpr int32_t kQuoteLineExists = 10203040;   // extra: lines skipped
inline constexpr int32_t kQuoteNothingChanged = 10203041;   // extra: lines unchanged
inline constexpr int32_t kQuoteRequestInvalid = 11119999;   // bad date range, divisor 0, line of no date

// Runs work and calls answer exactly once: with a cleared exception (code 0) when
// work returns, with the BException it throws, with code -108 for exhausted
// memory and -29297 for any other exception. An exception from answer is dropped.
void RunAnsweredOnce(const std::function<void()>& work, const std::function<void(const BException&)>& answer);
} // namespace vexil

// What WaitForReply takes from a reply queue.
struct QuotesDBReplyRec
{
    int32_t message = 0;     // the request code
    int32_t errorCode = 0;   // 0 for success
    BException exception;    // a copy of the error, when there was one
};

class CQuotesDBProcessor : public BMPTask
{
public:
    // The writer of the current process context, launched on first use.
    static CQuotesDBProcessor& GetQuotesDBProcessor();
    // Posts quit behind every request already queued, waits for the task to end
    // (so those requests are carried out), then ends it; nothing when none exists.
    static void DisposeQuotesDBProcessor();

    // A new reply queue in the pool; the caller disposes it.
    static BMPQueue* NewReplyQueue();
    // Drains the queue (dropping its exception copies), takes it out of the pool
    // and deletes it; nullptr is ignored. A reply not yet sent is never sent.
    static void DisposeReplyQueue(BMPQueue* queue);
    // Waits up to timeout (vexil::kDurationForever: no limit) for one reply: 0 or
    // kMPTimeoutErr. On an error reply the record takes the exception (cleared
    // when none came); otherwise the record's exception is left as it was.
    static OSStatus WaitForReply(BMPQueue* queue, QuotesDBReplyRec& reply, int32_t timeout);

    // Posting; each copies its arguments and returns at once. A null reply queue
    // asks for no reply.
    // With kQuotesDBLinesFollow in mode the new file is held back: the checks run
    // and the reply comes as for any create, but the file is written (and the
    // ticker listed) by the ticker's first merge, with its lines, so a new file is
    // saved once rather than empty and then again. A file still held is written
    // empty before the writer carries out anything but a merge or another such
    // create, when it idles, at quit and on WriteHeldNewFiles.
    static void CreateQuoteFile(const CQFileRec& spec, BMPQueue* replyQueue, int32_t mode = 0);
    // Writes every file still held back, empty; the reply carries the first failure
    // (a file that could not be written is dropped, its ticker left unlisted).
    static void WriteHeldNewFiles(BMPQueue* replyQueue);
    static void DeleteQuoteFile(const CTickerID& ticker, BMPQueue* replyQueue);
    static void ChangeQuoteFile(const CQFileRec& oldSpec, const CQFileRec& newSpec, BMPQueue* replyQueue);
    static void AddQuoteLine(const CTickerID& ticker, const CQuoteLineRec& line, BMPQueue* replyQueue,
                             int32_t mode);
    static void MergeQuoteLines(const CTickerID& ticker, const CQuoteLineVector& lines, BMPQueue* replyQueue,
                                int32_t mode);
    static void DeleteDates(const CTickerID& ticker, const BVectorSorted<BDate>& dates, BMPQueue* replyQueue);
    // The lines' dates, sorted and without repeats, through DeleteDates.
    static void DeleteQuoteLines(const CTickerID& ticker, const BVector<CQuoteLineRec>& lines,
                                 BMPQueue* replyQueue);
    // The dates of the cached file's lines from first to last through DeleteDates;
    // errors opening the file reach the caller directly.
    static void DeleteDateRange(const CTickerID& ticker, BDate first, BDate last, BMPQueue* replyQueue);
    // Applies operation (1 multiply, 2 add, 3 divide, 4 subtract) with operand to the
    // masked values (bits 2..64) of the lines from first to last.
    static void AdjustQuotes(const CTickerID& ticker, BDate first, BDate last, int16_t fieldMask,
                             int16_t operation, BPrice operand, BMPQueue* replyQueue);
    // Checks the VadovuRuroze against the quote files and repairs it, on the task so
    // that no change to a file runs meanwhile; progress, when set, is called on the
    // task with the number of files read so far.
    static void CheckVadovuRuroze(std::function<void(int32_t filesRead)> progress, BMPQueue* replyQueue);
    // Writes anew, on the task, the count fields of every quote file that counts
    // fewer lines than its index record while its bytes hold the listed ones
    // (QFileAppendHandle::RepairCountFieldsBehind); run at every start.
    static void RepairCountFieldsBehindIndex(BMPQueue* replyQueue);

    // For each of the six values: a non-zero new value replaces a zero existing one;
    // true when at least one was copied.
    static bool FillZeroFields(const CQuoteLineRec& newLine, CQuoteLineRec& existing);
    // value changed by operation with operand; other operations leave it unchanged.
    static BPrice ApplyPriceOperation(int16_t operation, BPrice value, BPrice operand);
    // Throws kQuoteRequestInvalid unless both dates are set and last is not before first.
    static void ValidateDateRange(BDate first, BDate last);

    // Stops the task; requests still queued behind quit are dropped unanswered and
    // replies left in pooled queues are drained (the queues stay with their owners).
    ~CQuotesDBProcessor() override;

    // The task body: carries out requests until it takes 1111.
    int32_t Run() override;
    // Posts 1111 to the task's own queue.
    void RequestQuit() override;

private:
    CQuotesDBProcessor() = default;

    static void Post(int32_t code, QuotesDBRequest* request, BMPQueue* replyQueue);
    void CarryOut(int32_t code, QuotesDBRequest& request, BMPQueue* replyQueue);

    // Replies; nothing for a null queue or one no longer in the pool.
    void SendReply(int32_t code, BMPQueue* replyQueue);
    void SendErrorReply(int32_t code, const BException& e, BMPQueue* replyQueue);
    // Refreshes the parts of the file's VadovuRuroze record that flags name
    // (2 name, 4 last line, 8 previous line, 16 first line, 32 count).
    void UpdateVadovuRuroze(const CQuoteFile& file, int32_t flags);

    // Handlers: return for success, throw for an error reply.
    void HandleCreate(const QuotesDBRequest& request);
    void HandleDelete(const QuotesDBRequest& request);
    void HandleChange(const QuotesDBRequest& request);
    void HandleAddLine(const QuotesDBRequest& request);
    void HandleMergeLines(const QuotesDBRequest& request);
    void HandleDeleteDates(const QuotesDBRequest& request);
    void HandleAdjustPrices(const QuotesDBRequest& request);
    void HandleCheckIndex(const QuotesDBRequest& request);
    void HandleRepairCounts();
    // The first merge into a held-back file: the file written once, with the lines
    // (spec is a copy: the held entry goes once written).
    void MergeIntoHeldFile(const QuotesDBRequest& request, CQFileRec spec, int32_t& skipped, int32_t& unchanged);
    // Writes the held-back files empty, lists their tickers and forgets them all;
    // throws the first failure once every one was tried.
    void WriteHeldFiles();

    // Files created with kQuotesDBLinesFollow and not written yet (writer task only).
    std::map<CTickerID, CQFileRec> mHeldNewFiles;

    BMPSemaphore mPoolLock{1, 1};
    BVectorSorted<BMPQueue*> mReplyQueues;   // the pool, by address
};
