#include "foundation/BTimer.h"

BTimer::BTimer() = default;

BTimer::~BTimer()
{
    Remove();
}

void BTimer::Remove()
{
    if (mTimer != 0)
        mLoop->RemoveTimer(mTimer);
    mTimer = 0;
    mLoop = nullptr;
}

OSStatus BTimer::Install(EventTimerInterval interval, EventTimerInterval firstDelay, vexil::MainLoop* loop)
{
    Remove();
    vexil::MainLoop& target = loop != nullptr ? *loop : vexil::GetMainLoop();
    // Nothing a timer throws may reach the event loop.
    const vexil::MainLoop::TimerId id = target.InstallTimer(firstDelay, interval, [this] {
        try
        {
            Fire();
        }
        catch (...)
        {
        }
    });
    if (id == 0)
        return -1;
    mLoop = &target;
    mTimer = id;
    return 0;
}

OSStatus BTimer::InstallOneShot(EventTimerInterval delay, vexil::MainLoop* loop)
{
    return Install(kEventDurationForever, delay, loop);
}

void BTimer::SetNextFireTime(EventTimerInterval delay)
{
    if (mTimer != 0)
        mLoop->SetNextFireTime(mTimer, delay);
}
