// The date axis's arithmetic: label density, date-label bars, period positions and
// the searches over x positions.
#include "charts/ChartXAxisLayout.h"
#include "foundation/BDate.h"
#include "foundation/TextMeasurer.h"
#include "quotes/CQuoteLineSeries.h"
#include "tests/charts/ChartTestSupport.h"
#include "tests/foundation/CalendarDay.h"

#include <array>

namespace vexil::test {
namespace {

using ChartXAxisLayoutTest = TestEnvironment;

// Measures with a fixed width per character instead of a real font, so the thresholds tested below
// do not shift from one machine to another.
float Width(const char* text)
{
    FixedTextMeasurer measurer;   // 6.6 px per character at 11 points
    FontSpec font;
    font.family = BCFString("Helvetica");
    font.size = 11.0f;
    return measurer.Measure(BCFString(text), font).width;
}

TEST_F(ChartXAxisLayoutTest, LabelDensityFollowsTheSpacingAndTheLabelWidths)
{
    const float names = Width("Jan");      // 19.8
    const float initial = Width("J");      // 6.6
    const float year = Width("45");        // 13.2, f = 18.2
    struct Case { int16_t spacing, periodicity; float names, initial; int16_t form, monthStep, yearStep; bool weekMarks, barTicks; };
    // Year labels need 13.2 + 5 = 18.2 pixels. A quarterly bar of 1 pixel makes a year 4 pixels
    // wide, so 2 years give 8 and 5 years give 20, the first that fits. Yearly bars of 1 pixel
    // need 20 years, and at 10 pixels 2 years are enough.
    const Case cases[] = {
        {4, kChartDaily, names, initial, 3, 1, 1, true, true},
        {2, kChartDaily, 33.0f, initial, 1, 1, 1, true, false},     // 41 > 40: initials
        {1, kChartWeekly, names, 7.0f, 0, 1, 1, false, false},      // 12 is not above 12
        {1, kChartWeekly, names, initial, 1, 3, 1, false, false},   // 12 > 11.6
        {2, kChartMonthly, names, initial, 0, 1, 1, false, false},  // 6 > 11.6 fails, f 18.2 < 24
        {1, kChartMonthly, names, initial, 0, 1, 2, false, false},
        {1, kChartQuarterly, names, initial, 0, 1, 5, false, false},
        {1, kChartYearly, names, initial, 0, 1, 20, false, false},
        {10, kChartYearly, names, initial, 0, 1, 2, false, true},
        {4, kChartCalendar, names, initial, 3, 1, 1, false, true},
    };
    for (const Case& c : cases) {
        // Month labels are tried from wide to narrow: names (form 3), initials for every month
        // (form 1), initials for every third month, then none (form 0). Weekly bars of 1 pixel
        // give three months 12 pixels, enough for 6.6 + 5 but not for 7 + 5.
        const ChartXAxisLabelDensity d = ChooseChartXAxisLabelDensity(c.spacing, c.periodicity, c.names, c.initial, year);
        EXPECT_EQ(d.monthForm, c.form) << c.periodicity << "/" << c.spacing;
        EXPECT_EQ(d.monthStep, c.monthStep) << c.periodicity << "/" << c.spacing;
        EXPECT_EQ(d.yearStep, c.yearStep) << c.periodicity << "/" << c.spacing;
        EXPECT_EQ(d.weekMarks, c.weekMarks) << c.periodicity << "/" << c.spacing;
        EXPECT_EQ(d.barTicks, c.barTicks) << c.periodicity << "/" << c.spacing;
    }
}

TEST_F(ChartXAxisLayoutTest, DateLabelBars)
{
    auto labelled = [](int16_t spacing) {
        std::vector<int32_t> bars;
        for (int32_t j = 1; j <= 40; ++j)
            if (ChartXAxisIsDateLabelBar(j, spacing))
                bars.push_back(j);
        return bars;
    };
    // Labels stand about 60 pixels apart: 60 / 4 = 15 bars here, and 60 / 30 = 2 bars in the next
    // case.
    EXPECT_EQ(labelled(4), (std::vector<int32_t>{5, 20, 35}));
    EXPECT_EQ(labelled(30), (std::vector<int32_t>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39}));
    EXPECT_EQ(labelled(100).size(), 40u);   // wider than 60: every bar, no division by zero
    // 61 is the first spacing at which the whole-number quotient 60 / spacing becomes 0, so it
    // guards the edge of the special case.
    EXPECT_EQ(labelled(61).size(), 40u);
}

// Fills in the dates alone, because the positions depend on nothing else in a line. The dates must
// be passed in ascending order, as they are stored in the order given.
CQuoteLineSeries SeriesOfDates(const std::vector<std::array<int32_t, 3>>& dates)
{
    CQuoteLineSeries series;
    for (const auto& [y, m, d] : dates) {
        CQuoteLineRec line;
        line.date = CalendarDay(y, m, d).GetSeconds();
        series.GetLines().items.push_back(line);
    }
    return series;
}

TEST_F(ChartXAxisLayoutTest, PeriodPositionsOverAYearEnd)
{
    // Thu 27 Dec 2001 .. Fri 4 Jan 2002, weekdays only.
    const CQuoteLineSeries series = SeriesOfDates(
        {{2001, 12, 27}, {2001, 12, 28}, {2001, 12, 31}, {2002, 1, 1}, {2002, 1, 2}, {2002, 1, 3}, {2002, 1, 4}});
    // The first bar stands one pixel left of the given start, 10 - 1 = 9, and each further one
    // adds the spacing of 4. The first bar gets no month mark, as it has no earlier bar to differ
    // from.
    const ChartXAxisPositions daily = ComputeChartXAxisPositions(series, 0, 6, 10, 4, kChartDaily);
    EXPECT_EQ(daily.bars, (std::vector<float>{9, 13, 17, 21, 25, 29, 33}));
    EXPECT_EQ(daily.weeks, (std::vector<float>{13, 33}));   // on each Friday's bar, the last one included
    EXPECT_EQ(daily.months, (std::vector<float>{19}));      // half way between 31 Dec (17) and 1 Jan (21)
    EXPECT_EQ(daily.quarters, (std::vector<float>{19}));
    EXPECT_EQ(daily.years, (std::vector<float>{19}));
    // The single-bar function must agree with the computed array, since code may use either for
    // the same bar.
    for (int32_t k = 0; k < 7; ++k)
        EXPECT_EQ(ChartXAxisBarPosition(10, 4, k), daily.bars[size_t(k)]);

    // Yearly: every bar is a new month and year; quarters only in January.
    const ChartXAxisPositions yearly = ComputeChartXAxisPositions(series, 2, 4, 10, 4, kChartYearly);
    EXPECT_EQ(yearly.months, (std::vector<float>{7, 11, 15}));
    EXPECT_EQ(yearly.quarters, (std::vector<float>{11, 15}));
    EXPECT_EQ(yearly.years, (std::vector<float>{7, 11, 15}));

    // A February start: no quarter at March.
    const ChartXAxisPositions spring = ComputeChartXAxisPositions(
        SeriesOfDates({{2002, 2, 28}, {2002, 3, 1}, {2002, 4, 1}}), 0, 2, 1, 2, kChartDaily);
    EXPECT_EQ(spring.months, (std::vector<float>{1, 3}));
    EXPECT_EQ(spring.quarters, (std::vector<float>{3}));

    // A last index equal to the bar count is out of range, and a last index before the first is an
    // empty range; both give empty positions.
    EXPECT_TRUE(ComputeChartXAxisPositions(series, 3, 7, 10, 4, kChartDaily).bars.empty());
    EXPECT_TRUE(ComputeChartXAxisPositions(series, 4, 3, 10, 4, kChartDaily).bars.empty());
}

TEST_F(ChartXAxisLayoutTest, NearestXPosition)
{
    const std::vector<float> p{5, 9, 13};
    struct Case { float x; int32_t index; };
    // 11 lies exactly between 9 and 13, and the tie goes to the lower index. Values outside the
    // positions take the nearest end.
    for (const Case& c : {Case{11, 1}, Case{11.5f, 2}, Case{0, 0}, Case{20, 2}, Case{6, 0}})
        EXPECT_EQ(FindNearestXPosition(p, 4, c.x), c.index) << c.x;
    EXPECT_EQ(FindNearestXPosition({}, 4, 3), -1);
    // A spacing out of step with the positions still finds the nearest one.
    const std::vector<float> uneven{0, 2, 4, 30, 31, 60};
    // 17 is half way between 4 and 30, and 45.5 half way between 31 and 60; both ties go to the
    // lower index here too. An index guessed from x / 4 alone would miss, for example 29 / 4 = 7,
    // past the last position.
    for (const Case& c : {Case{29, 3}, Case{17, 2}, Case{45.5f, 4}, Case{46, 5}, Case{3, 1}})
        EXPECT_EQ(FindNearestXPosition(uneven, 4, c.x), c.index) << c.x;
}

TEST_F(ChartXAxisLayoutTest, XPositionRange)
{
    std::vector<float> p;
    for (int i = 0; i <= 10; ++i)
        p.push_back(float(4 * i));
    struct Case { float x, width; int32_t first, last; };
    // The last index is that of the last position not beyond x + width - 8, two spacings short of
    // the right edge: 20 + 20 - 8 = 32 is index 8, and -5 + 20 - 8 = 7 reaches only 4, index 1.
    // Ranges far off either end give -1 for both.
    for (const Case& c : {Case{20, 20, 5, 8}, Case{-5, 20, 0, 1}, Case{50, 20, 10, 10}, Case{38, 20, 9, 10},
                          Case{100, 20, -1, -1}, Case{-30, 20, -1, -1}}) {
        int32_t first = 0, last = 0;
        FindXPositionRange(p, 4, c.x, c.width, first, last);
        EXPECT_EQ(first, c.first) << c.x;
        EXPECT_EQ(last, c.last) << c.x;
    }
    // The outputs start at 0, a valid index, so that -1 can only have been written by the call.
    int32_t first = 0, last = 0;
    FindXPositionRange({}, 4, 3, 20, first, last);
    EXPECT_EQ(first, -1);
}

} // namespace
} // namespace vexil::test
