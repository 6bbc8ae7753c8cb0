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
    mParked = false;
}

OSStatus BTimer::Arm(EventTimerInterval delay)
{
    // Nothing a timer throws may reach the event loop.
    const vexil::MainLoop::TimerId id = mLoop->InstallTimer(delay, mInterval, [this] {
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
    mTimer = id;
    mParked = false;
    return 0;
}

OSStatus BTimer::Install(EventTimerInterval interval, EventTimerInterval firstDelay, vexil::MainLoop* loop)
{
    Remove();
    mLoop = loop != nullptr ? loop : &vexil::GetMainLoop();
    mInterval = interval;
    if (firstDelay < 0)
    {
        mParked = true;
        return 0;
    }
    const OSStatus status = Arm(firstDelay);
    if (status != 0)
        mLoop = nullptr;
    return status;
}

OSStatus BTimer::InstallOneShot(EventTimerInterval delay, vexil::MainLoop* loop)
{
    return Install(kEventDurationForever, delay, loop);
}

void BTimer::SetNextFireTime(EventTimerInterval delay)
{
    if (!IsInstalled())
        return;
    // A loop cannot hold a timer that never fires, so a parked timer gives its loop
    // timer back and takes a new one when it is re-armed.
    if (delay < 0)
    {
        if (mTimer != 0)
            mLoop->RemoveTimer(mTimer);
        mTimer = 0;
        mParked = true;
    }
    else if (mParked)
        Arm(delay);
    else
        mLoop->SetNextFireTime(mTimer, delay);
}
