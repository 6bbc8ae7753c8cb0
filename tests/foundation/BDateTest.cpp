/*
 * Pins down a date held as one unsigned 32-bit count of seconds since the start of 1904, where a
 * count of zero stands for no date. Fixed tables drive the calendar arithmetic, the text a date is
 * written as and the text it is read from, and a parser for plain shapes is held against the
 * general one over a large grid. Expected dates are mostly built through the same setter that the
 * calendar tests check against hand-worked counts, so a fault there shows up across the tables.
 * Tests that touch process-wide state, the clock and the stored preferences, put in their own and
 * work in a fixed order.
 */
#include "foundation/BDate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "foundation/BDateLimits.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/BVectorStream.h"
#include "foundation/Clock.h"
#include "foundation/DateFormats.h"
#include "foundation/VectorStreamForms.h"
#include "tests/foundation/TestEnvironment.h"

namespace {

// Time defaults to midnight. The result is whatever SetDate leaves: fields past their range roll
// over, and a moment outside the 32-bit count comes back with zero seconds, so callers can test
// refusals through it too.
BDate Ymd(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    BDate date;
    date.SetDate(y, m, d, hh, mm, ss);
    return date;
}

std::string DateUtf8(const BCFString& s)
{
    return s.ToUTF8();
}

// Counts worked out by hand: days since 1904-01-01 times 86400 plus the time.
TEST(BDateCalendar, SecondsAndFields)
{
    struct Row
    {
        int y, m, d, hh, mm, ss;
        uint32_t seconds;
        // Counted from 1 for Sunday to 7 for Saturday, which is why the weekend check below looks
        // for 1 and 7.
        int dayOfWeek;
    } rows[] = {
        {1904, 1, 1, 0, 0, 1, 1u, 6},                 // a Friday
        {1904, 3, 1, 0, 0, 0, 60u * 86400, 3},        // 1904 is a leap year: Jan 31 + Feb 29
        {2000, 1, 1, 0, 0, 0, 35064u * 86400, 7},     // 96 years, 24 of them leap
        {2007, 12, 25, 13, 14, 15, 37979u * 86400 + 47655, 3},   // a Tuesday
        {2039, 12, 31, 0, 0, 0, 49673u * 86400, 7},   // 37 days before 2040-02-06
        {2040, 2, 6, 6, 28, 15, 0xFFFFFFFFu, 2},      // the last representable second
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.seconds);
        const BDate date = Ymd(r.y, r.m, r.d, r.hh, r.mm, r.ss);
        EXPECT_EQ(date.GetSeconds(), r.seconds);
        EXPECT_EQ(date.GetYear(), r.y);
        EXPECT_EQ(date.GetMonth(), r.m);
        EXPECT_EQ(date.GetDay(), r.d);
        EXPECT_EQ(date.GetHour(), r.hh);
        EXPECT_EQ(date.GetDayOfWeek(), r.dayOfWeek);
        EXPECT_EQ(date.IsWeekend(), r.dayOfWeek == 1 || r.dayOfWeek == 7);
    }
}

// Two kinds of bad input part ways here. A moment the count cannot hold becomes zero seconds,
// while a month or day out of range is carried: month 13 of 2007 is January 2008, month 0 is
// December 2006, and February 30 of 2007, a month of 28 days, is March 2.
TEST(BDateCalendar, SetDateLimitsAndRollOver)
{
    EXPECT_EQ(Ymd(2040, 2, 6, 6, 28, 16).GetSeconds(), 0u);   // would wrap: no date
    EXPECT_EQ(Ymd(1903, 12, 31).GetSeconds(), 0u);
    EXPECT_EQ(Ymd(2041, 1, 1).GetSeconds(), 0u);
    EXPECT_EQ(Ymd(2007, 13, 1), Ymd(2008, 1, 1));
    EXPECT_EQ(Ymd(2007, 2, 30), Ymd(2007, 3, 2));
    EXPECT_EQ(Ymd(2007, 0, 1), Ymd(2006, 12, 1));

    BDate date = Ymd(2007, 12, 25, 13, 14, 15);
    // 13 * 3600 + 14 * 60 + 15 = 47655, the part of the count left over after whole days.
    EXPECT_EQ(date.GetTimeOfDay(), 47655u);
    date.StripTime();
    EXPECT_EQ(date, Ymd(2007, 12, 25));
    // Subtracting dates gives seconds, not days; one day apart is 86400.
    EXPECT_EQ(Ymd(2007, 12, 26) - Ymd(2007, 12, 25), 86400);
    EXPECT_LT(Ymd(2007, 12, 25).Compare(Ymd(2007, 12, 26)), 0);
}

TEST(BDateCalendar, Weekdays)
{
    // 2007-12-24 is a Monday; 28 Friday, 29 Saturday, 30 Sunday, 31 Monday.
    struct Row
    {
        // Days of December 2007. The 32 in the row for Monday the 31st leans on SetDate's
        // roll-over and means Tuesday 2008-01-01.
        int from, next, previous;
    } rows[] = {{28, 31, 27}, {29, 31, 28}, {30, 31, 28}, {31, 32, 28}, {25, 26, 24}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.from);
        BDate next = Ymd(2007, 12, r.from);
        // Both calls change the date in place and move at least one day, even from a weekday:
        // Tuesday the 25th goes to the 26th or the 24th. From Saturday the 29th they skip the
        // weekend, to Monday the 31st or back to Friday the 28th.
        next.NextWeekday();
        EXPECT_EQ(next, Ymd(2007, 12, r.next));
        BDate previous = Ymd(2007, 12, r.from);
        previous.PreviousWeekday();
        EXPECT_EQ(previous, Ymd(2007, 12, r.previous));
    }
}

TEST(BDateFormat, OrdersAndSeparators)
{
    struct Row
    {
        BDate date;
        // The intl flag swaps month and day wherever the year stands, so with the year first
        // 2007-01-05 comes out as 07.5.1. Padding with zeros touches month and day only; a
        // two-digit year keeps its zero, as in 1/5/07.
        bool zeros, century, yearFirst, intl;
        // A separator of 0 leaves the fields run together, so 1, 5 and 2007 give 152007.
        char separator;
        const char* expected;
    } rows[] = {
        {BDate(), false, false, false, false, '/', ""},
        {Ymd(2007, 1, 5), false, false, false, false, '/', "1/5/07"},
        {Ymd(2007, 1, 5), true, false, false, false, '/', "01/05/07"},
        {Ymd(2007, 1, 5), true, true, true, false, '-', "2007-01-05"},
        {Ymd(2007, 1, 5), false, true, true, false, '-', "2007-1-5"},
        {Ymd(2007, 1, 5), false, false, false, true, '/', "5/1/07"},
        {Ymd(2007, 1, 5), false, false, true, true, '.', "07.5.1"},
        {Ymd(2007, 1, 5), false, true, false, false, 0, "152007"},
        {Ymd(1999, 12, 31), false, false, false, false, '/', "12/31/99"},
        {Ymd(2000, 3, 4), false, false, false, false, '/', "3/4/00"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(DateUtf8(r.date.Format(r.zeros, r.century, r.yearFirst, r.intl, r.separator)), r.expected);
        // The bar stands in the buffer beforehand to show that AppendFormat adds to the text and
        // does not replace it. For the empty date it must add nothing.
        std::string bytes = "|";
        r.date.AppendFormat(bytes, r.zeros, r.century, r.yearFirst, r.intl, r.separator);
        EXPECT_EQ(bytes, std::string("|") + r.expected);
    }
    EXPECT_EQ(DateUtf8(Ymd(2007, 12, 25).FormatMonthDay(false, false, '/')), "12/25");
    EXPECT_EQ(DateUtf8(Ymd(2007, 12, 25).FormatMonthDay(false, true, '/')), "25/12");
    EXPECT_EQ(DateUtf8(Ymd(2007, 12, 25).FormatMonthDay(false, false, 0)), "1225");   // no separator to drop
    EXPECT_EQ(DateUtf8(Ymd(2007, 1, 5).GetTwoDigitYear()), "07");
}

TEST(BDateFormat, Range)
{
    // A fresh preferences object gives month first, no padding, a two-digit year and a slash,
    // which the first expectations rely on.
    BDatePrefs prefs;
    const BDate a = Ymd(2007, 1, 5), b = Ymd(2007, 12, 25);
    EXPECT_EQ(DateUtf8(BDate::FormatRange(BDate(), BDate(), &prefs)), "");
    // A range with no end, or one whose end equals its start, is written as a single date without
    // the dash.
    EXPECT_EQ(DateUtf8(BDate::FormatRange(a, BDate(), &prefs)), "1/5/07");
    EXPECT_EQ(DateUtf8(BDate::FormatRange(a, a, &prefs)), "1/5/07");
    EXPECT_EQ(DateUtf8(BDate::FormatRange(a, b, &prefs)), "1/5/07 - 12/25/07");
    prefs.intlDateOrdering = true;
    prefs.separator = '.';
    EXPECT_EQ(DateUtf8(a.Format(&prefs)), "5.1.07");
}

TEST(BDateParse, Table)
{
    struct Row
    {
        const char* text;
        // These flags choose the reading tried first, not the only one. With both off, 13/1/07 has
        // no month 13 and is read again with the year first, giving 2013-01-07. 13/01/2024 stays
        // refused, since that second reading would need a day 2024.
        bool intl, yearFirst;
        // An empty date here means the text must be refused. Unlike SetDate, the parser does not
        // carry a day past the end of its month, so the expected values must name days that exist.
        BDate expected;
    } rows[] = {
        {"12/25/07", false, false, Ymd(2007, 12, 25)},
        {"25/12/07", true, false, Ymd(2007, 12, 25)},
        {"2007-12-25", false, false, Ymd(2007, 12, 25)},
        {"2007-12-25", false, true, Ymd(2007, 12, 25)},
        {"2007-12-25", true, false, BDate()},   // year, day 12, month 25
        {"2007-25-12", true, false, Ymd(2007, 12, 25)},
        {" 12 / 25 / 07 ", false, false, Ymd(2007, 12, 25)},
        {"07/12/25", false, true, Ymd(2007, 12, 25)},
        // Two-digit years: below 40 is 20YY; a year field of 100 is 2000.
        {"1/2/19", false, false, Ymd(2019, 1, 2)},
        {"1/2/20", false, false, Ymd(2020, 1, 2)},
        {"1/2/39", false, false, Ymd(2039, 1, 2)},
        {"1/2/40", false, false, Ymd(1940, 1, 2)},
        {"1/2/100", false, false, Ymd(2000, 1, 2)},
        // Compact forms.
        {"20071225", false, false, Ymd(2007, 12, 25)},
        {"12252007", false, false, Ymd(2007, 12, 25)},   // year 1225 fails, then month-day-year
        {"20072512", true, false, Ymd(2007, 12, 25)},
        {"071225", false, false, Ymd(2007, 12, 25)},
        {"122507", false, false, Ymd(2007, 12, 25)},     // year 2012 month 25 fails first
        {"122507", false, true, Ymd(2007, 12, 25)},
        {"071225", false, true, Ymd(2025, 7, 12)},       // month-day-year is tried first
        {"1225", false, false, BDate()},
        // Month names, day first.
        {"25-Dec-2007", false, false, Ymd(2007, 12, 25)},
        {"25/dec/07", false, false, Ymd(2007, 12, 25)},
        {"25 Dec 2007", false, false, Ymd(2007, 12, 25)},
        {"5 JAN 2010", true, true, Ymd(2010, 1, 5)},
        {"25-Sept-2007", false, false, BDate()},
        // Rejections.
        {"12.25.2007", false, false, BDate()},
        {"Dec 25, 2007", false, false, BDate()},
        {"", false, false, BDate()},
        {"   ", false, false, BDate()},
        {"/12/25", false, false, BDate()},
        {"12/25/", false, false, BDate()},
        {"12//25", false, false, BDate()},
        {"1/1/1903", false, false, BDate()},
        {"13/1/07", false, false, Ymd(2013, 1, 7)},   // month 13 fails; year first then passes
        {"1/32/07", false, false, BDate()},
        // A year field that is not a number is no year (not 2000).
        {"1/2/3/4", false, false, BDate()},
        {"1/2/-5", false, false, BDate()},
        // A day past its month's end is no date, never rolled into the next month.
        {"2/30/2007", false, false, BDate()},
        {"4/31/2024", false, false, BDate()},
        {"31/4/2024", true, false, BDate()},
        {"2/29/2023", false, false, BDate()},
        {"2/29/2024", false, false, Ymd(2024, 2, 29)},
        {"2/29/2000", false, false, Ymd(2000, 2, 29)},
        {"2/29/2100", false, false, BDate()},
        {"20230229", false, false, BDate()},
        {"13/01/2024", false, false, BDate()},
        // Past the last representable year: the last representable date.
        {"1/1/2050", false, false, Ymd(2039, 12, 31)},
        {"1/1/2999", false, false, Ymd(2039, 12, 31)},
        {"1/1/3000", false, false, BDate()},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(BDate::ParseBytes(r.text, r.intl, r.yearFirst), r.expected);
        // The string entry point must agree with the byte entry point on each row; it stores its
        // result in the object instead of returning it.
        BDate viaString;
        viaString.ParseFromString(BCFString(r.text), r.intl, r.yearFirst);
        EXPECT_EQ(viaString, r.expected);
    }
}

TEST(BDateParse, WithoutCapADatePastTheLastTypableDateIsNoDate)
{
    struct Row
    {
        const char* text;
        BDate expected;
        // Tells a readable date that lies too late from text that is no date. 1/1/2040 sets it and
        // 1/1/3000 does not, though both give an empty date; the capped parser turns years 2040 to
        // 2999 into 2039-12-31 instead.
        bool pastLast;
    } rows[] = {
        {"12/31/2039", Ymd(2039, 12, 31), false}, {"1/2/39", Ymd(2039, 1, 2), false},
        {"1/1/2040", BDate(), true},              {"2045-01-02", BDate(), true},
        {"1/1/2999", BDate(), true},              {"1/1/3000", BDate(), false},
        {"x", BDate(), false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        // Starts as the opposite of the expected answer, so the parser has to write the flag both
        // when it is true and when it is false.
        bool pastLast = !r.pastLast;
        EXPECT_EQ(vexil::ParseDateBytesWithoutCap(r.text, false, false, pastLast), r.expected);
        EXPECT_EQ(pastLast, r.pastLast);
    }
}

// The short way for the plain shapes of data files gives what the general parser
// gives, for every month and day field (out of range ones included), year, order and
// field width; any other shape is left to the general parser.
TEST(BDateParse, PlainShapesReadAsTheGeneralParserReadsThem)
{
    // The assertions in this lambda leave only the lambda when they fail, so the loops go on and
    // report further texts.
    const auto check = [](const std::string& text, bool international) {
        // Neither starting value is an expected outcome for a refused date: the plain parser must
        // overwrite the count with an empty date and clear the flag itself.
        BDate plain(12345u);
        bool plainPastLast = true;
        ASSERT_TRUE(vexil::ParsePlainDateBytes(text, international, plain, plainPastLast)) << text;
        // The year has four digits in these shapes, so its place is plain from the text and the
        // yearFirst flag must make no difference.
        for (const bool yearFirst : {false, true})
        {
            bool pastLast = !plainPastLast;
            const BDate general = vexil::ParseDateBytesWithoutCap(text, international, yearFirst, pastLast);
            ASSERT_EQ(plain, general) << text << " international " << international << " yearFirst " << yearFirst;
            ASSERT_EQ(plainPastLast, pastLast) << text;
        }
    };
    // Pads to two digits: 7 becomes 07 and 40 stays 40.
    const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    // The years sit on both sides of the limits: 1903 and 1904 at the start of the count, 2039 and
    // 2040 at the last year that can be typed, 2999 and 3000 where a late year stops being a year
    // at all.
    for (const int year : {0, 1903, 1904, 1999, 2000, 2024, 2039, 2040, 2999, 3000, 9999})
    {
        std::string yearText = std::to_string(year);
        // The plain shapes need four year digits, so year 0 is written 0000.
        yearText.insert(0, 4 - yearText.size(), '0');
        // Running to 40 takes in month and day 0, each valid month and day, and values past both
        // ends. With two orders, five shapes and eleven years that makes 184910 texts, each
        // compared with two runs of the general parser.
        for (int a = 0; a <= 40; ++a)
            for (int b = 0; b <= 40; ++b)
                for (const bool international : {false, true})
                {
                    check(two(a) + "/" + two(b) + "/" + yearText, international);
                    // Month and day may each have one or two digits, so the field widths are
                    // mixed: a of 12 and b of 25 give 2/25 here and 12/5 in the next call.
                    check(std::to_string(a % 10) + "/" + std::to_string(b) + "/" + yearText, international);
                    check(two(a) + "/" + std::to_string(b % 10) + "/" + yearText, international);
                    check(yearText + two(a) + two(b), international);
                    check(two(a) + two(b) + yearText, international);
                }
    }
    // A false answer means only that the shape is not a plain one. 2000-01-02 is a good date that
    // the general parser reads, so a caller must not take false for a refusal.
    for (const char* other : {"1/1/20", "2000-01-02", " 1/1/2000", "1/1/2000 ", "a/1/2000", "123/1/2000",
                              "1/123/2000", "1/1/20001", "1//2000", "/1/12000", "2000/1/1", "1.1.2000", "2000010",
                              "200001011", "2000 101", "1-1-2000", "", "1/1/200a"})
    {
        BDate date;
        bool pastLast = false;
        EXPECT_FALSE(vexil::ParsePlainDateBytes(other, false, date, pastLast)) << other;
    }
}

TEST(BDateParse, MonthAndDayTakeTheCurrentYear)
{
    // Noon, not midnight, so that the check on SetToToday also shows that it drops the time of
    // day.
    vexil::ManualClock clock(Ymd(2015, 6, 1, 12, 0, 0).GetSeconds());
    vexil::SetClock(&clock);
    EXPECT_EQ(BDate::ParseBytes("12/25", false, false), Ymd(2015, 12, 25));
    EXPECT_EQ(BDate::ParseBytes("25/12", true, false), Ymd(2015, 12, 25));
    BDate today;
    today.SetToToday();
    EXPECT_EQ(today, Ymd(2015, 6, 1));
    // The clock is a local of this test, so the process must stop pointing at it before it goes
    // out of scope.
    vexil::SetClock(nullptr);
}

// Spaces around a date are accepted, as the table shows, so it is the length of 308 characters
// that gets this text refused.
TEST(BDateParse, LongTextsAreNotDates)
{
    std::string text = "12/25/07";
    text.append(300, ' ');
    EXPECT_EQ(StringToDate(BCFString(text.c_str())), BDate());
}

TEST(BDateParse, Month)
{
    // One letter is read as a futures month code, so f is January, q August and z December, and b,
    // which is no code, gives 0. Longer text is read as a name without regard to case or outer
    // spaces; ju gives 0 because it fits both June and July.
    struct Row
    {
        const char* text;
        int month;
    } rows[] = {
        {"f", 1},  {"z", 12},   {"3", 3},    {"0", 0},    {"11", 11},   {"05", 0},          {"13", 0},
        {"sept", 9}, {"june", 6}, {"ju", 0}, {"DEC", 12}, {" dec ", 12}, {"Septembers", 0}, {"", 0},
        {"q", 8},  {"b", 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(BDate::ParseMonth(BCFString(r.text)), r.month);
    }
}

TEST(BDateText, MonthNamesAndCodes)
{
    EXPECT_EQ(DateUtf8(BDate::GetMonthName(1, false)), "Jan");
    EXPECT_EQ(DateUtf8(BDate::GetMonthName(12, true)), "DEC");
    // A month outside 1 to 12 yields empty text from the name calls and 0 from the code call, not
    // an error.
    EXPECT_EQ(DateUtf8(BDate::GetMonthName(13, false)), "");
    EXPECT_EQ(DateUtf8(BDate::GetEnglishMonthName(9, 4, true)), "SEPT");
    EXPECT_EQ(DateUtf8(BDate::GetEnglishMonthName(5, 0, false)), "May");
    EXPECT_EQ(DateUtf8(BDate::GetEnglishMonthName(0, 0, false)), "");
    EXPECT_EQ(BDate::GetFuturesMonthCode(1), 'F');
    EXPECT_EQ(BDate::GetFuturesMonthCode(12), 'Z');
    EXPECT_EQ(BDate::GetFuturesMonthCode(0), 0);
}

TEST(BDateText, ParseTime)
{
    struct Row
    {
        const char* text;
        // Seconds since midnight: 14:05 is 14 * 3600 + 5 * 60 = 50700. Refused text also gives 0,
        // so the result alone cannot tell midnight from a text that is no time.
        uint32_t seconds;
    } rows[] = {{"14:05", 50700}, {"2:05:09 PM", 50709}, {"12:00 am", 0}, {"12:30 PM", 45000},
                {"25:00", 0},     {"13:00 PM", 0},       {"abc", 0},      {"7", 0}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(BDate::ParseTime(BCFString(r.text)), r.seconds);
    }
}

TEST(BDateText, TimeFormatsWithoutSeconds)
{
    struct Row
    {
        const char* format;
        // The locale's own twelve-hour format, used to spell out %r. When it is empty, %r falls
        // back to hours, minutes and the AM or PM mark.
        const char* twelveHour;
        // The separator before the seconds goes with them, and so does a unit letter attached
        // behind them, as in %Ss. Text set off by a space, such as Uhr, stays.
        const char* expected;
    } rows[] = {
        {"%T", "", "%H:%M"},
        {"%r", "%I:%M:%S %p", "%I:%M %p"},
        {"%r", "", "%I:%M %p"},
        {"%R", "", "%H:%M"},
        {"%X", "", "%H:%M"},
        {"%H:%M:%S", "", "%H:%M"},
        {"%I:%M:%S %p", "", "%I:%M %p"},
        {"%OH:%OM:%OS", "", "%OH:%OM"},
        {"%Hh%Mm%Ss", "", "%Hh%Mm"},
        {"%H.%M.%S Uhr", "", "%H.%M Uhr"},
        {"%p %l:%M:%S", "", "%p %l:%M"},
        {"100%% %T", "", "100%% %H:%M"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.format);
        const std::string format = vexil::TimeFormatWithoutSeconds(r.format, r.twelveHour);
        EXPECT_EQ(format, r.expected);
        // Whatever the format, the text for a time with seconds shows none of them.
        std::tm tm{};
        // Hour 6, minute 8 and second 9 differ, so 09 in the output can come only from the
        // seconds.
        tm.tm_hour = 6;
        tm.tm_min = 8;
        tm.tm_sec = 9;
        char text[64];
        const size_t n = std::strftime(text, sizeof text, format.c_str(), &tm);
        EXPECT_EQ(std::string_view(text, n).find("09"), std::string_view::npos) << std::string_view(text, n);
    }
}

TEST(BDatePrefs, LoadSaveAndProcessWide)
{
    // Gives the test its own preference store and context, so the defaults expected next do not
    // depend on what ran before.
    vexil::test::ScopedTestEnvironment env;
    BDatePrefs& prefs = BDatePrefs::Get();
    prefs.Load();   // nothing stored: the defaults
    EXPECT_FALSE(prefs.zeroPadding || prefs.showCentury || prefs.yearComesFirst || prefs.intlDateOrdering);
    EXPECT_EQ(prefs.separator, '/');

    prefs.zeroPadding = true;
    prefs.showCentury = true;
    prefs.intlDateOrdering = true;
    prefs.separator = '.';
    prefs.Save();
    // StringToDate takes its order from the process-wide preferences. Month first would fail on
    // 25, and the year-first retry would give 2025-12-07, so this date proves that the changed
    // order is in use.
    EXPECT_EQ(StringToDate(BCFString("25/12/07")), Ymd(2007, 12, 25));
    EXPECT_EQ(DateUtf8(Ymd(2007, 1, 5).Format()), "05.01.2007");
    // The saved values have to reach the store before the context is replaced, since the second
    // half reads them back from there.
    ASSERT_TRUE(BUPrefs::Synchronize());

    env.RecreateContext();
    // The preferences are fetched again because the context they belonged to has been replaced;
    // the earlier reference must not be used from here on.
    BDatePrefs& loaded = BDatePrefs::Get();
    EXPECT_EQ(loaded.separator, '/');   // a new process starts with the defaults
    loaded.Load();
    EXPECT_TRUE(loaded.zeroPadding);
    EXPECT_TRUE(loaded.showCentury);
    // The one flag left off before saving, which shows that each setting is stored under its own
    // value.
    EXPECT_FALSE(loaded.yearComesFirst);
    EXPECT_TRUE(loaded.intlDateOrdering);
    EXPECT_EQ(loaded.separator, '.');
}

// Fixes the stored form: a four-byte count followed by four bytes for each date, high byte first.
// Data already written depends on this layout.
TEST(BDateVector, ItemFormAndOrder)
{
    BVector<BDate> dates;
    dates.push_back(BDate(1));
    dates.push_back(BDate(0xB492F400));   // 2000-01-01
    BVectorStream stream;
    StreamOutItems(dates, stream);
    const unsigned char expected[] = {
        0x00, 0x00, 0x00, 0x02,   // count
        0x00, 0x00, 0x00, 0x01,   // 1904-01-01 00:00:01
        0xB4, 0x92, 0xF4, 0x00,   // 2000-01-01
    };
    // An assertion that stops the test, because the comparison after it reads as many bytes as
    // expected holds.
    ASSERT_EQ(stream.GetData().items.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(stream.GetData().items.data(), expected, sizeof expected), 0);

    // Writing left the position at the end, so it goes back to the start before reading.
    stream.SetPosition(0);
    BVector<BDate> back;
    StreamInItems(back, stream);
    EXPECT_TRUE(back.IsEqual(dates));

    // Later dates order after earlier ones by the unsigned count.
    BVectorSorted<BDate> sorted;
    // Inserted out of order and on both sides of the sign bit. Compared as signed numbers,
    // 0xFFFFFFFF would be -1 and come before 7.
    sorted.Insert(BDate(0xFFFFFFFF));
    sorted.Insert(BDate(7));
    sorted.Insert(BDate(0x80000000));
    ASSERT_EQ(sorted.items.size(), 3u);
    EXPECT_EQ(sorted.items[0], BDate(7));
    EXPECT_EQ(sorted.items[2], BDate(0xFFFFFFFF));
}

} // namespace

TEST(BDateFormat, FormatMenuListsTheFormatsByCode)
{
    // The format code serves as the index into both the menu and the format table, so reordering
    // one without the other would pair a label with the wrong order.
    const vexil::MenuModel menu = vexil::CreateDateFormatMenu();
    ASSERT_EQ(menu.GetCount(), 2);
    EXPECT_EQ(DateUtf8(menu.GetItem(vexil::kDateFormatUSA)->text), "Month Day Year");
    EXPECT_EQ(DateUtf8(menu.GetItem(vexil::kDateFormatInternational)->text), "Day Month Year");
    EXPECT_FALSE(vexil::GetDateFormats()[vexil::kDateFormatUSA].international);
    EXPECT_TRUE(vexil::GetDateFormats()[vexil::kDateFormatInternational].international);
}
