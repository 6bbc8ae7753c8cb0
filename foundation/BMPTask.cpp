/*
 * Runs a subclass's body on its own thread and brings its result back. Launch starts TaskEntry,
 * which posts exactly one message on the termination queue when the body ends; WaitForEnd takes
 * that message, joins the thread and keeps the status. Commands travel the other way and surface
 * in the body as exceptions.
 */
#include "foundation/BMPTask.h"

#include "foundation/BException.h"
#include "foundation/MPDuration.h"

#include <system_error>

namespace {

// The general parameter error: a launch while the previous thread still runs.
constexpr int32_t kTaskParamErr = -50;

} // namespace

BMPTask::BMPTask() = default;

BMPTask::~BMPTask()
{
    if (mThread.joinable()) {
        // RequestQuit belongs to the subclass, which is gone by now.
        mCommandQueue.Notify(vexil::kTaskQuitCommand);
        WaitForEnd();
    }
}

void BMPTask::Launch(int32_t)
{
    if (mThread.joinable()) {
        // A thread that has ended stays joinable until joined, and assigning a new one over it
        // would terminate the program.
        if (IsRunning())
            BException::Throw(kTaskParamErr);
        WaitForEnd();
    }
    // Set before the thread exists: a body that ends at once would otherwise clear the flag first
    // and leave it true for good.
    mRunning.store(true, std::memory_order_release);
    try {
        mThread = std::thread([this] { TaskEntry(); });
    } catch (const std::system_error& e) {
        mRunning.store(false, std::memory_order_release);
        BException::Throw(e.code().value());
    }
}

void BMPTask::TaskEntry()
{
    int32_t status = vexil::kMPTaskAbortedErr;
    try {
        status = Run();
    } catch (...) {
        // Nothing crosses the thread boundary: the status tells of the failure.
        status = vexil::kMPTaskAbortedErr;
    }
    // Cleared before the message is posted, so whoever returns from WaitForEnd already sees the
    // task as not running.
    mRunning.store(false, std::memory_order_release);
    mTerminationQueue.Notify(reinterpret_cast<intptr_t>(this), 0, status);
}

int32_t BMPTask::CheckForCommand()
{
    intptr_t code = 0;
    if (mCommandQueue.Poll(&code) != 0)
        return vexil::kMPTimeoutErr;
    switch (code) {
    case vexil::kTaskRunCommand:
        BException::Throw(vexil::kTaskRestartSignal);
    case vexil::kTaskQuitCommand:
        BException::Throw(vexil::kTaskQuitSignal);
    case vexil::kTaskCancelCommand:
        BException::Throw(vexil::kTaskCancelSignal);
    default:
        return int32_t(code);
    }
}

int32_t BMPTask::WaitForEnd()
{
    if (!mThread.joinable())
        return mLastStatus;
    intptr_t status = 0;
    mTerminationQueue.Wait(nullptr, nullptr, &status, vexil::kDurationForever);
    // Each run's message is taken before the join, so the next run's wait cannot pick up an old
    // status.
    mThread.join();
    mLastStatus = int32_t(status);
    return mLastStatus;
}

int32_t BMPTask::StopAndWait()
{
    if (!mThread.joinable())
        return mLastStatus;
    RequestQuit();
    return WaitForEnd();
}

void BMPTask::StopAndDelete()
{
    StopAndWait();
    // No member may be touched after this.
    delete this;
}

int32_t BMPTask::ServeRunRequests(const std::function<int32_t()>& job)
{
    const auto runOnce = [&job]() -> int32_t {
        try {
            return job();
        } catch (const BException& e) {
            return e.code;
        } catch (...) {
            // The request is answered all the same; the next one is served.
            return vexil::kMPTaskAbortedErr;
        }
    };
    for (;;) {
        intptr_t code = 0;
        mCommandQueue.Wait(&code, nullptr, nullptr, vexil::kDurationForever);
        if (code == vexil::kTaskQuitCommand)
            return 0;
        if (code != vexil::kTaskRunCommand)
            continue;
        int32_t result = runOnce();
        // A restart runs the job again without a new command. A cancel, 9111, matches neither
        // test, so the loop goes back to waiting for the next command.
        while (result == vexil::kTaskRestartSignal)
            result = runOnce();
        if (result == vexil::kTaskQuitSignal)
            return 0;
    }
}

int32_t RethrowTaskSignal(const BException& e)
{
    if (e.code == vexil::kTaskCancelSignal || e.code == vexil::kTaskQuitSignal ||
        e.code == vexil::kTaskRestartSignal)
        throw BException(e);
    return e.code;
}
