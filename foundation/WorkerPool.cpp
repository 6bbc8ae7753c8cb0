#include "foundation/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vexil {
namespace {

// How long the publishing thread waits for an item before it polls again.
constexpr auto kWorkerPoolPollInterval = std::chrono::milliseconds(10);

struct WorkerPoolSlot
{
    bool done = false;
    std::exception_ptr error;
};

// What the workers and the publishing thread of one run share, on the run's
// stack; the workers reach it only under the pool's mutex.
struct WorkerPoolRun
{
    const WorkerPool::Work* work = nullptr;
    int32_t count = 0;
    int32_t window = 1;
    std::vector<WorkerPoolSlot> slots;   // item k's at k % size
    int32_t next = 0;                    // the next item to hand out
    int32_t published = 0;               // items 0 .. published - 1 are published
    int32_t busy = 0;                    // workers inside an item's work
    int32_t waitingFor = -1;             // the item the publishing thread sleeps on

    bool CanStart() const { return next < count && next < published + window; }
};

} // namespace

struct WorkerPool::Threads
{
    std::mutex mutex;
    std::condition_variable workerWake;
    // The item waited for is done, or the last busy worker of a stopping run left.
    std::condition_variable publisherWake;
    std::vector<std::thread> threads;
    WorkerPoolRun* run = nullptr;
    int32_t parked = 0;   // workers waiting on workerWake, the woken ones until they run
    bool shutdown = false;

    static void Serve(WorkerPool& pool, int32_t worker);
};

void WorkerPool::Threads::Serve(WorkerPool& pool, int32_t worker)
{
    Threads& t = *pool.mThreads;
    std::unique_lock lock(t.mutex);
    for (;;)
    {
        while (!t.shutdown && !(t.run && !pool.IsStopping() && t.run->CanStart()))
        {
            ++t.parked;
            t.workerWake.wait(lock);
            --t.parked;
        }
        if (t.shutdown)
            return;
        WorkerPoolRun& run = *t.run;
        const int32_t k = run.next++;
        ++run.busy;
        lock.unlock();
        std::exception_ptr error;
        try
        {
            (*run.work)(worker, k);
        }
        catch (...)
        {
            error = std::current_exception();
        }
        lock.lock();
        --run.busy;
        WorkerPoolSlot& slot = run.slots[size_t(k) % run.slots.size()];
        slot.done = true;
        slot.error = error;
        // Only the item the publisher sleeps on wakes it: items it will find done
        // when it gets to them need no system call each.
        if (run.waitingFor == k || (run.busy == 0 && pool.IsStopping()))
            t.publisherWake.notify_one();
    }
}

WorkerPool::WorkerPool(int32_t workerCount) : mWorkerCount(workerCount > 0 ? workerCount : GetCoreCount())
{
}

WorkerPool::~WorkerPool()
{
    if (!mThreads)
        return;
    {
        std::lock_guard lock(mThreads->mutex);
        mThreads->shutdown = true;
    }
    mThreads->workerWake.notify_all();
    for (std::thread& thread : mThreads->threads)
        thread.join();
}

int32_t WorkerPool::GetCoreCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? int32_t(cores) : 1;
}

void WorkerPool::Run(int32_t count, const Work& work, const Publish& publish, const Poll& poll)
{
    Run(count, GetWindow(), work, publish, poll);
}

void WorkerPool::Run(int32_t count, int32_t window, const Work& work, const Publish& publish, const Poll& poll)
{
    if (count <= 0)
        return;
    if (!mThreads)
        mThreads = std::make_unique<Threads>();
    Threads& t = *mThreads;
    // A start that fails leaves the started workers parked for the next run.
    while (int32_t(t.threads.size()) < mWorkerCount)
        t.threads.emplace_back(&Threads::Serve, std::ref(*this), int32_t(t.threads.size()));

    WorkerPoolRun run;
    run.work = &work;
    run.count = count;
    run.window = std::max(window, 1);
    run.slots.resize(size_t(std::min(run.window, count)));
    mStopping.store(false, std::memory_order_release);
    {
        std::lock_guard lock(t.mutex);
        t.run = &run;
    }
    t.workerWake.notify_all();

    // Every worker has left its item and none takes another once this returns.
    auto stop = [&] {
        std::unique_lock lock(t.mutex);
        mStopping.store(true, std::memory_order_release);
        t.publisherWake.wait(lock, [&] { return run.busy == 0; });
        t.run = nullptr;
        mStopping.store(false, std::memory_order_release);
    };

    try
    {
        for (int32_t k = 0; k < count; ++k)
        {
            poll();
            std::exception_ptr error;
            {
                std::unique_lock lock(t.mutex);
                WorkerPoolSlot& slot = run.slots[size_t(k) % run.slots.size()];
                while (!slot.done)
                {
                    run.waitingFor = k;
                    const bool timedOut = t.publisherWake.wait_for(lock, kWorkerPoolPollInterval) == std::cv_status::timeout;
                    run.waitingFor = -1;
                    if (timedOut)
                    {
                        lock.unlock();
                        poll();
                        lock.lock();
                    }
                }
                error = slot.error;
                slot = WorkerPoolSlot();
            }
            if (error)
                std::rethrow_exception(error);
            publish(k);
            bool wake = false;
            {
                std::lock_guard lock(t.mutex);
                run.published = k + 1;
                // This item freed one place in the window. Each such place wakes a
                // worker of its own: one woken for an earlier place may not have
                // taken it yet, and waking none now would leave this place to
                // whichever worker finishes next.
                wake = t.parked > 0 && run.CanStart();
            }
            if (wake)
                t.workerWake.notify_one();
        }
    }
    catch (...)
    {
        stop();
        throw;
    }
    std::lock_guard lock(t.mutex);
    t.run = nullptr;
}

} // namespace vexil
