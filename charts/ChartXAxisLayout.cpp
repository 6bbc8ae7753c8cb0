#include "charts/ChartXAxisLayout.h"

#include "foundation/BDate.h"
#include "quotes/CQuoteLineSeries.h"

#include <algorithm>
#include <cmath>

int32_t FindNearestXPosition(std::span<const float> positions, int16_t barSpacing, float x)
{
    const int32_t n = int32_t(positions.size());
    if (n == 0)
        return -1;
    if (x <= positions[0])
        return 0;
    if (x >= positions[size_t(n - 1)])
        return n - 1;
    // The positions are evenly spaced, so the spacing names the bar at once; should
    // they not be (a spacing out of step with the list), the neighbours found do not
    // enclose x and a binary search over the sorted positions finds them instead.
    const float spacing = barSpacing > 0 ? float(barSpacing) : 1.0f;
    int32_t i = std::clamp(int32_t((x - positions[0]) / spacing), 0, n - 2);
    if (positions[size_t(i)] > x || positions[size_t(i + 1)] < x) {
        const auto above = std::upper_bound(positions.begin(), positions.end(), x);
        i = std::clamp(int32_t(above - positions.begin()) - 1, 0, n - 2);
    }
    if (std::fabs(x - positions[size_t(i)]) > std::fabs(x - positions[size_t(i + 1)]))
        return i + 1;
    return i;
}

void FindXPositionRange(std::span<const float> positions, int16_t barSpacing, float x, float width,
                        int32_t& first, int32_t& last)
{
    first = last = -1;
    const int32_t n = int32_t(positions.size());
    const float lo = float(double(x) - double(width) / 2.0);
    const float hi = float(double(x) + double(width) / 2.0);
    if (n == 0 || positions[0] > hi || lo > positions[size_t(n - 1)])
        return;
    auto at = [&](int32_t i) { return positions[size_t(i)]; };
    if (at(0) >= x) {
        first = last = 0;
        for (int32_t i = 1; i < n && at(i) < hi; ++i)
            last = i;
        return;
    }
    if (x >= at(n - 1)) {
        first = last = n - 1;
        while (first > 0 && at(first - 1) > lo)
            --first;
        return;
    }
    const float spacing = barSpacing > 0 ? float(barSpacing) : 1.0f;
    int32_t i = std::clamp(int32_t((x - at(0)) / spacing), 0, n - 1);
    while (i < n - 1 && at(i) < lo)
        ++i;
    first = i;
    while (i < n - 1 && at(i) < hi)
        ++i;
    last = i;
}

namespace vexil {

ChartXAxisLabelDensity ChooseChartXAxisLabelDensity(int16_t barSpacing, int16_t periodicity, float widestName,
                                                     float widestInitial, float yearWidth)
{
    const float s = float(barSpacing);
    const float wn = widestName;
    const float wi = widestInitial;
    const float f = yearWidth + 5.0f;
    ChartXAxisLabelDensity d;
    d.barTicks = barSpacing > 2;
    // Month labels for a period of `bars` bars per month: initials when they fit in
    // one month, else every third month, else none.
    auto monthLabels = [&](float perMonth) {
        if (!(wn + 8.0f > perMonth))
            return;
        if (perMonth > wi + 5.0f)
            d.monthForm = 1;
        else if (3.0f * perMonth > wi + 5.0f) {
            d.monthForm = 1;
            d.monthStep = 3;
        } else
            d.monthForm = 0;
    };
    switch (periodicity) {
    case kChartDaily:
        if (wn + 8.0f > 20.0f * s)
            d.monthForm = 1;
        d.weekMarks = barSpacing >= 2;
        break;
    case kChartWeekly:
        monthLabels(4.0f * s);
        break;
    case kChartMonthly:
        monthLabels(s);
        if (f > 12.0f * s)
            d.yearStep = 24.0f * s > f ? 2 : 5;
        break;
    case kChartQuarterly:
        d.monthForm = 0;
        if (f > 4.0f * s)
            d.yearStep = 8.0f * s > f ? 2 : 20.0f * s > f ? 5 : 10;
        break;
    case kChartYearly:
        d.monthForm = 0;
        if (f > s)
            d.yearStep = 2.0f * s > f ? 2 : 5.0f * s > f ? 5 : 10.0f * s > f ? 10 : 20;
        break;
    default:
        break;
    }
    return d;
}

int16_t ChartXAxisDateLabelInterval(int16_t barSpacing)
{
    // Above 60 pixels per bar every bar has room for its label.
    return barSpacing > 0 ? int16_t(std::max(1, 60 / int(barSpacing))) : int16_t(1);
}

bool ChartXAxisIsDateLabelBar(int32_t barNumber, int16_t barSpacing)
{
    const int32_t n = ChartXAxisDateLabelInterval(barSpacing);
    const int32_t v = int32_t(0.7 * double(n));
    return (barNumber + v) % n == 0;
}

ChartXAxisPositions ComputeChartXAxisPositions(const CQuoteLineSeries& series, int32_t first, int32_t last,
                                               int16_t margin, int16_t barSpacing, int16_t periodicity)
{
    ChartXAxisPositions out;
    if (first < 0 || first > last || last >= series.GetCount())
        return out;
    const float s = float(barSpacing);
    const float half = float(barSpacing / 2);
    out.bars.reserve(size_t(last - first + 1));
    out.events.reserve(size_t(last - first + 1));
    int16_t previousDay = 0;
    const BDate firstDate(series[first].date);
    int16_t previousMonth = firstDate.GetMonth();
    int16_t previousYear = firstDate.GetYear();
    const bool yearly = periodicity == kChartYearly;
    float x = float(margin);
    for (int32_t bar = first; bar <= last; ++bar) {
        x = float(margin) + float(bar - first) * s;
        const BDate date(series[bar].date);
        const int16_t day = date.GetDayOfWeek();
        const int16_t month = date.GetMonth();
        const int16_t year = date.GetYear();
        out.bars.push_back(x - 1.0f);
        uint8_t events = 0;
        if (day < previousDay) {
            out.weeks.push_back(x - s - 1.0f);
            events |= kChartBarEndsWeekBefore;
        }
        previousDay = day;
        const float boundary = x - s + half - 1.0f;
        if (month != previousMonth || year != previousYear || yearly) {
            out.months.push_back(boundary);
            events |= kChartBarStartsMonth;
            if (month % 3 == 1)
                out.quarters.push_back(boundary);
        }
        if (year != previousYear || yearly) {
            out.years.push_back(boundary);
            events |= kChartBarStartsYear;
        }
        out.events.push_back(events);
        previousMonth = month;
        previousYear = year;
    }
    if (BDate(series[last].date).GetDayOfWeek() == 6)
        out.weeks.push_back(x - 1.0f);
    return out;
}

} // namespace vexil
