#pragma once
// The texts of a chart's main heading: built from the heading switches and the
// quotes of the visible bars, and narrowed to the strip's width by leaving out the
// least needed parts first. Also the pulse behind the names of indicators a pane
// heading is still waiting for.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "quotes/CTickerID.h"

#include <cstdint>

class CQuoteLineSeries;

namespace vexil {

class TextMeasurer;
struct FontSpec;

// Heading switch bits.
enum ChartHeadingSwitch : uint8_t
{
    kHeadingTicker = 1,
    kHeadingName = 2,
    kHeadingDateRange = 4,
    kHeadingCloseAtLastDataBar = 8,   // read by the layout, not by the text
    kHeadingClose = 16,
    kHeadingChange = 32,
    kHeadingChartText = 64,
};

struct ChartHeadingQuotes
{
    CTickerID ticker;
    BCFString securityName;
    BDate firstDate;
    BDate lastDate;
    BPrice close;
    BPrice change;
    int16_t decimals = 3;
    BCFString chartText;
};

// The dates, close and change of the visible bars first..last: the last date and
// the close are those of the last bar before the bars left out at the end when
// kHeadingCloseAtLastDataBar is set (the close always). All cleared when the range
// is not one of the series or every line is left out.
void SetChartHeadingQuotes(ChartHeadingQuotes& quotes, const CQuoteLineSeries& series, int32_t first, int32_t last,
                           int16_t barsBack, uint8_t switches);

// The heading for those switches; a chart without a ticker asks for one instead.
BCFString BuildChartMainHeadingText(uint8_t switches, const ChartHeadingQuotes& quotes);

struct ChartFittedHeading
{
    BCFString text;
    uint8_t switches = 0;   // the switches the text was built with
    float width = 0;
};

// The heading for switches when it fits availableWidth; otherwise the name, the
// change, the close and the date range are left out in that order until it fits,
// and when nothing fits the chart text goes too, fitting or not. The ticker is kept.
ChartFittedHeading FitChartMainHeadingText(float availableWidth, uint8_t switches, const ChartHeadingQuotes& quotes,
                                           const TextMeasurer& measurer, const FontSpec& font);

// Opacity of the highlight behind a busy indicator's name: a triangle wave from 0.05
// to 0.185 and back every 100 ticks from the stamp.
float ChartBusyHighlightAlpha(uint32_t ticksNow, uint32_t startStamp);

} // namespace vexil
