// The main heading's text, its narrowing to the strip and the busy pulse.
#include "charts/ChartHeadingText.h"
#include "foundation/TextMeasurer.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using ChartHeadingTextTest = TestEnvironment;

// The common starting point for the heading tests, with dates 30 days apart, a fall of 1.50 and a
// chart text. Tests overwrite the single field they are about.
ChartHeadingQuotes Quotes(const char* name)
{
    ChartHeadingQuotes q;
    q.ticker = Ticker("IBM");
    q.ticker.SetSecType(1);
    q.securityName = BCFString(name);
    q.firstDate = BDate(3061065600u);
    q.lastDate = BDate(3061065600u + 30u * 86400u);
    q.close = BPrice::FromDouble(123.45);
    q.change = BPrice::FromDouble(-1.5);
    q.decimals = 2;
    q.chartText = BCFString("Note");
    return q;
}

TEST_F(ChartHeadingTextTest, TextFollowsTheSwitches)
{
    // The ticker is IBM, so the comparison with the name ignores case.
    const ChartHeadingQuotes q = Quotes("ibm");   // the name is the ticker: left out
    const BCFString range = BDate::FormatRange(q.firstDate, q.lastDate);
    EXPECT_EQ(BuildChartMainHeadingText(0x3F, q),
              BCFString("IBM   ") + range + BCFString("       123.45   -1.50       "));

    ChartHeadingQuotes up = Quotes("Intl Business");
    // A zero change is shown with a plus sign.
    up.change = BPrice();
    EXPECT_EQ(BuildChartMainHeadingText(0x73, up),
              BCFString("IBM   Intl Business       123.45   +0.00       Note"));
    EXPECT_EQ(BuildChartMainHeadingText(0x11, up), BCFString("IBM       123.45       "));

    ChartHeadingQuotes backwards = Quotes("ibm");
    // One day before the first date. The message then replaces the range and also the close and
    // change, although their switches are on.
    backwards.lastDate = BDate(3061065600u - 86400u);
    EXPECT_EQ(BuildChartMainHeadingText(0x3F, backwards),
              BCFString("IBM   No data in the specified x-axis range.       "));

    ChartHeadingQuotes none = Quotes("ibm");
    none.ticker = CTickerID();
    EXPECT_EQ(BuildChartMainHeadingText(0x7F, none), BCFString("Please choose a ticker for this chart."));
}

TEST_F(ChartHeadingTextTest, FittingDropsPartsInOrder)
{
    const ChartHeadingQuotes q = Quotes("Intl Business");
    FixedTextMeasurer measurer;
    FontSpec font;
    font.family = BCFString("Helvetica");
    font.size = 12.0f;
    // The exact width of a heading serves as the space available, so a heading that just fits must
    // be kept and the next longer one refused.
    auto width = [&](uint8_t switches) { return measurer.Measure(BuildChartMainHeadingText(switches, q), font).width; };

    // name, change, close, date range; then the chart text whatever the width
    const uint8_t steps[] = {0x77, 0x75, 0x55, 0x45, 0x41};
    // Each step clears one more switch: 0x02 the name, 0x20 the change, 0x10 the close and 0x04
    // the date range.
    for (uint8_t expected : steps)
    {
        const ChartFittedHeading fitted = FitChartMainHeadingText(width(expected), 0x77, q, measurer, font);
        EXPECT_EQ(fitted.switches, expected) << int(expected);
        EXPECT_EQ(fitted.text, BuildChartMainHeadingText(expected, q)) << int(expected);
    }
    // Nothing fits in a width of 1, yet the ticker's switch 0x01 is kept. Here 0x40, the chart
    // text, is dropped as well.
    EXPECT_EQ(FitChartMainHeadingText(1.0f, 0x77, q, measurer, font).switches, 0x01);
    EXPECT_EQ(FitChartMainHeadingText(1.0f, 0x3F, q, measurer, font).switches, 0x09);   // bit 3 stays
}

// The bars left out count back from the last visible one: 4 - 2 = bar 2 with close 13, and its
// change is 13 - 11 = 2. Without switch 0x08 the last date stays at bar 4.
TEST_F(ChartHeadingTextTest, QuotesOfTheVisibleBars)
{
    const CQuoteLineSeries series = SeriesOfCloses({10, 11, 13, 12, 15});
    struct Case { int32_t first, last; int16_t barsBack; uint8_t switches; int32_t lastDateBar; double close, change; };
    const Case cases[] = {
        {1, 4, 0, 0x3F, 4, 15, 3},
        {1, 4, 2, 0x37, 4, 13, 2},    // the close before the two bars left out
        {1, 4, 2, 0x08, 2, 13, 2},    // and its date with the switch
        {0, 4, 4, 0x08, 0, 10, 0},    // the first line has no change
    };
    for (const Case& c : cases)
    {
        ChartHeadingQuotes q;
        SetChartHeadingQuotes(q, series, c.first, c.last, c.barsBack, c.switches);
        EXPECT_EQ(q.firstDate.GetSeconds(), series[c.first].date) << c.barsBack;
        EXPECT_EQ(q.lastDate.GetSeconds(), series[c.lastDateBar].date) << c.barsBack;
        EXPECT_EQ(q.close, BPrice::FromDouble(c.close)) << c.barsBack;
        EXPECT_EQ(q.change, BPrice::FromDouble(c.change)) << c.barsBack;
    }
    // every line left out, or no visible range: nothing to show
    for (int16_t barsBack : {int16_t(5), int16_t(9)})
    {
        // Starts from filled quotes, so the zeros below show that old values are cleared. Leaving
        // out 5 or 9 bars from bar 4 gives index -1 or -5, before the first line.
        ChartHeadingQuotes q = Quotes("ibm");
        SetChartHeadingQuotes(q, series, 0, 4, barsBack, 0x3F);
        EXPECT_EQ(q.firstDate.GetSeconds(), 0u);
        EXPECT_EQ(q.close, BPrice());
    }
    ChartHeadingQuotes q = Quotes("ibm");
    SetChartHeadingQuotes(q, series, -1, -2, 0, 0x3F);
    EXPECT_EQ(q.lastDate.GetSeconds(), 0u);
}

// The cases fit a pulse of 100 ticks that rises and falls as 0.05 + 0.015 * v. At 25 ticks v is 5,
// giving 0.125, and the peak of 9 gives 0.185 at both 49 and 50. In the wrapped case unsigned
// subtraction still yields 36 elapsed ticks, and 36 / 5 is 7 in whole numbers.
TEST_F(ChartHeadingTextTest, BusyPulse)
{
    struct Case { uint32_t now, stamp; float alpha; };
    const Case cases[] = {
        {1000, 1000, 0.05f}, {1049, 1000, 0.185f}, {1050, 1000, 0.185f}, {1099, 1000, 0.05f},
        {1100, 1000, 0.05f}, {1025, 1000, 0.125f},   // v 5
        {20, 0xFFFFFFF0u, 0.155f},                     // the tick count wrapped: c 36, v 7
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ChartBusyHighlightAlpha(c.now, c.stamp), c.alpha, 1e-6f) << c.now;
}

} // namespace
} // namespace vexil::test
