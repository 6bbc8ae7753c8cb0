/*
 * Checks when the task plans and starts sessions by itself, and what those sessions are asked to
 * do. Time is manual: SetNow moves only the clock, while Pass moves clock and main loop together,
 * and a planned run starts only when the loop advances. A session body that merely records its
 * request stands in for the download, and tests wait for it to start and for the task to be idle
 * before they go on.
 */
#include "tests/download/DialDataFixture.h"

#include "quotes/CHolidaysDB.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class DialDataScheduleTest : public DialDataTest
{
protected:
    CDialDataSchedulesRec Daily()
    {
        CDialDataSchedulesRec schedules;
        schedules.dailyOn = true;
        schedules.dailyTime = TimeOfDay(19, 10);
        // The intraday window is filled in although intraday is off, so a test can switch it on
        // and have both schedules.
        schedules.intradayStart = TimeOfDay(8, 30);
        schedules.intradayEnd = TimeOfDay(15, 30);
        return schedules;
    }
    CDialDataSchedulesRec Intraday(int32_t periodCode = 3, BDate end = TimeOfDay(15, 30))
    {
        CDialDataSchedulesRec schedules = Daily();
        schedules.dailyOn = false;
        schedules.intradayOn = true;
        schedules.intradayEnd = end;
        schedules.intradayPeriodCode = periodCode;
        return schedules;
    }
};

TEST_F(DialDataScheduleTest, TheNextRunFollowsTheSchedules)
{
    CHolidaysDBRec calendar;
    calendar.name = BCFStringMut(BCFString("Exchange"));
    calendar.holidays.Insert(CHoliday(MakeDate(2024, 3, 18), BCFString("Closed")));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(calendar, false, nullptr, nullptr);

    CDialDataSchedulesRec withHoliday = Daily();
    withHoliday.holidayList = BCFString("Exchange");
    CDialDataSchedulesRec both = Daily();
    both.intradayOn = true;
    CDialDataSchedulesRec noDays = Daily();
    noDays.weekdayBits = 0;

    // Intraday steps count from the start of the window, not from now. From 8:30, 7 steps of 15
    // minutes give 10:15, 49 steps of 2 minutes give 10:08 and 2 steps of 60 minutes give 10:30.
    // At 15:35 the window to 15:40 is still open, so the 29th step of 15 minutes, 15:45, is taken
    // although it lies past the end. A daily time equal to now still counts, and with no weekdays
    // on the result is a null date.
    struct Case
    {
        const char* name;
        CDialDataSchedulesRec schedules;
        BDate now;
        BDate expected;
    };
    // 15 March 2024 is a Friday.
    const Case cases[] = {
        {"daily just past", Daily(), MakeDate(2024, 3, 15, 19, 10, 30), MakeDate(2024, 3, 18, 19, 10)},
        {"daily exactly now", Daily(), MakeDate(2024, 3, 15, 19, 10), MakeDate(2024, 3, 15, 19, 10)},
        {"holiday Monday", withHoliday, MakeDate(2024, 3, 15, 20, 0), MakeDate(2024, 3, 19, 19, 10)},
        {"intraday next step", Intraday(), MakeDate(2024, 3, 19, 10, 7), MakeDate(2024, 3, 19, 10, 15)},
        {"intraday before start", Intraday(), MakeDate(2024, 3, 19, 8, 0), MakeDate(2024, 3, 19, 8, 30)},
        {"intraday after end", Intraday(), MakeDate(2024, 3, 19, 15, 31), MakeDate(2024, 3, 20, 8, 30)},
        {"intraday after end, Friday", Intraday(), MakeDate(2024, 3, 15, 15, 31), MakeDate(2024, 3, 18, 8, 30)},
        {"intraday step past the end", Intraday(3, TimeOfDay(15, 40)), MakeDate(2024, 3, 19, 15, 35),
         MakeDate(2024, 3, 19, 15, 45)},
        {"daily beats intraday", both, MakeDate(2024, 3, 19, 16, 0), MakeDate(2024, 3, 19, 19, 10)},
        {"no weekdays", noDays, MakeDate(2024, 3, 19, 16, 0), BDate()},
        {"code 101 steps 2 minutes", Intraday(101), MakeDate(2024, 3, 19, 10, 7), MakeDate(2024, 3, 19, 10, 8)},
        {"code 7 steps 60 minutes", Intraday(7), MakeDate(2024, 3, 19, 10, 7), MakeDate(2024, 3, 19, 10, 30)},
    };
    CDialData& task = CDialData::GetDialData();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetNow(c.now);
        task.SetSchedules(c.schedules);
        // The loop is not advanced between cases, so no planned run starts and no case leaves a
        // session behind for the next.
        task.ComputeNextScheduledSession();
        EXPECT_EQ(task.GetNextScheduledRun(), c.expected);
    }
}

TEST_F(DialDataScheduleTest, SetSchedulesArmsTheTimerAtOnce)
{
    SetNow(MakeDate(2024, 3, 15, 19, 9));
    CDialData& task = CDialData::GetDialData();
    mLoop.Advance(0);   // the first schedule check
    task.SetSessionBody(mSession.Body());
    task.SetSchedules(Daily());
    EXPECT_EQ(task.GetNextScheduledRun(), MakeDate(2024, 3, 15, 19, 10));

    Pass(59);
    // The clock stands at 19:09:59. That nothing starts can only be seen by waiting in real time,
    // so the wait is short.
    EXPECT_FALSE(mSession.WaitForSessions(1, std::chrono::milliseconds(200)));
    Pass(1);
    ASSERT_TRUE(mSession.WaitForSessions(1));
    const CDialDataSessionRec request = mSession.Requests()[0];
    EXPECT_EQ(request.flags, kDialDataAutomated);
    // The end date is the day of the run without its time, and the start date is the default from
    // the settings.
    EXPECT_EQ(request.endDate, MakeDate(2024, 3, 15));
    EXPECT_EQ(request.startDate, MakeDate(1999, 12, 31));
}

TEST_F(DialDataScheduleTest, ARunDueDuringASessionMovesToTheNextOne)
{
    SetNow(MakeDate(2024, 3, 15, 19, 10));
    CDialData& task = CDialData::GetDialData();
    task.SetSessionBody(mSession.Body());
    // Set before the start, so that the session is sure to be still running when the planned time
    // is handled. TearDown releases it.
    mSession.Hold();
    task.StartSession(task.GetSettings());
    ASSERT_TRUE(mSession.WaitForSessions(1));
    task.SetSchedules(Daily());
    EXPECT_EQ(task.GetNextScheduledRun(), MakeDate(2024, 3, 15, 19, 10));
    // Advancing by 0 seconds runs what is due now. The busy task gives up Friday's run and plans
    // Monday's, and nothing is left queued to start later.
    mLoop.Advance(0);
    EXPECT_EQ(task.GetNextScheduledRun(), MakeDate(2024, 3, 18, 19, 10));
    EXPECT_EQ(task.GetCommandQueue().GetPendingCount(), 0);
}

// A session that ends within its scheduled second (a service that answers at once,
// or a session that fails at once) is not started again for that time, whichever
// computation of the next run comes first; the next day's time still runs.
TEST_F(DialDataScheduleTest, AScheduledTimeStartsOneSession)
{
    SetNow(MakeDate(2024, 3, 15, 19, 9));
    CDialData& task = CDialData::GetDialData();
    mLoop.Advance(0);
    task.SetSessionBody(mSession.Body());
    task.SetSchedules(Daily());
    Pass(60);
    ASSERT_TRUE(mSession.WaitForSessions(1));
    // The task must be idle here, or a second start would be refused just because a session is
    // running.
    ASSERT_TRUE(WaitForIdle(task));
    // Still 19:10:00: what the session's end, the minute's check and a changed
    // setting each do.
    task.ComputeNextScheduledSession();
    mLoop.Advance(0);
    task.SetSchedules(Daily());
    mLoop.Advance(0);
    Pass(1);
    EXPECT_FALSE(mSession.WaitForSessions(2, std::chrono::milliseconds(200)));
    EXPECT_EQ(task.GetNextScheduledRun(), MakeDate(2024, 3, 18, 19, 10));

    // Monday's session fails at once (no tickers to update).
    mSession.SetResult(140);
    SetNow(MakeDate(2024, 3, 18, 19, 10));
    task.ComputeNextScheduledSession();
    // The same time of day on a new date is a new run, so Friday's start does not block it.
    EXPECT_EQ(task.GetNextScheduledRun(), MakeDate(2024, 3, 18, 19, 10));
    mLoop.Advance(0);
    ASSERT_TRUE(mSession.WaitForSessions(2));
    ASSERT_TRUE(WaitForIdle(task));
    task.ComputeNextScheduledSession();
    mLoop.Advance(0);
    Pass(1);
    EXPECT_FALSE(mSession.WaitForSessions(3, std::chrono::milliseconds(200)));
    EXPECT_EQ(mSession.Requests().size(), 2u);
    EXPECT_EQ(task.GetNextScheduledRun(), MakeDate(2024, 3, 19, 19, 10));
}

TEST_F(DialDataScheduleTest, AnAutomatedSessionInTheIntradayWindowIsTodayOnly)
{
    struct Case
    {
        BDate now;
        bool todayOnly;
    };
    // The window 8:30 to 15:30 is widened a little at both ends: it opens 4 seconds early, at
    // 8:29:56, and closes 10 seconds late, so 15:30:09 is inside and 15:30:10 is not.
    const Case cases[] = {
        {MakeDate(2024, 3, 19, 8, 29, 55), false},
        {MakeDate(2024, 3, 19, 8, 29, 56), true},
        {MakeDate(2024, 3, 19, 15, 30, 9), true},
        {MakeDate(2024, 3, 19, 15, 30, 10), false},
    };
    CDialData& task = CDialData::GetDialData();
    task.SetSessionBody(mSession.Body());
    task.SetSchedules(Intraday());
    size_t started = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.now.GetTimeOfDay());
        SetNow(c.now);
        // An automated start does nothing while a session runs, so the previous case's session has
        // to finish first.
        ASSERT_TRUE(WaitForIdle(task));
        task.StartAutomatedSession(kDialDataAutomated);
        ASSERT_TRUE(mSession.WaitForSessions(++started));
        EXPECT_EQ(mSession.Requests().back().IsTodayOnly(), c.todayOnly);
    }
}

TEST_F(DialDataScheduleTest, NoAutomatedStartWhileASessionRuns)
{
    int callbacks = 0;
    CDialData& task = CDialData::GetDialData();
    task.SetSessionBody(mSession.Body());
    task.SetAutomatedStartCallback([&callbacks] { ++callbacks; });
    mSession.Hold();
    task.StartSession(task.GetSettings());
    ASSERT_TRUE(mSession.WaitForSessions(1));

    task.StartAutomatedSession(kDialDataAutomated);
    // The refused start neither calls back nor queues a session for later.
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(task.GetCommandQueue().GetPendingCount(), 0);

    mSession.Release();
    ASSERT_TRUE(WaitForIdle(task));
    task.StartAutomatedSession(kDialDataAutomated);
    // Checked without a wait, so the callback has to run before StartAutomatedSession returns. The
    // session itself is waited for, and is the second because the manual one was the first.
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(mSession.WaitForSessions(2));
}

} // namespace
} // namespace vexil::test
