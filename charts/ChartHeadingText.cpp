/*
 * Turns the quotes of the visible bars into the heading line and shortens it to fit.
 * SetChartHeadingQuotes fills the dates, close and change; BuildChartMainHeadingText joins the
 * parts its switch bits ask for; FitChartMainHeadingText rebuilds and measures with fewer bits
 * until the width suffices. The dates double as the validity mark: unless both are set and in
 * order, the quote parts give way to a no-data message.
 */
#include "charts/ChartHeadingText.h"

#include "charts/ChartPaneLayout.h"
#include "foundation/CommonStrings.h"
#include "foundation/TextMeasurer.h"
#include "quotes/CQuoteLineSeries.h"

namespace vexil {
namespace {

const BCFString kThreeSpaces("   ");
const BCFString kFourSpaces("    ");
const BCFString kSevenSpaces("       ");

bool HasValidDates(const ChartHeadingQuotes& q)
{
    // Equal dates pass, so a range of a single bar is valid.
    return q.firstDate.GetSeconds() != 0 && q.lastDate.GetSeconds() != 0 && !(q.lastDate < q.firstDate);
}

} // namespace

void SetChartHeadingQuotes(ChartHeadingQuotes& quotes, const CQuoteLineSeries& series, int32_t first, int32_t last,
                           int16_t barsBack, uint8_t switches)
{
    // Cleared before any check, so an early return leaves no values from a previous call. The
    // ticker, name, decimals and chart text are left alone.
    quotes.firstDate = BDate();
    quotes.lastDate = BDate();
    quotes.close = BPrice();
    quotes.change = BPrice();
    const int32_t count = series.GetCount();
    if (first < 0 || last < first || last >= count)
        return;
    const int32_t bar = ChartHeadingDataBar(count, last, barsBack);
    if (bar < 0)
        return;
    quotes.firstDate = BDate(series[first].date);
    quotes.lastDate = BDate(series[(switches & kHeadingCloseAtLastDataBar) ? bar : last].date);
    // The change is taken against the preceding bar of the series, even when that lies before the
    // visible range. Bar 0 has no predecessor, so its change stays cleared.
    quotes.close = series[bar].close;
    if (bar > 0)
        quotes.change = series[bar].close - series[bar - 1].close;
}

BCFString BuildChartMainHeadingText(uint8_t switches, const ChartHeadingQuotes& q)
{
    if (q.ticker.IsEmpty() || q.ticker.GetSecType() == 0)
        return LocalizedString("Charts", "Please choose a ticker for this chart.");
    BCFString text;
    if (switches & kHeadingTicker)
    {
        text = text + q.ticker.GetTicker() + kThreeSpaces;
        // Three spaces when the name is to follow, seven (3 + 4) when it is not, like the gap
        // after the other parts.
        if (!(switches & kHeadingName))
            text = text + kFourSpaces;
    }
    if ((switches & kHeadingName) && q.securityName.Compare(q.ticker.GetTicker(), false, false) != 0)
        text = text + q.securityName + kSevenSpaces;
    if (HasValidDates(q))
    {
        if (switches & kHeadingDateRange)
            text = text + BDate::FormatRange(q.firstDate, q.lastDate) + kSevenSpaces;
        if (switches & kHeadingClose)
        {
            text = text + q.close.Format(q.decimals, true, false) + kThreeSpaces;
            if (!(switches & kHeadingChange))
                text = text + kFourSpaces;
        }
        if (switches & kHeadingChange)
        {
            // Tested as not below zero, so an unchanged close also gets a plus sign.
            if (!(q.change < BPrice()))
                text = text + BCFString("+");
            text = text + q.change.Format(q.decimals, true, false) + kSevenSpaces;
        }
    }
    else
        text = text + LocalizedString("Charts", "No data in the specified x-axis range.") + kSevenSpaces;
    if (switches & kHeadingChartText)
        text = text + q.chartText;
    return text;
}

ChartFittedHeading FitChartMainHeadingText(float availableWidth, uint8_t switches, const ChartHeadingQuotes& quotes,
                                           const TextMeasurer& measurer, const FontSpec& font)
{
    ChartFittedHeading fitted;
    // Each attempt overwrites the result, so the last one tried is returned even when it is too
    // wide.
    auto build = [&](uint8_t bits) {
        fitted.switches = bits;
        fitted.text = BuildChartMainHeadingText(bits, quotes);
        fitted.width = measurer.Measure(fitted.text, font).width;
        return fitted.width <= availableWidth;
    };
    if (build(switches))
        return fitted;
    // Omissions add up, as switches itself loses the bit. A part that was already off is skipped
    // without measuring again.
    for (uint8_t drop : {kHeadingName, kHeadingChange, kHeadingClose, kHeadingDateRange})
    {
        if (!(switches & drop))
            continue;
        switches = uint8_t(switches & ~drop);
        if (build(switches))
            return fitted;
    }
    if (switches & kHeadingChartText)
        build(uint8_t(switches & ~kHeadingChartText));
    return fitted;
}

float ChartBusyHighlightAlpha(uint32_t ticksNow, uint32_t startStamp)
{
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps. The step v
    // climbs from 0 to 9 for c = 0..49 and falls from 9 to 0 for c = 50..99; v = 9 gives 0.135 +
    // 0.05 = 0.185.
    const uint32_t c = (ticksNow - startStamp) % 100u;
    const uint32_t v = c <= 49 ? c / 5 : 19 - c / 5;
    return float(v) * 0.6f / 20.0f * 0.5f + 0.05f;
}

} // namespace vexil
