// Whole runs of small hand-made systems over series of six to nine daily bars,
// from the rules to the trade list: each entry kind re-entering on the bar an
// exit left at the open or at the close, a position carried into the test
// range, the first bar's interest and a trailing stop. Expected trades by hand.
// The chart kinds that run a system show the same trades for the same system.
#include "indicators/TradingSystemRun.h"

#include "containers/BVector.h"
#include "foundation/BDate.h"
#include "foundation/BFile.h"
#include "foundation/BPrice.h"
#include "foundation/StHandle.h"
#include "indicators/CBinaryWaveIndicatorSpec.h"
#include "indicators/CEquityLineIndicatorSpec.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/CSystemTestStatsRec.h"
#include "indicators/CSystemTestTradeListRec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/SignalEvents.h"
#include "indicators/SignedPrices.h"
#include "indicators/TradingSystemDocument.h"
#include "indicators/TradingSystemIndicatorKinds.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace trades_by_hand {

using vexil::test::Prices;

// Daily bars on weekdays from Monday 2020-01-06.
CIndicatorData Weekdays(const std::vector<Prices>& rows)
{
    // The dates written below replace whatever MakeData put on the lines, in row order; every date
    // in the expected trade texts rests on this.
    CIndicatorData data = vexil::test::MakeData(rows);
    BDate date;
    date.SetDate(2020, 1, 6);
    for (CQuoteLineRec& line : data.series.GetLines().items) {
        line.date = date.GetSeconds();
        // Weekends are stepped over, so the first five bars fall on 01-06 to 01-10 and the sixth
        // on Monday 01-13. A series of eight bars ends on 01-15, one of nine on 01-16.
        date.NextWeekday();
    }
    return data;
}

// Open 10, 11, ... with High Open + 1, Low Open - 1 and Close Open + 0.5.
std::vector<Prices> Rising(int n)
{
    // From the second bar on, the open is half a point above the previous close and the low half a
    // point below it. An order at a close of 10.5 thus meets a bar with open 11 and low 10: a
    // limit is reached at 10.5, while a stop is jumped over and fills at 11. Changing these
    // offsets changes most expected prices.
    std::vector<Prices> rows;
    for (int k = 0; k < n; ++k)
        rows.push_back({10.0 + k, 11.0 + k, 9.0 + k, 10.5 + k, 0, 0});
    return rows;
}

// The trailing stop's series: long from the close of 20, a best profit of 1.5,
// 3, 5 and 6 points over four bars, a gap below the stop, a new entry at 20.
std::vector<Prices> TrailingBars()
{
    // Only the first and seventh bars close at 20, so the rule "C = 20" gives exactly two entries.
    // The lows of 22, 23.6 and 24.1 stay above the stops of 21.5, 22.5 and 23, which keeps the
    // stop from filling before the gap down to 22.
    return {{20, 20, 20, 20},     {20, 21.5, 19.5, 21}, {21, 23, 22, 22.5}, {22.5, 25, 23.6, 24.5},
            {24.5, 26, 24.1, 25}, {22, 22.5, 21.5, 22}, {20, 20, 20, 20},   {20, 21, 20, 20.5},
            {20.5, 20.5, 19, 19.5}};
}

// %g drops trailing zeros and keeps six significant digits, so 11.0 becomes "11" and 11.5 stays
// "11.5". The expected texts have to be written in the same form.
std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The year is left out, which is unambiguous here because all bars lie in January 2020.
std::string MonthDay(BDate date)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d-%02d", date.GetMonth(), date.GetDay());
    return text;
}

// Nearest counts in steps of 1/kScale, so one division gives the double closest to the decimal
// figure. That is why results such as 46.96318 can be compared with EXPECT_EQ and need no
// tolerance.
double Plain(BPrice p)
{
    return p.Nearest() / BPrice::kScale;
}

// "long 01-07 11 -> 01-07 11.5 reason 0": side, entry date and price, exit date
// and price, exit reason (-1 still open at the end).
std::string TradeText(bool isLong, BDate entry, double entryPrice, BDate exit, double exitPrice, int32_t reason)
{
    // The trade list and the plot both pass through this one format, so their trades can be
    // compared as plain strings.
    return std::string(isLong ? "long " : "short ") + MonthDay(entry) + " " + Number(entryPrice) + " -> " +
           MonthDay(exit) + " " + Number(exitPrice) + " reason " + std::to_string(reason);
}

// Turns the run's trade list into texts. The exit price is not read from the record but rebuilt
// from the entry and the points won, so a wrong PLPoints shows up as a wrong exit price: an entry
// at 10.5 with 1 point reads as an exit at 11.5.
std::vector<std::string> TradeTexts(const BVector<CSystemTestTradeListRec>& trades)
{
    std::vector<std::string> texts;
    for (const CSystemTestTradeListRec& t : trades.items) {
        // The sign is dropped because the side is taken from Type, where 1 stands for long.
        const double entry = Plain(vexil::AbsPrice(t.Position));
        // Points are a gain when positive on either side, so they are added to a long entry and
        // subtracted from a short one.
        const double points = Plain(t.PLPoints);
        texts.push_back(TradeText(t.Type == 1, t.EntryDate, entry, t.ExitDate, t.Type == 1 ? entry + points
                                                                                           : entry - points,
                                  t.ExitReason));
    }
    return texts;
}

// Starts from a default record and leaves both execution records alone. Cases that set no
// execution depend on those defaults, which enter and exit at the close of the signal bar: "1"
// buys on 01-06 at 10.5.
CTradingSystemRec LongOnly(const char* enter, const char* exit)
{
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString(enter);
    rec.ExitLongFormula = BCFString(exit);
    rec.EnterShortType = 13;
    rec.ExitShortType = 13;
    return rec;
}

// whenTaken counts from the signal bar, starting at 1 for that bar itself. A signal on 01-06 with
// 2 trades on 01-07, with 3 on 01-08.
void Market(CTradingSystemExecutionRec& e, int32_t orderType, int32_t whenTaken)
{
    e.OrderType = orderType;
    e.WhenTaken = whenTaken;
}

// A buy limit (or stop) at the signal bar's close.
void AtTheClose(CTradingSystemExecutionRec& e, bool limit)
{
    // Sets one of the two flags and leaves the other, the price level and WhenTaken at the
    // record's defaults. With a signal on 01-06, the order is worked on 01-07 against the close of
    // 10.5.
    e.OrderType = vexil::kOrderLimitStop;
    (limit ? e.UseLimit : e.UseStop) = 1;
}

// Gathers what one run writes, so that a case's further checks can look at figures, trades and
// equity together.
struct RunResult
{
    CIndicatorData signals;
    CIndicatorData equity;
    CSystemTestStatsRec stats;
    BVector<CSystemTestTradeListRec> trades;
};

// One row of the table that both tests walk through. The system is kept as a function that fills a
// record, so each test builds its own and no settings leak from one case into the next.
struct TradeCase
{
    const char* what;
    std::vector<Prices> bars;
    std::function<void(CTradingSystemRec&)> system;
    // Complete and in order, in the format of TradeText; an empty list means that no trade at all
    // may appear.
    std::vector<std::string> trades;
    BDate begin = {};                                             // null: from the first bar
    std::function<void(CSystemTestAcctgRec&)> accounting = {};    // null: one share a trade
    std::function<void(const RunResult&)> more = {};              // further figures, or null
};

// Gives a start date inside the test range; the carried-position cases use 8, the third bar, so
// that two bars lie before the range.
BDate Day(int day)
{
    BDate date;
    date.SetDate(2020, 1, int16_t(day));
    return date;
}

// Builds the table afresh on every call. The small lambdas set either the entry or the exit, and
// always joins one of each into a complete system.
std::vector<TradeCase> Cases()
{
    const auto closeToday = [](CTradingSystemRec& r) { Market(r.ExitExecution, vexil::kOrderMarketOnClose, 1); };
    // The exit signal comes at a close, so the earliest open that can still be traded is that of
    // the next bar.
    const auto openNext = [](CTradingSystemRec& r) { Market(r.ExitExecution, vexil::kOrderMarketOnOpen, 2); };
    // Every bar enters, every bar holding a position exits.
    const auto always = [](const std::function<void(CTradingSystemRec&)>& entry,
                           const std::function<void(CTradingSystemRec&)>& exit) {
        // Captured by value because the returned function is called after the two reference
        // parameters are gone.
        return [entry, exit](CTradingSystemRec& r) {
            // Must come first: it replaces the whole record and would wipe out the executions set
            // by the two calls after it.
            r = LongOnly("1", "1");
            entry(r);
            exit(r);
        };
    };
    // Used with 1, 2 and 3. With 1 the order asks for an open that has already passed when the
    // bar's signal is known, and the expected list is empty.
    const auto onOpen = [](int32_t whenTaken) {
        return [whenTaken](CTradingSystemRec& r) { Market(r.EntryExecution, vexil::kOrderMarketOnOpen, whenTaken); };
    };
    // Entering and leaving at closes lets one bar do both: the position bought at 10.5 is sold on
    // 01-07 at 11.5 and a new one is bought at that same price.
    const auto onClose = [](CTradingSystemRec& r) { Market(r.EntryExecution, vexil::kOrderMarketOnClose, 1); };
    const auto buyLimit = [](CTradingSystemRec& r) { AtTheClose(r.EntryExecution, true); };
    const auto buyStop = [](CTradingSystemRec& r) { AtTheClose(r.EntryExecution, false); };

    // A bar left at its open may still signal a new entry at its close. With entry and exit both
    // at the next open, 01-06 signals a purchase on 01-07 at 11, which is sold on 01-08 at 12; the
    // close of 01-08 then signals the purchase on 01-09 at 13. With both two periods later on
    // eight bars, the purchase of 01-14 at 16 would be sold on 01-16, past the end, so it stays
    // open at 17.5 with reason -1.
    return {
        {"market on open taken today never fills", Rising(6), always(onOpen(1), closeToday), {}},
        {"an exit on the open taken today never fills",
         Rising(6),
         always(onClose, [](CTradingSystemRec& r) { Market(r.ExitExecution, vexil::kOrderMarketOnOpen, 1); }),
         {"long 01-06 10.5 -> 01-13 15.5 reason -1"}},
        {"market on open next period, out at the close, in again at the next open",
         Rising(6),
         always(onOpen(2), closeToday),
         {"long 01-07 11 -> 01-07 11.5 reason 0", "long 01-08 12 -> 01-08 12.5 reason 0",
          "long 01-09 13 -> 01-09 13.5 reason 0", "long 01-10 14 -> 01-10 14.5 reason 0",
          "long 01-13 15 -> 01-13 15.5 reason 0"}},
        {"market on open next period, out at the open",
         Rising(6),
         always(onOpen(2), openNext),
         {"long 01-07 11 -> 01-08 12 reason 0", "long 01-09 13 -> 01-10 14 reason 0",
          "long 01-13 15 -> 01-13 15.5 reason -1"}},
        {"market on open in 2 periods, out at the close",
         Rising(6),
         always(onOpen(3), closeToday),
         {"long 01-08 12 -> 01-08 12.5 reason 0", "long 01-10 14 -> 01-10 14.5 reason 0"}},
        {"market on open in 2 periods, out at the open in 2 periods",
         Rising(8),
         always(onOpen(3), [](CTradingSystemRec& r) { Market(r.ExitExecution, vexil::kOrderMarketOnOpen, 3); }),
         {"long 01-08 12 -> 01-10 14 reason 0", "long 01-14 16 -> 01-15 17.5 reason -1"}},
        {"market on close today, out at the close",
         Rising(6),
         always(onClose, closeToday),
         {"long 01-06 10.5 -> 01-07 11.5 reason 0", "long 01-07 11.5 -> 01-08 12.5 reason 0",
          "long 01-08 12.5 -> 01-09 13.5 reason 0", "long 01-09 13.5 -> 01-10 14.5 reason 0",
          "long 01-10 14.5 -> 01-13 15.5 reason 0", "long 01-13 15.5 -> 01-13 15.5 reason -1"}},
        {"market on close today, out at the open",
         Rising(6),
         always(onClose, openNext),
         {"long 01-06 10.5 -> 01-08 12 reason 0", "long 01-08 12.5 -> 01-10 14 reason 0",
          "long 01-10 14.5 -> 01-13 15.5 reason -1"}},
        {"buy limit at the signal close, out at the close",
         Rising(6),
         always(buyLimit, closeToday),
         {"long 01-07 10.5 -> 01-07 11.5 reason 0", "long 01-08 11.5 -> 01-08 12.5 reason 0",
          "long 01-09 12.5 -> 01-09 13.5 reason 0", "long 01-10 13.5 -> 01-10 14.5 reason 0",
          "long 01-13 14.5 -> 01-13 15.5 reason 0"}},
        {"buy limit at the signal close, out at the open",
         Rising(6),
         always(buyLimit, openNext),
         {"long 01-07 10.5 -> 01-08 12 reason 0", "long 01-09 12.5 -> 01-10 14 reason 0",
          "long 01-13 14.5 -> 01-13 15.5 reason -1"}},
        {"buy stop at the signal close, filled at the higher open, out at the close",
         Rising(6),
         always(buyStop, closeToday),
         {"long 01-07 11 -> 01-07 11.5 reason 0", "long 01-08 12 -> 01-08 12.5 reason 0",
          "long 01-09 13 -> 01-09 13.5 reason 0", "long 01-10 14 -> 01-10 14.5 reason 0",
          "long 01-13 15 -> 01-13 15.5 reason 0"}},
        {"buy stop at the signal close, out at the open",
         Rising(6),
         always(buyStop, openNext),
         {"long 01-07 11 -> 01-08 12 reason 0", "long 01-09 13 -> 01-10 14 reason 0",
          "long 01-13 15 -> 01-13 15.5 reason -1"}},
        {"a position carried into the range counts from its own entry",
         Rising(6),
         [](CTradingSystemRec& r) { r = LongOnly("1", "C > 14"); },
         // Bought at the close of 01-06 (10.5), held when the range begins on 01-08.
         {"long 01-08 10.5 -> 01-10 14.5 reason 0", "long 01-10 14.5 -> 01-13 15.5 reason 0",
          "long 01-13 15.5 -> 01-13 15.5 reason -1"},
         Day(8),
         nullptr,
         [](const RunResult& run) {
             // The carried trade counts 14.5 - 10.5 = 4 points and the second 15.5 - 14.5 = 1,
             // while the last is bought at the final close and adds nothing. The equity checked
             // below ends at 15.5 - 11.5 = 4, since the point made before the range belongs to the
             // trade but not to the range.
             EXPECT_EQ(Plain(run.stats.PLAll), 5);
             EXPECT_EQ(Plain(run.stats.TradesPL), 5);
             // Bars are counted from the start of the range, 01-08 to 01-10, although the price is
             // that of the purchase; from 01-06 it would be 4.
             EXPECT_EQ(run.trades[0].Bars, 2);
             // The equity starts with the range: from the close of 11.5 before it.
             EXPECT_EQ(Plain(run.equity.series[run.equity.last].close), 4);
         }},
        {"a position carried into the range and sold at its first open",
         Rising(6),
         always(onClose, openNext),
         {"long 01-08 10.5 -> 01-08 12 reason 0", "long 01-08 12.5 -> 01-10 14 reason 0",
          "long 01-10 14.5 -> 01-13 15.5 reason -1"},
         Day(8)},
        {"market on close in 3 periods with a trailing stop, bought at the last close: an open trade",
         Rising(6),
         [](CTradingSystemRec& r) {
             // True only on 01-08. The exit rule never fires, so nothing but the stop or the end
             // of the series could end the trade.
             r = LongOnly("C = 12.5", "0");
             // 4 means three bars after the signal, which is 01-13, the last bar of the series.
             Market(r.EntryExecution, vexil::kOrderMarketOnClose, 4);
             // The stop is switched on without a trigger amount, yet no bar follows the purchase
             // on which it could fill. The trade has to be listed as open, with reason -1 and no
             // gain.
             r.Stops.TrailingStopBool = 1;
             r.Stops.TrailingStopAmt = BPrice::FromDouble(50);
             r.Stops.TrailingStopType = vexil::kAmountPercent;
         },
         {"long 01-13 15.5 -> 01-13 15.5 reason -1"}},
        {"interest on the first bar's entry goes into the equity only",
         Rising(6),
         [](CTradingSystemRec& r) { r = LongOnly("1", "C > 14"); },
         {"long 01-06 10.5 -> 01-10 14.5 reason 0", "long 01-10 14.5 -> 01-13 15.5 reason 0",
          "long 01-13 15.5 -> 01-13 15.5 reason -1"},
         BDate(),
         [](CSystemTestAcctgRec& a) {
             a.TradeSizeType = 3;   // 100 % of a starting equity of 100
             // The interest is small but feeds the size of the second trade. The 128.58513 used
             // below is 100 + 3 x 100 / 10.5 + 0.0137, the equity at the close of 01-09, one bar
             // before that purchase.
             a.IdleInterestRate = BPrice::FromDouble(5);
         },
         [](const RunResult& run) {
             // 100 x 5 / 36500 = 0.0137 earned on 01-06 before buying at its close;
             // the trades gain 4 x 100 / 10.5 and 1 x 128.58513 / 14.5.
             EXPECT_EQ(Plain(run.stats.Interest), 0);
             // The bar of the first entry does not count as flat, even though its interest reaches
             // the equity line.
             EXPECT_EQ(run.stats.DaysFlat, 0);
             // 38.09524 from the first trade plus 8.86794 from the second; the third opens and
             // ends at 15.5.
             EXPECT_EQ(Plain(run.stats.TradesPL), 46.96318);
             // The starting 100 plus the trades' gain, without the interest. The equity line
             // checked next ends 0.0137 higher, at 146.97688.
             EXPECT_EQ(Plain(run.stats.EndingEquity), 146.96318);
             EXPECT_EQ(Plain(run.equity.series[run.equity.last].close), 146.97688);
         }},
        {"a trailing stop of half the best profit after 2 points, raised over three bars",
         TrailingBars(),
         [](CTradingSystemRec& r) {
             // Entries come on 01-06 and 01-14, and with "0" as the exit rule only the stop can
             // close a trade.
             r = LongOnly("C = 20", "0");
             r.Stops.TrailingStopBool = 1;
             // The stop gives back half of the best profit: at a high of 23 the profit is 3 and
             // the stop 20 + 1.5 = 21.5, at 25 it is 22.5 and at 26 it is 23.
             r.Stops.TrailingStopAmt = BPrice::FromDouble(50);
             r.Stops.TrailingStopType = vexil::kAmountPercent;
             // The high of 21.5 on 01-07 is worth 1.5 points and does not arm the stop; the high
             // of 23 on 01-08 does. The second trade reaches just 1 point at 21, so the fall to 19
             // leaves it open.
             r.Stops.TrailingStopTriggerAfterAmt = BPrice::FromDouble(2);
             r.Stops.TrailingStopTriggerAfterType = vexil::kAmountPoints;
         },
         // Stops at 21.5, 22.5 and 23; 01-13 opens at 22, below the stop, and
         // still fills at 23. The next trade starts without the best profit.
         {"long 01-06 20 -> 01-13 23 reason 96", "long 01-14 20 -> 01-16 19.5 reason -1"}},
    };
}

// The caller passes in quotes and system, so the chart test can hand the very same objects to the
// run and to the chart kinds.
RunResult RunCase(const TradeCase& c, const CIndicatorData& quotes, const CTradingSystemRec& system)
{
    CSystemTestAcctgRec accounting;
    // An empty std::function throws when called, so a case without accounting must be skipped here
    // and runs on the record's defaults.
    if (c.accounting)
        c.accounting(accounting);
    RunResult run;
    // The null end date lets the run go on to the last bar, where open positions are listed with
    // reason -1.
    RunTradingSystem(quotes, system, {}, accounting, c.begin, BDate(), &run.signals, &run.equity, &run.stats,
                     &run.trades, nullptr);
    return run;
}

class TradingSystemTradesTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the two registrations. GoogleTest calls SetUp for each test,
        // so neither test depends on the other having run.
        vexil::test::TestEnvironment::SetUp();
        vexil::RegisterFormulaIndicatorKinds();
        vexil::RegisterTradingSystemIndicatorKinds();
    }
};

// Compares the complete trade list of each case first and looks at the further figures afterwards.
TEST_F(TradingSystemTradesTest, TradesByHand)
{
    for (const TradeCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        CTradingSystemRec system;
        c.system(system);
        const RunResult run = RunCase(c, Weekdays(c.bars), system);
        EXPECT_EQ(TradeTexts(run.trades), c.trades);
        // The count in the figures includes a trade still open at the end, just as the list does.
        EXPECT_EQ(run.stats.TradesAll, run.trades.GetCount());
        // The further checks index into the trade list, for example trades[0]. A failed EXPECT_EQ
        // does not stop the test, so this guard keeps them from reading past the end of a list
        // that is too short.
        if (c.more && run.trades.GetCount() == int32_t(c.trades.size()))
            c.more(run);
    }
}

// The trades the trading-system plot shows: its entries and exits, each exit
// with the points the plot writes beside it; a position open at the end runs to
// the last close.
std::vector<std::string> PlottedTrades(const CIndicatorData& result, const CIndicatorData& quotes)
{
    // Reads the plotted events in time order, remembering one open entry until its exit arrives.
    // The result has the same form as TradeTexts.
    std::vector<std::string> texts;
    bool open = false;
    bool isLong = false;
    BDate entryDate;
    double entryPrice = 0;
    const auto take = [&](int32_t code, BPrice price, const CQuoteLineRec& line) {
        // The lowest bit marks an entry, and the sign of its price tells long from short. Any
        // other code is an exit, and it is passed over when no entry is open.
        if (code & 1) {
            open = true;
            isLong = price > 0.0;
            entryDate = BDate(line.date);
            entryPrice = Plain(vexil::AbsPrice(price));
        } else if (open) {
            // The exit's own price is not used: the exit is worked out from the points beside it,
            // as in TradeTexts. The mask 0xE0 leaves the reason, so a trailing stop's 96 (0x60)
            // comes through whole.
            const double points = Plain(line.volume);
            texts.push_back(TradeText(isLong, entryDate, entryPrice, BDate(line.date),
                                      isLong ? entryPrice + points : entryPrice - points, code & 0xE0));
            open = false;
        }
    };
    // A line can hold two events: the first has its code in the low byte and its price in high,
    // the second its code in the next byte and its price in openInterest. They must be taken in
    // this order, or a purchase at the open and a sale at the close of one bar would be read
    // backwards.
    for (int32_t i = result.first; i <= result.last; ++i) {
        const CQuoteLineRec& line = result.series[i];
        if (vexil::HasFirst(line))
            take(line.secondWord & 0xFF, line.high, line);
        if (vexil::HasSecond(line))
            take((line.secondWord >> 8) & 0xFF, line.openInterest, line);
    }
    // The plot has no exit event for this trade, so the last quote's close and reason -1 are
    // filled in to match the trade list.
    if (open)
        texts.push_back(TradeText(isLong, entryDate, entryPrice, BDate(quotes.series[result.last].date),
                                  Plain(quotes.series[result.last].close), -1));
    return texts;
}

// Covers first to last inclusive, so two series with different ranges already differ in length
// when compared.
std::vector<double> Closes(const CIndicatorData& d)
{
    std::vector<double> out;
    for (int32_t i = d.first; i <= d.last; ++i)
        out.push_back(Plain(d.series[i].close));
    return out;
}

// -1, 0 or 1 by the position at each close.
std::vector<double> Positions(const CIndicatorData& signals)
{
    // Only the sign of the signal series matters here, as the wave shows the side and not the
    // size.
    std::vector<double> out;
    for (int32_t i = signals.first; i <= signals.last; ++i)
        out.push_back(signals.series[i].close > 0.0 ? 1 : signals.series[i].close < 0.0 ? -1 : 0);
    return out;
}

// Saves each system as a document, lets three chart kinds work from that file and compares each
// with a direct run over the same quotes.
TEST_F(TradingSystemTradesTest, TheChartKindsShowTheSystemTestsTrades)
{
    int n = 0;
    for (const TradeCase& c : Cases()) {
        if (!c.begin.IsNull())
            continue;   // the plot runs over the whole series
        SCOPED_TRACE(c.what);
        CTradingSystemRec system;
        c.system(system);
        // The counter gives each case a file of its own, so no spec can pick up the system of an
        // earlier case.
        const std::string name = "Case" + std::to_string(++n) + ".tradingsystem";
        BFile file(GetDataFolders().tradingSystems, BCFString::FromUTF8(name.c_str()));
        // Has to come before the alias and the specs: they are handed nothing but the alias, so
        // this file is their source for the rules.
        vexil::SaveTradingSystemDocument(file, system, CTradingSystemWindowStateRec());
        const StHandle alias = BFile(GetDataFolders().tradingSystems / name).NewAliasHandle();
        CTradingSystemIndicatorSpec plot(alias, 0, nullptr);

        const CIndicatorData quotes = Weekdays(c.bars);
        const CIndicatorData result = plot.Calculate(quotes, nullptr);
        // Uses the case's own accounting, which the plot is not given. The texts still agree
        // because they hold prices and points, not trade sizes or money.
        const RunResult run = RunCase(c, quotes, system);
        EXPECT_EQ(PlottedTrades(result, quotes), TradeTexts(run.trades));

        // The binary wave holds the same positions, the equity line the money of
        // a run with its own settings.
        CBinaryWaveIndicatorSpec wave(alias, 0, nullptr);
        EXPECT_EQ(Closes(wave.Calculate(quotes, nullptr)), Positions(run.signals));
        CEquityLineIndicatorSpec line(alias, 0, nullptr);
        CSystemTestAcctgRec settings;
        // Equity depends on size and interest settings, so the comparison run takes those of the
        // spec itself and not those of the case.
        line.GetEquitySettings(settings);
        RunResult own;
        BDate begin;
        // Lies long before the first bar of 2020, so the run covers the whole series.
        begin.SetDate(1930, 1, 1);
        // Only the equity is wanted; the other outputs are passed as null.
        RunTradingSystem(quotes, system, {}, settings, begin, BDate(), nullptr, &own.equity, nullptr, nullptr, nullptr);
        EXPECT_EQ(Closes(line.Calculate(quotes, nullptr)), Closes(own.equity));
    }
}

} // namespace trades_by_hand
} // namespace
