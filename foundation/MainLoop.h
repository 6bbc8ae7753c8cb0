#pragma once
// The main loop's timer facility, as engines see it. The application installs the
// windowing toolkit's loop at start-up; tests install a ManualMainLoop and advance it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// Seconds, as the event loop's timer calls take them.
using EventTimerInterval = double;
// As an interval: the timer fires once and then stays installed until re-armed.
constexpr EventTimerInterval kEventDurationForever = -1.0;

namespace vexil {

class MainLoop
{
public:
    using TimerId = uint64_t;   // 0 is never a valid id

    virtual ~MainLoop();
    // Installs a timer that calls fire first after firstDelay seconds (negative
    // counts as 0), then every interval seconds; an interval <= 0 fires once and keeps
    // the timer installed until SetNextFireTime or RemoveTimer. Returns 0 on failure.
    // Main thread only; fire is called on the main thread.
    virtual TimerId InstallTimer(EventTimerInterval firstDelay, EventTimerInterval interval,
                                 std::function<void()> fire) = 0;
    // Removes the timer (also from within its own fire); unknown ids are ignored.
    virtual void RemoveTimer(TimerId id) = 0;
    // The timer fires next after delay seconds from now, then keeps its interval.
    virtual void SetNextFireTime(TimerId id, EventTimerInterval delay) = 0;
};

// The installed main loop; by default a ManualMainLoop that nothing advances.
MainLoop& GetMainLoop();
// Installs a loop the caller keeps alive until it is replaced; nullptr restores the default.
void SetMainLoop(MainLoop* loop);

// A loop whose time moves only through Advance; timers fire in time order, those due
// at the same moment in the order they were armed.
class ManualMainLoop : public MainLoop
{
public:
    ManualMainLoop();
    ~ManualMainLoop() override;

    TimerId InstallTimer(EventTimerInterval firstDelay, EventTimerInterval interval,
                         std::function<void()> fire) override;
    void RemoveTimer(TimerId id) override;
    void SetNextFireTime(TimerId id, EventTimerInterval delay) override;

    // Moves time forward by seconds, firing every timer that falls due on the way;
    // an exception of a fire passes on with time stopped at that firing.
    void Advance(EventTimerInterval seconds);
    // Microseconds since the loop was created.
    int64_t NowMicroseconds() const { return mNow; }
    // Number of installed timers.
    int32_t GetTimerCount() const { return int32_t(mTimers.size()); }

private:
    struct Timer
    {
        int64_t next;       // microseconds; INT64_MAX = not armed
        int64_t interval;   // microseconds; 0 = one shot
        uint64_t order;     // arming order, breaks ties between equal times
        std::function<void()> fire;
    };

    void Arm(Timer& timer, int64_t at);

    std::map<TimerId, std::shared_ptr<Timer>> mTimers;
    int64_t mNow = 0;
    TimerId mNextId = 1;
    uint64_t mNextOrder = 0;
};

} // namespace vexil
