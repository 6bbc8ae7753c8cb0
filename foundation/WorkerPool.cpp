#include "foundation/WorkerPool.h"

#include "foundation/BriefLock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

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
    const std::atomic<bool>* stopping = nullptr;   // the running pool's
    int32_t count = 0;
    int32_t window = 1;
    std::vector<WorkerPoolSlot> slots;   // item k's at k % size
    int32_t next = 0;                    // the next item to hand out
    int32_t published = 0;               // items 0 .. published - 1 are published
    int32_t busy = 0;                    // workers inside an item's work
    int32_t waitingFor = -1;             // the item the publishing thread sleeps on

    bool CanStart() const { return next < count && next < published + window; }
    bool IsStopping() const { return stopping->load(std::memory_order_acquire); }
};

} // namespace

// A pool's workers. They know nothing of the pool, only of its runs, so that a
// pool made to keep them can leave them, parked, to the next pool of as many.
struct WorkerPool::Threads
{
    explicit Threads(int32_t count) : workerCount(count) {}

    const int32_t workerCount;   // the workers the pool asked for
    std::mutex mutex;
    std::condition_variable workerWake;
    // The item waited for is done, or the last busy worker of a stopping run left.
    std::condition_variable publisherWake;
    std::vector<std::thread> threads;
    WorkerPoolRun* run = nullptr;
    int32_t parked = 0;   // workers waiting on workerWake, the woken ones until they run
    bool shutdown = false;

    static void Serve(Threads& t, int32_t worker);
    // Ends every worker; they are parked, no run is under way.
    void Shutdown();

    // A kept set of count workers, or null when none is kept.
    static std::unique_ptr<Threads> TakeKept(int32_t count);
    // Keeps threads, parked, unless a set of as many workers is kept already;
    // answers the set that is not kept (null when threads was).
    static std::unique_ptr<Threads> Keep(std::unique_ptr<Threads> threads);

private:
    struct Kept
    {
        std::mutex mutex;
        std::vector<std::unique_ptr<Threads>> sets;
    };
    // Never destroyed: parked workers may still wait on their sets when the
    // process ends.
    static Kept& GetKept()
    {
        static Kept* kept = new Kept;
        return *kept;
    }
};

std::unique_ptr<WorkerPool::Threads> WorkerPool::Threads::TakeKept(int32_t count)
{
    Kept& kept = GetKept();
    std::lock_guard lock(kept.mutex);
    for (auto it = kept.sets.begin(); it != kept.sets.end(); ++it)
        if ((*it)->workerCount == count)
        {
            std::unique_ptr<Threads> threads = std::move(*it);
            kept.sets.erase(it);
            return threads;
        }
    return nullptr;
}

std::unique_ptr<WorkerPool::Threads> WorkerPool::Threads::Keep(std::unique_ptr<Threads> threads)
{
    Kept& kept = GetKept();
    std::lock_guard lock(kept.mutex);
    for (const std::unique_ptr<Threads>& set : kept.sets)
        if (set->workerCount == threads->workerCount)
            return threads;
    kept.sets.push_back(std::move(threads));
    return nullptr;
}

void WorkerPool::Threads::Shutdown()
{
    {
        std::lock_guard lock(mutex);
        shutdown = true;
    }
    workerWake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
}

void WorkerPool::Threads::Serve(Threads& t, int32_t worker)
{
    std::unique_lock lock(t.mutex);
    for (;;)
    {
        while (!t.shutdown && !(t.run && !t.run->IsStopping() && t.run->CanStart()))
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
        // Workers finishing together meet here for a moment each.
        if (!lock.try_lock() && !SpinBriefly([&lock] { return lock.try_lock(); }))
            lock.lock();
        --run.busy;
        WorkerPoolSlot& slot = run.slots[size_t(k) % run.slots.size()];
        slot.done = true;
        slot.error = error;
        // Only the item the publisher sleeps on wakes it: items it will find done
        // when it gets to them need no system call each.
        if (run.waitingFor == k || (run.busy == 0 && run.IsStopping()))
            t.publisherWake.notify_one();
    }
}

WorkerPool::WorkerPool(int32_t workerCount, Ending ending)
    : mWorkerCount(workerCount > 0 ? workerCount : GetCoreCount()), mEnding(ending)
{
}

WorkerPool::~WorkerPool()
{
    std::unique_ptr<Threads> ending = std::move(mThreads);
    if (ending && mEnding == Ending::kKeepWorkers)
        ending = Threads::Keep(std::move(ending));
    if (ending)
        ending->Shutdown();
}

int32_t WorkerPool::GetCoreCount()
{
    // The CPUs this process may run on (taskset, a container's CPU set), not every
    // CPU of the machine: more workers than that only take turns on the same cores.
    const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return int32_t(machine);
    const int usable = CPU_COUNT(&allowed);
    return int32_t(std::clamp(unsigned(std::max(usable, 1)), 1u, machine));
}

void WorkerPool::Run(int32_t count, const Work& work, const Publish& publish, const Poll& poll)
{
    Run(count, GetWindow(), work, publish, poll);
}

void WorkerPool::Run(int32_t count, int32_t window, const Work& work, const Publish& publish, const Poll& poll)
{
    if (count <= 0)
        return;
    if (!mThreads && mEnding == Ending::kKeepWorkers)
        mThreads = Threads::TakeKept(mWorkerCount);
    if (!mThreads)
        mThreads = std::make_unique<Threads>(mWorkerCount);
    Threads& t = *mThreads;

    WorkerPoolRun run;
    run.work = &work;
    run.stopping = &mStopping;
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
        // Workers still to start begin on the run as each starts, rather than
        // all waiting for the last one. A start that fails stops the run, and the
        // started workers stay parked for the next.
        while (int32_t(t.threads.size()) < mWorkerCount)
            t.threads.emplace_back(&Threads::Serve, std::ref(t), int32_t(t.threads.size()));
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
