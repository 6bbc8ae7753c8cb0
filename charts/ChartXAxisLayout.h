#pragma once
// The horizontal geometry of a chart: bar x positions, which date labels a date axis
// can afford at a bar spacing, the week, month, quarter and year boundaries of the
// visible bars, and the searches over x positions the views use for hit tests.

#include <cstdint>
#include <span>
#include <vector>

class CQuoteLineSeries;

// Index of the position nearest x (a tie gives the lower index); -1 for no positions.
// Positions rise left to right; evenly spaced ones are found in constant time from
// the spacing, others by a binary search.
int32_t FindNearestXPosition(std::span<const float> positions, int16_t barSpacing, float x);
// Indexes of the positions within width / 2 of x (the first one at or beyond the far
// edge included); both -1 when none.
void FindXPositionRange(std::span<const float> positions, int16_t barSpacing, float x, float width,
                        int32_t& first, int32_t& last);

namespace vexil {

enum ChartPeriodicity : int16_t
{
    kChartDaily = 1,
    kChartWeekly = 2,
    kChartMonthly = 3,
    kChartQuarterly = 4,
    kChartYearly = 5,
    kChartCalendar = 7,
};

struct ChartXAxisLabelDensity
{
    int16_t monthForm = 3;   // 3 month names, 1 initials, 0 no month labels
    int16_t monthStep = 1;   // 1 every month, 3 every third month
    int16_t yearStep = 1;    // 1, 2, 5, 10 or 20
    bool weekMarks = false;
    bool barTicks = false;
};

// The labels that fit at bar spacing s, from the widest month name, the widest
// month initial and the width of a two-digit year.
ChartXAxisLabelDensity ChooseChartXAxisLabelDensity(int16_t barSpacing, int16_t periodicity, float widestName,
                                                     float widestInitial, float yearWidth);

// Month-and-day labels fall on bars j (counted from 1) where j + int(0.7 n) is a
// multiple of n = 60 / s; n is at least 1, so spacings above 60 label every bar.
int16_t ChartXAxisDateLabelInterval(int16_t barSpacing);
bool ChartXAxisIsDateLabelBar(int32_t barNumber, int16_t barSpacing);

// The x of visible bar k (0 for the first visible one): margin - 1 + k * s. Plots read
// it through this, never relying on a date axis having drawn first.
inline float ChartXAxisBarPosition(int16_t margin, int16_t barSpacing, int32_t k)
{
    return float(margin) - 1.0f + float(k) * float(barSpacing);
}

// What a bar starts, for the labels a date axis draws at it.
enum ChartXAxisBarEvent : uint8_t
{
    kChartBarEndsWeekBefore = 1,   // the bar before it was the last of its week
    kChartBarStartsMonth = 2,      // its month or year differs from the bar before (every bar when yearly)
    kChartBarStartsYear = 4,
};

struct ChartXAxisPositions
{
    std::vector<float> bars;   // every visible bar
    std::vector<uint8_t> events;   // per visible bar, ChartXAxisBarEvent bits
    std::vector<float> weeks;  // the last bar of each week
    std::vector<float> months; // half way between the last bar of a month and the next
    std::vector<float> quarters;
    std::vector<float> years;
};

// The positions of bars first..last of series; all empty unless
// 0 <= first <= last < count.
ChartXAxisPositions ComputeChartXAxisPositions(const CQuoteLineSeries& series, int32_t first, int32_t last,
                                               int16_t margin, int16_t barSpacing, int16_t periodicity);

} // namespace vexil
