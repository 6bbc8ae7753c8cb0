// When the next automated session runs, and the timers that start it.

#include "download/CDialData.h"

#include "foundation/BException.h"
#include "quotes/CHolidaysDB.h"

namespace {

// Counted in seconds, the unit of BDate arithmetic here, so adding it moves a date by one day and
// keeps its time of day.
constexpr uint32_t kScheduleDay = BDate::kSecondsPerDay;
// No schedule looks further ahead than this many days (a holiday list that covers
// every allowed weekday would otherwise never end the search).
constexpr int32_t kMaxDaysAhead = 3700;

// An empty list name means no holidays. A list that raises a BException counts the same way, so a
// broken list lets sessions run and does not stop the schedule.
bool IsHoliday(const BCFString& list, BDate date)
{
    if (!list.IsNotEmpty())
        return false;
    // Intraday candidates carry a time of day; the lookup needs the bare date. The parameter is a
    // copy, so the caller's time survives.
    date.StripTime();
    try
    {
        return CHolidaysDB::GetHolidaysDB().IsHoliday(list, date);
    }
    catch (const BException&)
    {
        return false;
    }
}

bool IsAllowedWeekday(uint32_t weekdayBits, BDate date)
{
    // Sunday is weekday 1 and uses bit 0. The default 62 is binary 0111110, bits 1 to 5, which
    // allows Monday to Friday.
    return (weekdayBits & (1u << (date.GetDayOfWeek() - 1))) != 0;
}

// Moves candidate a day at a time until it falls on an allowed weekday that is no
// holiday; 0 when none comes within the look-ahead.
BDate NextAllowedDay(const CDialDataSchedulesRec& schedules, BDate candidate)
{
    for (int32_t days = 0; days < kMaxDaysAhead; ++days)
    {
        if (IsAllowedWeekday(schedules.weekdayBits, candidate) && !IsHoliday(schedules.holidayList, candidate))
            return candidate;
        candidate = BDate(candidate.GetSeconds() + kScheduleDay);
    }
    return BDate();
}

} // namespace

// Works out a daily and an intraday candidate separately and returns the earlier, or a null date
// when neither exists. It also cuts the times in schedules down to their time of day, so the
// caller's record is changed.
BDate CDialData::ComputeNextRun(CDialDataSchedulesRec& schedules, BDate now)
{
    if ((!schedules.dailyOn && !schedules.intradayOn) || schedules.weekdayBits == 0 || now.IsNull())
        return BDate();
    BDate today = now;
    today.StripTime();
    schedules.dailyTime = BDate(schedules.dailyTime.GetTimeOfDay());
    schedules.intradayStart = BDate(schedules.intradayStart.GetTimeOfDay());
    schedules.intradayEnd = BDate(schedules.intradayEnd.GetTimeOfDay());
    const uint32_t t = today.GetSeconds();

    BDate daily;
    if (schedules.dailyOn)
    {
        BDate candidate = today;
        // Strictly later, so a moment exactly on the daily time still yields today.
        if (now.GetSeconds() > t + schedules.dailyTime.GetSeconds())
            candidate = BDate(t + kScheduleDay);
        candidate = NextAllowedDay(schedules, candidate);
        if (!candidate.IsNull())
            daily = BDate(candidate.GetSeconds() + schedules.dailyTime.GetSeconds());
    }
    BDate intraday;
    if (schedules.intradayOn)
    {
        const uint32_t start = schedules.intradayStart.GetSeconds();
        uint32_t candidate = t + start;
        if (now.GetSeconds() > t + schedules.intradayEnd.GetSeconds())
        {
            candidate = t + kScheduleDay + start;
        }
        else if (now.GetSeconds() > candidate)
        {
            const uint32_t step = CDialDataSchedulesRec::GetPeriodSeconds(schedules.intradayPeriodCode);
            // Rounds up to the next whole period after the start. With a start of 9:00, a step of
            // 900 and now at 9:20, 1200 seconds have passed; (1200 + 899) / 900 gives 2, so the
            // candidate is 9:30. A moment already on a mark stays there.
            candidate += (now.GetSeconds() - candidate + step - 1) / step * step;
        }
        intraday = NextAllowedDay(schedules, BDate(candidate));
    }
    if (daily.IsNull())
        return intraday;
    if (intraday.IsNull())
        return daily;
    return daily < intraday ? daily : intraday;
}

void CDialData::StoreNextRun(BDate run)
{
    mNextScheduledRun.store(run.GetSeconds());
}

BDate CDialData::NextRunAfterStarted(CDialDataSchedulesRec& schedules, BDate now) const
{
    // ComputeNextRun may return the very moment it is given, so the run just started could be
    // chosen again. Going on from one second later rules that out.
    const uint32_t started = mLastStartedRun.load();
    if (started != 0 && now.GetSeconds() <= started)
        now = BDate(started + 1);
    return ComputeNextRun(schedules, now);
}

void CDialData::ComputeNextScheduledSession()
{
    ScheduleFrom(BDate::Now());
}

void CDialData::ScheduleFrom(BDate from)
{
    const BDate now = BDate::Now();
    BDate run;
    {
        // Held because the computation rewrites the times in mSchedules, and so that the stored
        // run matches the settings it came from.
        std::lock_guard lock(mSettingsLock);
        run = NextRunAfterStarted(mSchedules, from);
        StoreNextRun(run);
    }
    if (run.IsNull())
        mScheduledSessionTimer.SetNextFireTime(-1.0);
    else
        mScheduledSessionTimer.SetNextFireTime(run > now ? double(run.GetSeconds() - now.GetSeconds()) : 0.0);
}

bool CDialData::IsDQProcessDue()
{
    if (mMappingTables.indexByVexil.items.empty())
        return false;
    const uint32_t dailyTime = GetSchedules().dailyTime.GetTimeOfDay();
    // Compares times of day only, so the answer turns true at the daily time and false again at
    // midnight.
    return BDate::Now().GetTimeOfDay() >= dailyTime;
}
