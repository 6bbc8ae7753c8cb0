#pragma once
// The one injectable source of "now", the microsecond counter and ticks. Engines
// read time only through GetClock(), so tests can fix it with a ManualClock.

#include <atomic>
#include <cstdint>

namespace vexil {

class Clock
{
public:
    virtual ~Clock();
    // Local wall-clock seconds since 1904-01-01 local midnight, read once per call;
    // 0 (no date) when the time lies outside the unsigned 32-bit range.
    virtual uint32_t NowSeconds() const = 0;
    // Microseconds since an arbitrary fixed start (system start); never decreases.
    virtual uint64_t Microseconds() const = 0;
    // 1/60-second ticks on the same base as Microseconds (wraps at 2^32).
    virtual uint32_t Ticks() const = 0;
};

// The installed clock (the system clock unless a test installed another). Any thread.
Clock& GetClock();
// Installs a clock the caller keeps alive until it is replaced; nullptr restores
// the system clock.
void SetClock(Clock* clock);

// Local civil time from the C library's time zone, a monotonic counter for the rest.
class SystemClock : public Clock
{
public:
    uint32_t NowSeconds() const override;
    uint64_t Microseconds() const override;
    uint32_t Ticks() const override;
};

// A clock that moves only when told to; readable from any thread.
class ManualClock : public Clock
{
public:
    // Starts at nowSeconds (seconds since 1904) and the given microsecond count.
    explicit ManualClock(uint32_t nowSeconds = 0, uint64_t microseconds = 0);
    uint32_t NowSeconds() const override;
    uint64_t Microseconds() const override;
    // Microseconds() * 60 / 1000000, truncated to 32 bits.
    uint32_t Ticks() const override;

    void SetNowSeconds(uint32_t seconds);
    void SetMicroseconds(uint64_t microseconds);
    // Moves the microsecond counter only.
    void AdvanceMicroseconds(uint64_t microseconds);
    // Moves both the wall clock and the microsecond counter by whole seconds.
    void AdvanceSeconds(uint32_t seconds);

private:
    std::atomic<uint32_t> mNowSeconds;
    std::atomic<uint64_t> mMicroseconds;
};

} // namespace vexil
