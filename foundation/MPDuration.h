#pragma once
// Durations of every wait of the task spine: 0 returns at once, a positive value
// is milliseconds, kDurationForever waits without limit, a negative value is its
// magnitude in microseconds. A wait that runs out reports kMPTimeoutErr.

#include "foundation/MacTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vexil {

inline constexpr int32_t kDurationImmediate = 0;
inline constexpr int32_t kDurationForever = 0x7fffffff;

// Nothing came (or the unit was not free) within the duration.
inline constexpr OSStatus kMPTimeoutErr = -29296;
// A task body ended with an exception.
inline constexpr OSStatus kMPTaskAbortedErr = -29297;
// A semaphore signalled beyond its maximum.
inline constexpr OSStatus kMPInsufficientResourcesErr = -29294;

// Waits on cv (lock held) until ready() holds or the duration runs out; answers
// ready() at the end, so a zero duration only tests it.
template <class Ready>
bool WaitForDuration(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int32_t duration,
                     Ready ready)
{
    if (duration == kDurationForever) {
        cv.wait(lock, ready);
        return true;
    }
    if (duration == kDurationImmediate)
        return ready();
    const auto span = duration > 0 ? std::chrono::microseconds(int64_t(duration) * 1000)
                                   : std::chrono::microseconds(-int64_t(duration));
    return cv.wait_for(lock, span, ready);
}

} // namespace vexil
