#pragma once
// The scoped lock of a BMPSemaphore: waits without limit on construction and
// signals when it leaves scope, also when an exception passes.

class BMPSemaphore;

class StSemaphoreLock
{
public:
    // Takes one unit of semaphore, which must outlive the lock.
    explicit StSemaphoreLock(BMPSemaphore& semaphore);
    // Gives the unit back.
    ~StSemaphoreLock();
    StSemaphoreLock(const StSemaphoreLock&) = delete;
    StSemaphoreLock& operator=(const StSemaphoreLock&) = delete;

private:
    BMPSemaphore& mSemaphore;
};
