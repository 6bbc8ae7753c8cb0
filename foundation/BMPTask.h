#pragma once
// The abstract worker: a thread that meets other threads only through its command
// queue. Clients post commands; the body polls them between steps through
// CheckForCommand, which turns run, quit and cancel into task signals.

#include "foundation/BMPQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class BException;

namespace vexil {

// Command codes, the first word of a message on a command queue.
inline constexpr int32_t kTaskRunCommand = 2222;
inline constexpr int32_t kTaskQuitCommand = 1111;
inline constexpr int32_t kTaskCancelCommand = 1112;

// Task signals: BException codes that CheckForCommand throws for the commands.
inline constexpr int32_t kTaskRestartSignal = 9222;
inline constexpr int32_t kTaskQuitSignal = 9112;
inline constexpr int32_t kTaskCancelSignal = 9111;

} // namespace vexil

class BMPTask
{
public:
    // An idle task with empty queues; no thread yet.
    BMPTask();
    // Posts quit (1111) on the command queue and waits for the thread to end; a
    // task is never killed. A subclass whose Run uses its own members, or whose
    // RequestQuit posts elsewhere too, calls StopAndWait in its own destructor.
    virtual ~BMPTask();
    BMPTask(const BMPTask&) = delete;
    BMPTask& operator=(const BMPTask&) = delete;

    // Starts the thread on Run. The stack size is ignored (platform default).
    // Throws BException when the previous thread has not ended yet.
    void Launch(int32_t stackSize = 0);

    // Polls the command queue without waiting: kMPTimeoutErr when nothing is
    // pending; throws BException 9222 / 9112 / 9111 for 2222 / 1111 / 1112; any
    // other message is consumed and its code returned. Payload words are dropped.
    virtual int32_t CheckForCommand();

    // The task's body, run on its thread; its result is the task status.
    virtual int32_t Run() = 0;
    // Asks the body to end; workers post 1111 on their command queue(s).
    virtual void RequestQuit() = 0;

    // RequestQuit, then waits without limit for the thread to end; the task
    // status (Run's result, or kMPTaskAbortedErr when Run threw). At once, with
    // the last status (0 when never launched), when no thread was started since.
    int32_t StopAndWait();
    // StopAndWait, then deletes this task (which must have been made with new).
    void StopAndDelete();

    // The queue clients post commands to; read only by the task's thread.
    BMPQueue& GetCommandQueue() { return mCommandQueue; }
    // True from Launch until Run has returned or thrown.
    bool IsRunning() const { return mRunning.load(std::memory_order_acquire); }

protected:
    // The job loop of a worker that serves run requests: waits for commands;
    // 1111 returns 0; 2222 runs job, again at once while it ends with 9222, and
    // returns 0 when it ends with 9112; other codes are ignored. A BException
    // escaping job counts as its code, any other exception as kMPTaskAbortedErr.
    int32_t ServeRunRequests(const std::function<int32_t()>& job);

private:
    void TaskEntry();
    int32_t WaitForEnd();

    BMPQueue mCommandQueue;
    std::thread mThread;
    std::atomic<bool> mRunning{false};
    BMPQueue mTerminationQueue;
    int32_t mLastStatus = 0;
};

// Passes the task signals on: throws a copy of e when its code is 9111, 9112 or
// 9222; otherwise returns the code. For handlers inside a job that catch for
// their own reasons.
int32_t RethrowTaskSignal(const BException& e);
