#pragma once
// The main loop's timers on QTimer. Main thread only; a fire that throws is dropped,
// since nothing may unwind through Qt's event loop.

#include "foundation/MainLoop.h"

#include <map>
#include <memory>

class QTimer;

namespace vexil {

class QtMainLoop : public MainLoop
{
public:
    QtMainLoop();
    ~QtMainLoop() override;

    TimerId InstallTimer(EventTimerInterval firstDelay, EventTimerInterval interval,
                         std::function<void()> fire) override;
    void RemoveTimer(TimerId id) override;
    void SetNextFireTime(TimerId id, EventTimerInterval delay) override;
    // Number of installed timers.
    int32_t GetTimerCount() const { return int32_t(mTimers.size()); }

private:
    struct Timer;

    void Fire(TimerId id);

    std::map<TimerId, std::shared_ptr<Timer>> mTimers;
    TimerId mNextId = 1;
};

} // namespace vexil
