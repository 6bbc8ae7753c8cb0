/*
 * Carries out changes to quote files on one background task, so that callers on other threads only
 * post requests and may wait for the outcome. A public method fills a QuotesDBRequest and Post
 * puts it on the command queue; Run takes it off, CarryOut picks the handler, and the outcome
 * returns as the request's code, an error number and, on failure, a heap copy of the exception.
 * Whoever takes a message off a queue owns what it points to. mReplyQueues, guarded by mPoolLock,
 * lists the live reply queues, and a reply goes only to a queue listed there at that moment.
 * Between requests Run also decides when waiting files are written and flushed.
 */
#include "quotes/CQuotesDBProcessor.h"

#include "foundation/BMPQueue.h"
#include "foundation/Handles.h"
#include "foundation/MPDuration.h"
#include "foundation/StSemaphoreLock.h"
#include "quotes/AppendedQuoteFiles.h"
#include "quotes/NewQuoteFiles.h"
#include "quotes/ProcessSlot.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDBRequest.h"

#include <memory>
#include <new>

namespace {

using Slot = vexil::ProcessSlot<CQuotesDBProcessor>;

// Takes every reply left in queue, deleting the exception copies it carries.
void DrainReplies(BMPQueue& queue)
{
    intptr_t code = 0, error = 0, copy = 0;
    // A success reply carries 0 here, and deleting a null pointer does nothing, so both kinds of
    // reply are taken alike.
    while (queue.Poll(&code, &error, &copy) == 0)
        delete reinterpret_cast<BException*>(copy);
}

// Tells whether a message's payload is an owned QuotesDBRequest. Run and the destructor cast and
// delete by this answer, so a new request code has to be listed here as well as in CarryOut;
// otherwise Run skips it, its request leaks and its caller gets no reply.
bool IsRequestCode(intptr_t code)
{
    switch (code) {
    case vexil::kQuotesDBCreateFile:
    case vexil::kQuotesDBDeleteFile:
    case vexil::kQuotesDBChangeFile:
    case vexil::kQuotesDBAddLine:
    case vexil::kQuotesDBMergeLines:
    case vexil::kQuotesDBDeleteDates:
    case vexil::kQuotesDBCheckIndex:
    case vexil::kQuotesDBRepairCounts:
    case vexil::kQuotesDBWriteHeldFiles:
    case vexil::kQuotesDBAdjustPrices: return true;
    default: return false;
    }
}

} // namespace

void vexil::RunAnsweredOnce(const std::function<void()>& work, const std::function<void(const BException&)>& answer)
{
    // Stays as it is when work ends normally; SendErrorReply reads code 0 as success.
    BException result;
    try {
        work();
    } catch (const BException& e) {
        result = e;
    } catch (const std::bad_alloc&) {
        result = BException(kMemFullErr);
    } catch (...) {
        result = BException(kMPTaskAbortedErr);
    }
    // The answer runs outside the first try block, so an exception from it cannot be taken for a
    // failure of the work and answered a second time.
    try {
        answer(result);
    } catch (...) {
        // Nothing is left to tell the caller with; the task goes on.
    }
}

CQuotesDBProcessor& CQuotesDBProcessor::GetQuotesDBProcessor()
{
    return Slot::GetOrMake([] {
        // Held by a unique_ptr until it is launched and returned, so a Launch that throws frees
        // the task.
        std::unique_ptr<CQuotesDBProcessor> task(new CQuotesDBProcessor);
        task->Launch(20000);
        return task;
    });
}

void CQuotesDBProcessor::DisposeQuotesDBProcessor()
{
    // Stopped while still findable, so a reply queue disposed meanwhile leaves the
    // pool under its lock instead of being deleted behind a reply in progress.
    if (CQuotesDBProcessor* task = Slot::Find())
        task->StopAndWait();
    Slot::Take();
}

CQuotesDBProcessor::~CQuotesDBProcessor()
{
    // Run uses both the command queue and the pool, so it has to end before either is emptied
    // below.
    StopAndWait();
    // Requests posted after quit are dropped unanswered, as their callers are gone.
    intptr_t code = 0, payload = 0;
    // The quit command carries no request, so only payloads of request codes are deleted.
    while (GetCommandQueue().Poll(&code, &payload) == 0)
        if (IsRequestCode(code))
            delete reinterpret_cast<QuotesDBRequest*>(payload);
    // Only the exception copies are freed here. The queues belong to their callers, and
    // DisposeReplyQueue can still delete them once the task is gone.
    StSemaphoreLock lock(mPoolLock);
    for (BMPQueue* queue : mReplyQueues)
        DrainReplies(*queue);
    mReplyQueues.clear();
}

BMPQueue* CQuotesDBProcessor::NewReplyQueue()
{
    CQuotesDBProcessor& task = GetQuotesDBProcessor();
    auto queue = std::make_unique<BMPQueue>();
    StSemaphoreLock lock(task.mPoolLock);
    task.mReplyQueues.Insert(queue.get());
    // Ownership passes to the caller only after the queue is listed, so an Insert that throws
    // frees it. The caller gives it back through DisposeReplyQueue.
    return queue.release();
}

// Draining and unlisting happen under the lock that SendReply and SendErrorReply hold while they
// look a queue up and notify it, so no reply can arrive between the two steps or after them.
// Requests still waiting with this queue are carried out all the same, and their replies are
// dropped.
void CQuotesDBProcessor::DisposeReplyQueue(BMPQueue* queue)
{
    if (!queue)
        return;
    std::unique_ptr<BMPQueue> owned(queue);
    // Find does not start a task, so disposing of a queue late never brings the writer back.
    if (CQuotesDBProcessor* task = Slot::Find()) {
        StSemaphoreLock lock(task->mPoolLock);
        DrainReplies(*queue);
        task->mReplyQueues.RemoveItem(queue);
        return;
    }
    DrainReplies(*queue);
}

// A result of 0 means that a reply came, not that the request succeeded: errorCode tells that.
// When the wait fails, message and errorCode are 0. reply.exception is written only for a failed
// request, so after a success it still holds whatever it held before.
OSStatus CQuotesDBProcessor::WaitForReply(BMPQueue* queue, QuotesDBReplyRec& reply, int32_t timeout)
{
    reply.message = 0;
    reply.errorCode = 0;
    intptr_t code = 0, error = 0, copy = 0;
    const OSStatus status = queue->Wait(&code, &error, &copy, timeout);
    if (status != 0)
        return status;
    reply.message = int32_t(code);
    reply.errorCode = int32_t(error);
    // Taken over at once, so the copy is freed on every path below.
    std::unique_ptr<BException> exception(reinterpret_cast<BException*>(copy));
    if (reply.errorCode != 0) {
        if (exception)
            reply.exception = *exception;
        else
            reply.exception.Clear();
    }
    return 0;
}

void CQuotesDBProcessor::Post(int32_t code, QuotesDBRequest* request, BMPQueue* replyQueue)
{
    // Frees the request if starting the task or notifying it throws. Once Notify has returned, the
    // task may already have carried out and deleted the request, so it must not be touched here
    // again.
    std::unique_ptr<QuotesDBRequest> owned(request);
    GetQuotesDBProcessor().GetCommandQueue().Notify(code, reinterpret_cast<intptr_t>(request),
                                                    reinterpret_cast<intptr_t>(replyQueue));
    owned.release();
}

void CQuotesDBProcessor::CreateQuoteFile(const CQFileRec& spec, BMPQueue* replyQueue, int32_t mode)
{
    auto* request = new QuotesDBRequest;
    request->spec = spec;
    // With kQuotesDBLinesFollow set in mode, Run does not write the files held back so far before
    // it handles this create.
    request->mode = mode;
    Post(vexil::kQuotesDBCreateFile, request, replyQueue);
}

void CQuotesDBProcessor::WriteHeldNewFiles(BMPQueue* replyQueue)
{
    // The handler reads nothing from the request, but Run dereferences the payload of every
    // request code, so an empty one has to be sent.
    Post(vexil::kQuotesDBWriteHeldFiles, new QuotesDBRequest, replyQueue);
}

void CQuotesDBProcessor::DeleteQuoteFile(const CTickerID& ticker, BMPQueue* replyQueue)
{
    auto* request = new QuotesDBRequest;
    request->ticker = ticker;
    Post(vexil::kQuotesDBDeleteFile, request, replyQueue);
}

void CQuotesDBProcessor::ChangeQuoteFile(const CQFileRec& oldSpec, const CQFileRec& newSpec, BMPQueue* replyQueue)
{
    auto* request = new QuotesDBRequest;
    request->spec = oldSpec;
    request->newSpec = newSpec;
    Post(vexil::kQuotesDBChangeFile, request, replyQueue);
}

void CQuotesDBProcessor::AddQuoteLine(const CTickerID& ticker, const CQuoteLineRec& line, BMPQueue* replyQueue,
                                      int32_t mode)
{
    auto* request = new QuotesDBRequest;
    request->ticker = ticker;
    request->line = line;
    request->mode = mode;
    Post(vexil::kQuotesDBAddLine, request, replyQueue);
}

void CQuotesDBProcessor::MergeQuoteLines(const CTickerID& ticker, const CQuoteLineVector& lines,
                                         BMPQueue* replyQueue, int32_t mode)
{
    auto* request = new QuotesDBRequest;
    request->ticker = ticker;
    request->lines = lines;
    request->mode = mode;
    Post(vexil::kQuotesDBMergeLines, request, replyQueue);
}

void CQuotesDBProcessor::DeleteDates(const CTickerID& ticker, const BVectorSorted<BDate>& dates,
                                     BMPQueue* replyQueue)
{
    auto* request = new QuotesDBRequest;
    request->ticker = ticker;
    request->dates = dates;
    Post(vexil::kQuotesDBDeleteDates, request, replyQueue);
}

void CQuotesDBProcessor::DeleteQuoteLines(const CTickerID& ticker, const BVector<CQuoteLineRec>& lines,
                                          BMPQueue* replyQueue)
{
    BVectorSorted<BDate> dates;
    // Only the dates count, not the prices; Insert puts them in order, as the given lines may come
    // in any.
    for (const CQuoteLineRec& line : lines)
        dates.Insert(BDate(line.date));
    DeleteDates(ticker, dates, replyQueue);
}

// Turns the range, both ends included, into the dates that have lines, on the calling thread; an
// exception while reading therefore reaches the caller directly and not as a reply. With lines on
// the 3rd, 4th, 5th and 8th, the range 4th to 7th gives indexes 1 to 2, the 4th and the 5th. An
// empty result is still posted, so a waiting caller gets its reply.
void CQuotesDBProcessor::DeleteDateRange(const CTickerID& ticker, BDate first, BDate last, BMPQueue* replyQueue)
{
    BVectorSorted<BDate> dates;
    {
        const QFileReadHandle file(ticker);
        const CQuoteLineSeries& lines = file->lines;
        const int32_t end = lines.GetLTOETRecNum(last.GetSeconds());
        // With no line on or after first, the start is kNoLaterRecord, the largest int32_t, and
        // the loop does not run. The series ascends, so push_back keeps dates sorted.
        for (int32_t i = lines.GetGTOETRecNum(first.GetSeconds()); i <= end; ++i)
            dates.push_back(BDate(lines[i].date));
    }
    DeleteDates(ticker, dates, replyQueue);
}

void CQuotesDBProcessor::AdjustQuotes(const CTickerID& ticker, BDate first, BDate last, int16_t fieldMask,
                                      int16_t operation, BPrice operand, BMPQueue* replyQueue)
{
    auto* request = new QuotesDBRequest;
    request->ticker = ticker;
    request->first = first;
    request->last = last;
    request->fieldMask = fieldMask;
    request->operation = operation;
    request->operand = operand;
    Post(vexil::kQuotesDBAdjustPrices, request, replyQueue);
}

int32_t CQuotesDBProcessor::Run()
{
    // New empty files wait for their ticker's first lines, and appended files for
    // more appends; what waits is flushed once the writer idles a moment.
    constexpr int32_t kIdleWait = 100;   // milliseconds
    // A long import keeps the writer busy: its new files are flushed in groups of
    // this many (about 150 ms of flushes on a plain disk), so the index save, which
    // first flushes whatever waits and runs on the main thread, never has
    // thousands to flush.
    constexpr size_t kMostNewFilesWaiting = 1024;
    vexil::AppendedQuoteFiles& appended = vexil::AppendedQuoteFiles::Get();
    for (;;) {
        intptr_t code = 0, payload = 0, replyQueue = 0;
        // With nothing waiting to be written the task sleeps until a message comes; otherwise the
        // wait ends after kIdleWait and the branch below does the writing.
        const bool waiting = !mHeldNewFiles.empty() || vexil::NewQuoteFiles::Get().Any() || appended.Any();
        if (GetCommandQueue().Wait(&code, &payload, &replyQueue, waiting ? kIdleWait : vexil::kDurationForever) !=
            0) {
            // No request asked for this write, so its error has nobody to go to; RunAnsweredOnce
            // keeps it from ending the task.
            vexil::RunAnsweredOnce([this] { WriteHeldFiles(); }, [](const BException&) {});
            if (vexil::NewQuoteFiles::Get().Any())
                vexil::NewQuoteFiles::Get().MakeDurable();
            appended.Flush();
            continue;
        }
        if (code == vexil::kTaskQuitCommand) {
            vexil::RunAnsweredOnce([this] { WriteHeldFiles(); }, [](const BException&) {});
            // The index saved at quit lists the counts of the last appends.
            appended.Flush();
            return 0;
        }
        // The payload of an unknown code has no known type, so it is neither cast nor deleted.
        if (!IsRequestCode(code))
            continue;
        std::unique_ptr<QuotesDBRequest> request(reinterpret_cast<QuotesDBRequest*>(payload));
        // A held-back file waits only for merges and for other held-back creates:
        // whatever else comes may look for it on the disk or in the index.
        const bool keepsHeld = code == vexil::kQuotesDBMergeLines ||
                               (code == vexil::kQuotesDBCreateFile && (request->mode & vexil::kQuotesDBLinesFollow));
        // A WriteHeldFiles request is left to CarryOut, so that an error in the writing reaches
        // its caller instead of being dropped here.
        if (!mHeldNewFiles.empty() && !keepsHeld && code != vexil::kQuotesDBWriteHeldFiles)
            vexil::RunAnsweredOnce([this] { WriteHeldFiles(); }, [](const BException&) {});
        CarryOut(int32_t(code), *request, reinterpret_cast<BMPQueue*>(replyQueue));
        // A busy queue never gets to the idle branch, so both flush limits are tested after each
        // request too.
        if (vexil::NewQuoteFiles::Get().Count() >= kMostNewFilesWaiting)
            vexil::NewQuoteFiles::Get().MakeDurable();
        if (appended.ShouldFlushNow())
            appended.Flush();
    }
}

void CQuotesDBProcessor::CheckVadovuRuroze(std::function<void(int32_t filesRead)> progress, BMPQueue* replyQueue)
{
    auto* request = new QuotesDBRequest;
    request->progress = std::move(progress);
    Post(vexil::kQuotesDBCheckIndex, request, replyQueue);
}

void CQuotesDBProcessor::RepairCountFieldsBehindIndex(BMPQueue* replyQueue)
{
    Post(vexil::kQuotesDBRepairCounts, new QuotesDBRequest, replyQueue);
}

void CQuotesDBProcessor::RequestQuit()
{
    // Quit travels through the same queue as the requests, so those posted before it are carried
    // out first.
    GetCommandQueue().Notify(vexil::kTaskQuitCommand);
}

void CQuotesDBProcessor::CarryOut(int32_t code, QuotesDBRequest& request, BMPQueue* replyQueue)
{
    // Handlers report failure by throwing. Both outcomes end in SendErrorReply, which turns code 0
    // into a plain success reply.
    vexil::RunAnsweredOnce(
        [&] {
            switch (code) {
            case vexil::kQuotesDBCreateFile: HandleCreate(request); break;
            case vexil::kQuotesDBDeleteFile: HandleDelete(request); break;
            case vexil::kQuotesDBChangeFile: HandleChange(request); break;
            case vexil::kQuotesDBAddLine: HandleAddLine(request); break;
            case vexil::kQuotesDBMergeLines: HandleMergeLines(request); break;
            case vexil::kQuotesDBDeleteDates: HandleDeleteDates(request); break;
            case vexil::kQuotesDBAdjustPrices: HandleAdjustPrices(request); break;
            case vexil::kQuotesDBCheckIndex: HandleCheckIndex(request); break;
            case vexil::kQuotesDBRepairCounts: HandleRepairCounts(); break;
            case vexil::kQuotesDBWriteHeldFiles: WriteHeldFiles(); break;
            // Run lets only request codes through; one that had no case here would be answered as
            // done.
            default: break;
            }
        },
        [&](const BException& e) { SendErrorReply(code, e, replyQueue); });
}

void CQuotesDBProcessor::SendReply(int32_t code, BMPQueue* replyQueue)
{
    if (!replyQueue)
        return;
    // The queue may have been disposed of since the request was posted, so the pointer is only
    // compared until it is found in the pool. The lock is kept through Notify so that the queue
    // cannot be deleted in between.
    StSemaphoreLock lock(mPoolLock);
    if (mReplyQueues.ItemExists(replyQueue))
        replyQueue->Notify(code, 0, 0);
}

void CQuotesDBProcessor::SendErrorReply(int32_t code, const BException& e, BMPQueue* replyQueue)
{
    if (e.GetCode() == 0) {
        SendReply(code, replyQueue);
        return;
    }
    if (!replyQueue)
        return;
    auto copy = std::make_unique<BException>(e);
    StSemaphoreLock lock(mPoolLock);
    if (!mReplyQueues.ItemExists(replyQueue))
        return;
    replyQueue->Notify(code, e.GetCode(), reinterpret_cast<intptr_t>(copy.get()));
    // The receiver owns the copy from here on; if Notify throws or the queue is no longer listed,
    // the unique_ptr frees it.
    copy.release();
}

// Prices already present win, and only absent ones (0) are taken from newLine; the date and the
// carried word stay. With open 10 and close 0 held, a new line with open 11 and close 12 leaves
// open at 10, sets close to 12 and returns true. False means that existing is unchanged.
bool CQuotesDBProcessor::FillZeroFields(const CQuoteLineRec& newLine, CQuoteLineRec& existing)
{
    bool filled = false;
    for (int32_t index = 1; index <= 6; ++index) {
        const int16_t bit = GetQuoteFieldBitByIndex(index);
        if (!(newLine.GetField(bit) == 0.0) && existing.GetField(bit) == 0.0) {
            existing.SetField(bit, newLine.GetField(bit));
            filled = true;
        }
    }
    return filled;
}

// The price is the left operand: 50 with operand 2 gives 100, 52, 25 and 48 for operations 1 to 4.
// Other operations return the price unchanged.
BPrice CQuotesDBProcessor::ApplyPriceOperation(int16_t operation, BPrice value, BPrice operand)
{
    switch (operation) {
    case 1: return value * operand;
    case 2: return value + operand;
    case 3: return value / operand;
    case 4: return value - operand;
    default: return value;
    }
}

void CQuotesDBProcessor::ValidateDateRange(BDate first, BDate last)
{
    // Both ends are required; a range of one day, first equal to last, passes.
    if (first.IsNull() || last.IsNull() || last < first)
        BException::Throw(vexil::kQuoteRequestInvalid);
}
