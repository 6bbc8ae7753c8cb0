/*
 * Takes a mutex by an immediate try, then a short spin, then a blocking lock, and returns it
 * already held through adopt_lock.
 */
#include "foundation/BriefLock.h"

namespace vexil {

void PauseSpinning()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

std::unique_lock<std::mutex> LockBriefly(std::mutex& mutex)
{
    if (!mutex.try_lock() && !SpinBriefly([&mutex] { return mutex.try_lock(); }))
        mutex.lock();
    return std::unique_lock<std::mutex>(mutex, std::adopt_lock);
}

} // namespace vexil
