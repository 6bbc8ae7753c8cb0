/*
 * Works out one year's holidays as day numbers, on which weekday steps and weekend moves are plain
 * additions. NyseHolidaysOf gathers the dates in that form, sorts them, and only then turns them
 * back into year, month and day. The helpers keep no state, so years can be asked for in any
 * order.
 */
#include "app/NyseHolidayRules.h"

#include <algorithm>

namespace {
// Inner names of their own: a unity build joins this file with others that
// have date helpers too.
namespace nyse_rules {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int DaysFromCivil(int year, int month, int day)
{
    // The year is counted from March, which puts the leap day at its end; January and February
    // therefore belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    // March is month 0 here: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5 = 306.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int days, int& year, int& month, int& day)
{
    days += 719468;
    // Integer division rounds toward zero, so a negative count is shifted by 146096 first to round
    // down.
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = days - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int monthPart = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthPart + 2) / 5 + 1;
    month = monthPart < 10 ? monthPart + 3 : monthPart - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// 0 Sunday ... 6 Saturday.
int Weekday(int days)
{
    // Day 0 was a Thursday, and 11 % 7 = 4. Adding 11 also keeps the sum positive before 1970,
    // where the remainder can be -6.
    return ((days % 7) + 11) % 7;
}

// The nth (from 1) given weekday of a month; n = -1 for the last one.
int NthWeekday(int year, int month, int weekday, int n)
{
    if (n > 0)
    {
        const int first = DaysFromCivil(year, month, 1);
        // November 2024 began on a Friday: (4 - 5 + 7) % 7 = 6 leads to the 7th, and n = 4 adds 21
        // for the 28th.
        return first + (weekday - Weekday(first) + 7) % 7 + 7 * (n - 1);
    }
    const int last = DaysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) - 1;
    return last - (Weekday(last) - weekday + 7) % 7;
}

// Easter Sunday (Gregorian computus).
int EasterSunday(int year)
{
    // For 2024, h = 4, l = 5 and m = 0, so 123 / 31 = 3 and 123 % 31 + 1 = 31: 31 March.
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return DaysFromCivil(year, month, day);
}

// A fixed-date holiday moved off the weekend.
int Observed(int days)
{
    const int weekday = Weekday(days);
    return weekday == 6 ? days - 1 : weekday == 0 ? days + 1 : days;
}

} // namespace nyse_rules
} // namespace

std::vector<vexil::NyseHoliday> vexil::NyseHolidaysOf(int year)
{
    using namespace nyse_rules;
    struct Holiday
    {
        int days;
        const char* name;
    };
    constexpr int kMonday = 1, kThursday = 4;
    std::vector<Holiday> list;
    const int newYear = DaysFromCivil(year, 1, 1);
    // 2022 gets no New Year's Day, its 1 January being a Saturday; in 2023 it is kept on Monday
    // the 2nd.
    if (Weekday(newYear) != 6)
        list.push_back({Observed(newYear), "New Year's Day"});
    if (year >= 1998)
        list.push_back({NthWeekday(year, 1, kMonday, 3), "Martin Luther King, Jr. Day"});
    list.push_back({NthWeekday(year, 2, kMonday, 3), "Washington's Birthday"});
    list.push_back({EasterSunday(year) - 2, "Good Friday"});
    list.push_back({NthWeekday(year, 5, kMonday, -1), "Memorial Day"});
    if (year >= 2022)
        list.push_back({Observed(DaysFromCivil(year, 6, 19)), "Juneteenth National Independence Day"});
    list.push_back({Observed(DaysFromCivil(year, 7, 4)), "Independence Day"});
    list.push_back({NthWeekday(year, 9, kMonday, 1), "Labor Day"});
    list.push_back({NthWeekday(year, 11, kThursday, 4), "Thanksgiving Day"});
    list.push_back({Observed(DaysFromCivil(year, 12, 25)), "Christmas Day"});
    std::sort(list.begin(), list.end(), [](const Holiday& a, const Holiday& b) { return a.days < b.days; });
    std::vector<NyseHoliday> holidays;
    for (const Holiday& holiday : list)
    {
        NyseHoliday h{0, 0, 0, holiday.name};
        CivilFromDays(holiday.days, h.year, h.month, h.day);
        holidays.push_back(h);
    }
    return holidays;
}

