/*
 * Holds the installed main loop and implements the manually driven one. Timers live in a map by
 * id, with times in whole microseconds on a clock that Advance moves. Arm stamps each timer with
 * its due time and a rising order number, and Advance picks the next one to fire by those two
 * values.
 */
#include "foundation/MainLoop.h"

#include "foundation/InstalledSeam.h"

#include <climits>
#include <cmath>

namespace vexil {

namespace {

InstalledSeam<MainLoop, ManualMainLoop> gMainLoop;

// Seconds to whole microseconds, so repeated intervals such as 0.1 s do not drift.
int64_t ToMicroseconds(EventTimerInterval seconds)
{
    // Written as a negation so that NaN ends here too, along with zero and negative values such as
    // kEventDurationForever.
    if (!(seconds > 0))
        return 0;
    // 9.0e12 seconds are 9e18 microseconds, just below the int64_t limit of about 9.22e18, so
    // larger values must not reach llround.
    if (seconds >= 9.0e12)
        return INT64_MAX / 4;
    const int64_t micros = std::llround(seconds * 1e6);
    // A tiny positive interval must not round to 0, which would turn a repeating timer into a
    // one-shot.
    return micros > 0 ? micros : 1;
}

constexpr int64_t kNotArmed = INT64_MAX;

} // namespace

MainLoop::~MainLoop() = default;

MainLoop& GetMainLoop()
{
    return gMainLoop.Get();
}

void SetMainLoop(MainLoop* loop)
{
    gMainLoop.Set(loop);
}

ManualMainLoop::ManualMainLoop() = default;
ManualMainLoop::~ManualMainLoop() = default;

void ManualMainLoop::Arm(Timer& timer, int64_t at)
{
    timer.next = at;
    timer.order = mNextOrder++;
}

MainLoop::TimerId ManualMainLoop::InstallTimer(EventTimerInterval firstDelay, EventTimerInterval interval,
                                               std::function<void()> fire)
{
    auto timer = std::make_shared<Timer>();
    timer->interval = ToMicroseconds(interval);
    timer->fire = std::move(fire);
    Arm(*timer, mNow + ToMicroseconds(firstDelay));
    const TimerId id = mNextId++;
    mTimers.emplace(id, std::move(timer));
    return id;
}

void ManualMainLoop::RemoveTimer(TimerId id)
{
    mTimers.erase(id);
}

void ManualMainLoop::SetNextFireTime(TimerId id, EventTimerInterval delay)
{
    const auto found = mTimers.find(id);
    if (found != mTimers.end())
        Arm(*found->second, mNow + ToMicroseconds(delay));
}

void ManualMainLoop::Advance(EventTimerInterval seconds)
{
    const int64_t end = mNow + ToMicroseconds(seconds);
    for (;;)
    {
        std::shared_ptr<Timer> due;
        // The search starts afresh after every firing because a callback may install, remove or
        // re-arm timers; one it makes due by end still fires in this call.
        for (const auto& entry : mTimers)
        {
            const Timer& timer = *entry.second;
            if (timer.next <= end &&
                (!due || timer.next < due->next || (timer.next == due->next && timer.order < due->order)))
                due = entry.second;
        }
        if (!due)
            break;
        // The clock and the next due time are set before the callback runs, so delays it asks for
        // count from this firing and its own SetNextFireTime is not overwritten. With a first
        // delay and interval of 0.1 s, Advance(0.35) fires at 100000, 200000 and 300000, then
        // stops at 350000.
        mNow = due->next;
        if (due->interval > 0)
            Arm(*due, due->next + due->interval);
        else
            due->next = kNotArmed;
        // The shared pointer keeps the callback alive should it remove its own timer.
        due->fire();
    }
    mNow = end;
}

} // namespace vexil
