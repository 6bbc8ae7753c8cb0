#include "foundation/BException.h"
#include "foundation/BMPQueue.h"
#include "foundation/BMPSemaphore.h"
#include "foundation/BMPTask.h"
#include "foundation/BriefLock.h"
#include "foundation/MPDuration.h"
#include "foundation/StSemaphoreLock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using vexil::kMPTimeoutErr;

// A message that makes the polling job below throw something other than BException.
constexpr intptr_t kThrowOther = 7;
constexpr int32_t kThrewOther = -1;

// A worker that serves run requests; each job polls once and records how it ended.
class PollingWorker : public BMPTask
{
public:
    ~PollingWorker() override { StopAndWait(); }
    int32_t Run() override
    {
        return ServeRunRequests([this] {
            int32_t result = 0;
            try {
                result = CheckForCommand() == kThrowOther ? kThrewOther : 0;
            } catch (const BException& e) {
                result = e.code;
            }
            results.push_back(result);
            jobEnded.Notify(result);
            if (result == kThrewOther)
                throw std::runtime_error("job");
            return result;
        });
    }
    void RequestQuit() override { GetCommandQueue().Notify(vexil::kTaskQuitCommand); }

    std::vector<int32_t> results; // read only after the thread ended
    BMPQueue jobEnded;
};

// A worker whose body ends on its own in one of several ways.
class BodyTask : public BMPTask
{
public:
    explicit BodyTask(int kind) : mKind(kind) {}
    ~BodyTask() override { StopAndWait(); }
    int32_t Run() override
    {
        if (mKind == 1)
            throw 42;
        if (mKind == 2)
            BException::Throw(5);
        if (mKind == 3)
            throw std::runtime_error("body");
        return 7;
    }
    void RequestQuit() override { GetCommandQueue().Notify(vexil::kTaskQuitCommand); }

private:
    int mKind;
};

TEST(TaskTest, CheckForCommandMapsCommandsToSignals)
{
    struct Case
    {
        intptr_t posted;   // 0: nothing posted
        int32_t returned;  // when nothing is thrown
        int32_t thrown;    // 0: nothing thrown
    };
    const Case cases[] = {
        {0, kMPTimeoutErr, 0},
        {5, 5, 0},
        {2222, 0, 9222},
        {1111, 0, 9112},
        {1112, 0, 9111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posted);
        PollingWorker task;
        if (c.posted)
            task.GetCommandQueue().Notify(c.posted, 77, 88);
        int32_t thrown = 0, returned = 0;
        try {
            returned = task.CheckForCommand();
        } catch (const BException& e) {
            thrown = e.code;
        }
        EXPECT_EQ(thrown, c.thrown);
        if (!c.thrown) {
            EXPECT_EQ(returned, c.returned);
        }
        // The message is consumed whole, payload included.
        EXPECT_EQ(task.GetCommandQueue().GetPendingCount(), 0);
    }
}

TEST(TaskTest, JobProtocolAnswersEachRunRequestOnce)
{
    struct Case
    {
        std::vector<intptr_t> posted;  // before launch, in order
        std::vector<int32_t> results;  // how each job ended
    };
    const Case cases[] = {
        // The second request restarts the first job, which then finishes once.
        {{2222, 2222}, {9222, 0}},
        // A cancel ends that job only; the task serves the next request.
        {{2222, 1112, 2222}, {9111, 0}},
        // A quit during a job ends the job, then the task.
        {{2222, 1111, 2222}, {9112}},
        // Codes other than run are ignored by the job loop.
        {{5, 1112, 2222}, {0}},
        // A job that throws something else is answered, and the next is served.
        {{2222, kThrowOther, 2222}, {kThrewOther, 0}},
    };
    for (const Case& c : cases) {
        PollingWorker task;
        for (intptr_t code : c.posted)
            task.GetCommandQueue().Notify(code);
        task.Launch(10000);
        // Stopping posts a quit of its own: let the jobs end first.
        for (size_t i = 0; i < c.results.size(); ++i)
            ASSERT_EQ(task.jobEnded.Wait(nullptr, nullptr, nullptr, 5000), 0);
        EXPECT_EQ(task.StopAndWait(), 0);
        EXPECT_EQ(task.results, c.results);
        EXPECT_FALSE(task.IsRunning());
    }
}

TEST(TaskTest, StopAndWaitGivesTheBodysStatus)
{
    struct Case
    {
        int kind;
        int32_t status;
    };
    const Case cases[] = {{0, 7}, {1, vexil::kMPTaskAbortedErr}, {2, vexil::kMPTaskAbortedErr},
                          {3, vexil::kMPTaskAbortedErr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BodyTask task(c.kind);
        task.Launch();
        // The body ends without a quit; its termination message waits for us.
        EXPECT_EQ(task.StopAndWait(), c.status);
        EXPECT_EQ(task.StopAndWait(), c.status);
    }
}

TEST(TaskTest, NeverLaunchedTaskStopsAtOnce)
{
    auto* task = new PollingWorker;
    EXPECT_EQ(task->StopAndWait(), 0);
    task->StopAndDelete();
}

TEST(TaskTest, RethrowTaskSignalPassesOnlyTheSignals)
{
    for (int32_t code : {9110, 9113, 9221, 0}) {
        EXPECT_EQ(RethrowTaskSignal(BException(code)), code);
    }
    for (int32_t code : {9111, 9112, 9222}) {
        BException original(code, 3, 4, 9888, 6);
        original.subjectName = BCFString("host");
        try {
            RethrowTaskSignal(original);
            ADD_FAILURE() << code;
        } catch (const BException& e) {
            EXPECT_EQ(e.code, code);
            EXPECT_EQ(e.operation, 3);
            EXPECT_EQ(e.objectKind, 4);
            EXPECT_EQ(e.domain, 9888);
            EXPECT_EQ(e.extra, 6);
            EXPECT_EQ(e.subjectName.ToUTF8(), "host");
        }
    }
}

TEST(TaskTest, QueueIsFifoAndTimesOut)
{
    BMPQueue queue;
    intptr_t w1 = 0, w3 = 0;
    EXPECT_EQ(queue.Poll(&w1), kMPTimeoutErr);
    EXPECT_EQ(queue.Wait(&w1, nullptr, nullptr, 5), kMPTimeoutErr);
    EXPECT_EQ(queue.WaitBriefly(&w1), kMPTimeoutErr);
    queue.Notify(1, 2, 3);
    queue.Notify(4, 5, 6);
    EXPECT_EQ(queue.Wait(&w1, nullptr, &w3, vexil::kDurationForever), 0);
    EXPECT_EQ(w1, 1);
    EXPECT_EQ(w3, 3);
    EXPECT_EQ(queue.Poll(nullptr, nullptr, &w3), 0);
    EXPECT_EQ(w3, 6);
    EXPECT_EQ(queue.GetPendingCount(), 0);
}

TEST(TaskTest, QueueDeliversEveryMessageOnceFromManyWriters)
{
    constexpr int kWriters = 4, kEach = 500;
    BMPQueue queue;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&queue, w] {
            for (int i = 0; i < kEach; ++i)
                queue.Notify(w, i);
        });
    std::vector<int> next(kWriters, 0);
    for (int n = 0; n < kWriters * kEach; ++n) {
        intptr_t writer = -1, index = -1;
        ASSERT_EQ(queue.Wait(&writer, &index, nullptr, 5000), 0);
        // Each writer's messages arrive once each, in the order written.
        ASSERT_EQ(index, next[size_t(writer)]++);
    }
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(queue.Poll(nullptr), kMPTimeoutErr);
}

TEST(TaskTest, SemaphoreIsAOneUnitLock)
{
    BMPSemaphore semaphore;
    EXPECT_EQ(semaphore.Signal(), vexil::kMPInsufficientResourcesErr);  // already free
    try {
        StSemaphoreLock lock(semaphore);
        EXPECT_EQ(semaphore.TryWait(), kMPTimeoutErr);
        EXPECT_EQ(semaphore.Wait(5), kMPTimeoutErr);
        BException::Throw(1);
    } catch (const BException&) {
    }
    // The lock gave its unit back while the exception passed.
    EXPECT_EQ(semaphore.TryWait(), 0);
    std::thread releaser([&semaphore] { semaphore.Signal(); });
    EXPECT_EQ(semaphore.Wait(vexil::kDurationForever), 0);
    releaser.join();
    EXPECT_EQ(semaphore.WaitBriefly(), kMPTimeoutErr);
}

TEST(TaskTest, LocksTakenBrieflyStillExcludeEachOtherUnderContention)
{
    // Many threads, short holds: the case where waiters spin before they sleep.
    constexpr int kThreads = 8;
    constexpr int kEach = 20000;
    BMPSemaphore semaphore;
    std::mutex mutex;
    int64_t underSemaphore = 0;
    int64_t underMutex = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                {
                    StSemaphoreLock lock(semaphore);
                    ++underSemaphore;
                }
                const std::unique_lock lock = vexil::LockBriefly(mutex);
                ++underMutex;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(underSemaphore, int64_t(kThreads) * kEach);
    EXPECT_EQ(underMutex, int64_t(kThreads) * kEach);
    // Every unit came back, and a wait of microseconds on a taken unit still ends.
    EXPECT_EQ(semaphore.TryWait(), 0);
    EXPECT_EQ(semaphore.Wait(-50), kMPTimeoutErr);
    EXPECT_EQ(semaphore.Signal(), 0);
}

} // namespace
