/*
 * Closes an open position when one of five protective conditions is met on a bar. Direction and
 * entry price are read back from the bar's own signal line, so that line must already carry its
 * open mark or entry event. The checks run in a fixed order and share one code, where 0 means that
 * nothing has fired yet and later checks may still run. The trailing stop's state travels from bar
 * to bar in the caller's trail, so the bars must come in order.
 */
#include "indicators/TradingSystemStops.h"

#include "indicators/CTradingSystemRec.h"
#include "indicators/SignedPrices.h"
#include "indicators/TradingSystemSignals.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/QuoteLineFill.h"

#include <algorithm>

namespace {

// Percent amounts (type 1) are of base; any other type is points.
BPrice Amount(BPrice amount, int32_t type, BPrice base)
{
    if (type != vexil::kAmountPercent)
        return amount;
    // The absolute value lets a signed price serve as base: 5 percent of 40 or of -40 is 2 points.
    return BPrice::FromDouble(std::abs(base.GetDouble()) * amount.GetDouble() / 100);
}

bool HasEvent(const CQuoteLineRec& signal)
{
    // Goes by the two price slots, not by the codes in the second word.
    return !(signal.high == 0.0) || !(signal.openInterest == 0.0);
}

// True when the count bars before j all lie in input's valid range and carry no
// event; folds their filled copies into high and low when asked.
bool QuietBarsBefore(const CIndicatorData& input, const CIndicatorData& signals, int32_t j, int32_t count,
                     BPrice* high, BPrice* low)
{
    // Counting in 64 bits keeps j - count from wrapping for a huge period. A count of 0 skips the
    // loop and answers true. On a false answer high and low may be folded only in part, so they
    // must not be used then.
    for (int64_t k = int64_t(j) - 1; k >= int64_t(j) - count; --k) {
        if (k < input.first || k > input.last || k >= signals.GetCount() || HasEvent(signals.series[int32_t(k)]))
            return false;
        if (high) {
            CQuoteLineRec filled;
            CopyQuoteLineFillOHL(filled, input.series[int32_t(k)]);
            *high = std::max(*high, filled.high);
            *low = std::min(*low, filled.low);
        }
    }
    return true;
}

} // namespace

bool UsesTradingSystemStops(const CTradingSystemRec& system)
{
    const CTradingSystemStopsRec& stops = system.Stops;
    return stops.LossStopBool || stops.ProfitStopBool || stops.TrailingStopBool || stops.InactivityStopBool ||
           stops.MaxTradeLenBool;
}

bool CheckTradingSystemStops(const CTradingSystemRec& system, const CQuoteLineRec& bar, const CIndicatorData& input,
                             int32_t j, CIndicatorData& signals, int32_t& state, bool& advance,
                             TradingSystemTrail& trail)
{
    const CTradingSystemStopsRec& stops = system.Stops;
    const CQuoteLineRec& signal = signals.series[j];
    // Open Interest comes first because it holds the bar's second event: where a bar leaves one
    // position and enters another, the later entry is the one to protect. Without events the open
    // mark carries the entry price.
    const BPrice entry = !(signal.openInterest == 0.0) ? signal.openInterest
                         : !(signal.high == 0.0)       ? signal.high
                                                       : signal.open;
    const bool isLong = entry > 0.0;
    const BPrice entryPrice = vexil::AbsPrice(entry);
    // Taken before any logging, since LogSignalEvent writes into the very line that signal refers
    // to.
    const bool quiet = !HasEvent(signal);
    int32_t code = 0;
    BPrice price;

    if (stops.LossStopBool) {
        const BPrice a = Amount(stops.LossStopAmt, stops.LossStopType, entryPrice);
        const BPrice stop = isLong ? entry - a : entryPrice + a;
        if (isLong ? bar.low <= stop : bar.high >= stop) {
            // A bar that opens beyond the stop fills at its open. A long from 50 with 10 percent
            // has its stop at 45: an open of 46 and a low of 44 fill at 45, an open of 43 fills at
            // 43.
            const BPrice fill = (isLong ? bar.open < stop : bar.open > stop) ? bar.open : stop;
            code = isLong ? 60 : 62;
            price = isLong ? -fill : fill;
        }
    }
    if (code == 0 && stops.ProfitStopBool) {
        const BPrice a = Amount(stops.ProfitStopAmt, stops.ProfitStopType, entryPrice);
        const BPrice target = isLong ? entry + a : entryPrice - a;
        if (isLong ? bar.high >= target : bar.low <= target) {
            // Here a gap works in the position's favour: with a long's target at 55, an open of 57
            // fills at 57.
            const BPrice fill = (isLong ? bar.open > target : bar.open < target) ? bar.open : target;
            code = isLong ? 92 : 94;
            price = isLong ? -fill : fill;
        }
    }
    if (code == 0 && stops.TrailingStopBool) {
        if (!quiet) {
            // The entry bar only starts the excursion from the price just filled.
            const BPrice filled = vexil::AbsPrice(!(signal.openInterest == 0.0) ? signal.openInterest : signal.high);
            trail.armed = 0;
            trail.bestProfit = isLong ? bar.high - filled : filled - bar.low;
        } else {
            const BPrice mark = vexil::AbsPrice(signal.open);
            // The best profit only grows while the position is held, and this bar's own extreme
            // counts before its stop is tested.
            trail.bestProfit = std::max(trail.bestProfit, isLong ? bar.high - mark : mark - bar.low);
            if (!trail.armed &&
                trail.bestProfit > Amount(stops.TrailingStopTriggerAfterAmt, stops.TrailingStopTriggerAfterType,
                                          entryPrice))
                trail.armed = 1;
            if (trail.armed) {
                // A percentage is of the best profit, not of the entry price. A long from 50 with
                // a best profit of 10 and 20 percent gives back 2, so its stop is 58; a short from
                // 50 has it at 42.
                const BPrice g = Amount(stops.TrailingStopAmt, stops.TrailingStopType, trail.bestProfit);
                const BPrice stop = isLong ? entry + trail.bestProfit - g : entryPrice - trail.bestProfit + g;
                if (isLong ? bar.low <= stop : bar.high >= stop) {
                    code = isLong ? 124 : 126;
                    price = isLong ? -stop : stop;
                    trail.armed = 0;
                    trail.bestProfit = BPrice();
                }
            }
        }
    }
    const BPrice close = bar.close;
    if (code == 0 && quiet && stops.InactivityStopBool) {
        BPrice high = bar.high;
        BPrice low = bar.low;
        // Period 5 takes this bar and the 4 before it; period 1 still looks at one earlier bar.
        // The call must stay left of the range test, which needs the high and low it folds in.
        if (QuietBarsBefore(input, signals, j, std::max(stops.InactivityStopPeriod - 1, 1), &high, &low) &&
            high - low <= Amount(stops.InactivityStopAmt, stops.InactivityStopType, entryPrice)) {
            code = isLong ? 152 : 154;
            price = isLong ? -close : close;
        }
    }
    // Period 10 needs this bar and the 9 before it free of events, so the stop fires on the tenth
    // bar after the entry. A period of 1 or less fires on the first bar after it.
    if (code == 0 && quiet && stops.MaxTradeLenBool &&
        QuietBarsBefore(input, signals, j, std::max(stops.MaxTradeLenPeriod - 1, 0), nullptr, nullptr)) {
        code = isLong ? 184 : 186;
        price = isLong ? -close : close;
    }
    if (code == 0)
        return false;
    LogSignalEvent(code, price, signals, j);
    signals.series.GetLines().items[size_t(j)].close = BPrice();
    state = 0;
    advance = false;
    return true;
}
