#pragma once
// A main-loop timer that calls its owner's Fire, repeatedly or once.

#include "foundation/MacTypes.h"
#include "foundation/MainLoop.h"

class BTimer
{
public:
    // Not installed.
    BTimer();
    // Removes the timer when installed.
    virtual ~BTimer();
    BTimer(const BTimer&) = delete;
    BTimer& operator=(const BTimer&) = delete;

    // Called on the main thread at each firing; whatever it throws is dropped.
    virtual void Fire() = 0;

    // Replaces any installed timer with one firing first after firstDelay seconds (< 0:
    // installed parked), then every interval seconds (kEventDurationForever: once).
    // loop nullptr = the main loop.
    // Answers 0, or -1 when the loop refused the timer (nothing is installed then).
    // The loop must outlive the installed timer.
    OSStatus Install(EventTimerInterval interval, EventTimerInterval firstDelay, vexil::MainLoop* loop = nullptr);
    // Install with interval kEventDurationForever: fires once after delay, stays installed.
    OSStatus InstallOneShot(EventTimerInterval delay, vexil::MainLoop* loop = nullptr);
    // The installed timer fires next after delay seconds (re-arms a one-shot timer); a
    // negative delay parks it: no firing until set again. Nothing when not installed.
    void SetNextFireTime(EventTimerInterval delay);
    // Whether a timer is installed (parked or not).
    bool IsInstalled() const { return mTimer != 0 || mParked; }

private:
    void Remove();
    // Hands the loop a timer firing first after delay (>= 0) seconds.
    OSStatus Arm(EventTimerInterval delay);

    vexil::MainLoop* mLoop = nullptr;
    vexil::MainLoop::TimerId mTimer = 0;
    EventTimerInterval mInterval = kEventDurationForever;
    // Installed, but the loop holds no timer until SetNextFireTime re-arms it.
    bool mParked = false;
};
