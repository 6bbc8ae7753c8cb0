/*
 * Computes dirty portfolio cells in runs, on the worker thread or on the caller of RunQueues.
 * Marking splits a row's columns by work class into three queues; a run takes one entry at a time,
 * gets the row's status, computes its cells and posts a response for the main thread to collect.
 * The queues with their pending counts are guarded by mQueueLock, and the commands, interrupts and
 * responses by mMessageLock; the two are not held together. Work and quit commands wake the
 * thread, while interrupts are polled during a run and end it by exception.
 */
#include "portfolio/CPortfolioCellEngine.h"

#include "foundation/BException.h"
#include "foundation/Clock.h"
#include "foundation/StSemaphoreLock.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"



CPortfolioCellEngine::CPortfolioCellEngine(RowStatusFunction rowStatus, ComputeCellFunction computeCell)
    : mRowStatus(std::move(rowStatus)), mComputeCell(std::move(computeCell))
{
}

// The thread must be joined before the members it uses are destroyed, and destroying a joinable
// std::thread would end the program.
CPortfolioCellEngine::~CPortfolioCellEngine()
{
    Quit();
}

void CPortfolioCellEngine::MarkRowsDirty(const std::vector<int32_t>& rows, uint64_t columns, bool post)
{
    {
        std::lock_guard lock(mQueueLock);
        for (int32_t row : rows)
            QueueDirtyRow(row, columns);
    }
    // Posted after the queue lock is released and once for the whole batch, so one run takes up
    // all the rows.
    if (post)
        PostWork();
}

void CPortfolioCellEngine::MarkRowDirty(int32_t row, uint64_t columns, bool post)
{
    MarkRowsDirty({row}, columns, post);
}

void CPortfolioCellEngine::QueueDirtyRow(int32_t row, uint64_t columns)
{
    if (columns == 0 || !mDoc)
        return;
    // A column belongs to one class by its kind, so a row marked for columns of classes 1 and 3
    // becomes two entries and later gets up to two responses.
    std::array<uint64_t, 3> byClass{};
    for (int32_t slot = 0; slot < 64; ++slot)
        if (columns & vexil::PortfolioColumnBit(slot))
            byClass[size_t(vexil::PortfolioKindWorkClass(mDoc->GetColumnKind(slot)) - 1)] |=
                vexil::PortfolioColumnBit(slot);
    for (int32_t workClass = 1; workClass <= 3; ++workClass)
        if (byClass[size_t(workClass - 1)] != 0)
            MergeDirtyEntry(workClass, row, byClass[size_t(workClass - 1)]);
}

void CPortfolioCellEngine::MergeDirtyEntry(int32_t workClass, int32_t row, uint64_t columns)
{
    Entry& entry = mQueues[size_t(workClass - 1)][row];
    // Only columns new to the entry raise the count: marking columns 1 and 2 on a row that already
    // waits for column 1 adds one to column 2 alone. mPending therefore counts entries, not calls.
    const uint64_t added = columns & ~entry.columns;
    entry.columns |= columns;
    for (int32_t slot = 0; slot < 64; ++slot)
        if (added & vexil::PortfolioColumnBit(slot))
            ++mPending[size_t(slot)];
}

std::optional<CPortfolioCellEngine::Taken> CPortfolioCellEngine::TakeDirtyRow()
{
    std::lock_guard lock(mQueueLock);
    for (int32_t workClass = 1; workClass <= 3; ++workClass) {
        auto& queue = mQueues[size_t(workClass - 1)];
        if (queue.empty())
            continue;
        // The map is ordered by row index, so its last entry is the highest row. The search starts
        // again at class 1 for each entry, which lets a quick column marked during a run go ahead
        // of slower work.
        const auto last = std::prev(queue.end());
        Taken taken{last->first, last->second.columns, 0, workClass};
        queue.erase(last);
        // A count of 1 means this entry is the last one holding the column, so its response
        // reports the column as finished. The count itself is not lowered here: Finish does that
        // after the work, or Requeue keeps it.
        for (int32_t slot = 0; slot < 64; ++slot)
            if ((taken.columns & vexil::PortfolioColumnBit(slot)) && mPending[size_t(slot)] == 1)
                taken.finished |= vexil::PortfolioColumnBit(slot);
        return taken;
    }
    return std::nullopt;
}

// An entry cut short goes back whole and its counts still stand for it; a
// column marked again meanwhile was counted twice for one entry, so once less.
void CPortfolioCellEngine::Requeue(const Taken& taken)
{
    std::lock_guard lock(mQueueLock);
    Entry& entry = mQueues[size_t(taken.workClass - 1)][taken.row];
    // Say column 1 of a row is taken with a count of 1 and marked again during the work: the count
    // is now 2. Putting the entry back merges both into one, so the count returns to 1.
    const uint64_t twice = entry.columns & taken.columns;
    for (int32_t slot = 0; slot < 64; ++slot)
        if ((twice & vexil::PortfolioColumnBit(slot)) && mPending[size_t(slot)] > 0)
            --mPending[size_t(slot)];
    entry.columns |= taken.columns;
}

void CPortfolioCellEngine::Finish(const Taken& taken)
{
    std::lock_guard lock(mQueueLock);
    for (int32_t slot = 0; slot < 64; ++slot)
        if ((taken.columns & vexil::PortfolioColumnBit(slot)) && mPending[size_t(slot)] > 0)
            --mPending[size_t(slot)];
}

int32_t CPortfolioCellEngine::GetPendingCount(int32_t slot) const
{
    std::lock_guard lock(mQueueLock);
    return slot >= 0 && slot < 64 ? mPending[size_t(slot)] : 0;
}

// Does not wait: null means no response is ready. Responses come oldest first and belong to the
// caller.
std::unique_ptr<CPortfolioEngineResponseRec> CPortfolioCellEngine::TakeResponse()
{
    std::lock_guard lock(mMessageLock);
    if (mResponses.empty())
        return nullptr;
    auto response = std::move(mResponses.front());
    mResponses.pop_front();
    return response;
}

// Takes one interrupt for each call and turns it into an exception, which unwinds out of a cell's
// computation to RunQueues.
void CPortfolioCellEngine::CheckForCommand()
{
    std::lock_guard lock(mMessageLock);
    if (mInterrupts.empty())
        return;
    const int32_t message = mInterrupts.front();
    mInterrupts.pop_front();
    if (message == vexil::kPortfolioEngineQuit)
        throw BException(vexil::kPortfolioEngineQuitCode);
    if (message == vexil::kPortfolioEngineAbandon)
        throw BException(vexil::kPortfolioEngineAbandonCode);
}

void CPortfolioCellEngine::Abandon()
{
    std::lock_guard lock(mMessageLock);
    mInterrupts.push_back(vexil::kPortfolioEngineAbandon);
}

void CPortfolioCellEngine::PostWork()
{
    {
        std::lock_guard lock(mMessageLock);
        mCommands.push_back(vexil::kPortfolioEngineWork);
    }
    mMessageSignal.notify_one();
}

void CPortfolioCellEngine::Start()
{
    if (!mThread.joinable())
        mThread = std::thread([this] { ThreadMain(); });
}

void CPortfolioCellEngine::Quit()
{
    {
        // Quit is queued twice because the thread may be in either of two places: the interrupt
        // stops a run under way, and the command wakes a thread that is waiting. Must not be
        // called on the engine's own thread, which cannot join itself.
        std::lock_guard lock(mMessageLock);
        mResponses.clear();
        mInterrupts.push_back(vexil::kPortfolioEngineQuit);
        mCommands.push_back(vexil::kPortfolioEngineQuit);
    }
    mMessageSignal.notify_one();
    if (mThread.joinable())
        mThread.join();
}

void CPortfolioCellEngine::ThreadMain()
{
    for (;;) {
        int32_t command = 0;
        {
            // The lock covers only taking the command. Holding it through a run would block
            // posting, and CheckForCommand would lock the same mutex again.
            std::unique_lock lock(mMessageLock);
            mMessageSignal.wait(lock, [this] { return !mCommands.empty(); });
            command = mCommands.front();
            mCommands.pop_front();
        }
        if (command == vexil::kPortfolioEngineQuit)
            return;
        if (command == vexil::kPortfolioEngineWork && RunQueues())
            return;
    }
}

// Runs until the queues are empty or an interrupt arrives. Any other failure costs only the entry
// it struck: that entry is counted down without a response and the run goes on.
bool CPortfolioCellEngine::RunQueues()
{
    mState = vexil::kPortfolioEngineRunning;
    bool quit = false;
    for (;;) {
        const std::optional<Taken> taken = TakeDirtyRow();
        if (!taken)
            break;
        try {
            // Polled after an entry is taken, so a run stops between rows even when the cell
            // function never polls; the entry goes back unharmed.
            CheckForCommand();
            ComputeRow(*taken);
        } catch (const BException& e) {
            if (e.code == vexil::kPortfolioEngineQuitCode || e.code == vexil::kPortfolioEngineAbandonCode) {
                Requeue(*taken);
                quit = e.code == vexil::kPortfolioEngineQuitCode;
                break;
            }
        } catch (...) {
            // Counted down below like a finished entry, so no column stays pending.
        }
        Finish(*taken);
    }
    // Called before the state returns to 0, so the engine still reads as running while its end is
    // handled.
    if (mRunEnded)
        mRunEnded();
    mState = 0;
    return quit;
}

// The response is posted only after the last cell, so an interrupt midway discards the cells done
// so far and the requeued entry is computed again in full.
void CPortfolioCellEngine::ComputeRow(const Taken& taken)
{
    auto response = std::make_unique<CPortfolioEngineResponseRec>();
    response->stamp = vexil::GetClock().Microseconds();
    response->row = taken.row;
    response->finishedMask = taken.finished;

    PortfolioCellRequest request;
    request.row = taken.row;
    {
        // The row pointer is good only under the document lock, so ticker and trade data are
        // copied and the lock is released before any slow work.
        StSemaphoreLock lock(mDoc->lock);
        const CPortfolioRowRec* row = mDoc->GetRow(taken.row);
        if (!row || taken.row < 1 || !row->InUse())
            return;    // removed while queued: no response
        request.ticker = row->ticker;
        if (row->tradeData)
            request.tradeData = *row->tradeData;
    }
    try {
        request.status = mRowStatus(request.ticker, taken.workClass > 1);
    } catch (const BException& e) {
        // The error becomes the row's status and the cells are still computed with it, so each can
        // show the failure.
        request.status = e.code;
    }
    for (int32_t slot = 0; slot < 64; ++slot) {
        if (!(taken.columns & vexil::PortfolioColumnBit(slot)))
            continue;
        {
            StSemaphoreLock lock(mDoc->lock);
            request.column = mDoc->GetColumn(slot);
        }
        // The column was removed after the row was queued; its bit stays out of computedMask.
        if (request.column.kind == vexil::kPortfolioKindFree)
            continue;
        request.slot = slot;
        CPortfolioCellDataRec cell;
        mComputeCell(request, cell);
        response->computedMask |= vexil::PortfolioColumnBit(slot);
        // Slots are visited in ascending order, which ties cells to the mask: with bits 1 and 3
        // set, cells[0] is column 1 and cells[1] is column 3.
        response->cells.push_back(std::move(cell));
    }
    if (response->computedMask == 0)
        return;
    std::lock_guard lock(mMessageLock);
    mResponses.push_back(std::move(response));
}
