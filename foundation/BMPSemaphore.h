#pragma once
// A counting semaphore with a maximum; created (1, 1) it serves as a mutex that
// is not re-entrant. Taken through StSemaphoreLock wherever shared data is read.

#include "foundation/MacTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class BMPSemaphore
{
public:
    // maximum >= 1 units, of which initial (clamped to 0..maximum) are free.
    explicit BMPSemaphore(int32_t maximum = 1, int32_t initial = 1);
    ~BMPSemaphore();
    BMPSemaphore(const BMPSemaphore&) = delete;
    BMPSemaphore& operator=(const BMPSemaphore&) = delete;

    // Releases one unit: 0, or kMPInsufficientResourcesErr when all units are free
    // already (the count stays at its maximum).
    OSStatus Signal();
    // Takes one unit, waiting at most the duration (see MPDuration.h): 0, or
    // kMPTimeoutErr. Throws nothing.
    OSStatus Wait(int32_t duration);
    // Wait with duration 0.
    OSStatus TryWait();
    // Wait with duration 1 millisecond.
    OSStatus WaitBriefly();

private:
    std::mutex mMutex;
    std::condition_variable mReleased;
    int32_t mMaximum;
    // Changed under mMutex only; read without it by a waiter that spins briefly
    // before it sleeps.
    std::atomic<int32_t> mFree;
};
