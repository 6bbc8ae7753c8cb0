#pragma once
// The one pool of workers that engines share for work split into numbered
// items (optimise and batch runs, scans, batch processes): one worker per core
// the process may run on by default. Items are handed out in index order, each worker at most a window
// of items ahead of the oldest unpublished one, and the caller publishes results
// in index order on its own thread, so what it builds equals a one-worker run.
// The workers are started by the first run and stay parked between runs until
// the pool is destroyed: a run costs no thread starts. A pool made to keep its
// workers parks them at its end for the next pool of as many workers, so that
// an engine made for each run (a system test) starts no threads either.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace vexil {

class WorkerPool
{
public:
    // Runs item index on worker number worker (0 <= worker < GetWorkerCount()).
    using Work = std::function<void(int32_t worker, int32_t index)>;
    // Called on the caller's thread for item index, in increasing index order,
    // once the item's work has returned.
    using Publish = std::function<void(int32_t index)>;
    // Called on the caller's thread at least every ~10 ms while it waits; an
    // exception it throws stops the run (a task's cancel or quit).
    using Poll = std::function<void()>;

    // What becomes of the workers when the pool ends.
    enum class Ending : uint8_t
    {
        kJoinWorkers,   // they end with it
        kKeepWorkers,   // they wait, parked, for the next pool of as many workers
    };

    // workerCount workers; 0 or less means GetCoreCount().
    explicit WorkerPool(int32_t workerCount = 0, Ending ending = Ending::kJoinWorkers);
    // Joins the parked workers, or keeps them for the next pool when it was made
    // to (one set of each worker count is kept; another is joined). Never during a run.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t GetWorkerCount() const { return mWorkerCount; }
    // The number of CPUs the process may run on (its affinity mask), at least 1
    // and never more than the machine has.
    static int32_t GetCoreCount();
    // The window of Run without one: item k starts only once every item below
    // k - GetWindow() + 1 has been published. A caller that keeps one result
    // slot per item in flight indexes them by k % GetWindow().
    int32_t GetWindow() const { return 2 * mWorkerCount; }

    // Runs items 0 .. count - 1 and publishes each; returns when all are
    // published. The first exception out of poll, publish or an item's work
    // (in index order: items after a failed one are not published) stops the
    // run: every worker finishes or abandons its item before the exception is
    // thrown again here. One run at a time per pool.
    void Run(int32_t count, const Work& work, const Publish& publish, const Poll& poll);
    // The same with item k starting once every item below k - window + 1 has
    // been published (window at least 1). A caller whose results need no slot
    // per item in flight passes a wide window, so that one late item does not
    // hold every other worker.
    void Run(int32_t count, int32_t window, const Work& work, const Publish& publish, const Poll& poll);

    // True while a run is being stopped; a worker's long item polls it (through
    // its own poll object) and leaves by throwing.
    bool IsStopping() const { return mStopping.load(std::memory_order_acquire); }

private:
    struct Threads;

    int32_t mWorkerCount;
    Ending mEnding;
    std::atomic<bool> mStopping{false};
    std::unique_ptr<Threads> mThreads;   // made or taken by the first run
};

} // namespace vexil
