// The signal walk and the stops over small series: which events land on which
// bar at which prices, and the position marks. Expected values by hand.
#include "indicators/TradingSystemSignals.h"

#include "indicators/CTradingSystemRec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using vexil::test::MakeData;
using vexil::test::Prices;

// What a bar with an event must hold. A second event on the same bar sits in the next byte of the
// word, with its price in openInterest: 8 + 9 * 256 is event 8, then event 9. Prices are positive
// for buying and negative for selling.
struct SignalEvent
{
    int32_t word;
    // The close mark is the entry price of the position held after the bar, negative for a short
    // and 0 when flat.
    double high, openInterest, closeMark;
};

struct SignalCase
{
    const char* what;
    std::vector<Prices> bars;
    // Receives a default record, which it may change or replace as a whole.
    std::function<void(CTradingSystemRec&)> setUp;
    std::map<int32_t, SignalEvent> events;   // every other bar has none
    // Marks for bars without an event. A bar listed in neither map does not have its mark
    // compared.
    std::map<int32_t, double> closeMarks;
};

// One bar with equal prices, and one with all four given.
Prices FlatPrices(double price)
{
    // The order is open, high, low, close.
    return {price, price, price, price, 0, 0};
}

// The short rules have to be switched off here: by default they mirror the long ones, so a long
// exit would also open a short.
CTradingSystemRec LongOnly(const char* enter, const char* exit)
{
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString(enter);
    rec.ExitLongFormula = BCFString(exit);
    rec.EnterShortType = 13;
    rec.ExitShortType = 13;
    return rec;
}

// Buys on a close of 11 with a limit 2 points below the signal close.
CTradingSystemRec BuyLimitBelow()
{
    // The exit formula is never true, so only a stop can end the position.
    CTradingSystemRec rec = LongOnly("C = 11", "0");
    rec.EntryExecution.OrderType = 4;
    rec.EntryExecution.UseLimit = 1;
    // Amount type and basis keep their defaults, points from the signal close, which puts the
    // limit at 11 - 2 = 9.
    rec.EntryExecution.LimitTriggerAmt = BPrice::FromDouble(2);
    return rec;
}

class TradingSystemSignalsTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        vexil::test::TestEnvironment::SetUp();
        vexil::RegisterFormulaIndicatorKinds();
    }
};

TEST_F(TradingSystemSignalsTest, Walk)
{
    // Each close equals its bar number, so prices in the last case can be read as bar positions.
    std::vector<Prices> hundredSeven;
    for (int i = 0; i < 107; ++i)
        hundredSeven.push_back(FlatPrices(i));
    const SignalCase cases[] = {
        {"exit and reversal at one close",
         {FlatPrices(10), FlatPrices(11), FlatPrices(12), FlatPrices(13), FlatPrices(14)},
         [](CTradingSystemRec& r) {
             // The default short rules stay in force: the close of 13 both ends the long and opens
             // a short, giving two events at -13 on bar 3.
             r = CTradingSystemRec();
             r.EnterLongFormula = BCFString("C = 11");
             r.ExitLongFormula = BCFString("C = 13");
         },
         {{1, {11, 11, 0, 11}}, {3, {8 + 9 * 256, -13, -13, -13}}},
         {{2, 11}, {4, -13}}},
        {"market on open next period, in and out on one bar, short from the next open",
         {FlatPrices(10), {10.5, 11, 10, 11}, {11.5, 12, 11, 12}, FlatPrices(13)},
         [](CTradingSystemRec& r) {
             r = CTradingSystemRec();
             r.EnterLongFormula = BCFString("C = 11");
             r.ExitLongFormula = BCFString("C = 12");
             // Only the entry moves to the next open. The exit keeps its default, the close of the
             // signal bar, so bar 2 buys at its open of 11.5 and sells at its close of 12.
             r.EntryExecution.OrderType = 2;
             r.EntryExecution.WhenTaken = 2;
         },
         // Flat again after the exit at the close of 12, the bar signals the
         // short entry (the same as the long exit) for the next open.
         {{2, {7 + 8 * 256, 11.5, -12, 0}}, {3, {5, -13, 0, -13}}},
         {}},
        {"buy limit filled at the lower open",
         {FlatPrices(10), FlatPrices(11), {8, 12, 7, 10}},
         [](CTradingSystemRec& r) { r = BuyLimitBelow(); },
         {{2, {15, 8, 0, 8}}},
         {}},
        {"limit and stop touched, open between: the limit",
         {FlatPrices(10), FlatPrices(11), {11, 14, 8, 12}},
         [](CTradingSystemRec& r) {
             // The limit lies at 9 and the stop at 11 + 2 = 13. Bar 2 opens between them at 11 and
             // touches both, with a low of 8 and a high of 14.
             r = BuyLimitBelow();
             r.EntryExecution.UseStop = 1;
             r.EntryExecution.StopTriggerAmt = BPrice::FromDouble(2);
         },
         {{2, {15, 9, 0, 9}}},
         {}},
        {"cancel after 0 periods",
         {FlatPrices(10), FlatPrices(11), {8, 12, 7, 10}},
         [](CTradingSystemRec& r) {
             // TriggerPeriods stays at its default of 0, so the order is gone before bar 2, whose
             // open of 8 would have filled it.
             r = BuyLimitBelow();
             r.EntryExecution.TriggerBool = 1;
         },
         {},
         {{2, 0}}},
        {"a bar of only a close",
         {FlatPrices(10), FlatPrices(11), {0, 0, 0, 8.5}},
         [](CTradingSystemRec& r) { r = BuyLimitBelow(); },
         {{2, {15, 8.5, 0, 8.5}}},
         {}},
        {"an exit limit/stop record without orders keeps the position",
         {FlatPrices(10), FlatPrices(11), FlatPrices(12)},
         [](CTradingSystemRec& r) {
             r = LongOnly("C = 11", "C = 12");
             // With neither UseLimit nor UseStop set, the exit signal at 12 has no order to place,
             // and the mark stays at 11.
             r.ExitExecution.OrderType = 4;
         },
         {{1, {11, 11, 0, 11}}},
         {{2, 11}}},
        {"market on open taken today never fills",
         {FlatPrices(10), FlatPrices(11), {11.5, 12, 11, 12}},
         [](CTradingSystemRec& r) {
             r = LongOnly("C = 11", "0");
             // WhenTaken stays at its default, today. The signal needs the close of bar 1, and by
             // then that bar's open has passed.
             r.EntryExecution.OrderType = 2;
         },
         {},
         {{2, 0}}},
        {"an expired exit order returns to the position, which tests its exit rule again",
         {FlatPrices(10), FlatPrices(11), FlatPrices(12), FlatPrices(13), FlatPrices(14), {12, 12, 11.5, 11.5}},
         [](CTradingSystemRec& r) {
             r = LongOnly("C = 11", "C >= 12");
             r.ExitExecution.OrderType = 4;
             r.ExitExecution.UseLimit = 1;
             // A limit 100 points away stays out of reach, so only the stop can fill. The first
             // stop is 12 - 2 = 10, the renewed one 14 - 2 = 12. Bar 5 has a low of 11.5, so an
             // exit there proves that the order was renewed.
             r.ExitExecution.LimitTriggerAmt = BPrice::FromDouble(100);
             r.ExitExecution.UseStop = 1;
             r.ExitExecution.StopTriggerAmt = BPrice::FromDouble(2);
             r.ExitExecution.TriggerBool = 1;
             r.ExitExecution.TriggerPeriods = 1;
         },
         // The order of bar 2 expires on bar 4, which places a new one whose
         // stop (12) bar 5 reaches.
         {{1, {11, 11, 0, 11}}, {5, {12, -12, 0, 0}}},
         {{4, 11}}},
        {"loss stop gapping below",
         {FlatPrices(10), FlatPrices(40), {37, 39, 36, 38}},
         [](CTradingSystemRec& r) {
             r = LongOnly("C = 40", "0");
             r.Stops.LossStopBool = 1;
             r.Stops.LossStopAmt = BPrice::FromDouble(5);
             // Type 1 is a percentage: 5% of 40 puts the stop at 38. Bar 2 already opens below it,
             // so the exit gets the open of 37. Read as points, the stop would be 35 and the low
             // of 36 would miss it.
             r.Stops.LossStopType = 1;
         },
         {{1, {11, 40, 0, 40}}, {2, {60, -37, 0, 0}}},
         {}},
        {"loss beats profit",
         {FlatPrices(10), FlatPrices(40), {40, 42, 38, 40}},
         [](CTradingSystemRec& r) {
             r = LongOnly("C = 40", "0");
             r.Stops.LossStopBool = 1;
             // The stops lie at 39 and 41, and bar 2 reaches both. The exit price of 39 shows
             // which one was taken.
             r.Stops.LossStopAmt = BPrice::FromDouble(1);
             r.Stops.ProfitStopBool = 1;
             r.Stops.ProfitStopAmt = BPrice::FromDouble(1);
         },
         // FlatPrices again at the close of 40, the entry rule buys again.
         {{1, {11, 40, 0, 40}}, {2, {60 + 11 * 256, -39, 40, 40}}},
         {}},
        {"trailing 50% after 2 points",
         {FlatPrices(10), FlatPrices(20), {20, 23, 21.5, 22}},
         [](CTradingSystemRec& r) {
             r = LongOnly("C = 20", "0");
             r.Stops.TrailingStopBool = 1;
             r.Stops.TrailingStopAmt = BPrice::FromDouble(50);
             r.Stops.TrailingStopType = 1;
             // The high of 23 is 3 points above the entry at 20, enough to arm the stop. Giving
             // back 50% of those 3 points puts it at 23 - 1.5 = 21.5, which the low of the same
             // bar reaches.
             r.Stops.TrailingStopTriggerAfterAmt = BPrice::FromDouble(2);
         },
         {{1, {11, 20, 0, 20}}, {2, {124, -21.5, 0, 0}}},
         {}},
        {"inactivity of 1 period looks at two bars",
         {FlatPrices(10), FlatPrices(40), {40, 41, 40, 40.5}, {40.5, 41, 40.5, 40.8}},
         [](CTradingSystemRec& r) {
             r = LongOnly("C = 40", "0");
             r.Stops.InactivityStopBool = 1;
             r.Stops.InactivityStopPeriod = 1;
             // The highs of 41 are only 1 point above the entry at 40, short of the 2 required.
             // The exit still waits for the close of bar 3, and bar 2 keeps its mark.
             r.Stops.InactivityStopAmt = BPrice::FromDouble(2);
         },
         {{1, {11, 40, 0, 40}}, {3, {152, -40.8, 0, 0}}},
         {{2, 40}}},
        {"maximum length 5 from bar 100",
         hundredSeven,
         [](CTradingSystemRec& r) {
             r = LongOnly("C = 100", "0");
             r.Stops.MaxTradeLenBool = 1;
             // Bought on bar 100, the position is still marked on bar 104 and is sold at the close
             // of bar 105, since 100 + 5 = 105.
             r.Stops.MaxTradeLenPeriod = 5;
         },
         {{100, {11, 100, 0, 100}}, {105, {184, -105, 0, 0}}},
         {{104, 100}, {106, 0}}},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTradingSystemRec rec;
        c.setUp(rec);
        const CIndicatorData input = MakeData(c.bars);
        const CIndicatorData signals = MakeTradingSystemSignals(input, rec, BVector<BPrice>(), nullptr);
        // This must stop the test on failure, because the loop indexes both series with the same
        // bar number.
        ASSERT_EQ(signals.GetCount(), input.GetCount());
        for (int32_t j = 0; j < signals.GetCount(); ++j) {
            const CQuoteLineRec& line = signals.series[j];
            EXPECT_EQ(line.date, input.series[j].date);
            const auto found = c.events.find(j);
            // A bar missing from the map must have an event word of 0 and zero in both event
            // prices.
            const SignalEvent e = found != c.events.end() ? found->second : SignalEvent{0, 0, 0, 0};
            EXPECT_EQ(line.secondWord, e.word) << "bar " << j;
            EXPECT_EQ(line.high, e.high) << "bar " << j;
            EXPECT_EQ(line.openInterest, e.openInterest) << "bar " << j;
            if (found != c.events.end()) {
                EXPECT_EQ(line.close, e.closeMark) << "bar " << j;
            }
            if (const auto mark = c.closeMarks.find(j); mark != c.closeMarks.end()) {
                EXPECT_EQ(line.close, mark->second) << "bar " << j;
            }
        }
    }
}

TEST_F(TradingSystemSignalsTest, EmptyRangeGivesZerosWithTheDates)
{
    CIndicatorData input = MakeData({FlatPrices(10), FlatPrices(11), FlatPrices(12)});
    // First after last makes the range empty while the series still has three bars. The result
    // must be as long as the series, not the range.
    input.first = 2;
    input.last = 1;
    // The entry formula is true on any bar, so zeros throughout show that no bar was walked.
    const CIndicatorData signals =
        MakeTradingSystemSignals(input, LongOnly("1", "0"), BVector<BPrice>(), nullptr);
    ASSERT_EQ(signals.GetCount(), 3);
    for (int32_t j = 0; j < 3; ++j) {
        EXPECT_EQ(signals.series[j].date, input.series[j].date);
        EXPECT_EQ(signals.series[j].high, 0.0);
        EXPECT_EQ(signals.series[j].secondWord, 0);
    }
}

} // namespace
