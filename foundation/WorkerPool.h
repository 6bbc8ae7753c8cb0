#pragma once
// The one pool of workers that engines share for work split into numbered
// items (optimise and batch runs, scans, batch processes): one worker per core
// by default. Items are handed out in index order, each worker at most a few
// items ahead of the oldest unpublished one, and the caller publishes results
// in index order on its own thread, so what it builds equals a one-worker run.

#include <atomic>
#include <cstdint>
#include <functional>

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

    // workerCount workers; 0 or less means one per core (at least 1).
    explicit WorkerPool(int32_t workerCount = 0);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t GetWorkerCount() const { return mWorkerCount; }
    // The number of cores of the machine, at least 1.
    static int32_t GetCoreCount();
    // How far a worker may run ahead: item k starts only once every item
    // below k - GetWindow() + 1 has been published. A caller that keeps one
    // result slot per item in flight indexes them by k % GetWindow().
    int32_t GetWindow() const { return 2 * mWorkerCount; }

    // Runs items 0 .. count - 1 and publishes each; returns when all are
    // published. The first exception out of poll, publish or an item's work
    // (in index order: items after a failed one are not published) stops the
    // run: the workers finish or abandon their items, are joined, and the
    // exception is thrown again here.
    void Run(int32_t count, const Work& work, const Publish& publish, const Poll& poll);

    // True while a run is being stopped; a worker's long item polls it (through
    // its own poll object) and leaves by throwing.
    bool IsStopping() const { return mStopping.load(std::memory_order_acquire); }

private:
    int32_t mWorkerCount;
    std::atomic<bool> mStopping{false};
};

} // namespace vexil
