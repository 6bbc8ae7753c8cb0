/*
 * Hands out the installed clock and implements two: one reads the system, the other holds values
 * that change only when set or advanced. The system clock counts local calendar time in seconds
 * from the start of 1904 but takes its microseconds from a steady source, so the two readings are
 * independent. Both clocks derive ticks, 60 to the second, from their microseconds.
 */
#include "foundation/Clock.h"

#include "foundation/InstalledSeam.h"

#include <chrono>
#include <ctime>

namespace vexil {

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date (civil arithmetic,
// no time zone involved).
int64_t DaysSince1970(int64_t year, unsigned month, unsigned day)
{
    // January and February count as the end of the year before, which puts a leap day last in its
    // year.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = unsigned(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the shifted year is 1969: era 4, yoe 369, doy 306 and doe 135080, so 584388 +
    // 135080 - 719468 is 0.
    return era * 146097 + int64_t(doe) - 719468;
}

const int64_t kDaysTo1904 = DaysSince1970(1904, 1, 1);

InstalledSeam<Clock, SystemClock> gClock;

uint32_t TicksFromMicroseconds(uint64_t microseconds)
{
    // Whole seconds and the rest are converted apart, so the products cannot overflow: 1500000
    // gives 60 + 30 = 90.
    return uint32_t(microseconds / 1000000 * 60 + microseconds % 1000000 * 60 / 1000000);
}

} // namespace

Clock::~Clock() = default;

Clock& GetClock()
{
    return gClock.Get();
}

void SetClock(Clock* clock)
{
    gClock.Set(clock);
}

uint32_t SystemClock::NowSeconds() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return 0;
    const int64_t days =
        DaysSince1970(int64_t(local.tm_year) + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)) -
        kDaysTo1904;
    const int64_t seconds =
        days * 86400 + int64_t(local.tm_hour) * 3600 + int64_t(local.tm_min) * 60 + local.tm_sec;
    // Only local times from 1904 into 2040 fit in 32 bits; others answer 0, as a failed conversion
    // does.
    if (seconds < 0 || seconds > int64_t(UINT32_MAX))
        return 0;
    return uint32_t(seconds);
}

uint64_t SystemClock::Microseconds() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

uint32_t SystemClock::Ticks() const
{
    return TicksFromMicroseconds(Microseconds());
}

ManualClock::ManualClock(uint32_t nowSeconds, uint64_t microseconds)
    : mNowSeconds(nowSeconds), mMicroseconds(microseconds)
{
}

uint32_t ManualClock::NowSeconds() const
{
    return mNowSeconds.load();
}

uint64_t ManualClock::Microseconds() const
{
    return mMicroseconds.load();
}

uint32_t ManualClock::Ticks() const
{
    return TicksFromMicroseconds(mMicroseconds.load());
}

void ManualClock::SetNowSeconds(uint32_t seconds)
{
    mNowSeconds.store(seconds);
}

void ManualClock::SetMicroseconds(uint64_t microseconds)
{
    mMicroseconds.store(microseconds);
}

void ManualClock::AdvanceMicroseconds(uint64_t microseconds)
{
    mMicroseconds.fetch_add(microseconds);
}

void ManualClock::AdvanceSeconds(uint32_t seconds)
{
    mNowSeconds.fetch_add(seconds);
    mMicroseconds.fetch_add(uint64_t(seconds) * 1000000);
}

} // namespace vexil
