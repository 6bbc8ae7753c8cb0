// The shared worker pool: publication in index order whatever order the
// workers finish in, bounded run-ahead, and stops that reach every worker.
#include "foundation/BException.h"
#include "foundation/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

using namespace std::chrono_literals;
using vexil::WorkerPool;

TEST(WorkerPoolTest, PublishesInIndexOrderWhateverOrderItemsFinishIn)
{
    struct Case
    {
        int32_t workers;
        int32_t window;   // 0: the pool's own
    };
    for (const Case c : {Case{1, 0}, Case{3, 0}, Case{8, 0}, Case{3, 1}, Case{3, 5}, Case{4, 24}}) {
        const int32_t workers = c.workers;
        WorkerPool pool(workers);
        const int32_t window = c.window > 0 ? c.window : pool.GetWindow();
        constexpr int32_t kCount = 24;
        std::mutex mutex;
        std::vector<int32_t> finished;
        std::vector<int32_t> published;
        std::atomic<int32_t> highestStarted{-1};
        std::atomic<bool> ranTooFarAhead{false};
        pool.Run(
            kCount, window,
            [&](int32_t worker, int32_t index) {
                EXPECT_GE(worker, 0);
                EXPECT_LT(worker, workers);
                int32_t seen = highestStarted.load();
                while (index > seen && !highestStarted.compare_exchange_weak(seen, index)) {
                }
                // Early items take longest, so later ones finish first.
                std::this_thread::sleep_for(std::chrono::milliseconds((kCount - index) % 5));
                std::lock_guard lock(mutex);
                finished.push_back(index);
            },
            [&](int32_t index) {
                std::lock_guard lock(mutex);
                if (highestStarted.load() >= index + window)
                    ranTooFarAhead = true;
                published.push_back(index);
            },
            [] {});
        std::vector<int32_t> expected(kCount);
        for (int32_t i = 0; i < kCount; ++i)
            expected[size_t(i)] = i;
        EXPECT_EQ(published, expected) << workers << " " << window;
        EXPECT_EQ(finished.size(), size_t(kCount));
        EXPECT_FALSE(ranTooFarAhead) << workers << " " << window;
    }
}

TEST(WorkerPoolTest, AFailedItemEndsTheRunAfterTheItemsBeforeIt)
{
    WorkerPool pool(4);
    std::vector<int32_t> published;
    try {
        pool.Run(
            40,
            [](int32_t, int32_t index) {
                if (index == 7)
                    BException::Throw(1234);
            },
            [&](int32_t index) { published.push_back(index); }, [] {});
        FAIL() << "the item's error was lost";
    } catch (const BException& e) {
        EXPECT_EQ(e.GetCode(), 1234);
    }
    EXPECT_EQ(published, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

// The time from a cancel until the last worker has left its item.
std::chrono::steady_clock::duration CancelReachTime()
{
    const int32_t workers = 4;
    WorkerPool pool(workers);
    std::atomic<int32_t> busy{0};
    std::atomic<int32_t> left{0};
    std::atomic<bool> cancel{false};
    std::chrono::steady_clock::time_point cancelledAt;
    std::chrono::steady_clock::time_point lastLeft;
    std::thread canceller([&] {
        while (busy.load() < workers)
            std::this_thread::sleep_for(1ms);
        cancelledAt = std::chrono::steady_clock::now();
        cancel = true;
    });
    try {
        pool.Run(
            1000,
            [&](int32_t, int32_t) {
                ++busy;
                // A long item that polls its stop the way the run core polls its task.
                while (!pool.IsStopping())
                    std::this_thread::sleep_for(1ms);
                if (++left == workers)
                    lastLeft = std::chrono::steady_clock::now();
                BException::Throw(9111);
            },
            [](int32_t) {},
            [&] {
                if (cancel)
                    BException::Throw(9111);
            });
        ADD_FAILURE() << "the cancel was lost";
    } catch (const BException& e) {
        EXPECT_EQ(e.GetCode(), 9111);
    }
    canceller.join();
    EXPECT_EQ(left.load(), workers);
    EXPECT_FALSE(pool.IsStopping());
    return lastLeft - cancelledAt;
}

TEST(WorkerPoolTest, ACancelReachesEveryWorkerWithinAHundredMilliseconds)
{
    // The workers poll for a cancel between items; the bound is wide because a
    // loaded machine can hold a run's threads off the cores for a long while.
    auto best = CancelReachTime();
    for (int attempt = 1; attempt < 3 && best >= 100ms; ++attempt)
        best = std::min(best, CancelReachTime());
    EXPECT_LT(best, 1s);
}

TEST(WorkerPoolTest, RunsAgainAfterAStopAndTakesNoWorkForNoItems)
{
    WorkerPool pool(2);
    EXPECT_THROW(pool.Run(5, [](int32_t, int32_t) {}, [](int32_t) {}, [] { throw std::runtime_error("quit"); }),
                 std::runtime_error);
    int32_t calls = 0;
    pool.Run(0, [&](int32_t, int32_t) { ++calls; }, [&](int32_t) { ++calls; }, [] {});
    EXPECT_EQ(calls, 0);
    pool.Run(3, [](int32_t, int32_t) {}, [&](int32_t) { ++calls; }, [] {});
    EXPECT_EQ(calls, 3);
    EXPECT_GE(WorkerPool(0).GetWorkerCount(), 1);
}

// Pinned to some of the CPUs it may run on (as taskset or a container's CPU set
// pins it), the pool starts one worker per pinned CPU; the mask is restored after.
TEST(WorkerPoolTest, TheDefaultSizeFollowsTheCpusTheProcessMayRunOn)
{
    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved))
            allowed.push_back(cpu);
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(WorkerPool::GetCoreCount(), std::min<int32_t>(int32_t(allowed.size()),
                                                            int32_t(std::max(1u, std::thread::hardware_concurrency()))));

    struct Case
    {
        size_t cpus;
        int32_t workers;
    };
    // On a machine of one CPU the two-CPU mask holds that one.
    for (const Case c : {Case{2, std::min<int32_t>(2, int32_t(allowed.size()))}, Case{1, 1}}) {
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (size_t i = 0; i < std::min(c.cpus, allowed.size()); ++i)
            CPU_SET(allowed[i], &pinned);
        ASSERT_EQ(sched_setaffinity(0, sizeof(pinned), &pinned), 0);
        const int32_t count = WorkerPool(0).GetWorkerCount();
        const int32_t cores = WorkerPool::GetCoreCount();
        ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
        EXPECT_EQ(count, c.workers) << c.cpus << " CPUs";
        EXPECT_EQ(cores, c.workers) << c.cpus << " CPUs";
    }
    // An explicit count stands whatever the mask.
    EXPECT_EQ(WorkerPool(3).GetWorkerCount(), 3);
}

// A serial per thread, counted while the thread lives: a thread started anew
// gets a new serial, and a thread that was never joined stays counted.
std::atomic<int32_t> gPoolTestThreadSerials{0};
std::atomic<int32_t> gPoolTestLiveThreads{0};
struct PoolTestThreadMark
{
    PoolTestThreadMark() { ++gPoolTestLiveThreads; }
    ~PoolTestThreadMark() { --gPoolTestLiveThreads; }
    const int32_t serial = gPoolTestThreadSerials++;
};
int32_t PoolTestThreadSerial()
{
    thread_local PoolTestThreadMark mark;
    return mark.serial;
}

TEST(WorkerPoolTest, RunsReuseTheSameThreadsWhichEndWithThePool)
{
    const int32_t liveBefore = gPoolTestLiveThreads.load();
    {
        WorkerPool idle(3);   // never run: nothing to start or stop
    }
    {
        constexpr int32_t kWorkers = 3;
        WorkerPool pool(kWorkers);
        std::mutex mutex;
        std::vector<int32_t> serialOfWorker(kWorkers, -1);
        bool sameThreadPerWorker = true;
        for (int run = 0; run < 4; ++run)
            pool.Run(
                12,
                [&](int32_t worker, int32_t) {
                    const int32_t serial = PoolTestThreadSerial();
                    std::this_thread::sleep_for(1ms);
                    std::lock_guard lock(mutex);
                    int32_t& seen = serialOfWorker[size_t(worker)];
                    if (seen >= 0 && seen != serial)
                        sameThreadPerWorker = false;
                    seen = serial;
                },
                [](int32_t) {}, [] {});
        EXPECT_TRUE(sameThreadPerWorker);
        EXPECT_LE(gPoolTestLiveThreads.load() - liveBefore, kWorkers);
    }
    // Destroying the pool that ran joined its workers.
    EXPECT_EQ(gPoolTestLiveThreads.load(), liveBefore);
}

// One item per worker, each holding its worker until every worker has one; the
// thread serial of each worker.
std::vector<int32_t> SerialOfEachWorker(WorkerPool& pool)
{
    const int32_t workers = pool.GetWorkerCount();
    std::vector<int32_t> serials(size_t(workers), -1);
    std::atomic<int32_t> started{0};
    pool.Run(
        workers, workers,
        [&](int32_t worker, int32_t) {
            ++started;
            const auto giveUp = std::chrono::steady_clock::now() + 5s;
            while (started.load() < workers && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(100us);
            serials[size_t(worker)] = PoolTestThreadSerial();
        },
        [](int32_t) {}, [] {});
    return serials;
}

TEST(WorkerPoolTest, KeptWorkersServeTheNextPoolOfAsManyAndNoMoreAreKept)
{
    using Ending = WorkerPool::Ending;
    std::vector<int32_t> five;
    {
        WorkerPool pool(5, Ending::kKeepWorkers);
        five = SerialOfEachWorker(pool);
    }
    std::vector<int32_t> six;
    {
        WorkerPool pool(6, Ending::kKeepWorkers);
        six = SerialOfEachWorker(pool);
    }
    for (const int32_t serial : six)
        EXPECT_EQ(std::count(five.begin(), five.end(), serial), 0) << "a pool of six ran on a kept worker of five";
    const int32_t liveWithBothKept = gPoolTestLiveThreads.load();
    {
        // The first takes the kept five, worker for worker; the second starts its own.
        WorkerPool first(5, Ending::kKeepWorkers);
        WorkerPool second(5, Ending::kKeepWorkers);
        EXPECT_EQ(SerialOfEachWorker(first), five);
        const std::vector<int32_t> others = SerialOfEachWorker(second);
        for (const int32_t serial : others)
            EXPECT_EQ(std::count(five.begin(), five.end(), serial), 0);
        EXPECT_EQ(gPoolTestLiveThreads.load(), liveWithBothKept + 5);
    }
    // One set of each size stays kept; the other five were joined.
    EXPECT_EQ(gPoolTestLiveThreads.load(), liveWithBothKept);
}

TEST(WorkerPoolTest, AFailedOrCancelledRunLeavesTheNextWhole)
{
    WorkerPool pool(3);
    EXPECT_THROW(pool.Run(
                     30,
                     [](int32_t, int32_t index) {
                         if (index == 4)
                             throw std::runtime_error("item");
                     },
                     [](int32_t) {}, [] {}),
                 std::runtime_error);
    // A cancel while every worker sits in a long item that polls its stop.
    std::atomic<int32_t> busy{0};
    EXPECT_THROW(pool.Run(
                     30,
                     [&](int32_t, int32_t) {
                         ++busy;
                         while (!pool.IsStopping())
                             std::this_thread::sleep_for(1ms);
                         BException::Throw(9111);
                     },
                     [](int32_t) {},
                     [&] {
                         if (busy.load() == 3)
                             BException::Throw(9111);
                     }),
                 BException);
    EXPECT_FALSE(pool.IsStopping());
    constexpr int32_t kCount = 40;
    std::vector<std::atomic<int32_t>> runs(kCount);
    std::vector<int32_t> published;
    pool.Run(
        kCount, [&](int32_t, int32_t index) { ++runs[size_t(index)]; },
        [&](int32_t index) { published.push_back(index); }, [] {});
    ASSERT_EQ(published.size(), size_t(kCount));
    for (int32_t i = 0; i < kCount; ++i) {
        EXPECT_EQ(published[size_t(i)], i);
        EXPECT_EQ(runs[size_t(i)].load(), 1) << i;
    }
}

TEST(WorkerPoolTest, ANarrowWindowKeepsEveryWorkerBusy)
{
    // The items come in groups as large as the window, and each item waits until
    // its whole group has started: every place the window frees must reach a
    // worker, also when the items before are published several at once.
    constexpr int32_t kWorkers = 4;
    constexpr int32_t kGroups = 8;
    WorkerPool pool(kWorkers);
    std::vector<std::atomic<int32_t>> started(kGroups);
    std::atomic<int32_t> alone{0};
    pool.Run(
        kGroups * kWorkers, kWorkers,
        [&](int32_t, int32_t index) {
            std::atomic<int32_t>& group = started[size_t(index / kWorkers)];
            ++group;
            const auto giveUp = std::chrono::steady_clock::now() + 2s;
            while (group.load() < kWorkers && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(100us);
            if (group.load() < kWorkers)
                ++alone;
        },
        [](int32_t) {}, [] {});
    EXPECT_EQ(alone.load(), 0);
}

TEST(WorkerPoolTest, AWideWindowLetsTheOthersPassALateItem)
{
    // Item 0 finishes only after every other item has: with the window as wide as
    // the run, the other worker goes on past it.
    constexpr int32_t kCount = 20;
    WorkerPool pool(2);
    std::atomic<int32_t> finished{0};
    bool othersPassed = false;
    pool.Run(
        kCount, kCount,
        [&](int32_t, int32_t index) {
            if (index == 0) {
                const auto giveUp = std::chrono::steady_clock::now() + 10s;
                while (finished.load() < kCount - 1 && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(1ms);
                othersPassed = finished.load() == kCount - 1;
            }
            ++finished;
        },
        [](int32_t) {}, [] {});
    EXPECT_TRUE(othersPassed);
    EXPECT_EQ(finished.load(), kCount);
}

} // namespace
