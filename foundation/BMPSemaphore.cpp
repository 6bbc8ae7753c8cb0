#include "foundation/BMPSemaphore.h"

#include "foundation/BriefLock.h"
#include "foundation/MPDuration.h"

#include <algorithm>

BMPSemaphore::BMPSemaphore(int32_t maximum, int32_t initial)
    : mMaximum(std::max<int32_t>(maximum, 1)), mFree(std::clamp<int32_t>(initial, 0, mMaximum))
{
}

BMPSemaphore::~BMPSemaphore() = default;

OSStatus BMPSemaphore::Signal()
{
    {
        std::unique_lock<std::mutex> lock = vexil::LockBriefly(mMutex);
        const int32_t free = mFree.load(std::memory_order_relaxed);
        if (free >= mMaximum)
            return vexil::kMPInsufficientResourcesErr;
        mFree.store(free + 1, std::memory_order_relaxed);
    }
    mReleased.notify_one();
    return 0;
}

OSStatus BMPSemaphore::Wait(int32_t duration)
{
    // Taken as a lock, a semaphore is mostly held for a look-up: a unit let go
    // within a few microseconds is worth a spin rather than a sleep. A wait of
    // microseconds (a negative duration) or none at all does not spin.
    std::unique_lock<std::mutex> lock = vexil::LockBriefly(mMutex);
    if (mFree.load(std::memory_order_relaxed) == 0 && duration > 0) {
        lock.unlock();
        vexil::SpinBriefly([this] { return mFree.load(std::memory_order_relaxed) > 0; });
        lock = vexil::LockBriefly(mMutex);
    }
    if (!vexil::WaitForDuration(mReleased, lock, duration,
                                [this] { return mFree.load(std::memory_order_relaxed) > 0; }))
        return vexil::kMPTimeoutErr;
    mFree.store(mFree.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    return 0;
}

OSStatus BMPSemaphore::TryWait()
{
    return Wait(vexil::kDurationImmediate);
}

OSStatus BMPSemaphore::WaitBriefly()
{
    return Wait(1);
}
