#include "foundation/BMPSemaphore.h"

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
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFree >= mMaximum)
            return vexil::kMPInsufficientResourcesErr;
        ++mFree;
    }
    mReleased.notify_one();
    return 0;
}

OSStatus BMPSemaphore::Wait(int32_t duration)
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (!vexil::WaitForDuration(mReleased, lock, duration, [this] { return mFree > 0; }))
        return vexil::kMPTimeoutErr;
    --mFree;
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
