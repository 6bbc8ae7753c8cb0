// Periodicity compression and the extra lines, calendar fixtures worked out by hand.
#include "indicators/engine/Periodicity.h"

#include "foundation/BDate.h"
#include "indicators/engine/CChartPointFigureRec.h"
#include "indicators/engine/CIndicatorData.h"
#include "tests/foundation/CalendarDay.h"
#include "tests/indicators/engine/QuoteLineUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vexil::test::LineUnits;

// Checks how daily quote lines are compressed into longer periods and how empty future lines are
// appended. Tables of calendar rows are turned into series, run through CompressToPeriodicity and
// compared, as plain units, with a series built the same way from the expected rows. Two further
// tests cover dates at the top of the 32-bit range and the optional point-and-figure step, which
// takes effect only when both its flag and its settings are passed.
struct Row
{
    int32_t year, month, day;
    double open, high, low, close, volume, openInterest;
};

CQuoteLineSeries MakeSeries(const std::vector<Row>& rows)
{
    CQuoteLineSeries series;
    for (const Row& row : rows)
    {
        CQuoteLineRec line;
        // The day becomes a count of seconds, the form in which the compression reads and writes
        // dates.
        line.date = vexil::test::CalendarDay(row.year, row.month, row.day).GetSeconds();
        line.open = BPrice::FromDouble(row.open);
        line.high = BPrice::FromDouble(row.high);
        line.low = BPrice::FromDouble(row.low);
        line.close = BPrice::FromDouble(row.close);
        line.volume = BPrice::FromDouble(row.volume);
        line.openInterest = BPrice::FromDouble(row.openInterest);
        series.InsertLine(line);
    }
    return series;
}

struct PeriodicityCase
{
    std::string name;
    int16_t periodicity;
    int16_t securityType;
    // Number of lines appended after the last compressed one. They carry a date and zeros in the
    // other fields, and an empty source gets none because there is no date to continue from.
    int16_t extraLines;
    std::vector<Row> source;
    // Rows are dated at the end of their period, even if the source stops earlier: lines of
    // January 8 and 9 give a week dated Friday the 12th.
    std::vector<Row> expected;
};

// The first case shows the rules for ordinary securities. Open is the first line's 10, High the
// largest of 12, 0, 15 and 14, and Low the smallest nonzero value of 9, 8, 0 and 10, so 8. Close
// is the last line's, even when that is 0, and Volume is the mean (100 + 200 + 300 + 400) / 4 =
// 250. Market data takes means throughout and counts zeros: lows of 0 and 6 give 3.
TEST(Periodicity, CompressesByCalendar)
{
    // 2024-01-08 is a Monday; 2024 is a leap year.
    const std::vector<PeriodicityCase> cases = {
        {"Monday to Friday is one week on Friday; Saturday opens the next",
         vexil::kPeriodicityWeekly, 1, 0,
         {{2024, 1, 8, 10, 12, 9, 11, 100, 7},
          {2024, 1, 9, 11, 0, 8, 12, 200, 7},
          {2024, 1, 10, 12, 15, 0, 13, 300, 7},
          {2024, 1, 12, 13, 14, 10, 0, 400, 7},
          {2024, 1, 13, 20, 21, 19, 20, 50, 1}},
         {{2024, 1, 12, 10, 15, 8, 0, 250, 7}, {2024, 1, 19, 20, 21, 19, 20, 50, 1}}},
        {"a week whose highs are all zero has High 0", vexil::kPeriodicityWeekly, 1, 0,
         {{2024, 1, 8, 10, 0, 9, 11, 0, 0}, {2024, 1, 9, 11, 0, 8, 12, 0, 0}},
         {{2024, 1, 12, 10, 0, 8, 12, 0, 0}}},
        {"the 2nd and the 30th make one line on the 31st, volume averaged", vexil::kPeriodicityMonthly, 1, 0,
         {{2024, 3, 2, 5, 6, 4, 5.5, 1000, 0}, {2024, 3, 30, 7, 9, 6, 8, 3000, 0}},
         {{2024, 3, 31, 5, 9, 4, 8, 2000, 0}}},
        {"a month without lines has no line", 3, 1, 0,
         {{2024, 1, 15, 1, 1, 1, 1, 0, 0}, {2024, 3, 15, 2, 2, 2, 2, 0, 0}},
         {{2024, 1, 31, 1, 1, 1, 1, 0, 0}, {2024, 3, 31, 2, 2, 2, 2, 0, 0}}},
        {"code 6 compresses like monthly", 6, 1, 0,
         {{2024, 2, 1, 1, 1, 1, 1, 0, 0}, {2024, 2, 28, 2, 2, 2, 2, 0, 0}},
         {{2024, 2, 29, 1, 2, 1, 2, 0, 0}}},
        {"market data averages every field, Open included", vexil::kPeriodicityWeekly, vexil::kSecTypeMarketData, 0,
         {{2024, 1, 8, 10, 20, 0, 30, 100, 4}, {2024, 1, 9, 20, 40, 6, 50, 300, 8}},
         {{2024, 1, 12, 15, 30, 3, 40, 200, 6}}},
        {"quarters end in March and June", vexil::kPeriodicityQuarterly, 1, 0,
         {{2024, 2, 10, 1, 1, 1, 1, 0, 0}, {2024, 5, 5, 2, 2, 2, 2, 0, 0}},
         {{2024, 3, 31, 1, 1, 1, 1, 0, 0}, {2024, 6, 30, 2, 2, 2, 2, 0, 0}}},
        {"a running year is dated December 31, plus one extra year", vexil::kPeriodicityYearly, 1, 1,
         {{2024, 2, 10, 1, 3, 1, 2, 0, 0}, {2024, 5, 5, 2, 4, 2, 3, 0, 0}},
         {{2024, 12, 31, 1, 4, 1, 3, 0, 0}, {2025, 12, 31, 0, 0, 0, 0, 0, 0}}},
        {"calendar repeats Friday on Saturday and Sunday", vexil::kPeriodicityCalendar, 1, 0,
         {{2024, 1, 12, 1, 2, 0.5, 1.5, 10, 0}, {2024, 1, 15, 3, 4, 2.5, 3.5, 30, 0}},
         {{2024, 1, 12, 1, 2, 0.5, 1.5, 10, 0},
          {2024, 1, 13, 1, 2, 0.5, 1.5, 10, 0},
          {2024, 1, 14, 1, 2, 0.5, 1.5, 10, 0},
          {2024, 1, 15, 3, 4, 2.5, 3.5, 30, 0}}},
        {"daily extra lines skip the weekend", vexil::kPeriodicityDaily, 1, 3,
         {{2024, 1, 12, 1, 1, 1, 1, 0, 0}},
         {{2024, 1, 12, 1, 1, 1, 1, 0, 0},
          {2024, 1, 15, 0, 0, 0, 0, 0, 0},
          {2024, 1, 16, 0, 0, 0, 0, 0, 0},
          {2024, 1, 17, 0, 0, 0, 0, 0, 0}}},
        {"calendar extra lines take every day", vexil::kPeriodicityCalendar, 1, 3,
         {{2024, 1, 12, 1, 1, 1, 1, 0, 0}},
         {{2024, 1, 12, 1, 1, 1, 1, 0, 0},
          {2024, 1, 13, 0, 0, 0, 0, 0, 0},
          {2024, 1, 14, 0, 0, 0, 0, 0, 0},
          {2024, 1, 15, 0, 0, 0, 0, 0, 0}}},
        {"weekly extra lines are a week apart", vexil::kPeriodicityWeekly, 1, 1,
         {{2024, 1, 10, 1, 1, 1, 1, 0, 0}},
         {{2024, 1, 12, 1, 1, 1, 1, 0, 0}, {2024, 1, 19, 0, 0, 0, 0, 0, 0}}},
        {"monthly extra lines after January 31", vexil::kPeriodicityMonthly, 1, 2,
         {{2024, 1, 31, 1, 1, 1, 1, 0, 0}},
         {{2024, 1, 31, 1, 1, 1, 1, 0, 0}, {2024, 2, 29, 0, 0, 0, 0, 0, 0}, {2024, 3, 31, 0, 0, 0, 0, 0, 0}}},
        {"quarterly extra lines", vexil::kPeriodicityQuarterly, 1, 2,
         {{2024, 11, 5, 1, 1, 1, 1, 0, 0}},
         {{2024, 12, 31, 1, 1, 1, 1, 0, 0}, {2025, 3, 31, 0, 0, 0, 0, 0, 0}, {2025, 6, 30, 0, 0, 0, 0, 0, 0}}},
        {"an empty source stays empty with extra lines", vexil::kPeriodicityDaily, 1, 3, {}, {}},
    };
    for (const PeriodicityCase& c : cases)
    {
        // Adds the case's description to a failure message, since the checks below are shared by
        // the whole table.
        SCOPED_TRACE(c.name);
        const CQuoteLineSeries source = MakeSeries(c.source);
        // Snapshot taken before the call, so that a change made to the source through shared lines
        // would show up afterwards.
        const std::vector<std::vector<double>> before = LineUnits(source);
        const CQuoteLineSeries result =
            CompressToPeriodicity(source, c.periodicity, c.securityType, c.extraLines, false, nullptr);
        // Both sides pass through the same price conversion, so fractions such as 5.5 compare in
        // identical units.
        EXPECT_EQ(LineUnits(result), LineUnits(MakeSeries(c.expected)));
        EXPECT_EQ(LineUnits(source), before);
        // The result must own its lines even where nothing is merged, as with daily data;
        // otherwise a later edit of the result could reach the source.
        EXPECT_FALSE(result.SharesLinesWith(source));
    }
}

TEST(Periodicity, ExtraLinesStopAtTheLastRepresentableDay)
{
    // 49710 days after 1904-01-01 is the last midnight a 32-bit count holds (a Monday);
    // the next weekday would wrap around to 1904.
    CQuoteLineSeries source;
    CQuoteLineRec line;
    // The product is 4,294,944,000, which leaves 23,295 seconds below the 32-bit limit, less than
    // one more day. The unsigned factor matters because the value does not fit a signed 32-bit
    // integer.
    line.date = 49710u * BDate::kSecondsPerDay;
    line.close = BPrice::FromDouble(1.0);
    source.InsertLine(line);
    for (int16_t periodicity : {vexil::kPeriodicityDaily, vexil::kPeriodicityWeekly, vexil::kPeriodicityMonthly,
                                vexil::kPeriodicityYearly})
    {
        SCOPED_TRACE(periodicity);
        // Five extra lines are requested, although not even one further day can be represented.
        const CQuoteLineSeries result = CompressToPeriodicity(source, periodicity, 1, 5, false, nullptr);
        // A wrapped date would be a small number near 1904 and fall far below this bound. The
        // allowance of 400 days is longer than a year, so a period date somewhat before the source
        // line still passes.
        for (const CQuoteLineRec& out : result.GetLines().items)
            EXPECT_GE(out.date, line.date - 400u * BDate::kSecondsPerDay);
    }
}

TEST(Periodicity, PointAndFigureStepNeedsSettings)
{
    const CQuoteLineSeries source = MakeSeries({{2024, 1, 8, 0, 0, 0, 10.2, 0, 0},
                                                {2024, 1, 9, 0, 0, 0, 12.4, 0, 0},
                                                {2024, 1, 10, 0, 0, 0, 9.8, 0, 0}});
    CChartPointFigureRec settings;
    // The closes rise from 10.2 to 12.4 and then fall to 9.8, which the default settings turn into
    // two columns. The extra line is added after this step, so it follows the last column's date,
    // January 10.
    const CQuoteLineSeries columns =
        CompressToPeriodicity(source, vexil::kPeriodicityDaily, 1, 1, true, &settings);
    // Fatal on failure, because elements 1 and 2 are read next.
    ASSERT_EQ(columns.GetCount(), 3);   // two columns, then the extra line
    EXPECT_EQ(columns[1].date, vexil::test::CalendarDay(2024, 1, 10).GetSeconds());
    EXPECT_EQ(columns[2].date, vexil::test::CalendarDay(2024, 1, 11).GetSeconds());
    // Without settings the flag has no effect: the count of 3 here is the three source lines, not
    // two columns plus an extra line.
    EXPECT_EQ(CompressToPeriodicity(source, vexil::kPeriodicityDaily, 1, 0, true, nullptr).GetCount(), 3);
}

} // namespace
