#include "foundation/StSemaphoreLock.h"

#include "foundation/BMPSemaphore.h"
#include "foundation/MPDuration.h"

StSemaphoreLock::StSemaphoreLock(BMPSemaphore& semaphore) : mSemaphore(semaphore)
{
    // An unbounded wait cannot time out; its status carries nothing.
    mSemaphore.Wait(vexil::kDurationForever);
}

StSemaphoreLock::~StSemaphoreLock()
{
    mSemaphore.Signal();
}
