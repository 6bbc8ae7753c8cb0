/*
 * Turns a trading system's signal lines into series that can be plotted: points per closed trade,
 * entry, exit and extremes of each position, position states, and straight lines from entry to
 * exit. In a signal line the sign of open tells the position the bar starts with and the sign of
 * close the one it ends with, while high and open interest hold the bar's two events.
 * ComputeTradePoints writes into the signals' own volume; the three builders write only to output.
 * They return without writing unless the signal range is valid and quotes and output are at least
 * as long as signals.
 */
#include "indicators/TradingSystemPlotSeries.h"

#include "indicators/SignalEvents.h"
#include "indicators/SignedPrices.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "quotes/QuoteLineFill.h"

#include <algorithm>
#include <cmath>

namespace {

using vexil::FirstIsEntry;
using vexil::FirstIsExit;
using vexil::HasFirst;
using vexil::HasSecond;
using vexil::SecondIsEntry;
using vexil::SecondIsExit;

// Points of a trade closed at exit (signed as logged) from entry.
BPrice TradePoints(BPrice exit, BPrice entry)
{
    // A negative exit closes a long trade, a positive one a short trade. With entry 10, an exit of
    // -12 gives 2 points and an exit of 12 gives -2.
    return exit < 0.0 ? vexil::AbsPrice(exit) - vexil::AbsPrice(entry) : vexil::AbsPrice(entry) - vexil::AbsPrice(exit);
}

bool InRange(const CIndicatorData& s)
{
    // Also rejects an empty series, whose count of 0 no last index can stay below.
    return s.first >= 0 && s.first <= s.last && s.last < s.GetCount();
}

std::vector<CQuoteLineRec>& Lines(CIndicatorData& data)
{
    return data.series.GetLines().items;
}

constexpr int32_t kPlotSeriesPollEvery = 1000;

} // namespace

void ComputeTradePoints(CIndicatorData& signals, BMPTask* task)
{
    PollTask(task);
    if (!InRange(signals))
        return;
    std::vector<CQuoteLineRec>& s = Lines(signals);
    for (int32_t i = signals.first; i <= signals.last; ++i) {
        if ((i - signals.first) % kPlotSeriesPollEvery == 0)
            PollTask(task);
        CQuoteLineRec& line = s[size_t(i)];
        // Tested first, because a second event that exits closes the trade opened by the first
        // event of the same bar, whose price is in high.
        if (SecondIsExit(line)) {
            line.volume = TradePoints(line.openInterest, line.high);
        } else if (FirstIsExit(line)) {
            // The entry price is carried in open, or in the close of the line before when open is
            // 0. The test for bar 0 prevents reading before the series.
            const BPrice entry = !(line.open == 0.0) || i == 0 ? line.open : s[size_t(i - 1)].close;
            line.volume = TradePoints(line.high, entry);
        } else {
            // Bars without an exit are cleared, so no earlier volume passes for points.
            line.volume = BPrice();
        }
    }
}

void BuildTradePositionSeries(const CIndicatorData& quotes, const CIndicatorData& signals, CIndicatorData& output)
{
    if (!InRange(signals) || output.GetCount() < signals.GetCount() || quotes.GetCount() < signals.GetCount())
        return;
    std::vector<CQuoteLineRec>& o = Lines(output);
    const int32_t first = signals.first;
    const int32_t last = signals.last;
    // The passes below read this position sign from output, so it has to be complete first.
    for (int32_t i = first; i <= last; ++i)
        o[size_t(i)].openInterest = vexil::PriceSign(signals.series[i].close);

    BPrice entry;
    for (int32_t i = first; i <= last; ++i) {
        const CQuoteLineRec& s = signals.series[i];
        // The second event is the later one, so its entry price wins when both are entries.
        if (SecondIsEntry(s))
            entry = vexil::AbsPrice(s.openInterest);
        else if (FirstIsEntry(s))
            entry = vexil::AbsPrice(s.high);
        if (!(o[size_t(i)].openInterest == 0.0))
            o[size_t(i)].open = entry;
    }

    // Runs backwards because a bar's exit lies ahead of it; a trade still open at the end takes
    // the last quote's close.
    BPrice exit = quotes.series[last].close;
    for (int32_t i = last; i >= first; --i) {
        const CQuoteLineRec& s = signals.series[i];
        // Written before this bar's own exit is taken up: the position held after the bar is
        // closed by a later one. The first event goes before the second, as it is the one that can
        // close a trade from earlier bars.
        if (!(o[size_t(i)].openInterest == 0.0))
            o[size_t(i)].close = exit;
        if (FirstIsExit(s))
            exit = vexil::AbsPrice(s.high);
        else if (SecondIsExit(s))
            exit = vexil::AbsPrice(s.openInterest);
    }

    // Start values beyond any expected price, so that the first bar replaces both.
    const BPrice none = BPrice::FromDouble(1e16);
    BPrice highest = -none;
    BPrice lowest = none;
    BPrice previous;
    int32_t start = first;
    for (int32_t i = first; i <= last; ++i) {
        const BPrice position = o[size_t(i)].openInterest;
        if (!(previous == 0.0) || !(position == 0.0)) {
            CQuoteLineRec bar;
            CopyQuoteLineFillOHL(bar, quotes.series[i]);
            highest = std::max(highest, bar.high);
            lowest = std::min(lowest, bar.low);
        }
        // A change of position ends the trade, and so does the last bar. For a trade held on bars
        // 2 to 4 and flat on bar 5, bars 2 to 5 all receive the same extremes.
        if (!(position == previous) || i == last) {
            if (!(previous == 0.0)) {
                if (i > 0) {
                    // The entry price counts too, since it can lie outside the ranges gathered
                    // from the bars.
                    const BPrice entered = vexil::AbsPrice(signals.series[i - 1].close);
                    highest = std::max(highest, entered);
                    lowest = std::min(lowest, entered);
                }
                for (int32_t k = start; k <= i; ++k) {
                    o[size_t(k)].high = highest;
                    o[size_t(k)].low = lowest;
                }
                highest = -none;
                lowest = none;
            }
            // On a reversal the new trade starts on the bar just filled, so its own extremes later
            // overwrite that bar's.
            if (!(position == 0.0))
                start = i;
        }
        previous = position;
    }
}

void BuildPositionStateSeries(const CIndicatorData& quotes, const CIndicatorData& signals, CIndicatorData& output)
{
    if (!InRange(signals) || output.GetCount() < signals.GetCount() || quotes.GetCount() < signals.GetCount())
        return;
    std::vector<CQuoteLineRec>& o = Lines(output);
    for (int32_t i = signals.first; i <= signals.last; ++i) {
        const CQuoteLineRec& s = signals.series[i];
        const CQuoteLineRec& q = quotes.series[i];
        CQuoteLineRec& out = o[size_t(i)];
        out.high = q.high;
        out.low = q.low;
        out.close = q.close;
        out.openInterest = vexil::PriceSign(s.close);
        out.open = out.volume = vexil::PriceSign(s.open);
        if (s.open == 0.0) {
            // Bits 2 and 3 of the first event's code: a second word of 9 gives (9 >> 2) & 3 = 2,
            // and volume becomes 0 instead of the event's sign.
            const bool filledAtClose = ((s.secondWord >> 2) & 3) == 2;
            out.volume = filledAtClose ? BPrice() : vexil::PriceSign(s.high);
        }
    }
}

void BuildTradeLineSeries(const CIndicatorData& quotes, const CIndicatorData& signals, CIndicatorData& output,
                          BMPTask* task)
{
    PollTask(task);
    if (!InRange(signals) || output.GetCount() < signals.GetCount() || quotes.GetCount() < signals.GetCount())
        return;
    std::vector<CQuoteLineRec>& o = Lines(output);
    for (int32_t i = signals.first; i <= signals.last; ++i) {
        const CQuoteLineRec& s = signals.series[i];
        // Testing both open and close includes the bar on which a trade ends, and lets a reversal
        // bar appear in both the long and the short field.
        if (s.open > 0.0 || s.close > 0.0)
            o[size_t(i)].low = quotes.series[i].close;
        if (s.open < 0.0 || s.close < 0.0)
            o[size_t(i)].close = quotes.series[i].close;
    }

    bool open = false;
    int32_t entryBar = 0;
    BPrice entryPrice;
    for (int32_t i = signals.first; i <= signals.last; ++i) {
        if ((i - signals.first) % 200 == 0)
            PollTask(task);
        const CQuoteLineRec& s = signals.series[i];
        // A bar's two events are looked at in turn: the first may close a trade
        // that the second reopens, or open one the second closes.
        for (int32_t event = 0; event < 2; ++event) {
            const bool present = event == 0 ? HasFirst(s) : HasSecond(s);
            const bool isEntry = event == 0 ? FirstIsEntry(s) : SecondIsEntry(s);
            const BPrice price = event == 0 ? s.high : s.openInterest;
            if (!open) {
                if (present && isEntry) {
                    open = true;
                    entryBar = i;
                    entryPrice = price;
                }
                continue;
            }
            BPrice exitPrice;
            if (present && !isEntry)
                exitPrice = price;
            else if (i == signals.last && event == 1)
                exitPrice = quotes.series[i].close;
            else
                continue;
            open = false;
            // A trade within one bar has no length to draw, and the division below would be by
            // zero.
            if (entryBar == i)
                continue;
            const bool isLong = entryPrice > 0.0;
            const double from = vexil::AbsPrice(entryPrice).GetDouble();
            const double step = (vexil::AbsPrice(exitPrice).GetDouble() - from) / double(i - entryBar);
            // An entry at 10 on bar 3 and an exit at 16 on bar 6 give a step of 2 and the values
            // 10, 12, 14 and 16. Long and short lines use separate fields, so both can meet on a
            // reversal bar.
            for (int32_t k = entryBar; k <= i; ++k) {
                const BPrice value = BPrice::FromDouble(from + double(k - entryBar) * step);
                (isLong ? o[size_t(k)].open : o[size_t(k)].high) = value;
            }
            (isLong ? o[size_t(i)].volume : o[size_t(i)].openInterest) = BPrice::FromDouble(1);
        }
    }
}
