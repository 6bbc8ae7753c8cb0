/*
 * Drives timers on a main loop whose clock moves only by Advance, so firing times can be compared
 * exactly and no test waits in real time. A timer calls back into a Poller, which logs the loop
 * time and may then park, throw or re-arm the timer from inside the call. The event handler tests
 * reuse the same owner. Loop and owner are declared before the timer, so the timer is destroyed
 * first.
 */
#include "foundation/TEventHandler.h"
#include "foundation/TTimer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// An owner whose timer member notes the loop time and follows a scripted step.
class Poller
{
public:
    enum class Step { Plain, ParkAndThrow, ParkWorkRearm };

    explicit Poller(vexil::ManualMainLoop& loop) : mLoop(loop) {}
    virtual ~Poller() = default;

    virtual void Poll(TTimer<Poller>& timer)
    {
        fired.push_back(mLoop.NowMicroseconds());
        if (step == Step::Plain)
            return;
        // A negative time parks the timer. This comes before the throw and the nested Advance, so
        // neither leaves a firing scheduled.
        timer.SetNextFireTime(-1);
        if (step == Step::ParkAndThrow)
            throw std::runtime_error("work failed");
        // A long piece of work: the next firing must not come in between.
        mLoop.Advance(5.0);
        // Counted from the loop time after the work: a run begun at 0 ends at 5 s and is due again
        // at 6 s.
        timer.SetNextFireTime(1.0);
    }

    virtual OSStatus Handle(vexil::Event& event)
    {
        handled.push_back(event.GetKind());
        return 0;
    }

    Step step = Step::Plain;
    std::vector<int64_t> fired;
    std::vector<uint32_t> handled;

private:
    vexil::ManualMainLoop& mLoop;
};

class DerivedPoller : public Poller
{
public:
    using Poller::Poller;
    // Leaves out the base call, so an empty fired list proves that Poller::Poll did not run.
    void Poll(TTimer<Poller>&) override { ++overrideCalls; }
    OSStatus Handle(vexil::Event&) override { return 77; }
    int overrideCalls = 0;
};

TEST(TTimer, UnboundTimerFiresWithoutEffect)
{
    vexil::ManualMainLoop loop;
    Poller poller(loop);
    struct Case { Poller* owner; TTimer<Poller>::Member member; };
    for (const Case& c : {Case{nullptr, &Poller::Poll}, Case{&poller, nullptr}, Case{nullptr, nullptr}})
    {
        TTimer<Poller> timer;
        timer.Set(c.owner, c.member);
        timer.Install(1.0, 0.0, &loop);
        loop.Advance(2.0);
    }
    EXPECT_TRUE(poller.fired.empty());
}

TEST(TTimer, ParkedTimerThatThrowsStaysParkedUntilReinstalled)
{
    vexil::ManualMainLoop loop;
    Poller poller(loop);
    poller.step = Poller::Step::ParkAndThrow;
    TTimer<Poller> timer;
    timer.Set(&poller, &Poller::Poll);
    timer.Install(1.0, 0.0, &loop);
    // Nothing here catches the exception, so it must not leave Advance. An unparked timer would
    // have fired again within these 10 s.
    loop.Advance(10.0);
    EXPECT_EQ(poller.fired, (std::vector<int64_t>{0}));
    EXPECT_TRUE(timer.IsInstalled());

    poller.step = Poller::Step::Plain;
    // The clock stands at 10 s: the 0.5 s delay gives 10500000, the 1 s interval 11500000, and the
    // next firing would fall past the end at 12 s.
    timer.Install(1.0, 0.5, &loop);
    loop.Advance(2.0);
    EXPECT_EQ(poller.fired, (std::vector<int64_t>{0, 10500000, 11500000}));
}

TEST(TTimer, ParkingKeepsASlowMemberFromBeingReentered)
{
    vexil::ManualMainLoop loop;
    Poller poller(loop);
    poller.step = Poller::Step::ParkWorkRearm;
    TTimer<Poller> timer;
    timer.Set(&poller, &Poller::Poll);
    // The interval is far shorter than the 5 s of work, so an unparked timer would come due during
    // the nested Advance.
    timer.Install(0.2, 0.0, &loop);
    loop.Advance(12.5);
    // Each run takes 5 s and re-arms for 1 s after it ends.
    EXPECT_EQ(poller.fired, (std::vector<int64_t>{0, 6000000, 12000000}));
}

TEST(TTimer, TimerInstalledParkedFiresOnlyOnceScheduled)
{
    vexil::ManualMainLoop loop;
    Poller poller(loop);
    TTimer<Poller> timer;
    timer.Set(&poller, &Poller::Poll);
    timer.Install(kEventDurationForever, -1, &loop);
    loop.Advance(100.0);
    EXPECT_TRUE(poller.fired.empty());
    // Set at 100 s, hence the firing at 102000000; the endless interval then allows no repeat.
    timer.SetNextFireTime(2.0);
    loop.Advance(100.0);
    EXPECT_EQ(poller.fired, (std::vector<int64_t>{102000000}));
}

TEST(TTimer, VirtualMemberCallsTheOverride)
{
    vexil::ManualMainLoop loop;
    DerivedPoller poller(loop);
    TTimer<Poller> timer;
    timer.Set(&poller, &Poller::Poll);
    timer.Install(1.0, 0.0, &loop);
    loop.Advance(1.0);
    // Firings at 0 and at 1 s: one due exactly when Advance ends still counts.
    EXPECT_EQ(poller.overrideCalls, 2);
    EXPECT_TRUE(poller.fired.empty());

    TEventHandler<Poller> handler;
    handler.Set(&poller, &Poller::Handle);
    vexil::Event event(vexil::kEventClassVexil, 5);
    EXPECT_EQ(handler.HandleEvent(event), 77);
}

TEST(TEventHandler, UnboundHandlerPassesTheEventOn)
{
    vexil::ManualMainLoop loop;
    Poller poller(loop);
    TEventHandler<Poller> unbound;
    // With an owner but no member the handler reports the event as not handled, so Send can still
    // reach the bound one.
    unbound.Set(&poller, nullptr);
    TEventHandler<Poller> bound;
    bound.Set(&poller, &Poller::Handle);

    vexil::QueuedEventTarget target;
    target.InstallHandler(&bound);
    target.InstallHandler(&unbound);
    vexil::Event event(vexil::kEventClassVexil, 42);
    EXPECT_EQ(unbound.HandleEvent(event), vexil::kEventNotHandledErr);
    EXPECT_EQ(target.Send(event), 0);
    EXPECT_EQ(poller.handled, (std::vector<uint32_t>{42}));
}

} // namespace
