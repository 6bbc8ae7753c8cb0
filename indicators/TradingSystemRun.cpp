#include "indicators/TradingSystemRun.h"

#include "foundation/BDateLimits.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/CSystemTestStatsRec.h"
#include "indicators/CSystemTestTradeListRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/SignalEvents.h"
#include "indicators/SignedPrices.h"
#include "indicators/TradingSystemSignals.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kSystemRunPollEvery = 100;

// A quotient that stays 0 when the divisor rounds to 0: a statistic over nothing
// is nothing, never the division-by-zero marker.
BPrice Divide(BPrice a, BPrice b)
{
    return b == 0.0 ? BPrice() : a / b;
}

BPrice Count(int32_t n)
{
    return BPrice::FromDouble(n);
}

using vexil::FirstIsEntry;
using vexil::FirstIsExit;
using vexil::HasFirst;
using vexil::HasSecond;
using vexil::SecondIsEntry;
using vexil::SecondIsExit;

// The signed entry mark of a position held into bar i at its open (0: flat).
// An exit at the open leaves bar i's Open mark 0, so the previous Close tells.
inline BPrice HeldAtOpen(const CIndicatorData& s, int32_t i)
{
    const CQuoteLineRec& line = s.series[i];
    if (FirstIsEntry(line))
        return BPrice();
    if (!vexil::IsZeroPrice(line.open) || i == 0)
        return line.open;
    return FirstIsExit(line) ? s.series[i - 1].close : BPrice();
}

enum class CloseMode
{
    Exit,
    Mark,
    Final,
};

// The running high of a value over the range and the largest fall from a high
// to a later value. The rounded values of the peak and of the fall are kept, so
// that each bar rounds only its own value and its fall. Without branches: new
// highs and deeper falls come at random, and a mispredicted branch costs more
// than the whole step.
class PeakTracker
{
public:
    // Whether v (rounded: v.Nearest()) is a new high (it becomes the peak); else
    // its fall is folded in.
    bool Step(BPrice v, double rounded)
    {
        const bool higher = rounded > mPeakRounded;
        const BPrice fall = mPeak - v;
        const double fallRounded = fall.Nearest();
        const bool deeper = !higher && fallRounded > mDropRounded;
        mDrop = Pick(deeper, fall, mDrop);
        mDropRounded = Pick(deeper, fallRounded, mDropRounded);
        mPeak = Pick(higher, v, mPeak);
        mPeakRounded = Pick(higher, rounded, mPeakRounded);
        return higher;
    }
    BPrice GetDrop() const { return mDrop; }

    // Step, rounding neither v nor its fall unless it becomes the new high or
    // drop: a value rounds above the whole number R exactly when its scaled
    // value plus one half reaches R + 1, which holds while R + 1 is exact. Valid
    // while CanStepUnrounded().
    bool CanStepUnrounded() const
    {
        return std::fabs(mPeakRounded) < kExactWhole && std::fabs(mDropRounded) < kExactWhole;
    }
    // For a value whose rounding is known (the equity's, needed anyway).
    bool StepUnroundedFall(BPrice v, double rounded)
    {
        const bool higher = rounded > mPeakRounded;
        const BPrice fall = mPeak - v;
        if (!higher && fall.GetScaled() + 0.5 >= mDropRounded + 1) {
            mDrop = fall;
            mDropRounded = fall.Nearest();
        }
        mPeak = Pick(higher, v, mPeak);
        mPeakRounded = Pick(higher, rounded, mPeakRounded);
        return higher;
    }
    bool StepUnrounded(BPrice v)
    {
        if (v.GetScaled() + 0.5 >= mPeakRounded + 1) {
            mPeak = v;
            mPeakRounded = v.Nearest();
            return true;
        }
        const BPrice fall = mPeak - v;
        if (fall.GetScaled() + 0.5 >= mDropRounded + 1) {
            mDrop = fall;
            mDropRounded = fall.Nearest();
        }
        return false;
    }

private:
    // Whole numbers below this in size have an exact successor.
    static constexpr double kExactWhole = 9007199254740992.0;   // 2^53

    // a when chosen, else b, through a select rather than a jump.
    static double Pick(bool chosen, double a, double b)
    {
        return chosen ? a : b;
    }
    static BPrice Pick(bool chosen, BPrice a, BPrice b)
    {
        return BPrice::FromScaled(Pick(chosen, a.GetScaled(), b.GetScaled()));
    }

    BPrice mPeak = BPrice::FromDouble(-999999999999.0);
    double mPeakRounded = mPeak.Nearest();
    BPrice mDrop;
    double mDropRounded = mDrop.Nearest();
};

class TradeSimulation
{
public:
    TradeSimulation(const CIndicatorData& quotes, const CIndicatorData& signals, const CSystemTestAcctgRec& acctg,
                    CSystemTestStatsRec* stats)
        : Q(quotes), S(signals), mAcctg(acctg), mStats(stats), mQuoteLines(quotes.series.GetLines().items.data()),
          mSignalLines(signals.series.GetLines().items.data())
    {
        mRate = mAcctg.TradeSizeType == 3 ? mAcctg.IdleInterestRate / 36500.0 : BPrice();
        mFraction = mAcctg.PercentToTrade / 100.0;
        mCommission = mAcctg.CommissionType == 1 ? mAcctg.Commissions / 100.0 : mAcctg.Commissions;
        mSlippage = mAcctg.SlippageType == 1 ? mAcctg.Slippage / 100.0 : mAcctg.Slippage;
        mEquity = mAcctg.TradeSizeType == 3 ? mAcctg.StartingEquity : BPrice();
        mEquityRounded = mEquity.Nearest();
    }

    // One pass over first..last: the equity (into result's lines when given), and
    // with statistics their running counts, the peaks of the equity and of the
    // closes (marked in result) and the trade list when given.
    void Walk(CIndicatorData* result, BVector<CSystemTestTradeListRec>* trades, int32_t first, int32_t last,
              BMPTask* task);
    void Statistics(int32_t first, int32_t last, int32_t leadingFirst);

private:
    void Bar(int32_t i, int32_t first, int32_t last);
    // Bars i.. before end without an event (most bars: a position held, or flat):
    // Bar's work for them, with the running values held where no store through
    // the statistics or the equity lines can touch them. Returns the first bar
    // not handled.
    template <bool kWithStats>
    int32_t PlainBars(int32_t i, int32_t end);
    void OpenSimulatedTrade(BPrice p, int32_t i);
    BPrice CloseTrade(CloseMode mode, BPrice mark, BPrice from, BPrice to, int32_t i);
    // CloseTrade marking an open position to a price: its points times the shares.
    static BPrice MarkTo(BPrice mark, BPrice from, BPrice to, BPrice shares)
    {
        const bool isLong = vexil::IsAboveZero(mark);
        const BPrice f = vexil::AbsPrice(from);
        const BPrice t = vexil::AbsPrice(to);
        return isLong ? (t - f) * shares : (f - t) * shares;
    }
    void RecordTrade(BPrice net, bool isLong, int32_t bars);
    void TradeListBar(BVector<CSystemTestTradeListRec>& trades, int32_t k, int32_t first);
    void AddTradeToList(BVector<CSystemTestTradeListRec>& trades, int32_t exitBar, int32_t entryBar,
                        int32_t exitReason, BPrice entryPrice, BPrice exitPrice, BDate entryDate) const;

    const CIndicatorData& Q;
    const CIndicatorData& S;
    const CSystemTestAcctgRec& mAcctg;
    CSystemTestStatsRec* mStats;
    CSystemTestStatsRec mRunning;
    const CQuoteLineRec* const mQuoteLines;
    const CQuoteLineRec* const mSignalLines;
    CQuoteLineRec* mResultLines = nullptr;

    BPrice mRate, mFraction, mCommission, mSlippage, mEquity;
    double mEquityRounded = 0;   // mEquity.Nearest() as the statistics last saw it
    BPrice mShares, mEntryCosts;
    int32_t mEntryBar = 0;
    BDate mEntryDate;
    BPrice mPrevClose;
    BPrice mBarCommission, mBarSlippage;
    BPrice mAccumBarsWinners, mAccumBarsLosers;
    BPrice mFirstClose, mLastClose, mLastMark;
    BDate mFirstDate, mLastDate;
    PeakTracker mEquityPeaks, mClosePeaks;

    // The trade list's position as its own pass over the events saw it.
    bool mListOpen = false;
    int32_t mListEntryBar = 0;
    BDate mListEntryDate;
    BPrice mListEntryPrice;
};

void TradeSimulation::OpenSimulatedTrade(BPrice p, int32_t i)
{
    const bool buying = vexil::IsAboveZero(p);
    BPrice x = vexil::AbsPrice(p);
    BPrice s;
    if (!vexil::IsZeroPrice(mSlippage)) {
        s = mAcctg.SlippageType == 1 ? mSlippage * vexil::AbsPrice(p) : mSlippage;
        x = buying ? vexil::AbsPrice(p) + s : vexil::AbsPrice(p) - s;
    }
    BPrice c;
    BPrice y = x;
    if (!vexil::IsZeroPrice(mCommission)) {
        c = mAcctg.CommissionType == 1 ? mCommission * x : mCommission;
        y = buying ? x + c : x - c;
    }
    if (mAcctg.TradeSizeType == 1) {
        mShares = mAcctg.NumShares;
    } else {
        const BPrice money = mAcctg.TradeSizeType == 2 ? mAcctg.Dollars : mEquity * mFraction;
        // A fixed commission per trade comes off the money before it buys shares.
        mShares = !vexil::IsZeroPrice(mCommission) && mAcctg.CommissionType != 1 ? Divide(money - mCommission, x)
                                                                      : Divide(money, y);
    }
    // The costs add to those of a trade not closed yet (an exit that fell on a
    // price of 0 closes nothing): only CloseTrade returns them to 0.
    if (!vexil::IsZeroPrice(mSlippage)) {
        mBarSlippage += s * mShares;
        mEntryCosts += s * mShares;
    }
    if (!vexil::IsZeroPrice(mCommission)) {
        const BPrice charged = mAcctg.CommissionType == 1 ? c * mShares : mCommission;
        mBarCommission += charged;
        mEntryCosts += charged;
    }
    mEntryBar = i;
    mEntryDate = BDate(S.series[i].date);
}

BPrice TradeSimulation::CloseTrade(CloseMode mode, BPrice mark, BPrice from, BPrice to, int32_t i)
{
    const bool isLong = vexil::IsAboveZero(mark);
    const BPrice f = vexil::AbsPrice(from);
    const BPrice t = vexil::AbsPrice(to);
    BPrice s, k;
    if (mode == CloseMode::Exit) {
        BPrice x = t;
        if (!vexil::IsZeroPrice(mSlippage)) {
            s = mAcctg.SlippageType == 1 ? mSlippage * t : mSlippage;
            x = isLong ? t - s : t + s;
        }
        k = mAcctg.CommissionType == 1 ? mCommission * x * mShares : mCommission;
        if (!mAcctg.RoundTurn && !vexil::IsZeroPrice(mCommission))
            mBarCommission += k;
        if (!vexil::IsZeroPrice(mSlippage))
            mBarSlippage += s * mShares;
    }
    const BPrice gross = isLong ? (t - f) * mShares : (f - t) * mShares;
    if (mode != CloseMode::Mark && mStats) {
        // A trade counts from its own entry mark, also a position carried into the
        // range, whose equity counts from the close before the range.
        const BPrice entry = vexil::AbsPrice(mark);
        const BPrice tradePL = isLong ? (t - entry) * mShares : (entry - t) * mShares;
        mRunning.TradesPL += tradePL;
        BPrice net = tradePL - mEntryCosts;
        if (mode == CloseMode::Exit) {
            net -= s * mShares;
            if (!mAcctg.RoundTurn)
                net -= k;
        }
        RecordTrade(net, isLong, std::max(i - mEntryBar, 1));
    }
    if (mode == CloseMode::Exit) {
        mEntryBar = 0;
        mEntryCosts = BPrice();
    }
    return gross;
}

void TradeSimulation::RecordTrade(BPrice net, bool isLong, int32_t bars)
{
    CSystemTestStatsRec& st = *mStats;
    if (vexil::IsBelowZero(net)) {
        (isLong ? st.LosersLong : st.LosersShort) += 1;
        (isLong ? mRunning.PLLosersLong : mRunning.PLLosersShort) += net;
        if (net < mRunning.LargestLoser)
            mRunning.LargestLoser = net;
        st.MostConsecWinners = std::max(st.MostConsecWinners, mRunning.MostConsecWinners);
        mRunning.MostConsecWinners = 0;
        mRunning.MostConsecLosers += 1;
        st.LongestLosers = std::max(st.LongestLosers, bars);
        mAccumBarsLosers += Count(bars);
    } else {
        (isLong ? st.WinnersLong : st.WinnersShort) += 1;
        (isLong ? mRunning.PLWinnersLong : mRunning.PLWinnersShort) += net;
        if (net > mRunning.LargestWinner)
            mRunning.LargestWinner = net;
        st.MostConsecLosers = std::max(st.MostConsecLosers, mRunning.MostConsecLosers);
        mRunning.MostConsecLosers = 0;
        mRunning.MostConsecWinners += 1;
        st.LongestWinners = std::max(st.LongestWinners, bars);
        mAccumBarsWinners += Count(bars);
    }
    BPrice& largest = isLong ? mRunning.LargestLong : mRunning.LargestShort;
    if (vexil::AbsPrice(net) > vexil::AbsPrice(largest))
        largest = net;
    if (isLong) {
        st.MostConsecShort = std::max(st.MostConsecShort, mRunning.MostConsecShort);
        mRunning.MostConsecShort = 0;
        mRunning.MostConsecLong += 1;
        st.LongestLong = std::max(st.LongestLong, bars);
    } else {
        st.MostConsecLong = std::max(st.MostConsecLong, mRunning.MostConsecLong);
        mRunning.MostConsecLong = 0;
        mRunning.MostConsecShort += 1;
        st.LongestShort = std::max(st.LongestShort, bars);
    }
}

void TradeSimulation::Bar(int32_t i, int32_t first, int32_t last)
{
    const CQuoteLineRec& line = mSignalLines[i];
    const BPrice close = mQuoteLines[i].close;
    const CloseMode mark = i == last ? CloseMode::Final : CloseMode::Mark;
    // Marking to the close is most bars' only trade work; the final bar closes.
    const auto markTo = [&](BPrice entry, BPrice from) {
        return mark == CloseMode::Mark ? MarkTo(entry, from, close, mShares)
                                       : CloseTrade(CloseMode::Final, entry, from, close, i);
    };
    BPrice interest, exitPL, markPL;
    mBarCommission = BPrice();
    mBarSlippage = BPrice();
    bool flat = false;
    const int32_t code = line.secondWord & 0xFF;
    // Each rounded test of the line once.
    const bool openIsZero = vexil::IsZeroPrice(line.open);
    const bool hasFirst = vexil::HasFirst(line);
    const bool hasSecond = vexil::HasSecond(line);
    const bool firstIsEntry = hasFirst && (line.secondWord & 1) != 0;
    const bool firstIsExit = hasFirst && (line.secondWord & 1) == 0;

    if (!openIsZero || (hasFirst && (code & 4) != 0)) {
        // HeldAtOpen of this line.
        const BPrice held = firstIsEntry                ? BPrice()
                            : !openIsZero || i == 0     ? line.open
                            : firstIsExit               ? mSignalLines[i - 1].close
                                                        : BPrice();
        if (i == first && !vexil::IsZeroPrice(held))
            OpenSimulatedTrade(vexil::IsAboveZero(held) ? mPrevClose : -mPrevClose, i);
        if (!hasFirst) {
            markPL = markTo(line.open, mPrevClose);
        } else if (firstIsExit) {
            if (openIsZero && !hasSecond) {
                flat = true;
                interest = mEquity * mRate;
            }
            exitPL = CloseTrade(CloseMode::Exit, held, mPrevClose, line.high, i);
        } else {
            OpenSimulatedTrade(line.high, i);
            if (!hasSecond)
                markPL = markTo(line.high, line.high);
        }
        if (hasSecond && (line.secondWord & 0x100) != 0) {
            OpenSimulatedTrade(line.openInterest, i);
            markPL = markTo(line.openInterest, line.openInterest);
        } else if (hasSecond) {
            exitPL = CloseTrade(CloseMode::Exit, line.high, line.high, line.openInterest, i);
        }
    } else {
        interest = mEquity * mRate;
        flat = true;
        if (hasFirst) {
            OpenSimulatedTrade(line.high, i);
            flat = i != first;
            // An entry at the last close is an open trade, in the statistics as in
            // the trade list.
            if (i == last)
                markPL = CloseTrade(CloseMode::Final, line.high, line.high, close, i);
        }
    }

    mEquity += interest + exitPL + markPL - mBarCommission - mBarSlippage;
    if (mResultLines)
        mResultLines[i].close = mEquity;
    if (mStats) {
        const double equityRounded = mEquity.Nearest();
        mRunning.Commissions += mBarCommission;
        mRunning.Slippage += mBarSlippage;
        // Only a flat bar books its interest: the first bar's, when it enters at
        // its close, goes into the equity alone.
        if (flat) {
            mRunning.Interest += interest;
            mStats->DaysFlat += 1;
        } else {
            // The bar before's rounded equity, kept from its own test.
            const bool losing = mEquityRounded > equityRounded;
            const bool isLong = vexil::IsAboveZero(line.open) || (openIsZero && vexil::IsAboveZero(line.high));
            // Counted without branches: winning and losing days alternate at random.
            mStats->LosingDaysLong += int32_t(isLong && losing);
            mStats->WinningDaysLong += int32_t(isLong && !losing);
            mStats->LosingDaysShort += int32_t(!isLong && losing);
            mStats->WinningDaysShort += int32_t(!isLong && !losing);
        }
        // The equity line marks the last bar of each run of new equity highs in
        // Open and of new closing highs in High. On the first bar the peaks start
        // far below any real value, where only the rounding step is exact.
        const bool unrounded = mEquityPeaks.CanStepUnrounded() && mClosePeaks.CanStepUnrounded();
        if ((unrounded ? mEquityPeaks.StepUnroundedFall(mEquity, equityRounded)
                       : mEquityPeaks.Step(mEquity, equityRounded)) &&
            mResultLines) {
            mResultLines[i].open = BPrice::FromDouble(1);
            if (i > first)
                mResultLines[i - 1].open = BPrice();
        }
        if ((unrounded ? mClosePeaks.StepUnrounded(close) : mClosePeaks.Step(close, close.Nearest())) &&
            mResultLines) {
            mResultLines[i].high = BPrice::FromDouble(1);
            if (i > first)
                mResultLines[i - 1].high = BPrice();
        }
        mEquityRounded = equityRounded;
    }
    if (i == first) {
        mFirstClose = close;
        mFirstDate = BDate(line.date);
    }
    if (i == last) {
        mLastMark = line.close;
        mLastClose = close;
        mLastDate = BDate(line.date);
    }
}

template <bool kWithStats>
int32_t TradeSimulation::PlainBars(int32_t i, int32_t end)
{
    BPrice equity = mEquity;
    double equityRounded = mEquityRounded;
    BPrice prevClose = mPrevClose;
    BPrice interestSum = mRunning.Interest;
    int32_t daysFlat = 0, daysInMarket = 0, longDays = 0, losingDays = 0, losingLongDays = 0;
    PeakTracker equityPeaks = mEquityPeaks;
    PeakTracker closePeaks = mClosePeaks;
    const BPrice rate = mRate;
    const bool noInterest = rate.GetScaled() == 0.0;
    const BPrice shares = mShares;
    CQuoteLineRec* const resultLines = mResultLines;
    for (; i < end; ++i) {
        const CQuoteLineRec& line = mSignalLines[i];
        if (!vexil::IsZeroPrice(line.high) || !vexil::IsZeroPrice(line.openInterest))
            break;
        // Past the range's first bar both peaks are real values, whose rounding
        // the unrounded steps spare; a peak or drop too large for them leaves the
        // bar to Bar.
        if (kWithStats && (!equityPeaks.CanStepUnrounded() || !closePeaks.CanStepUnrounded()))
            break;
        const BPrice close = mQuoteLines[i].close;
        // Bar's sum with its zero exit, commission and slippage, in its order.
        const BPrice none;
        const bool flat = vexil::IsZeroPrice(line.open);
        BPrice interest, markPL;
        // Without interest a flat bar's sum is +0 whatever the sign of equity x
        // 0, so a finite equity stays as it is (it is never -0: it starts at +0
        // or above, and no bar's sum is -0); skipping the product keeps the
        // multiply and divide out of the chain from one bar's equity to the next.
        if (flat && !(noInterest && std::isfinite(equity.GetScaled())))
            interest = equity * rate;
        else if (!flat)
            markPL = MarkTo(line.open, prevClose, close, shares);
        equity += interest + none + markPL - none - none;
        if (resultLines)
            resultLines[i].close = equity;
        if constexpr (kWithStats) {
            const double rounded = equity.Nearest();
            if (flat) {
                interestSum += interest;
                ++daysFlat;
            } else {
                // Counted as sums of 0s and 1s, never a jump on whether the day lost.
                const int32_t losing = int32_t(equityRounded > rounded);
                const int32_t isLong = int32_t(vexil::IsAboveZero(line.open));
                ++daysInMarket;
                longDays += isLong;
                losingDays += losing;
                losingLongDays += isLong & losing;
            }
            // Never the range's first bar: the bar before is in the range.
            if (equityPeaks.StepUnroundedFall(equity, rounded) && resultLines) {
                resultLines[i].open = BPrice::FromDouble(1);
                resultLines[i - 1].open = BPrice();
            }
            if (closePeaks.StepUnrounded(close) && resultLines) {
                resultLines[i].high = BPrice::FromDouble(1);
                resultLines[i - 1].high = BPrice();
            }
            equityRounded = rounded;
        }
        prevClose = close;
    }
    mEquity = equity;
    mPrevClose = prevClose;
    if constexpr (kWithStats) {
        mEquityRounded = equityRounded;
        mRunning.Interest = interestSum;
        mStats->DaysFlat += daysFlat;
        mStats->WinningDaysLong += longDays - losingLongDays;
        mStats->LosingDaysLong += losingLongDays;
        mStats->WinningDaysShort += daysInMarket - longDays - (losingDays - losingLongDays);
        mStats->LosingDaysShort += losingDays - losingLongDays;
        mEquityPeaks = equityPeaks;
        mClosePeaks = closePeaks;
    }
    return i;
}

void TradeSimulation::Walk(CIndicatorData* result, BVector<CSystemTestTradeListRec>* trades, int32_t first,
                           int32_t last, BMPTask* task)
{
    mResultLines = result ? result->series.GetLines().items.data() : nullptr;
    mRunning.Clear();
    if (trades)
        trades->items.clear();
    // Of the bars before the range only the close before it counts.
    mPrevClose = first > 0 ? mQuoteLines[first - 1].close : BPrice();
    for (int32_t i = first; i <= last;) {
        // The range's first and last bars and bars with events take the whole
        // step; runs of bars without events between them the plain one, up to the
        // next poll of the task.
        if (i != first) {
            const int32_t poll = (i / kSystemRunPollEvery + 1) * kSystemRunPollEvery;
            const int32_t end = std::min(last, poll);
            i = mStats ? PlainBars<true>(i, end) : PlainBars<false>(i, end);
            if (i == poll) {
                PollTask(task);
                continue;
            }
        }
        Bar(i, first, last);
        if (trades)
            TradeListBar(*trades, i, first);
        mPrevClose = mQuoteLines[i].close;
        if ((i + 1) % kSystemRunPollEvery == 0)
            PollTask(task);
        ++i;
    }
    if (trades && mListOpen)
        AddTradeToList(*trades, last, mListEntryBar, -1, mListEntryPrice, mLastClose, mListEntryDate);
    if (result) {
        result->first = first;
        result->last = last;
    }
}

void TradeSimulation::Statistics(int32_t first, int32_t last, int32_t leadingFirst)
{
    CSystemTestStatsRec& st = *mStats;
    st.WinnersAll = st.WinnersLong + st.WinnersShort;
    st.LosersAll = st.LosersLong + st.LosersShort;
    st.TradesLong = st.WinnersLong + st.LosersLong;
    st.TradesShort = st.WinnersShort + st.LosersShort;
    st.TradesAll = st.TradesLong + st.TradesShort;

    st.PLWinnersLong = mRunning.PLWinnersLong;
    st.PLLosersLong = mRunning.PLLosersLong;
    st.PLWinnersShort = mRunning.PLWinnersShort;
    st.PLLosersShort = mRunning.PLLosersShort;
    st.PLLosersAll = st.PLLosersLong + st.PLLosersShort;
    st.PLWinnersAll = st.PLWinnersLong + st.PLWinnersShort;
    st.PLShort = st.PLWinnersShort + st.PLLosersShort;
    st.PLLong = st.PLWinnersLong + st.PLLosersLong;
    st.PLAll = st.PLLong + st.PLShort;

    st.AvgPLAll = Divide(st.PLAll, Count(st.TradesAll));
    st.AvgPLLong = Divide(st.PLLong, Count(st.TradesLong));
    st.AvgPLShort = Divide(st.PLShort, Count(st.TradesShort));
    st.AvgWinAll = Divide(st.PLWinnersAll, Count(st.WinnersAll));
    st.AvgLossAll = Divide(st.PLLosersAll, Count(st.LosersAll));
    st.AvgWinLong = Divide(st.PLWinnersLong, Count(st.WinnersLong));
    st.AvgWinShort = Divide(st.PLWinnersShort, Count(st.WinnersShort));
    st.AvgLossLong = Divide(st.PLLosersLong, Count(st.LosersLong));
    st.AvgLossShort = Divide(st.PLLosersShort, Count(st.LosersShort));

    st.LosingDaysTotal = st.LosingDaysLong + st.LosingDaysShort;
    st.WinningDaysTotal = st.WinningDaysLong + st.WinningDaysShort;
    st.DaysLong = st.WinningDaysLong + st.LosingDaysLong;
    st.DaysShort = st.WinningDaysShort + st.LosingDaysShort;
    st.DaysInMarket = st.DaysLong + st.DaysShort;
    st.DaysTotal = st.DaysInMarket + st.DaysFlat;

    st.LargestWinner = mRunning.LargestWinner;
    st.LargestLoser = mRunning.LargestLoser;
    st.LargestLong = mRunning.LargestLong;
    st.LargestShort = mRunning.LargestShort;

    st.AvgBarsWinners = Divide(mAccumBarsWinners, Count(st.WinnersAll));
    st.AvgBarsLosers = Divide(mAccumBarsLosers, Count(st.LosersAll));
    st.AvgBarsLong = Divide(Count(st.DaysLong), Count(st.TradesLong));
    st.AvgBarsShort = Divide(Count(st.DaysShort), Count(st.TradesShort));

    st.MostConsecWinners = std::max(st.MostConsecWinners, mRunning.MostConsecWinners);
    st.MostConsecLosers = std::max(st.MostConsecLosers, mRunning.MostConsecLosers);
    st.MostConsecLong = std::max(st.MostConsecLong, mRunning.MostConsecLong);
    st.MostConsecShort = std::max(st.MostConsecShort, mRunning.MostConsecShort);

    if (!(mLastMark == 0.0)) {
        const bool isLong = mLastMark > 0.0;
        const BPrice entry = vexil::AbsPrice(mLastMark);
        st.OpenEntryDate = mEntryDate;
        st.OpenEntryPrice = entry;
        st.CurrentPosition = isLong ? 2 : 1;
        st.OpenTradePL = (isLong ? (mLastClose - entry) : (entry - mLastClose)) * mShares - mEntryCosts;
    }

    if (mAcctg.TradeSizeType == 3)
        st.BeginningEquity = mAcctg.StartingEquity;
    st.TradesPL = mRunning.TradesPL;
    st.Commissions = mRunning.Commissions;
    st.Slippage = mRunning.Slippage;
    st.Interest = mRunning.Interest;
    st.NetPL = st.TradesPL - st.Commissions - st.Slippage + st.Interest;
    st.EndingEquity = st.BeginningEquity + st.NetPL;

    st.BuyHoldPLPercent = Divide((mLastClose - mFirstClose) * 100.0, mFirstClose);
    BPrice capital;
    switch (mAcctg.TradeSizeType) {
    case 1:
        capital = mFirstClose * mAcctg.NumShares;
        st.BuyHoldPL = (mLastClose - mFirstClose) * mAcctg.NumShares;
        break;
    case 2:
        capital = mAcctg.Dollars;
        st.BuyHoldPL = st.BuyHoldPLPercent * mAcctg.Dollars / 100.0;
        break;
    default:
        capital = st.BeginningEquity;
        st.BuyHoldPL = st.BuyHoldPLPercent * st.BeginningEquity * mAcctg.PercentToTrade / 10000.0;
        break;
    }
    st.NetPLPercent = Divide(st.NetPL * 100.0, capital);
    st.TradesPLPercent = Divide(st.TradesPL * 100.0, capital);

    st.FirstIndex = first;
    st.LastIndex = last;
    st.ExcludedLeadingDates = std::max(first - leadingFirst, 0);
    st.BarsInRange = last + 1 - first;
    st.CalendarDays = int32_t((mLastDate.GetSeconds() - mFirstDate.GetSeconds()) / BDate::kSecondsPerDay + 1);
    st.RangeBegin = mFirstDate;
    st.RangeEnd = mLastDate;

    const BPrice days = Count(st.CalendarDays);
    st.AnnualizedNetPLPercent = Divide(st.NetPLPercent * 365.0, days);
    st.BuyHoldAnnualizedPercent = Divide(st.BuyHoldPLPercent * 365.0, days);
    st.AnnualizedTradesPLPercent = Divide(st.TradesPLPercent * 365.0, days);

    const CQuoteLineRec& lastLine = S.series[last];
    const BPrice lastEvent = HasSecond(lastLine) ? lastLine.openInterest : lastLine.high;
    const bool lastIsEntry = HasSecond(lastLine) ? SecondIsEntry(lastLine) : FirstIsEntry(lastLine);
    st.TradedLastDay = lastEvent == 0.0 ? 0
                       : lastIsEntry    ? (lastEvent > 0.0 ? 4 : 3)
                                        : (lastEvent < 0.0 ? 2 : 1);
    st.LastPrice = mLastClose;

    st.MaxDrawdown = mEquityPeaks.GetDrop();
    const BPrice drop = mClosePeaks.GetDrop();
    switch (mAcctg.TradeSizeType) {
    case 1:
        st.BuyHoldMaxDrawdown = drop * mAcctg.NumShares;
        break;
    case 2:
        st.BuyHoldMaxDrawdown = Divide(drop, mFirstClose) * mAcctg.Dollars;
        break;
    default:
        st.BuyHoldMaxDrawdown = Divide(drop, mFirstClose) * st.BeginningEquity * mAcctg.PercentToTrade / 100.0;
        break;
    }

    st.PercentWinners = Divide(Count(st.WinnersAll) * 100.0, Count(st.TradesAll));
    st.PercentDaysInMarket = Divide(Count(st.DaysShort + st.DaysLong) * 100.0, Count(st.DaysTotal));
    st.AvgPLPerDay = Divide(st.PLAll, Count(st.DaysTotal));
    st.RewardRiskRatio = Divide(st.NetPL, st.MaxDrawdown);
    if (!(st.MaxDrawdown == 0.0) && !(st.BuyHoldMaxDrawdown == 0.0))
        st.VsBuyHoldRewardRisk = st.NetPL / st.MaxDrawdown - st.BuyHoldPL / st.BuyHoldMaxDrawdown;
    st.VsBuyHoldPL = st.PLAll - st.BuyHoldPL;
    st.VsBuyHoldPLPercent = st.NetPLPercent - st.BuyHoldPLPercent;
}

void TradeSimulation::AddTradeToList(BVector<CSystemTestTradeListRec>& trades, int32_t exitBar, int32_t entryBar,
                                     int32_t exitReason, BPrice entryPrice, BPrice exitPrice, BDate entryDate) const
{
    CSystemTestTradeListRec rec;
    rec.Type = entryPrice >= 0.0 ? 1 : 2;
    rec.Bars = std::max(exitBar - entryBar, 1);
    rec.EntryDate = entryDate;
    rec.ExitDate = BDate(S.series[exitBar].date);
    rec.PLPoints = rec.Type == 1 ? vexil::AbsPrice(exitPrice) - vexil::AbsPrice(entryPrice)
                                 : vexil::AbsPrice(entryPrice) - vexil::AbsPrice(exitPrice);
    rec.PLPercent = Divide(rec.PLPoints * 100.0, vexil::AbsPrice(entryPrice));
    rec.ExitReason = exitReason;
    rec.Position = entryPrice;
    trades.items.push_back(rec);
}

void TradeSimulation::TradeListBar(BVector<CSystemTestTradeListRec>& trades, int32_t k, int32_t first)
{
    const CQuoteLineRec& line = mSignalLines[k];
    if (k == first) {
        const BPrice held = HeldAtOpen(S, k);
        if (!vexil::IsZeroPrice(held)) {
            // At its own entry mark, dated on the range's first bar.
            mListOpen = true;
            mListEntryBar = k;
            mListEntryDate = BDate(line.date);
            mListEntryPrice = held;
        }
    }
    const int32_t code = line.secondWord & 0xFF;
    const int32_t second = (line.secondWord >> 8) & 0xFF;
    if (!mListOpen && FirstIsEntry(line)) {
        if (SecondIsExit(line)) {
            AddTradeToList(trades, k, k, second & 0xE0, line.high, line.openInterest, BDate(line.date));
        } else {
            mListOpen = true;
            mListEntryBar = k;
            mListEntryDate = BDate(line.date);
            mListEntryPrice = line.high;
        }
    } else if (mListOpen && FirstIsExit(line)) {
        AddTradeToList(trades, k, mListEntryBar, code & 0xE0, mListEntryPrice, line.high, mListEntryDate);
        mListOpen = false;
        if (SecondIsEntry(line)) {
            mListOpen = true;
            mListEntryBar = k;
            mListEntryDate = BDate(line.date);
            mListEntryPrice = line.openInterest;
        }
    }
}

} // namespace

namespace {

// SimulateSystemTrades with its equity series written into equity when given,
// over the lines it holds alone.
void Simulate(const CIndicatorData& quotes, const CIndicatorData& signals, const CSystemTestAcctgRec& accounting,
              BDate begin, BDate end, CSystemTestStatsRec* stats, BVector<CSystemTestTradeListRec>* trades,
              BMPTask* task, CIndicatorData* equity)
{
    if (equity)
        signals.MakeOutputSeriesOver(*equity);
    if (!signals.IsValidRange() || quotes.GetCount() < signals.GetCount())
        return;
    CSystemTestAcctgRec acctg = accounting;
    acctg.Normalize();
    if (begin.IsNull())
        begin.SetDate(1960, 1, 1);
    if (end.IsNull())
        end = vexil::kLastTypableDate;

    const int32_t onOrAfterBegin = signals.series.GetGTOETRecNum(begin.GetSeconds());
    const int32_t onOrBeforeEnd = signals.series.GetLTOETRecNum(end.GetSeconds());
    const int32_t first = std::max(onOrAfterBegin, signals.first);
    const int32_t last = std::min(onOrBeforeEnd, signals.last);
    if (first > last || last < 0)
        return;
    PollTask(task);

    // A record given again starts afresh rather than adding to the last run's counts.
    if (stats)
        stats->Clear();
    TradeSimulation simulation(quotes, signals, acctg, stats);
    simulation.Walk(equity, stats ? trades : nullptr, first, last, task);
    if (stats)
        simulation.Statistics(first, last, onOrAfterBegin);
}

// Lines a run on this thread may write over: the signal series of its last run
// and the equity series its caller let go of. A batch runs thousands of tickers
// one after another, and each would otherwise clear fresh memory for both. A run
// takes them out while it works, so that a run inside it (a rule's formula
// drawing an equity line) never writes over them.
struct SpareRunLines
{
    CQuoteLineSeries signals;
    CQuoteLineSeries equity;
};
thread_local SpareRunLines tSpareRunLines;

// Lines of a series longer than any daily history (8 MiB) are not kept.
constexpr size_t kMaxSpareLines = (size_t(8) << 20) / sizeof(CQuoteLineRec);

void KeepSpare(CQuoteLineSeries& spare, const CQuoteLineSeries& lines)
{
    if (lines.GetLines().items.capacity() <= kMaxSpareLines)
        spare = lines;
}

} // namespace

CIndicatorData SimulateSystemTrades(const CIndicatorData& quotes, const CIndicatorData& signals,
                                    const CSystemTestAcctgRec& accounting, BDate begin, BDate end,
                                    CSystemTestStatsRec* stats, BVector<CSystemTestTradeListRec>* trades,
                                    BMPTask* task)
{
    CIndicatorData result;
    Simulate(quotes, signals, accounting, begin, end, stats, trades, task, &result);
    return result;
}

void RunTradingSystem(const CIndicatorData& quotes, const CTradingSystemRec& system, const BVector<BPrice>& values,
                      const CSystemTestAcctgRec& accounting, BDate begin, BDate end, CIndicatorData* signalsOut,
                      CIndicatorData* equityOut, CSystemTestStatsRec* stats,
                      BVector<CSystemTestTradeListRec>* trades, BMPTask* task)
{
    // Quotes without bars give no signals: their rules are never asked.
    const RuleParameterValues ruleValues =
        quotes.last + 1 == quotes.first ? RuleParameterValues() : GetRuleParameterValues(system, values);
    RunTradingSystemWith(quotes, system, ruleValues, accounting, begin, end, signalsOut, equityOut, stats, trades,
                         task);
}

void RunTradingSystemWith(const CIndicatorData& quotes, const CTradingSystemRec& system,
                          const RuleParameterValues& ruleValues, const CSystemTestAcctgRec& accounting, BDate begin,
                          BDate end, CIndicatorData* signalsOut, CIndicatorData* equityOut,
                          CSystemTestStatsRec* stats, BVector<CSystemTestTradeListRec>* trades, BMPTask* task)
{
    SpareRunLines& spare = tSpareRunLines;
    CIndicatorData signals;
    std::swap(signals.series, spare.signals);
    MakeTradingSystemSignalsOver(signals, quotes, system, ruleValues, task);
    if (signalsOut)
        *signalsOut = signals;
    PollTask(task);
    if (!equityOut) {
        // Nobody asked for the equity series: its running value and peaks suffice.
        Simulate(quotes, signals, accounting, begin, end, stats, trades, task, nullptr);
    } else {
        CIndicatorData equity;
        std::swap(equity.series, spare.equity);
        Simulate(quotes, signals, accounting, begin, end, stats, trades, task, &equity);
        // The caller's last equity series is free for the next run once the caller
        // holds the new one (unless it kept a copy).
        const CQuoteLineSeries released = equityOut->series;
        *equityOut = equity;
        KeepSpare(spare.equity, released);
    }
    if (!signalsOut)
        KeepSpare(spare.signals, signals.series);
}
