#pragma once
// The statistics of one tested item (or, in the totals row, the average of the
// tested items): trade counts and P&L, day counts, extremes, equity, costs,
// buy-and-hold comparisons and the test range. Every field is 0 (dates: none)
// when cleared. The run core fills them; the results document stores them.

#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

class CSystemTestStatsRec
{
public:
    static constexpr int32_t kStreamSize = 568;

    int32_t TradesAll = 0;                   // number of closed trades
    int32_t TradesLong = 0;                  // long trades
    int32_t TradesShort = 0;                 // short trades
    int32_t WinnersAll = 0;                  // winning trades (P&L of 0 or more)
    int32_t WinnersLong = 0;
    int32_t WinnersShort = 0;
    int32_t LosersAll = 0;                   // losing trades (P&L below 0)
    int32_t LosersLong = 0;
    int32_t LosersShort = 0;
    BPrice PLAll;                            // P&L of all trades
    BPrice PLLong;
    BPrice PLShort;
    BPrice PLWinnersAll;                     // P&L of the winning trades
    BPrice PLWinnersLong;
    BPrice PLWinnersShort;
    BPrice PLLosersAll;                      // P&L of the losing trades (negative)
    BPrice PLLosersLong;
    BPrice PLLosersShort;
    BPrice AvgPLAll;                         // average P&L per trade
    BPrice AvgPLLong;
    BPrice AvgPLShort;
    BPrice AvgWinAll;                        // average P&L of the winning trades
    BPrice AvgWinLong;
    BPrice AvgWinShort;
    BPrice AvgLossAll;                       // average P&L of the losing trades
    BPrice AvgLossLong;
    BPrice AvgLossShort;
    int32_t DaysTotal = 0;                   // bars (days) in the test
    int32_t DaysInMarket = 0;                // days with a position
    int32_t DaysLong = 0;
    int32_t DaysShort = 0;
    int32_t DaysFlat = 0;
    int32_t WinningDaysTotal = 0;            // days in the market that gained
    int32_t WinningDaysLong = 0;
    int32_t WinningDaysShort = 0;
    int32_t LosingDaysTotal = 0;             // days in the market that lost
    int32_t LosingDaysLong = 0;
    int32_t LosingDaysShort = 0;
    BPrice LargestWinner;
    BPrice LargestLoser;                     // most negative P&L of a losing trade
    BPrice LargestLong;                      // signed P&L of the long trade largest in absolute value
    BPrice LargestShort;
    BPrice AvgBarsWinners;
    BPrice AvgBarsLosers;
    BPrice AvgBarsLong;                      // DaysLong / TradesLong
    BPrice AvgBarsShort;                     // DaysShort / TradesShort
    int32_t LongestWinners = 0;              // bars
    int32_t LongestLosers = 0;
    int32_t LongestLong = 0;
    int32_t LongestShort = 0;
    int32_t MostConsecWinners = 0;
    int32_t MostConsecLosers = 0;
    int32_t MostConsecLong = 0;
    int32_t MostConsecShort = 0;
    BPrice BeginningEquity;
    BPrice TradesPL;                         // before costs and interest
    BPrice Commissions;
    BPrice Slippage;
    BPrice Interest;                         // earned while flat
    BPrice NetPL;                            // TradesPL - Commissions - Slippage + Interest
    BPrice EndingEquity;                     // BeginningEquity + NetPL
    BPrice NetPLPercent;
    BPrice AnnualizedNetPLPercent;
    BPrice TradesPLPercent;
    BPrice AnnualizedTradesPLPercent;
    int32_t CurrentPosition = 0;             // 0 flat, 1 short, 2 long
    BDate OpenEntryDate;
    BPrice OpenEntryPrice;
    BPrice OpenTradePL;
    int32_t TradedLastDay = 0;               // order event on the last bar: 1 exit short ... 4 enter long
    BPrice BuyHoldPL;
    BPrice BuyHoldPLPercent;
    BPrice BuyHoldAnnualizedPercent;
    BPrice MaxDrawdown;
    BPrice BuyHoldMaxDrawdown;
    BPrice PercentWinners;
    BPrice PercentDaysInMarket;
    BPrice AvgPLPerDay;
    BPrice RewardRiskRatio;
    BPrice VsBuyHoldPL;
    BPrice VsBuyHoldPLPercent;
    BPrice VsBuyHoldRewardRisk;
    int32_t BarsInRange = 0;                 // LastIndex - FirstIndex + 1
    int32_t CalendarDays = 0;                // RangeBegin to RangeEnd in whole days, plus 1
    BDate RangeBegin;
    BDate RangeEnd;
    int32_t FirstIndex = 0;
    int32_t LastIndex = 0;
    BPrice LastPrice;                        // close of the last bar
    int32_t ExcludedLeadingDates = 0;

    // Every field 0.
    void Clear() { *this = CSystemTestStatsRec(); }
    // Adds the fields the totals row averages (every field but the open trade,
    // the last-day event and the range's dates, indices and last price).
    void AddTotals(const CSystemTestStatsRec& item);
    // Divides those fields by count (int32 fields truncated toward zero); nothing
    // for a count below 1.
    void DivideTotals(int32_t count);

    // 568 bytes: every field in order, big-endian, a BPrice as its scaled double.
    void StreamOut(BStream& stream) const;
    // A short stream throws its BException with the fields before the cut read.
    void StreamIn(BStream& stream);
};

template <>
struct vexil::StreamMinSize<CSystemTestStatsRec>
{
    static constexpr int32_t value = CSystemTestStatsRec::kStreamSize;
};
