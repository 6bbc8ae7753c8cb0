/*
 * Sums, averages and streams the statistics of tested items by walking one table of member
 * pointers instead of naming the fields in each method. A totals row is made by calling AddTotals
 * on a cleared record for each item and then DivideTotals once with the number of items added. The
 * table order is the stream order, and a flag on each entry keeps fields such as dates and the
 * open trade out of the averages. A member that is not in the table is neither averaged nor
 * stored.
 */
#include "indicators/CSystemTestStatsRec.h"

#include "foundation/BStream.h"

#include <algorithm>
#include <cstdint>
#include <variant>

namespace {

using FieldPointer =
    std::variant<int32_t CSystemTestStatsRec::*, BDate CSystemTestStatsRec::*, BPrice CSystemTestStatsRec::*>;

// The stream size follows from the table: 35 int32 fields, 52 prices of 8 bytes and 3 dates of 4
// bytes make 140 + 416 + 12 = 568. Adding, removing or moving an entry changes the stored format,
// and a new int32 entry would need kStreamSize to become 572.
struct StatsField
{
    // The variant remembers the member's type, which lets std::visit choose the matching lambda
    // for a field at compile-checked cost of one handler per type.
    FieldPointer field;
    // Looked at only by AddTotals and DivideTotals; streaming takes every entry whatever its flag.
    bool inTotals;
};

// Every field in stream order, with whether the totals row averages it.
const StatsField kStatsFields[] = {
    {&CSystemTestStatsRec::TradesAll, true},
    {&CSystemTestStatsRec::TradesLong, true},
    {&CSystemTestStatsRec::TradesShort, true},
    {&CSystemTestStatsRec::WinnersAll, true},
    {&CSystemTestStatsRec::WinnersLong, true},
    {&CSystemTestStatsRec::WinnersShort, true},
    {&CSystemTestStatsRec::LosersAll, true},
    {&CSystemTestStatsRec::LosersLong, true},
    {&CSystemTestStatsRec::LosersShort, true},
    {&CSystemTestStatsRec::PLAll, true},
    {&CSystemTestStatsRec::PLLong, true},
    {&CSystemTestStatsRec::PLShort, true},
    {&CSystemTestStatsRec::PLWinnersAll, true},
    {&CSystemTestStatsRec::PLWinnersLong, true},
    {&CSystemTestStatsRec::PLWinnersShort, true},
    {&CSystemTestStatsRec::PLLosersAll, true},
    {&CSystemTestStatsRec::PLLosersLong, true},
    {&CSystemTestStatsRec::PLLosersShort, true},
    {&CSystemTestStatsRec::AvgPLAll, true},
    {&CSystemTestStatsRec::AvgPLLong, true},
    {&CSystemTestStatsRec::AvgPLShort, true},
    {&CSystemTestStatsRec::AvgWinAll, true},
    {&CSystemTestStatsRec::AvgWinLong, true},
    {&CSystemTestStatsRec::AvgWinShort, true},
    {&CSystemTestStatsRec::AvgLossAll, true},
    {&CSystemTestStatsRec::AvgLossLong, true},
    {&CSystemTestStatsRec::AvgLossShort, true},
    {&CSystemTestStatsRec::DaysTotal, true},
    {&CSystemTestStatsRec::DaysInMarket, true},
    {&CSystemTestStatsRec::DaysLong, true},
    {&CSystemTestStatsRec::DaysShort, true},
    {&CSystemTestStatsRec::DaysFlat, true},
    {&CSystemTestStatsRec::WinningDaysTotal, true},
    {&CSystemTestStatsRec::WinningDaysLong, true},
    {&CSystemTestStatsRec::WinningDaysShort, true},
    {&CSystemTestStatsRec::LosingDaysTotal, true},
    {&CSystemTestStatsRec::LosingDaysLong, true},
    {&CSystemTestStatsRec::LosingDaysShort, true},
    {&CSystemTestStatsRec::LargestWinner, true},
    {&CSystemTestStatsRec::LargestLoser, true},
    {&CSystemTestStatsRec::LargestLong, true},
    {&CSystemTestStatsRec::LargestShort, true},
    {&CSystemTestStatsRec::AvgBarsWinners, true},
    {&CSystemTestStatsRec::AvgBarsLosers, true},
    {&CSystemTestStatsRec::AvgBarsLong, true},
    {&CSystemTestStatsRec::AvgBarsShort, true},
    {&CSystemTestStatsRec::LongestWinners, true},
    {&CSystemTestStatsRec::LongestLosers, true},
    {&CSystemTestStatsRec::LongestLong, true},
    {&CSystemTestStatsRec::LongestShort, true},
    {&CSystemTestStatsRec::MostConsecWinners, true},
    {&CSystemTestStatsRec::MostConsecLosers, true},
    {&CSystemTestStatsRec::MostConsecLong, true},
    {&CSystemTestStatsRec::MostConsecShort, true},
    {&CSystemTestStatsRec::BeginningEquity, true},
    {&CSystemTestStatsRec::TradesPL, true},
    {&CSystemTestStatsRec::Commissions, true},
    {&CSystemTestStatsRec::Slippage, true},
    {&CSystemTestStatsRec::Interest, true},
    {&CSystemTestStatsRec::NetPL, true},
    {&CSystemTestStatsRec::EndingEquity, true},
    {&CSystemTestStatsRec::NetPLPercent, true},
    {&CSystemTestStatsRec::AnnualizedNetPLPercent, true},
    {&CSystemTestStatsRec::TradesPLPercent, true},
    {&CSystemTestStatsRec::AnnualizedTradesPLPercent, true},
    {&CSystemTestStatsRec::CurrentPosition, false},
    {&CSystemTestStatsRec::OpenEntryDate, false},
    {&CSystemTestStatsRec::OpenEntryPrice, false},
    {&CSystemTestStatsRec::OpenTradePL, false},
    {&CSystemTestStatsRec::TradedLastDay, false},
    {&CSystemTestStatsRec::BuyHoldPL, true},
    {&CSystemTestStatsRec::BuyHoldPLPercent, true},
    {&CSystemTestStatsRec::BuyHoldAnnualizedPercent, true},
    {&CSystemTestStatsRec::MaxDrawdown, true},
    {&CSystemTestStatsRec::BuyHoldMaxDrawdown, true},
    {&CSystemTestStatsRec::PercentWinners, true},
    {&CSystemTestStatsRec::PercentDaysInMarket, true},
    {&CSystemTestStatsRec::AvgPLPerDay, true},
    {&CSystemTestStatsRec::RewardRiskRatio, true},
    {&CSystemTestStatsRec::VsBuyHoldPL, true},
    {&CSystemTestStatsRec::VsBuyHoldPLPercent, true},
    {&CSystemTestStatsRec::VsBuyHoldRewardRisk, true},
    {&CSystemTestStatsRec::BarsInRange, true},
    {&CSystemTestStatsRec::CalendarDays, true},
    {&CSystemTestStatsRec::RangeBegin, false},
    {&CSystemTestStatsRec::RangeEnd, false},
    {&CSystemTestStatsRec::FirstIndex, false},
    {&CSystemTestStatsRec::LastIndex, false},
    {&CSystemTestStatsRec::LastPrice, false},
    {&CSystemTestStatsRec::ExcludedLeadingDates, true},};

// The addition is done in 64 bits, where two int32 values cannot overflow, and then limited to the
// int32 range: 2147483647 + 1 stays 2147483647 instead of being a signed overflow.
int32_t SaturatedSum(int32_t a, int32_t b)
{
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

// Joins several lambdas into one object whose call operators overload each other. std::visit needs
// a handler for each type in the variant, so leaving one out fails to compile.
template <class... F>
struct Overload : F...
{
    using F::operator()...;
};
// Spelled out for compilers without deduction for aggregates (the fuzz build's clang).
template <class... F>
Overload(F...) -> Overload<F...>;

} // namespace

// Ratios and averages are added like counts, so the totals row holds the mean of the items' own
// figures and not a figure worked out from the summed trades. Items with 40 and 60 percent winners
// give 50 however many trades each had.
void CSystemTestStatsRec::AddTotals(const CSystemTestStatsRec& item)
{
    for (const StatsField& f : kStatsFields) {
        if (!f.inTotals)
            continue;
        // The date handler does nothing and is there only because the variant can hold a date; the
        // dates in the table are flagged out before this point.
        std::visit(Overload{[&](int32_t CSystemTestStatsRec::*p) { this->*p = SaturatedSum(this->*p, item.*p); },
                            [&](BPrice CSystemTestStatsRec::*p) { this->*p += item.*p; },
                            [&](BDate CSystemTestStatsRec::*) {}},
                   f.field);
    }
}

// Works in place and keeps no record of having run, so a second call would divide the averages
// again.
void CSystemTestStatsRec::DivideTotals(int32_t count)
{
    // Guards the divisions below against zero when no item was added; the sums then stay as they
    // are.
    if (count < 1)
        return;
    for (const StatsField& f : kStatsFields) {
        if (!f.inTotals)
            continue;
        // Whole numbers lose their fraction, so 7 trades over 2 items become 3 and -7 becomes -3.
        // Prices are divided in their scaled form and put back the same way, without a conversion
        // to plain units in between.
        std::visit(Overload{[&](int32_t CSystemTestStatsRec::*p) { this->*p /= count; },
                            [&](BPrice CSystemTestStatsRec::*p) {
                                (this->*p).SetScaled((this->*p).GetScaled() / count);
                            },
                            [&](BDate CSystemTestStatsRec::*) {}},
                   f.field);
    }
}

// Writes no count, version or field names, so the table order is all a reader has to go by.
void CSystemTestStatsRec::StreamOut(BStream& stream) const
{
    for (const StatsField& f : kStatsFields)
        std::visit(Overload{[&](int32_t CSystemTestStatsRec::*p) { stream.WriteLong(this->*p); },
                            [&](BPrice CSystemTestStatsRec::*p) { (this->*p).StreamOut(stream); },
                            [&](BDate CSystemTestStatsRec::*p) { (this->*p).StreamOut(stream); }},
                   f.field);
}

// Has to walk the same table as StreamOut. Fields are overwritten one at a time, so after an
// exception the record mixes new values with those it held before.
void CSystemTestStatsRec::StreamIn(BStream& stream)
{
    for (const StatsField& f : kStatsFields)
        std::visit(Overload{[&](int32_t CSystemTestStatsRec::*p) { this->*p = stream.ReadLong(); },
                            [&](BPrice CSystemTestStatsRec::*p) { (this->*p).StreamIn(stream); },
                            [&](BDate CSystemTestStatsRec::*p) { (this->*p).StreamIn(stream); }},
                   f.field);
}
