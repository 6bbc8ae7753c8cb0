/*
 * Turns a series of daily lines into one line per longer period, or one per calendar day.
 * CompressToPeriodicity picks the copy, the calendar fill or the compression, passes that result
 * on to the point-and-figure columns if asked, and appends the extra lines last, so later steps
 * work on the output of earlier ones. Period ends are held as signed 64-bit seconds and checked
 * against the 32-bit range before they become a line's date. The helpers read the first or last
 * line without checking, so they need a series with lines, sorted by rising date.
 */
#include "indicators/engine/Periodicity.h"

#include "foundation/BDate.h"
#include "indicators/engine/CChartPointFigureRec.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/PointAndFigure.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int64_t kDay = BDate::kSecondsPerDay;
constexpr int64_t kWeek = 7 * kDay;
constexpr int64_t kNoDate = 0;

// The last day of the month; SetDate rolls "day 0 of the next month" back, which
// stays representable for December 2040 where the first of January 2041 is not.
int64_t MonthEnd(int32_t year, int32_t month)
{
    BDate date;
    date.SetDate(year, month + 1, 0);
    return date.GetSeconds();
}

// The calendar position of a period end, so the next one is computed from the
// calendar and not from a possibly unrepresentable date.
struct PeriodEnd
{
    int64_t date = kNoDate;
    int32_t year = 0;
    int32_t month = 0;   // last month of the period
};

PeriodEnd FirstPeriodEnd(int16_t periodicity, uint32_t firstDate)
{
    const BDate first(firstDate);
    PeriodEnd end;
    end.year = first.GetYear();
    if (periodicity == vexil::kPeriodicityWeekly)
    {
        // Weeks close on the day numbered 6. Day 7 gives minus one day, an end before the first
        // date, so a week is added and the period closes six days later. The month stays 0 here,
        // because weekly stepping uses the date alone.
        end.date = int64_t(firstDate) + (6 - first.GetDayOfWeek()) * kDay;
        if (end.date < int64_t(firstDate))
            end.date += kWeek;
        return end;
    }
    const int32_t month = first.GetMonth();
    // Integer division finds the quarter's last month: month 5 gives 4 / 3 * 3 + 3 = 6, and month
    // 12 stays 12. A code that is neither weekly, quarterly nor yearly falls through to monthly.
    if (periodicity == vexil::kPeriodicityQuarterly)
        end.month = (month - 1) / 3 * 3 + 3;
    else if (periodicity == vexil::kPeriodicityYearly)
        end.month = 12;
    else
        end.month = month;
    end.date = MonthEnd(end.year, end.month);
    return end;
}

void AdvancePeriodEnd(int16_t periodicity, PeriodEnd& end)
{
    if (periodicity == vexil::kPeriodicityWeekly)
    {
        end.date += kWeek;
        return;
    }
    const int32_t months = periodicity == vexil::kPeriodicityQuarterly ? 3
                           : periodicity == vexil::kPeriodicityYearly  ? 12
                                                                       : 1;
    end.month += months;
    // One subtraction is enough, since at most 12 is added to a month of at most 12: a quarter
    // after month 12 is 15, which becomes month 3 of the next year.
    if (end.month > 12)
    {
        end.month -= 12;
        ++end.year;
    }
    end.date = MonthEnd(end.year, end.month);
}

// Guards the cast to uint32_t, where a larger date would wrap round to an early one. Zero is
// refused as well, because it stands for no date.
bool Representable(int64_t date)
{
    return date > 0 && date <= int64_t(UINT32_MAX);
}

// One period's line from source lines [begin, end).
CQuoteLineRec CompressLines(const CQuoteLineVector& lines, size_t begin, size_t end, uint32_t date,
                            bool average)
{
    // The range must hold at least one line: k divides the sums, and items[end - 1] is read for
    // the close.
    const double k = double(end - begin);
    double sums[6] = {0, 0, 0, 0, 0, 0};
    BPrice high;
    BPrice low;
    bool anyHigh = false;
    bool anyLow = false;
    for (size_t i = begin; i < end; ++i)
    {
        const CQuoteLineRec& line = lines.items[i];
        sums[0] += line.open.GetScaled();
        sums[1] += line.high.GetScaled();
        sums[2] += line.low.GetScaled();
        sums[3] += line.close.GetScaled();
        sums[4] += line.volume.GetScaled();
        sums[5] += line.openInterest.GetScaled();
        if (line.high != 0.0 && (!anyHigh || line.high > high))
        {
            high = line.high;
            anyHigh = true;
        }
        // A zero low is a missing price and would otherwise win every comparison. Lows of 0, 9 and
        // 10 give 9; if all are zero, low keeps its default value.
        if (line.low != 0.0 && (!anyLow || line.low < low))
        {
            low = line.low;
            anyLow = true;
        }
    }
    CQuoteLineRec out;
    out.date = date;
    if (average)
    {
        // Here zero prices do count, in the sum and in the divisor: highs of 0, 12 and 12 average
        // to 8, while the other branch would report 12.
        out.open = BPrice::FromScaled(sums[0] / k);
        out.high = BPrice::FromScaled(sums[1] / k);
        out.low = BPrice::FromScaled(sums[2] / k);
        out.close = BPrice::FromScaled(sums[3] / k);
    }
    else
    {
        out.open = lines.items[begin].open;
        out.high = high;
        out.low = low;
        out.close = lines.items[end - 1].close;
    }
    // Both modes average volume and open interest instead of adding them up, so volumes of 100,
    // 200 and 300 give 200.
    out.volume = BPrice::FromScaled(sums[4] / k);
    out.openInterest = BPrice::FromScaled(sums[5] / k);
    return out;
}

CQuoteLineSeries Compress(const CQuoteLineSeries& source, int16_t periodicity, bool average)
{
    CQuoteLineSeries result;
    const CQuoteLineVector& lines = source.GetLines();
    const size_t count = lines.items.size();
    // One growth of the result instead of several: at most one line per period, and
    // never more than the source holds.
    const int64_t span = int64_t(lines.items.back().date) - int64_t(lines.items.front().date);
    // 28 days is the shortest month, so the estimate does not fall short for monthly periods and
    // is generous for longer ones. The 2 covers partly filled periods at both ends: from 31
    // January to 1 March is 29 days, 29 / 28 + 2 = 3 periods.
    const int64_t periodDays = periodicity == vexil::kPeriodicityWeekly ? 7 : 28;
    result.Reserve(int32_t(std::min<int64_t>(int64_t(count), span / (periodDays * kDay) + 2)));
    PeriodEnd end = FirstPeriodEnd(periodicity, lines.items.front().date);
    size_t next = 0;
    // Lines left over once a period end is no longer representable are dropped.
    while (next < count && Representable(end.date))
    {
        size_t taken = next;
        while (taken < count && int64_t(lines.items[taken].date) <= end.date)
            ++taken;
        // A period without source lines produces no line at all, which also keeps CompressLines
        // from getting an empty range.
        if (taken > next)
            result.InsertLine(CompressLines(lines, next, taken, uint32_t(end.date), average));
        next = taken;
        AdvancePeriodEnd(periodicity, end);
    }
    return result;
}

CQuoteLineSeries FillCalendar(const CQuoteLineSeries& source)
{
    CQuoteLineSeries result;
    const CQuoteLineVector& lines = source.GetLines();
    const int64_t first = lines.items.front().date;
    const int64_t last = lines.items.back().date;
    result.Reserve(int32_t((last - first) / kDay + 1));
    size_t current = 0;
    size_t match = 0;
    for (int64_t day = first; day <= last; day += kDay)
    {
        // The dates are compared to the second, so source lines must lie whole days apart with no
        // date repeated; match waits at its line until that day comes. Between a Friday and a
        // Monday line, Saturday and Sunday repeat the Friday line in full, volume included.
        if (match < lines.items.size() && int64_t(lines.items[match].date) == day)
            current = match++;
        CQuoteLineRec line = lines.items[current];
        line.date = uint32_t(day);
        result.InsertLine(line);
    }
    return result;
}

void AppendExtraLines(CQuoteLineSeries& series, int16_t periodicity, int16_t count)
{
    // Stepping starts from the last line's date. After point-and-figure that is the date on which
    // the last column began.
    const BDate lastDate(series.GetLastLine().date);
    PeriodEnd end;
    end.date = lastDate.GetSeconds();
    end.year = lastDate.GetYear();
    end.month = lastDate.GetMonth();
    // Moves to the quarter's last month so that adding 3 lands on a quarter end: a last date in
    // May becomes month 6, and the first extra line falls at the end of September.
    if (periodicity == vexil::kPeriodicityQuarterly)
        end.month = (end.month - 1) / 3 * 3 + 3;
    for (int16_t added = 0; added < count; ++added)
    {
        switch (periodicity)
        {
        case vexil::kPeriodicityWeekly:
            end.date += kWeek;
            break;
        case vexil::kPeriodicityMonthly:
        case vexil::kPeriodicityQuarterly:
            AdvancePeriodEnd(periodicity, end);
            break;
        case vexil::kPeriodicityYearly:
            // The year stays at the last one dates can carry; later lines land on it.
            end.year = std::min(end.year + 1, 2040);
            end.date = MonthEnd(end.year, 12);
            break;
        case vexil::kPeriodicityCalendar:
            end.date += kDay;
            break;
        default:
            // Codes without a case of their own, daily among them, step over weekends: after a
            // Friday comes Monday. The range is tested before the cast to uint32_t, and that test
            // also ends the loop.
            do
                end.date += kDay;
            while (Representable(end.date) && BDate(uint32_t(end.date)).IsWeekend());
            break;
        }
        if (!Representable(end.date))
            return;
        CQuoteLineRec line;
        line.date = uint32_t(end.date);
        series.InsertLine(line);
    }
}

} // namespace

CQuoteLineSeries CompressToPeriodicity(const CQuoteLineSeries& source, int16_t periodicity, int16_t securityType,
                                       int16_t extraLines, bool pointAndFigure,
                                       const CChartPointFigureRec* settings)
{
    if (source.GetCount() == 0)
        return CQuoteLineSeries();
    CQuoteLineSeries result;
    if (periodicity == vexil::kPeriodicityDaily)
        result = source.Clone();
    else if (periodicity == vexil::kPeriodicityCalendar)
        result = FillCalendar(source);
    else
        result = Compress(source, periodicity, securityType == vexil::kSecTypeMarketData);
    // The columns are built from the lines just compressed, so the periodicity decides which highs
    // and lows can reverse a column. Without settings the plain lines are kept.
    if (pointAndFigure && settings != nullptr)
        result = BuildPointAndFigure(result, *settings);
    // The count is tested again because compression yields nothing when even the first period end
    // is not representable.
    if (extraLines > 0 && result.GetCount() > 0)
        AppendExtraLines(result, periodicity, extraLines);
    return result;
}
