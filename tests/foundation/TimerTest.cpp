/*
 * Runs BTimer on a ManualMainLoop, whose time moves when a test calls Advance, so firing times can
 * be compared exactly and without waiting. TestTimer records the loop time of a firing and then
 * runs an optional hook; SelfDeletingTimer destroys itself instead.
 */
#include "foundation/BTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Notes the loop time of every firing, in microseconds.
class TestTimer : public BTimer
{
public:
    explicit TestTimer(vexil::ManualMainLoop& loop) : mLoop(loop) {}
    void Fire() override
    {
        // Noted before the hook runs, so a firing whose hook throws is still recorded.
        fired.push_back(mLoop.NowMicroseconds());
        if (onFire)
            onFire();
    }

    std::vector<int64_t> fired;
    std::function<void()> onFire;

private:
    vexil::ManualMainLoop& mLoop;
};

TEST(Timer, OneShotFiresOnceUntilRearmed)
{
    vexil::ManualMainLoop loop;
    TestTimer timer(loop);
    EXPECT_EQ(timer.InstallOneShot(0.5, &loop), 0);
    loop.Advance(10.0);
    EXPECT_EQ(timer.fired, (std::vector<int64_t>{500000}));
    EXPECT_TRUE(timer.IsInstalled());
    // The delay counts from the current loop time: 10 s + 2 s gives 12000000.
    timer.SetNextFireTime(2.0);
    loop.Advance(10.0);
    EXPECT_EQ(timer.fired, (std::vector<int64_t>{500000, 12000000}));
}

TEST(Timer, RepeatingTimerSurvivesAThrowingFire)
{
    vexil::ManualMainLoop loop;
    TestTimer timer(loop);
    timer.onFire = [] { throw std::runtime_error("fire"); };
    timer.Install(0.1, 0.0, &loop);
    loop.Advance(0.3);
    EXPECT_EQ(timer.fired, (std::vector<int64_t>{0, 100000, 200000, 300000}));
}

TEST(Timer, InstallingAgainReplacesTheTimer)
{
    vexil::ManualMainLoop loop;
    {
        TestTimer timer(loop);
        timer.Install(1.0, 1.0, &loop);
        timer.Install(1.0, 1.5, &loop);
        EXPECT_EQ(loop.GetTimerCount(), 1);
        loop.Advance(2.6);
        // The first installation would have fired at 1.0 and 2.0 s.
        EXPECT_EQ(timer.fired, (std::vector<int64_t>{1500000, 2500000}));
    }
    EXPECT_EQ(loop.GetTimerCount(), 0);
}

// Deletes itself at its first firing, as owners that close on a timer do.
class SelfDeletingTimer : public BTimer
{
public:
    explicit SelfDeletingTimer(int& firings) : mFirings(firings) {}
    void Fire() override
    {
        ++mFirings;
        // No member may be touched after this, and the loop must not use the timer once Fire
        // returns.
        delete this;
    }

private:
    int& mFirings;
};

TEST(Timer, FireMayDestroyItsOwnTimer)
{
    vexil::ManualMainLoop loop;
    int firings = 0;
    (new SelfDeletingTimer(firings))->Install(1.0, 1.0, &loop);
    loop.Advance(5.0);
    EXPECT_EQ(firings, 1);
    EXPECT_EQ(loop.GetTimerCount(), 0);
}

} // namespace
