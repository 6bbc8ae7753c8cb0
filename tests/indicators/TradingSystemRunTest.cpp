// The trade simulation over hand-made signal series (money, statistics and the
// trade list by hand), and over generated systems for its bookkeeping.
#include "indicators/TradingSystemRun.h"

#include "foundation/BVectorStream.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/CSystemTestStatsRec.h"
#include "indicators/CSystemTestTradeListRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemSignals.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using vexil::test::MakeCloses;

// A signal series over the closes: events (code, signed price) and marks by bar.
struct RunSignals
{
    CIndicatorData data;
    explicit RunSignals(size_t n) : data(MakeCloses(std::vector<double>(n, 0))) {}
    CQuoteLineRec& At(int32_t bar) { return data.series.GetLines().items[size_t(bar)]; }
    RunSignals& Marks(int32_t bar, double open, double close)
    {
        At(bar).open = BPrice::FromDouble(open);
        At(bar).close = BPrice::FromDouble(close);
        return *this;
    }
    RunSignals& Event(int32_t bar, int32_t code, double price)
    {
        At(bar).high = BPrice::FromDouble(price);
        At(bar).secondWord = code;
        return *this;
    }
};

struct Outcome
{
    CIndicatorData equity;
    CSystemTestStatsRec stats;
    BVector<CSystemTestTradeListRec> trades;
};

Outcome Simulate(const CIndicatorData& quotes, const RunSignals& s, const CSystemTestAcctgRec& acctg,
                 BDate begin = BDate(), BDate end = BDate())
{
    Outcome run;
    run.equity = SimulateSystemTrades(quotes, s.data, acctg, begin, end, &run.stats, &run.trades, nullptr);
    return run;
}

double D(BPrice p)
{
    return p.Nearest() / BPrice::kScale;
}

BDate DateOf(const CIndicatorData& d, int32_t bar)
{
    return BDate(d.series[bar].date);
}

CSystemTestAcctgRec FixedShares(double shares)
{
    CSystemTestAcctgRec a;
    a.TradeSizeType = 1;
    a.NumShares = BPrice::FromDouble(shares);
    return a;
}

TEST(TradingSystemRunTest, FixedAmountWithCommission)
{
    // Bought at the close of 50 with 10,000 less a fixed commission of 10:
    // 199.8 shares; sold at the close of 55.
    const CIndicatorData q = MakeCloses({50, 52, 55});
    RunSignals s(3);
    s.Event(0, 11, 50).Marks(0, 0, 50).Marks(1, 50, 50).Event(2, 8, -55).Marks(2, 50, 0);
    CSystemTestAcctgRec a;
    a.TradeSizeType = 2;
    a.Dollars = BPrice::FromDouble(10000);
    a.Commissions = BPrice::FromDouble(10);
    a.CommissionType = 2;

    Outcome run = Simulate(q, s, a);
    // -10 entry commission; +2 x 199.8; +3 x 199.8 - 10 exit commission.
    EXPECT_EQ(D(run.equity.series[0].close), -10);
    EXPECT_EQ(D(run.equity.series[1].close), 389.6);
    EXPECT_EQ(D(run.equity.series[2].close), 979);
    EXPECT_EQ(run.stats.TradesAll, 1);
    EXPECT_EQ(run.stats.WinnersLong, 1);
    EXPECT_EQ(D(run.stats.TradesPL), 999);
    EXPECT_EQ(D(run.stats.Commissions), 20);
    EXPECT_EQ(D(run.stats.PLAll), 979);
    EXPECT_EQ(D(run.stats.NetPL), 979);
    EXPECT_EQ(run.stats.LosingDaysLong, 1);   // the entry bar, the first of the range
    EXPECT_EQ(run.stats.WinningDaysLong, 2);
    EXPECT_EQ(run.stats.CalendarDays, 3);
    EXPECT_EQ(D(run.stats.MaxDrawdown), 0);
    ASSERT_EQ(run.trades.GetCount(), 1);
    EXPECT_EQ(run.trades[0].Type, 1);
    EXPECT_EQ(run.trades[0].Bars, 2);
    EXPECT_EQ(D(run.trades[0].PLPoints), 5);
    EXPECT_EQ(D(run.trades[0].PLPercent), 10);
    EXPECT_EQ(run.trades[0].ExitReason, 0);
    EXPECT_EQ(D(run.trades[0].Position), 50);

    // Round turn: one commission of 10 for the whole trade.
    a.RoundTurn = 1;
    run = Simulate(q, s, a);
    EXPECT_EQ(D(run.stats.Commissions), 10);
    EXPECT_EQ(D(run.stats.NetPL), 989);
    EXPECT_EQ(D(run.equity.series[2].close), 989);
}

TEST(TradingSystemRunTest, ANetZeroTradeWins)
{
    const CIndicatorData q = MakeCloses({10, 10});
    RunSignals s(2);
    s.Event(0, 11, 10).Marks(0, 0, 10).Event(1, 8, -10).Marks(1, 10, 0);
    const Outcome run = Simulate(q, s, FixedShares(1));
    EXPECT_EQ(run.stats.WinnersLong, 1);
    EXPECT_EQ(run.stats.LosersAll, 0);
    EXPECT_EQ(D(run.stats.PercentWinners), 100);
}

TEST(TradingSystemRunTest, OpenLastTradeAndCarriedPosition)
{
    // Bought at 9 by an order on bar 0, still held at the last close of 15.
    const CIndicatorData q = MakeCloses({10, 12, 15});
    RunSignals s(3);
    s.Event(0, 15, 9).Marks(0, 0, 9).Marks(1, 9, 9).Marks(2, 9, 9);

    Outcome run = Simulate(q, s, FixedShares(1));
    EXPECT_EQ(run.stats.TradesAll, 1);
    EXPECT_EQ(D(run.stats.TradesPL), 6);
    EXPECT_EQ(D(run.stats.OpenTradePL), 6);
    EXPECT_EQ(run.stats.CurrentPosition, 2);
    EXPECT_EQ(D(run.equity.series[2].close), 6);
    ASSERT_EQ(run.trades.GetCount(), 1);
    EXPECT_EQ(run.trades[0].ExitReason, -1);
    EXPECT_EQ(run.trades[0].ExitDate.GetSeconds(), DateOf(q, 2).GetSeconds());
    EXPECT_EQ(D(run.trades[0].PLPoints), 6);

    // From bar 1 the position is carried in: the trade counts from its entry at
    // 9, the equity from the close of 10 before the range.
    run = Simulate(q, s, FixedShares(1), DateOf(q, 1));
    EXPECT_EQ(run.stats.FirstIndex, 1);
    EXPECT_EQ(run.stats.ExcludedLeadingDates, 0);
    EXPECT_EQ(D(run.stats.TradesPL), 6);
    EXPECT_EQ(D(run.stats.OpenTradePL), 6);
    EXPECT_EQ(D(run.stats.OpenEntryPrice), 9);
    EXPECT_EQ(run.stats.OpenEntryDate.GetSeconds(), DateOf(q, 1).GetSeconds());
    EXPECT_EQ(D(run.equity.series[2].close), 5);
    ASSERT_EQ(run.trades.GetCount(), 1);
    EXPECT_EQ(D(run.trades[0].Position), 9);
    EXPECT_EQ(D(run.trades[0].PLPoints), 6);
    EXPECT_EQ(run.trades[0].EntryDate.GetSeconds(), DateOf(q, 1).GetSeconds());
}

TEST(TradingSystemRunTest, EntryAtTheLastCloseIsAnOpenTrade)
{
    const CIndicatorData q = MakeCloses({10, 11});
    RunSignals s(2);
    s.Event(1, 9, -11).Marks(1, 0, -11);
    const Outcome run = Simulate(q, s, FixedShares(1));
    EXPECT_EQ(run.stats.TradesAll, 1);
    EXPECT_EQ(run.stats.TradesShort, 1);
    EXPECT_EQ(run.stats.CurrentPosition, 1);
    EXPECT_EQ(run.stats.TradedLastDay, 3);
    ASSERT_EQ(run.trades.GetCount(), 1);
    EXPECT_EQ(run.trades[0].Type, 2);
    EXPECT_EQ(run.trades[0].ExitReason, -1);
}

TEST(TradingSystemRunTest, InterestOnTheFirstBarEntryGoesIntoTheEquityOnly)
{
    // 10 % a year of 36,500 is 10 a day; bought with all the equity at the
    // first close, sold at the second at the same price. The first bar is in the
    // market: its interest is no idle money's.
    const CIndicatorData q = MakeCloses({100, 100});
    RunSignals s(2);
    s.Event(0, 11, 100).Marks(0, 0, 100).Event(1, 8, -100).Marks(1, 100, 0);
    CSystemTestAcctgRec a;
    a.TradeSizeType = 3;
    a.StartingEquity = BPrice::FromDouble(36500);
    a.IdleInterestRate = BPrice::FromDouble(10);
    const Outcome run = Simulate(q, s, a);
    EXPECT_EQ(D(run.stats.Interest), 0);
    EXPECT_EQ(D(run.stats.EndingEquity), 36500);
    EXPECT_EQ(D(run.equity.series[1].close), 36510);
    EXPECT_EQ(run.stats.DaysFlat, 0);
    EXPECT_EQ(run.stats.DaysLong, 2);
}

TEST(TradingSystemRunTest, Ranges)
{
    const CIndicatorData q = MakeCloses({10, 11, 12});
    RunSignals s(3);
    Outcome run = Simulate(q, s, FixedShares(1), DateOf(q, 1), DateOf(q, 1));
    EXPECT_EQ(run.stats.CalendarDays, 1);
    EXPECT_EQ(run.stats.BarsInRange, 1);
    EXPECT_EQ(run.stats.DaysFlat, 1);
    EXPECT_EQ(run.stats.ExcludedLeadingDates, 0);
    EXPECT_EQ(D(run.stats.BuyHoldPLPercent), 0);
    EXPECT_EQ(D(run.stats.RewardRiskRatio), 0);

    // A first close of 0 leaves the percentages over it 0.
    const CIndicatorData fromZero = MakeCloses({0, 5});
    run = Simulate(fromZero, RunSignals(2), FixedShares(1));
    EXPECT_EQ(D(run.stats.BuyHoldPLPercent), 0);
    EXPECT_EQ(D(run.stats.NetPLPercent), 0);
    EXPECT_EQ(D(run.stats.BuyHoldPL), 5);

    // A begin after the last quote computes nothing.
    run.stats.TradesAll = 7;
    run.equity = SimulateSystemTrades(q, s.data, FixedShares(1), BDate(DateOf(q, 2).GetSeconds() + 86400),
                                      BDate(), &run.stats, &run.trades, nullptr);
    EXPECT_EQ(run.stats.TradesAll, 7);
    EXPECT_EQ(D(run.equity.series[2].close), 0);
}

// The largest fall from any bar to a later one, the slow way.
double BruteForceDrawdown(const CIndicatorData& equity)
{
    double worst = 0;
    for (int32_t p = equity.first; p <= equity.last; ++p)
        for (int32_t j = p + 1; j <= equity.last; ++j)
            worst = std::max(worst, equity.series[p].close.Nearest() - equity.series[j].close.Nearest());
    return worst;
}

class TradingSystemRunRandomTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        vexil::test::TestEnvironment::SetUp();
        vexil::RegisterFormulaIndicatorKinds();
    }
};

// An exit that falls on a price of 0 makes no event: the trade is not closed, and
// its entry costs stay with it through the next entry until a trade closes.
TEST_F(TradingSystemRunRandomTest, EntryCostsStayUntilATradeCloses)
{
    // Open, high and low as the close.
    std::vector<vexil::test::Prices> bars;
    for (double close : {10.0, 10.0, 11.0, 0.0, 12.0, 13.0})
        bars.push_back({close, close, close, close, 0, 0});
    const CIndicatorData q = vexil::test::MakeData(bars);
    CTradingSystemRec system;
    system.EnterLongFormula = BCFString("Cum(1) = 2 OR Cum(1) = 5");
    system.ExitLongFormula = BCFString("Cum(1) = 4");
    system.EnterShortType = 13;
    system.ExitShortType = 13;
    CSystemTestAcctgRec a = FixedShares(1);
    a.Commissions = BPrice::FromDouble(1);
    a.CommissionType = 1;

    Outcome run;
    RunTradingSystem(q, system, {}, a, BDate(), BDate(), nullptr, &run.equity, &run.stats, &run.trades, nullptr);
    // Bought at the close of bar 1 (10, commission 1% = 0.10) and of bar 4 (12,
    // 0.12); the exit on bar 3 fell on 0. The trade counted is the one held at the
    // last close of 13: 13 - 12 = 1, less both entries' costs, 0.22.
    EXPECT_EQ(D(run.stats.Commissions), 0.22);
    EXPECT_EQ(D(run.stats.TradesPL), 1);
    EXPECT_EQ(D(run.stats.Interest), 0);
    EXPECT_EQ(D(run.stats.NetPL), 0.78);
    EXPECT_EQ(D(run.stats.PLAll), 0.78);
    EXPECT_EQ(D(run.stats.PLAll), D(run.stats.NetPL - run.stats.Interest));
    EXPECT_EQ(run.stats.TradesAll, 1);
    EXPECT_EQ(run.stats.WinnersLong, 1);
    // The list keeps the trade open from its first entry: bar 1 at 10 to the last
    // bar at 13, still open.
    ASSERT_EQ(run.trades.GetCount(), 1);
    EXPECT_EQ(run.trades[0].Type, 1);
    EXPECT_EQ(run.trades[0].EntryDate, DateOf(q, 1));
    EXPECT_EQ(run.trades[0].ExitDate, DateOf(q, 5));
    EXPECT_EQ(run.trades[0].Bars, 4);
    EXPECT_EQ(D(run.trades[0].Position), 10);
    EXPECT_EQ(D(run.trades[0].PLPoints), 3);
    EXPECT_EQ(D(run.trades[0].PLPercent), 30);
    EXPECT_EQ(run.trades[0].ExitReason, -1);
}

TEST_F(TradingSystemRunRandomTest, TradesAndEquityAgree)
{
    const char* formulas[] = {"C > O", "C < O", "H - L > 2", "C > 100", "C < 100", "1", "0"};
    std::mt19937 rng(20261213);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int round = 0; round < 150; ++round) {
        std::vector<vexil::test::Prices> bars;
        double close = 100;
        for (int i = 0; i < 40; ++i) {
            const double open = close + pick(7) - 3;
            close = std::max(1.0, open + pick(9) - 4);
            bars.push_back({open, std::max(open, close) + pick(3), std::max(0.5, std::min(open, close) - pick(3)),
                            close, 0, 0});
        }
        const CIndicatorData q = vexil::test::MakeData(bars);

        CTradingSystemRec system;
        system.EnterLongFormula = BCFString(formulas[pick(7)]);
        system.ExitLongFormula = BCFString(formulas[pick(7)]);
        if (pick(2)) {
            system.EnterShortType = 13;
            system.ExitShortType = 13;
        }
        for (CTradingSystemExecutionRec* e : {&system.EntryExecution, &system.ExitExecution}) {
            e->OrderType = (const int[]){1, 2, 4}[pick(3)];
            e->WhenTaken = 1 + pick(4);
            e->UseLimit = uint8_t(pick(2));
            e->UseStop = uint8_t(pick(2));
            e->LimitTriggerAmt = BPrice::FromDouble(pick(4));
            e->StopTriggerAmt = BPrice::FromDouble(pick(4));
            e->TriggerBool = uint8_t(pick(2));
            e->TriggerPeriods = pick(3);
        }
        system.Stops.LossStopBool = uint8_t(pick(2));
        system.Stops.LossStopAmt = BPrice::FromDouble(1 + pick(5));
        system.Stops.MaxTradeLenBool = uint8_t(pick(2));
        system.Stops.MaxTradeLenPeriod = 1 + pick(6);

        CSystemTestAcctgRec a;
        a.TradeSizeType = 1 + pick(3);
        a.Commissions = BPrice::FromDouble(pick(3));
        a.CommissionType = 1 + pick(2);
        a.RoundTurn = uint8_t(pick(2));
        a.Slippage = BPrice::FromDouble(pick(2) * 0.5);
        a.SlippageType = 1 + pick(2);
        a.IdleInterestRate = BPrice::FromDouble(pick(2) * 5);
        const BDate begin = pick(2) ? DateOf(q, pick(40)) : BDate();

        Outcome run;
        CIndicatorData signals;
        RunTradingSystem(q, system, {}, a, begin, BDate(), &signals, &run.equity, &run.stats, &run.trades, nullptr);
        SCOPED_TRACE(round);
        if (!run.equity.IsValidRange())
            continue;
        EXPECT_EQ(run.trades.GetCount(), run.stats.TradesAll);
        // The equity holds what the statistics leave out: a position carried into
        // the range counts there from the close before it, and the interest of a
        // first bar entering at its close is the equity's alone.
        const int32_t first = run.stats.FirstIndex;
        const bool carried = first > 0 && !(signals.series[first - 1].close == 0.0);
        const CQuoteLineRec& firstLine = signals.series[first];
        const bool entersAtFirstClose =
            firstLine.open == 0.0 && !(firstLine.high == 0.0) && (firstLine.secondWord & 4) == 0;
        BPrice firstInterest;
        if (a.TradeSizeType == 3 && entersAtFirstClose)
            firstInterest = a.StartingEquity * (a.IdleInterestRate / 36500.0);
        if (!carried) {
            EXPECT_NEAR(run.equity.series[run.equity.last].close.GetDouble(),
                        (run.stats.BeginningEquity + run.stats.NetPL + firstInterest).GetDouble(), 1e-4);
        }
        EXPECT_NEAR(run.stats.MaxDrawdown.Nearest(), BruteForceDrawdown(run.equity), 1);
    }
}

// The record's and the lines' bytes, to compare two runs bit for bit.
std::vector<uint8_t> BytesOf(const CSystemTestStatsRec& stats, const BVector<CSystemTestTradeListRec>& trades)
{
    BVectorStream stream;
    stats.StreamOut(stream);
    for (const CSystemTestTradeListRec& trade : trades.items)
        trade.StreamOut(stream);
    return std::vector<uint8_t>(stream.GetData().items.begin(), stream.GetData().items.end());
}

bool SameLines(const CIndicatorData& a, const CIndicatorData& b)
{
    const auto& x = a.series.GetLines().items;
    const auto& y = b.series.GetLines().items;
    return a.first == b.first && a.last == b.last && x.size() == y.size() &&
           std::memcmp(x.data(), y.data(), x.size() * sizeof(CQuoteLineRec)) == 0;
}

// A batch runs ticker after ticker into the same outputs, each run writing over
// the lines an earlier one left: every ticker gets what a run of its own gives,
// and an equity series the caller kept stays as it was.
TEST_F(TradingSystemRunRandomTest, RunsOneAfterAnotherGiveWhatFreshRunsGive)
{
    std::mt19937 rng(20261215);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    CTradingSystemRec system;
    system.EnterLongFormula = BCFString("C > O");
    system.ExitLongFormula = BCFString("C < O");
    system.EnterShortType = 13;
    system.ExitShortType = 13;
    CSystemTestAcctgRec a;
    a.TradeSizeType = 3;
    a.IdleInterestRate = BPrice::FromDouble(5);

    CIndicatorData equity;
    CSystemTestStatsRec stats;
    BVector<CSystemTestTradeListRec> trades;
    std::vector<std::pair<CIndicatorData, CIndicatorData>> kept;   // held by the caller, fresh copy
    int32_t ticker = 0;
    for (int32_t bars : {60, 25, 40, 60, 10}) {
        std::vector<vexil::test::Prices> rows;
        for (int32_t i = 0; i < bars; ++i) {
            const double open = 100 + pick(9);
            const double close = 100 + pick(9);
            rows.push_back({open, open + 5, open - 5, close, 0, 0});
        }
        const CIndicatorData q = vexil::test::MakeData(rows);
        RunTradingSystem(q, system, {}, a, BDate(), BDate(), nullptr, &equity, &stats, &trades, nullptr);

        CSystemTestStatsRec freshStats;
        BVector<CSystemTestTradeListRec> freshTrades;
        const CIndicatorData fresh = SimulateSystemTrades(q, MakeTradingSystemSignals(q, system, {}, nullptr), a,
                                                          BDate(), BDate(), &freshStats, &freshTrades, nullptr);
        SCOPED_TRACE(bars);
        ASSERT_GT(freshStats.TradesAll, 0);
        EXPECT_TRUE(SameLines(equity, fresh));
        EXPECT_EQ(BytesOf(stats, trades), BytesOf(freshStats, freshTrades));
        if (ticker++ % 2 == 0)
            kept.emplace_back(equity, fresh.Clone());
    }
    for (const auto& [held, fresh] : kept)
        EXPECT_TRUE(SameLines(held, fresh));
}

} // namespace
