#include "foundation/WorkerPool.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vexil {
namespace {

// How long the publishing thread waits for an item before it polls again.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

struct Slot
{
    bool done = false;
    std::exception_ptr error;
};

// What the workers and the publishing thread of one run share.
struct RunState
{
    std::mutex mutex;
    std::condition_variable workerWake;
    std::condition_variable itemDone;
    std::vector<Slot> slots;
    int32_t next = 0;       // the next item to hand out
    int32_t published = 0;  // items 0 .. published - 1 are published
};

} // namespace

WorkerPool::WorkerPool(int32_t workerCount) : mWorkerCount(workerCount > 0 ? workerCount : GetCoreCount())
{
}

int32_t WorkerPool::GetCoreCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? int32_t(cores) : 1;
}

void WorkerPool::Run(int32_t count, const Work& work, const Publish& publish, const Poll& poll)
{
    if (count <= 0)
        return;
    const int32_t window = GetWindow();
    RunState state;
    state.slots.resize(size_t(window));
    mStopping.store(false, std::memory_order_release);

    auto workerLoop = [&](int32_t worker) {
        std::unique_lock lock(state.mutex);
        for (;;) {
            state.workerWake.wait(lock, [&] {
                return IsStopping() || state.next >= count || state.next < state.published + window;
            });
            if (IsStopping() || state.next >= count)
                return;
            const int32_t k = state.next++;
            lock.unlock();
            std::exception_ptr error;
            try {
                work(worker, k);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            Slot& slot = state.slots[size_t(k % window)];
            slot.done = true;
            slot.error = error;
            state.itemDone.notify_all();
        }
    };

    const int32_t threads = std::min(mWorkerCount, count);
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads));
    auto stopAndJoin = [&] {
        {
            std::lock_guard lock(state.mutex);
            mStopping.store(true, std::memory_order_release);
        }
        state.workerWake.notify_all();
        for (std::thread& t : workers)
            if (t.joinable())
                t.join();
        mStopping.store(false, std::memory_order_release);
    };

    try {
        for (int32_t w = 0; w < threads; ++w)
            workers.emplace_back(workerLoop, w);
        for (int32_t k = 0; k < count; ++k) {
            poll();
            std::exception_ptr error;
            {
                std::unique_lock lock(state.mutex);
                Slot& slot = state.slots[size_t(k % window)];
                while (!slot.done) {
                    if (state.itemDone.wait_for(lock, kPollInterval) == std::cv_status::timeout) {
                        lock.unlock();
                        poll();
                        lock.lock();
                    }
                }
                error = slot.error;
                slot = Slot();
            }
            if (error)
                std::rethrow_exception(error);
            publish(k);
            {
                std::lock_guard lock(state.mutex);
                state.published = k + 1;
            }
            state.workerWake.notify_all();
        }
    } catch (...) {
        stopAndJoin();
        throw;
    }
    stopAndJoin();
}

} // namespace vexil
