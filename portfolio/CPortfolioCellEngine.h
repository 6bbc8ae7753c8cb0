#pragma once
// Computes the cells of one portfolio off the main thread. Rows are queued
// dirty for a set of columns, one queue per work class; a run answers every
// class-1 entry before any class-2 one and class 3 last, rows from the highest
// index down, one response per entry. The document lock is held only to copy
// what a cell needs, so the main thread never waits for a quote read.

#include "foundation/BMPTask.h"
#include "portfolio/CPortfolioCellDataRec.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioTradeDataRec.h"
#include "quotes/CTickerID.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CPortfolioDocRec;

namespace vexil {
inline constexpr int32_t kPortfolioEngineWork = kTaskRunCommand;
inline constexpr int32_t kPortfolioEngineQuit = kTaskQuitCommand;
inline constexpr int32_t kPortfolioEngineAbandon = kTaskCancelCommand;
inline constexpr int32_t kPortfolioEngineQuitCode = 9295;
inline constexpr int32_t kPortfolioEngineAbandonCode = 9294;
inline constexpr int32_t kPortfolioRowGoneCode = 9606;
inline constexpr int32_t kPortfolioEngineRunning = 10;
} // namespace vexil

struct CPortfolioEngineResponseRec
{
    uint64_t stamp = 0;
    int32_t row = 0;
    uint64_t finishedMask = 0;
    uint64_t computedMask = 0;
    std::vector<CPortfolioCellDataRec> cells;    // one per bit of computedMask, ascending
};

// What one cell needs, copied under the document lock.
struct PortfolioCellRequest
{
    int32_t row = 0;
    int32_t slot = 0;
    CTickerID ticker;
    std::optional<CPortfolioTradeDataRec> tradeData;
    CPortfolioColRec column;
    int32_t status = 0;    // the row's quote status
};

class CPortfolioCellEngine
{
public:
    // The row's quote status (0, or an error code); needsQuotes for classes 2 and 3.
    using RowStatusFunction = std::function<int32_t(const CTickerID&, bool needsQuotes)>;
    // Fills one cell; may poll for an interrupt through CheckForCommand.
    using ComputeCellFunction = std::function<void(const PortfolioCellRequest&, CPortfolioCellDataRec&)>;

    CPortfolioCellEngine(RowStatusFunction rowStatus, ComputeCellFunction computeCell);
    ~CPortfolioCellEngine();
    CPortfolioCellEngine(const CPortfolioCellEngine&) = delete;
    CPortfolioCellEngine& operator=(const CPortfolioCellEngine&) = delete;

    void SetDocument(CPortfolioDocRec* doc) { mDoc = doc; }
    // Called on the engine's thread when a run has ended, however it ended.
    void SetRunEndedFunction(std::function<void()> runEnded) { mRunEnded = std::move(runEnded); }

    void MarkRowsDirty(const std::vector<int32_t>& rows, uint64_t columns, bool post);
    void MarkRowDirty(int32_t row, uint64_t columns, bool post);
    std::unique_ptr<CPortfolioEngineResponseRec> TakeResponse();
    int32_t GetPendingCount(int32_t slot) const;
    int32_t GetState() const { return mState.load(); }

    // Starts the worker thread; without it, RunQueues runs on the caller.
    void Start();
    // Drops waiting responses, interrupts the run and waits for the thread.
    void Quit();
    // Asks the run under way to stop; its entries stay queued.
    void Abandon();
    // Throws 9295 for a quit request, 9294 for an abandon; else nothing.
    void CheckForCommand();
    // One run over the queues; true when it ended by a quit request.
    bool RunQueues();

private:
    struct Entry
    {
        uint64_t columns = 0;
    };
    struct Taken
    {
        int32_t row = 0;
        uint64_t columns = 0;
        uint64_t finished = 0;
        int32_t workClass = 0;
    };

    void QueueDirtyRow(int32_t row, uint64_t columns);
    void MergeDirtyEntry(int32_t workClass, int32_t row, uint64_t columns);
    std::optional<Taken> TakeDirtyRow();
    void Requeue(const Taken& taken);
    void Finish(const Taken& taken);
    void ComputeRow(const Taken& taken);
    void PostWork();
    void ThreadMain();

    RowStatusFunction mRowStatus;
    ComputeCellFunction mComputeCell;
    std::function<void()> mRunEnded;
    CPortfolioDocRec* mDoc = nullptr;

    mutable std::mutex mQueueLock;
    std::array<int32_t, 64> mPending{};
    std::array<std::map<int32_t, Entry>, 3> mQueues;    // by row index

    std::mutex mMessageLock;
    std::condition_variable mMessageSignal;
    std::deque<int32_t> mCommands;
    std::deque<int32_t> mInterrupts;
    std::deque<std::unique_ptr<CPortfolioEngineResponseRec>> mResponses;

    std::atomic<int32_t> mState{0};
    std::thread mThread;
};
