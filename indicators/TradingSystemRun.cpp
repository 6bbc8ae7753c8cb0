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
BPrice HeldAtOpen(const CIndicatorData& s, int32_t i)
{
    const CQuoteLineRec& line = s.series[i];
    if (FirstIsEntry(line))
        return BPrice();
    if (!(line.open == 0.0) || i == 0)
        return line.open;
    return FirstIsExit(line) ? s.series[i - 1].close : BPrice();
}

CQuoteLineRec& Line(CIndicatorData& data, int32_t i)
{
    return data.series.GetLines().items[size_t(i)];
}

enum class CloseMode
{
    Exit,
    Mark,
    Final,
};

class TradeSimulation
{
public:
    TradeSimulation(const CIndicatorData& quotes, const CIndicatorData& signals, const CSystemTestAcctgRec& acctg,
                    CSystemTestStatsRec* stats)
        : Q(quotes), S(signals), mAcctg(acctg), mStats(stats)
    {
        mRate = mAcctg.TradeSizeType == 3 ? mAcctg.IdleInterestRate / 36500.0 : BPrice();
        mFraction = mAcctg.PercentToTrade / 100.0;
        mCommission = mAcctg.CommissionType == 1 ? mAcctg.Commissions / 100.0 : mAcctg.Commissions;
        mSlippage = mAcctg.SlippageType == 1 ? mAcctg.Slippage / 100.0 : mAcctg.Slippage;
        mEquity = mAcctg.TradeSizeType == 3 ? mAcctg.StartingEquity : BPrice();
    }

    void Walk(CIndicatorData& result, int32_t first, int32_t last, BMPTask* task);
    void Statistics(CIndicatorData& result, int32_t first, int32_t last, int32_t leadingFirst);
    void TradeList(BVector<CSystemTestTradeListRec>& trades, int32_t first, int32_t last) const;

private:
    void Bar(int32_t i, int32_t first, int32_t last);
    void OpenSimulatedTrade(BPrice p, int32_t i);
    BPrice CloseTrade(CloseMode mode, BPrice mark, BPrice from, BPrice to, int32_t i);
    void RecordTrade(BPrice net, bool isLong, int32_t bars);
    void AddTradeToList(BVector<CSystemTestTradeListRec>& trades, int32_t exitBar, int32_t entryBar,
                        int32_t exitReason, BPrice entryPrice, BPrice exitPrice, BDate entryDate) const;

    const CIndicatorData& Q;
    const CIndicatorData& S;
    const CSystemTestAcctgRec& mAcctg;
    CSystemTestStatsRec* mStats;
    CSystemTestStatsRec mRunning;
    CIndicatorData* mResult = nullptr;

    BPrice mRate, mFraction, mCommission, mSlippage, mEquity;
    BPrice mShares, mEntryCosts;
    int32_t mEntryBar = 0;
    BDate mEntryDate;
    BPrice mPrevClose;
    BPrice mBarCommission, mBarSlippage;
    BPrice mAccumBarsWinners, mAccumBarsLosers;
    BPrice mFirstClose, mLastClose, mLastMark;
    BDate mFirstDate, mLastDate;
};

void TradeSimulation::OpenSimulatedTrade(BPrice p, int32_t i)
{
    const bool buying = p > 0.0;
    BPrice x = vexil::AbsPrice(p);
    BPrice s;
    if (!(mSlippage == 0.0)) {
        s = mAcctg.SlippageType == 1 ? mSlippage * vexil::AbsPrice(p) : mSlippage;
        x = buying ? vexil::AbsPrice(p) + s : vexil::AbsPrice(p) - s;
    }
    BPrice c;
    BPrice y = x;
    if (!(mCommission == 0.0)) {
        c = mAcctg.CommissionType == 1 ? mCommission * x : mCommission;
        y = buying ? x + c : x - c;
    }
    if (mAcctg.TradeSizeType == 1) {
        mShares = mAcctg.NumShares;
    } else {
        const BPrice money = mAcctg.TradeSizeType == 2 ? mAcctg.Dollars : mEquity * mFraction;
        // A fixed commission per trade comes off the money before it buys shares.
        mShares = !(mCommission == 0.0) && mAcctg.CommissionType != 1 ? Divide(money - mCommission, x)
                                                                      : Divide(money, y);
    }
    mEntryCosts = BPrice();
    if (!(mSlippage == 0.0)) {
        mBarSlippage += s * mShares;
        mEntryCosts += s * mShares;
    }
    if (!(mCommission == 0.0)) {
        const BPrice charged = mAcctg.CommissionType == 1 ? c * mShares : mCommission;
        mBarCommission += charged;
        mEntryCosts += charged;
    }
    mEntryBar = i;
    mEntryDate = BDate(S.series[i].date);
}

BPrice TradeSimulation::CloseTrade(CloseMode mode, BPrice mark, BPrice from, BPrice to, int32_t i)
{
    const bool isLong = mark > 0.0;
    const BPrice f = vexil::AbsPrice(from);
    const BPrice t = vexil::AbsPrice(to);
    BPrice s, k;
    if (mode == CloseMode::Exit) {
        BPrice x = t;
        if (!(mSlippage == 0.0)) {
            s = mAcctg.SlippageType == 1 ? mSlippage * t : mSlippage;
            x = isLong ? t - s : t + s;
        }
        k = mAcctg.CommissionType == 1 ? mCommission * x * mShares : mCommission;
        if (!mAcctg.RoundTurn && !(mCommission == 0.0))
            mBarCommission += k;
        if (!(mSlippage == 0.0))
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
    if (net < 0.0) {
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
    const CQuoteLineRec& line = S.series[i];
    const BPrice close = Q.series[i].close;
    const CloseMode mark = i == last ? CloseMode::Final : CloseMode::Mark;
    BPrice interest, exitPL, markPL;
    mBarCommission = BPrice();
    mBarSlippage = BPrice();
    bool flat = false;
    const int32_t code = line.secondWord & 0xFF;

    if (!(line.open == 0.0) || (HasFirst(line) && (code & 4) != 0)) {
        const BPrice held = HeldAtOpen(S, i);
        if (i == first && !(held == 0.0))
            OpenSimulatedTrade(held > 0.0 ? mPrevClose : -mPrevClose, i);
        if (!HasFirst(line)) {
            markPL = CloseTrade(mark, line.open, mPrevClose, close, i);
        } else if (FirstIsExit(line)) {
            if (line.open == 0.0 && !HasSecond(line)) {
                flat = true;
                interest = mEquity * mRate;
            }
            exitPL = CloseTrade(CloseMode::Exit, held, mPrevClose, line.high, i);
        } else {
            OpenSimulatedTrade(line.high, i);
            if (!HasSecond(line))
                markPL = CloseTrade(mark, line.high, line.high, close, i);
        }
        if (SecondIsEntry(line)) {
            OpenSimulatedTrade(line.openInterest, i);
            markPL = CloseTrade(mark, line.openInterest, line.openInterest, close, i);
        } else if (SecondIsExit(line)) {
            exitPL = CloseTrade(CloseMode::Exit, line.high, line.high, line.openInterest, i);
        }
    } else {
        interest = mEquity * mRate;
        flat = true;
        if (HasFirst(line)) {
            OpenSimulatedTrade(line.high, i);
            flat = i != first;
            // An entry at the last close is an open trade, in the statistics as in
            // the trade list.
            if (i == last)
                markPL = CloseTrade(CloseMode::Final, line.high, line.high, close, i);
        }
    }

    const BPrice previous = mEquity;
    mEquity += interest + exitPL + markPL - mBarCommission - mBarSlippage;
    Line(*mResult, i).close = mEquity;
    if (mStats) {
        mRunning.Commissions += mBarCommission;
        mRunning.Slippage += mBarSlippage;
        // Only a flat bar books its interest: the first bar's, when it enters at
        // its close, goes into the equity alone.
        if (flat) {
            mRunning.Interest += interest;
            mStats->DaysFlat += 1;
        } else {
            const bool losing = previous > mEquity;
            const bool isLong = line.open > 0.0 || (line.open == 0.0 && line.high > 0.0);
            if (isLong)
                (losing ? mStats->LosingDaysLong : mStats->WinningDaysLong) += 1;
            else
                (losing ? mStats->LosingDaysShort : mStats->WinningDaysShort) += 1;
        }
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

void TradeSimulation::Walk(CIndicatorData& result, int32_t first, int32_t last, BMPTask* task)
{
    mResult = &result;
    mRunning.Clear();
    for (int32_t i = 0; i <= last; ++i) {
        if (i >= first)
            Bar(i, first, last);
        mPrevClose = Q.series[i].close;
        if ((i + 1) % kSystemRunPollEvery == 0)
            PollTask(task);
    }
    result.first = first;
    result.last = last;
}

// Marks with 1 in field the last bar of each run of new highs of value over
// first..last; gives the largest fall from a marked bar to a later one.
template <class Value>
BPrice MarkPeaks(CIndicatorData& result, BPrice CQuoteLineRec::*field, int32_t first, int32_t last, Value value)
{
    BPrice peak = BPrice::FromDouble(-999999999999.0);
    BPrice drop;
    for (int32_t i = first; i <= last; ++i) {
        const BPrice v = value(i);
        if (v > peak) {
            Line(result, i).*field = BPrice::FromDouble(1);
            if (i > first)
                Line(result, i - 1).*field = BPrice();
            peak = v;
        } else if (peak - v > drop) {
            drop = peak - v;
        }
    }
    return drop;
}

void TradeSimulation::Statistics(CIndicatorData& result, int32_t first, int32_t last, int32_t leadingFirst)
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

    st.MaxDrawdown = MarkPeaks(result, &CQuoteLineRec::open, first, last,
                               [&](int32_t i) { return result.series[i].close; });
    const BPrice drop =
        MarkPeaks(result, &CQuoteLineRec::high, first, last, [&](int32_t i) { return Q.series[i].close; });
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

void TradeSimulation::TradeList(BVector<CSystemTestTradeListRec>& trades, int32_t first, int32_t last) const
{
    trades.items.clear();
    bool open = false;
    int32_t entryBar = 0;
    BDate entryDate;
    BPrice entryPrice;
    for (int32_t k = first; k <= last; ++k) {
        const CQuoteLineRec& line = S.series[k];
        const BPrice held = k == first ? HeldAtOpen(S, k) : BPrice();
        if (!(held == 0.0)) {
            // At its own entry mark, dated on the range's first bar.
            open = true;
            entryBar = k;
            entryDate = BDate(line.date);
            entryPrice = held;
        }
        const int32_t code = line.secondWord & 0xFF;
        const int32_t second = (line.secondWord >> 8) & 0xFF;
        if (!open && FirstIsEntry(line)) {
            if (SecondIsExit(line)) {
                AddTradeToList(trades, k, k, second & 0xE0, line.high, line.openInterest, BDate(line.date));
            } else {
                open = true;
                entryBar = k;
                entryDate = BDate(line.date);
                entryPrice = line.high;
            }
        } else if (open && FirstIsExit(line)) {
            AddTradeToList(trades, k, entryBar, code & 0xE0, entryPrice, line.high, entryDate);
            open = false;
            if (SecondIsEntry(line)) {
                open = true;
                entryBar = k;
                entryDate = BDate(line.date);
                entryPrice = line.openInterest;
            }
        }
    }
    if (open)
        AddTradeToList(trades, last, entryBar, -1, entryPrice, mLastClose, entryDate);
}

} // namespace

CIndicatorData SimulateSystemTrades(const CIndicatorData& quotes, const CIndicatorData& signals,
                                    const CSystemTestAcctgRec& accounting, BDate begin, BDate end,
                                    CSystemTestStatsRec* stats, BVector<CSystemTestTradeListRec>* trades,
                                    BMPTask* task)
{
    CIndicatorData result = signals.MakeOutputSeries();
    if (!signals.IsValidRange() || quotes.GetCount() < signals.GetCount())
        return result;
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
        return result;
    PollTask(task);

    // A record given again starts afresh rather than adding to the last run's counts.
    if (stats)
        stats->Clear();
    TradeSimulation simulation(quotes, signals, acctg, stats);
    simulation.Walk(result, first, last, task);
    if (stats) {
        simulation.Statistics(result, first, last, onOrAfterBegin);
        if (trades)
            simulation.TradeList(*trades, first, last);
    }
    return result;
}

void RunTradingSystem(const CIndicatorData& quotes, CTradingSystemRec system, const BVector<BPrice>& values,
                      const CSystemTestAcctgRec& accounting, BDate begin, BDate end, CIndicatorData* signalsOut,
                      CIndicatorData* equityOut, CSystemTestStatsRec* stats,
                      BVector<CSystemTestTradeListRec>* trades, BMPTask* task)
{
    const CIndicatorData signals = MakeTradingSystemSignals(quotes, system, values, task);
    if (signalsOut)
        *signalsOut = signals;
    PollTask(task);
    CIndicatorData equity = SimulateSystemTrades(quotes, signals, accounting, begin, end, stats, trades, task);
    if (equityOut)
        *equityOut = equity;
}
