#include "quotes/CQuoteLineSeries.h"

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/Clock.h"
#include "tests/foundation/StreamTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using SeriesTest = vexil::test::TestEnvironment;

uint32_t SeriesDay(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0)
{
    BDate date;
    date.SetDate(year, month, day, hour, minute);
    return date.GetSeconds();
}

CQuoteLineRec SeriesLine(uint32_t date, double close)
{
    CQuoteLineRec line;
    line.date = date;
    line.close = BPrice::FromDouble(close);
    return line;
}

// Every weekday from 2024-09-02 to 2025-01-15 (a Wednesday).
CQuoteLineSeries SeriesWeekdays()
{
    CQuoteLineSeries series;
    for (uint32_t d = SeriesDay(2024, 9, 2); d <= SeriesDay(2025, 1, 15); d += BDate::kSecondsPerDay)
        if (!BDate(d).IsWeekend())
            series.InsertLine(SeriesLine(d, 1.0));
    return series;
}

TEST_F(SeriesTest, InsertStoresMidnightAndReplacesTheDay)
{
    CQuoteLineSeries series;
    series.InsertLine(SeriesLine(SeriesDay(2025, 1, 3), 10.0));
    EXPECT_EQ(series.InsertLine(SeriesLine(SeriesDay(2025, 1, 3, 10, 30), 11.0)), 0);
    ASSERT_EQ(series.GetCount(), 1);
    EXPECT_EQ(series[0].date, SeriesDay(2025, 1, 3));
    EXPECT_EQ(series[0].close, 11.0);

    EXPECT_EQ(series.InsertLine(SeriesLine(0, 5.0)), -1);
    EXPECT_EQ(series.GetCount(), 1);

    const CQuoteLineSeries shared = series;
    const CQuoteLineSeries clone = series.Clone();
    series.InsertLine(SeriesLine(SeriesDay(2025, 1, 6), 12.0));
    EXPECT_EQ(shared.GetCount(), 2);
    EXPECT_EQ(clone.GetCount(), 1);
    series.RemoveLine(SeriesDay(2025, 1, 3));
    EXPECT_EQ(series.GetFirstLine().date, SeriesDay(2025, 1, 6));
    EXPECT_EQ(vexil::test::ThrownCode([&] { series.GetLineByDate(SeriesDay(2025, 1, 3)); }), 31203040);
}

TEST_F(SeriesTest, OnOrBeforeAndOnOrAfter)
{
    CQuoteLineSeries series;
    for (uint32_t date : {2u, 5u, 9u})
        series.GetLines().Insert(SeriesLine(date, 1.0));
    struct Case { uint32_t date; int32_t ltoet; int32_t gtoet; };
    const Case cases[] = {
        {5, 1, 1}, {6, 1, 2}, {1, INT32_MIN, 0}, {10, 2, INT32_MAX}, {9, 2, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(series.GetLTOETRecNum(c.date), c.ltoet) << c.date;
        EXPECT_EQ(series.GetGTOETRecNum(c.date), c.gtoet) << c.date;
    }
    EXPECT_EQ(CQuoteLineSeries().GetLTOETRecNum(5), INT32_MIN);
    EXPECT_EQ(CQuoteLineSeries().GetGTOETRecNum(5), INT32_MAX);
}

TEST_F(SeriesTest, PositionCodes)
{
    const CQuoteLineSeries series = SeriesWeekdays();
    const int32_t count = series.GetCount();
    const auto at = [&](uint32_t date) { return series.FindDate(date); };
    struct Case { int32_t code; bool nearest; uint32_t date; uint32_t today; int32_t expected; };
    const Case cases[] = {
        {1, false, 0, SeriesDay(2025, 1, 15), count - 1},
        {2, false, 0, SeriesDay(2025, 1, 15), 0},
        {10, false, 0, SeriesDay(2025, 1, 15), count - 2},
        {11, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2025, 1, 8))},
        // 15 December 2024 is a Sunday: the Friday before it.
        {12, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2024, 12, 13))},
        {13, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2024, 10, 15))},
        {14, false, 0, SeriesDay(2025, 1, 15), -1},
        {14, true, 0, SeriesDay(2025, 1, 15), 0},
        {15, false, 0, SeriesDay(2025, 1, 15), -1},
        // Today a Sunday: the Friday nine days earlier; a Monday: three; a Saturday: eight.
        {100, false, 0, SeriesDay(2025, 1, 12), at(SeriesDay(2025, 1, 3))},
        {100, false, 0, SeriesDay(2025, 1, 13), at(SeriesDay(2025, 1, 10))},
        {100, false, 0, SeriesDay(2025, 1, 11), at(SeriesDay(2025, 1, 3))},
        {100, false, 0, SeriesDay(2025, 2, 1), -1},
        {101, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2024, 12, 31))},
        {102, false, 0, SeriesDay(2024, 12, 20), at(SeriesDay(2024, 12, 2))},
        {103, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2024, 12, 31))},
        {104, false, 0, SeriesDay(2025, 1, 15), at(SeriesDay(2025, 1, 1))},
        {104, false, 0, SeriesDay(2026, 1, 15), -1},
        {200, false, SeriesDay(2025, 1, 4), SeriesDay(2025, 1, 15), -1},
        {200, true, SeriesDay(2025, 1, 4), SeriesDay(2025, 1, 15), at(SeriesDay(2025, 1, 6))},
        {200, false, SeriesDay(2025, 1, 6), SeriesDay(2025, 1, 15), at(SeriesDay(2025, 1, 6))},
        {7, true, 0, SeriesDay(2025, 1, 15), -1},
    };
    vexil::ManualClock clock;
    vexil::SetClock(&clock);
    for (const Case& c : cases)
    {
        clock.SetNowSeconds(c.today + 3600);
        EXPECT_EQ(series.GetRecNumForPosition(c.code, c.nearest, c.date), c.expected) << c.code;
        EXPECT_EQ(CQuoteLineSeries().GetRecNumForPosition(c.code, true, c.date), -1) << c.code;
    }
    vexil::SetClock(nullptr);
}

TEST_F(SeriesTest, FieldsAndText)
{
    CQuoteLineRec line;
    line.date = SeriesDay(2025, 1, 3);
    line.open = BPrice::FromDouble(0);
    line.high = BPrice::FromDouble(12.75);
    line.low = BPrice::FromDouble(11.5);
    line.close = BPrice::FromDouble(12.0);
    EXPECT_EQ(line.GetMaxOfFields(0, false).GetScaled(), -1e16 * BPrice::kScale);
    EXPECT_EQ(line.GetMaxOfFields(30, false), 12.75);
    EXPECT_EQ(line.GetMinOfFields(30, false), 0.0);
    EXPECT_EQ(line.GetMinOfFields(30, true), 11.5);
    EXPECT_EQ(line.GetField(1), 0.0);
    EXPECT_EQ(GetQuoteFieldBitByIndex(6), 64);
    EXPECT_EQ(GetQuoteFieldIndexByBit(16), 4);
    EXPECT_EQ(GetQuoteFieldIndexByBit(3), 0);
    EXPECT_EQ(GetQuoteFieldNamesList(1 | 16 | 64), BCFString("Date, Close, Open Interest"));

    CQuoteLineSeries series;
    series.InsertLine(line);
    series.InsertLine(SeriesLine(SeriesDay(2025, 1, 6), 13.25));
    const BCFString first = BDate(SeriesDay(2025, 1, 3)).Format();
    const BCFString second = BDate(SeriesDay(2025, 1, 6)).Format();
    EXPECT_EQ(series.GetLinesAsText(0, 0, 1), first + BCFString("\r") + second + BCFString("\r"));
    EXPECT_EQ(series.GetLinesAsText(4 | 16, 0, 0), first + BCFString("\t12.75\t12\r"));
    EXPECT_EQ(series.GetLinesAsText(16, 1, 0), BCFString());
    EXPECT_EQ(CQuoteLineRec().GetText(','), BCFString("n/a"));
}

} // namespace
