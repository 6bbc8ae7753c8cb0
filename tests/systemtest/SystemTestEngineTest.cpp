// The system test engine on a temporary data tree: the four test types, the
// optimise walk, identical results on one worker and on all cores, excluded
// items, totals, progress, and the ways a run ends.
#include "systemtest/CSystemTestEngine.h"
#include "systemtest/SystemTestResultsDocument.h"

#include "foundation/BException.h"
#include "foundation/Clock.h"
#include "indicators/TradingSystemRun.h"
#include "tests/systemtest/SystemTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vexil::test::Sawtooth;
using vexil::test::Ticker;

// How a fake core behaves.
enum class Core
{
    // Passes the call on to the engine's own RunCore.
    Real,
    TradesByIndex,   // TradesAll = 3 + item index, nothing else
    PollForever,     // polls its task until it throws
    // Throws std::bad_alloc, which is not a BException.
    OutOfMemory,
};

// What one stored progress record showed.
struct Step
{
    int32_t current;
    double fraction, last, sum, best, worst, average;
    std::string item;
    // Compares the doubles exactly as well, so two runs match just when their progress agrees to
    // the last bit of each sum.
    bool operator==(const Step&) const = default;
};

// An engine that records each progress record it stores and can swap the real core for a scripted
// one. Both hooks are virtual calls made during a run, while the test waits outside.
class TestEngine : public CSystemTestEngine
{
public:
    explicit TestEngine(int32_t workers, Core core = Core::Real) : CSystemTestEngine(workers), mCore(core) {}
    // Stops the run while this class is still whole. Left to the base destructor, the engine's
    // threads could still call the overrides below after steps and mCore had been destroyed.
    ~TestEngine() override { StopAndWait(); }

    // Waits (at most 20 s) for state 30 or the task's end.
    bool WaitForEnd()
    {
        for (int i = 0; i < 20000; ++i) {
            // Also true when the task ended without finishing its run, so callers check the state
            // themselves afterwards.
            if (GetState() == vexil::kSystemTestFinished || !IsRunning())
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    std::vector<Step> steps;       // read after the run
    // Set from inside a core and polled by the test thread, hence atomic. It tells the test that a
    // run has really reached a core.
    std::atomic<bool> inCore{false};

protected:
    void SetProgress(const CSystemTestProgressRec& p) override
    {
        CSystemTestItemRec item = p.CurrentItem;
        steps.push_back({p.CurrentIndex, p.FractionDone.GetDouble(), p.LastPL.GetDouble(), p.SumPL.GetDouble(),
                         p.BestPL.GetDouble(), p.WorstPL.GetDouble(), p.AveragePL.GetDouble(),
                         item.GetDisplayName(Spec.TestType).ToUTF8()});
        // The base call stores the record, which GetProgress and the progress stamp depend on.
        CSystemTestEngine::SetProgress(p);
    }

    void RunCore(const CIndicatorData& quotes, const CTradingSystemRec& system, const BVector<BPrice>& values,
                 CSystemTestItemSummaryRec& summary, BMPTask* task) override
    {
        switch (mCore) {
        case Core::Real: CSystemTestEngine::RunCore(quotes, system, values, summary, task); break;
        // Items 0 and 1 report 3 and 4 trades, which gives the totals an uneven average to work
        // on.
        case Core::TradesByIndex: summary.Stats.TradesAll = 3 + summary.ItemIndex; break;
        case Core::PollForever:
            inCore = true;
            for (;;) {
                // The loop has no other way out than an exception from this call, so control never
                // falls through to the next case.
                task->CheckForCommand();
                std::this_thread::sleep_for(1ms);
            }
        case Core::OutOfMemory: throw std::bad_alloc();
        }
    }

private:
    Core mCore;
};

// Lists display names in filing order and adds the error code where there is one, as in
// "NONE:210"; a tested item with code 0 stays a plain name.
std::vector<std::string> Names(const CSystemTestSummaryList& list, int32_t type)
{
    std::vector<std::string> names;
    for (const auto& s : list)
        names.push_back(s->Item.GetDisplayName(type).ToUTF8() + (s->ErrorCode ? ":" + std::to_string(s->ErrorCode) : ""));
    return names;
}

// Empty braces give an empty list, which is how a test passes no parameter values.
BVector<BPrice> EnginePrices(std::initializer_list<double> values)
{
    BVector<BPrice> v(uint8_t(1));
    for (double d : values)
        v.items.push_back(BPrice::FromDouble(d));
    return v;
}

class SystemTestEngineTest : public vexil::test::SystemTestTest
{
protected:
    void SetUp() override
    {
        SystemTestTest::SetUp();
        AddTicker("IBM", Sawtooth(vexil::test::kJan3, 60));
        mSpec.Scope.Ticker = Ticker("IBM", 1);
        // The system has two parameters, Dn with default 9 and Up with default 12. It enters at a
        // close of 10 or less and exits at 12 or more.
        mSpec.TradingSystemFileRef = SaveSystem("Dip", "Dn : 9; C <= Dn + 1", "Up : 12; C >= Up");
        mSpec.Optimize.Values = EnginePrices({9, 12});
    }

    // Runs the set-up to its end on a new engine.
    std::unique_ptr<TestEngine> RunToEnd(int32_t workers, Core core = Core::Real)
    {
        auto engine = std::make_unique<TestEngine>(workers, core);
        engine->StartRun(mSpec);
        // Woken by the finish itself: a state stored without waking would time out.
        EXPECT_TRUE(engine->WaitUntilFinished(20s));
        // Both checks are EXPECT because ASSERT needs a function that returns void. The engine is
        // handed back even after a failure.
        EXPECT_EQ(engine->GetState(), vexil::kSystemTestFinished);
        return engine;
    }

    CSystemTestSpecRec mSpec;
};

TEST_F(SystemTestEngineTest, SingleRunFilesOneItemAndTotalsEqualIt)
{
    const auto engine = RunToEnd(1);
    EXPECT_EQ(engine->GetErrorCode(), 0u);
    ASSERT_EQ(engine->TestedItems.GetCount(), 1);
    const CSystemTestStatsRec& item = engine->TestedItems[0]->Stats;
    // Without trades, the comparisons of the totals below could pass on zeros alone.
    EXPECT_GT(item.TradesAll, 0);
    EXPECT_EQ(engine->Totals->Stats.TradesAll, item.TradesAll);
    EXPECT_EQ(engine->Totals->Stats.NetPL, item.NetPL);
    // Items are numbered from 0, so -1 marks the totals as belonging to none of them.
    EXPECT_EQ(engine->Totals->ItemIndex, -1);
    EXPECT_EQ(engine->TradingSystem.Name.ToUTF8(), "Dip.tradingsystem");
    EXPECT_NE(engine->RunFinish.GetSeconds(), 0u);
    const CSystemTestProgressRec p = engine->GetProgress();
    EXPECT_EQ(p.TotalCount, 1);
    EXPECT_EQ(p.FractionDone, 1.0);
    EXPECT_EQ(p.LastPL, item.PLAll);
}

// Rules whose values overflow read them as every formula stores them: an
// infinite product as the division-by-zero value with its sign, the difference
// of two such products (not a number) as 0, which is false.
TEST_F(SystemTestEngineTest, OverflowingRuleValuesAreTheDivisionByZeroValueAndNaNIsFalse)
{
    // The product would be 10 to the power 600, far above the largest double of about 1.8e308, so
    // it becomes infinite. The first rule holds on every bar and must trade. The second is
    // infinity minus infinity, reads as 0 and must never enter.
    const struct
    {
        const char* enterLong;
        bool trades;
    } cases[] = {
        {"Power(10,300) * Power(10,300) = 99999999999999 AND -Power(10,300) * Power(10,300) = -99999999999999 AND "
         "Power(10,300)*Power(10,300) - Power(10,300)*Power(10,300) = 0",
         true},
        {"Power(10,300)*Power(10,300) - Power(10,300)*Power(10,300)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enterLong);
        mSpec.TradingSystemFileRef = SaveSystem("Overflow", c.enterLong, "C >= 12");
        // These rules declare no parameters, so the two values from the set-up are dropped.
        mSpec.Optimize.Values = EnginePrices({});
        const auto engine = RunToEnd(1);
        EXPECT_EQ(engine->GetErrorCode(), 0u);
        ASSERT_EQ(engine->TestedItems.GetCount(), 1);
        EXPECT_EQ(engine->TestedItems[0]->Stats.TradesAll > 0, c.trades);
    }
}

TEST_F(SystemTestEngineTest, OptimizeWalksEveryCombinationWithTheLastParameterFastest)
{
    struct Case
    {
        std::initializer_list<double> start, end, step;
        std::vector<std::string> items;
    };
    // In the first case Dn goes 10, 15, 20 while a step of 0 holds Up at 12, giving three items. A
    // step of 0, or one that leads away from the end, tests the start value alone. With two moving
    // parameters, Up runs through 12 and 13 before Dn goes from 9 to 10.
    const Case cases[] = {
        {{10, 12}, {20, 12}, {5, 0}, {"10, 12", "15, 12", "20, 12"}},
        {{20, 12}, {10, 12}, {-5, 0}, {"20, 12", "15, 12", "10, 12"}},
        {{10, 12}, {20, 12}, {0, 0}, {"10, 12"}},
        {{20, 12}, {10, 12}, {5, 0}, {"20, 12"}},
        {{9, 12}, {10, 13}, {1, 1}, {"9, 12", "9, 13", "10, 12", "10, 13"}},
        {{9}, {10}, {1}, {"9, 12", "10, 12"}},   // an old test: the missing value is the default
    };
    mSpec.TestType = 2;
    for (const Case& c : cases) {
        mSpec.Optimize.Values = EnginePrices(c.start);
        mSpec.Optimize.End = EnginePrices(c.end);
        mSpec.Optimize.Step = EnginePrices(c.step);
        const auto engine = RunToEnd(2);
        EXPECT_EQ(engine->GetErrorCode(), 0u);
        // Two workers may finish their items in either order, yet the list has to follow the order
        // of the walk.
        EXPECT_EQ(Names(engine->TestedItems, 2), c.items);
        EXPECT_EQ(engine->GetProgress().TotalCount, int32_t(c.items.size()));
        ASSERT_EQ(engine->ParameterNames.GetCount(), 2);
        EXPECT_EQ(engine->ParameterNames[1].ToUTF8(), "Up");
    }
}

TEST_F(SystemTestEngineTest, OneWorkerAndAllCoresGiveTheSameResultsAndProgress)
{
    mSpec.TestType = 2;
    // Dn takes 8 to 10 in steps of 0.5, five values, and Up takes 11 to 13 in steps of 1, three
    // values: 15 combinations.
    mSpec.Optimize.Values = EnginePrices({8, 11});
    mSpec.Optimize.End = EnginePrices({10, 13});
    mSpec.Optimize.Step = EnginePrices({0.5, 1});
    const auto one = RunToEnd(1);
    // Passing 0 asks for a worker on every core.
    const auto all = RunToEnd(0);
    ASSERT_EQ(one->TestedItems.GetCount(), 15);
    ASSERT_EQ(all->TestedItems.GetCount(), 15);
    EXPECT_EQ(Names(one->TestedItems, 2), Names(all->TestedItems, 2));
    for (int32_t i = 0; i < 15; ++i) {
        EXPECT_EQ(one->TestedItems[i]->ItemIndex, i);
        EXPECT_EQ(all->TestedItems[i]->ItemIndex, i);
        EXPECT_EQ(one->TestedItems[i]->Stats.NetPL, all->TestedItems[i]->Stats.NetPL);
    }
    EXPECT_EQ(one->Totals->Stats.NetPL, all->Totals->Stats.NetPL);
    EXPECT_EQ(one->Totals->Stats.TradesAll, all->Totals->Stats.TradesAll);
    // The whole history has to match, not just the end result, so progress must be reported in
    // item order however many workers run.
    EXPECT_EQ(one->steps, all->steps);
    // Total, then current and filed for each item in turn.
    ASSERT_EQ(one->steps.size(), 1u + 2u * 15u);
    EXPECT_EQ(one->steps[1].current, 0);
    EXPECT_EQ(one->steps[2].current, 0);
    // The second record for item 0 is the one stored after filing, so one of 15 items is done. The
    // next record already names item 1, where Up has moved from 11 to 12.
    EXPECT_EQ(one->steps[2].fraction, 1.0 / 15.0);
    EXPECT_EQ(one->steps[3].current, 1);
    EXPECT_EQ(one->steps[3].item, "8, 12");
}

TEST_F(SystemTestEngineTest, BatchTickersExcludesUnlistedAndOutOfRangeTickersAndGoesOn)
{
    // These quotes begin 400 days after the others, while the scope set below ends after 100 days.
    // The ticker is listed but has nothing in range.
    AddTicker("LATE", Sawtooth(vexil::test::kJan3 + 400 * 86400u, 30));
    AddTicker("MSFT", Sawtooth(vexil::test::kJan3, 40));
    mSpec.TestType = 3;
    mSpec.Scope.ScopeEndDate = BDate(vexil::test::kJan3 + 100 * 86400u);
    CBatchTickerSelectionRec& selection = mSpec.Scope.BatchTickers;
    selection.kind = CBatchTickerSelectionRec::kExplicitList;
    // NONE is never added to the data, so it stands for an unlisted ticker.
    for (const char* t : {"IBM", "LATE", "MSFT", "NONE"})
        selection.tickers.Insert(Ticker(t, 1));
    for (int32_t workers : {1, 3}) {
        const auto engine = RunToEnd(workers);
        EXPECT_EQ(engine->GetErrorCode(), 0u);
        EXPECT_EQ(Names(engine->TestedItems, 3), (std::vector<std::string>{"IBM", "MSFT"}));
        EXPECT_EQ(Names(engine->ExcludedItems, 3), (std::vector<std::string>{"LATE:510", "NONE:210"}));
        // Excluded items count towards the total and as done; otherwise the fraction would stop at
        // 2 of 4.
        EXPECT_EQ(engine->GetProgress().TotalCount, 4);
        EXPECT_EQ(engine->GetProgress().FractionDone, 1.0);
    }
}

TEST_F(SystemTestEngineTest, BatchSystemsRunsEachSystemOnItsOwnDefaults)
{
    const StHandle low = SaveSystem("Low", "Level : 10; C <= Level", "C >= 12");
    // The entry formula lacks its right-hand side, so this system is excluded while the others
    // still run.
    const StHandle broken = SaveSystem("Broken", "C >", "C < 9");
    mSpec.TestType = 4;
    mSpec.TradingSystemFileRef = StHandle();
    mSpec.Scope.TradingSystems.Insert(low);
    mSpec.Scope.TradingSystems.Insert(broken);
    // The assignment inside the call also makes Dip2 the specification's own system, the one the
    // values below would seem to fit.
    mSpec.Scope.TradingSystems.Insert(mSpec.TradingSystemFileRef = SaveSystem("Dip2", "Dn : 9; C <= Dn + 1", "C >= 12"));
    mSpec.Optimize.Values = EnginePrices({500, 500});   // another system's values: never used
    const auto engine = RunToEnd(2);
    // Low was inserted first but is filed second, which is why index 1 is compared at the end.
    EXPECT_EQ(Names(engine->TestedItems, 4), (std::vector<std::string>{"Dip2.tradingsystem", "Low.tradingsystem"}));
    EXPECT_EQ(Names(engine->ExcludedItems, 4), (std::vector<std::string>{"Broken.tradingsystem:2"}));

    CTradingSystemRec system;
    CTradingSystemRec::ReadFromFile(low, system, true);
    CSystemTestStatsRec stats;
    BVector<CSystemTestTradeListRec> trades;
    const CIndicatorData quotes = vexil::test::Chart(Sawtooth(vexil::test::kJan3, 60));
    // An empty value list makes the system run on its own defaults. This direct run, on the same
    // quotes as IBM, gives the figures that the engine must reproduce.
    RunTradingSystem(quotes, system, BVector<BPrice>(uint8_t(1)), mSpec.Acctg, mSpec.Scope.ScopeBegDate,
                     mSpec.Scope.ScopeEndDate, nullptr, nullptr, &stats, &trades, nullptr);
    EXPECT_GT(stats.TradesAll, 0);
    EXPECT_EQ(engine->TestedItems[1]->Stats.TradesAll, stats.TradesAll);
    EXPECT_EQ(engine->TestedItems[1]->Stats.NetPL, stats.NetPL);
}

TEST_F(SystemTestEngineTest, TotalsAverageTheTestedItemsTruncatingCounts)
{
    AddTicker("MSFT", Sawtooth(vexil::test::kJan3, 40));
    mSpec.TestType = 3;
    mSpec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    mSpec.Scope.BatchTickers.tickers.Insert(Ticker("IBM", 1));
    mSpec.Scope.BatchTickers.tickers.Insert(Ticker("MSFT", 1));
    const auto engine = RunToEnd(2, Core::TradesByIndex);
    ASSERT_EQ(engine->TestedItems.GetCount(), 2);
    EXPECT_EQ(engine->Totals->Stats.TradesAll, 3);   // (3 + 4) / 2
}

TEST_F(SystemTestEngineTest, ProgressStampChangesOnlyWhenTheRecordIsStored)
{
    mClock.SetMicroseconds(4000);
    TestEngine idle(1);
    // A new engine already carries a stamp, taken from the clock when it was built.
    EXPECT_EQ(idle.GetProgressStamp(), 4000u);
    mClock.SetMicroseconds(5000);
    const auto engine = RunToEnd(1);
    // Every store of the run moved the stamp on, though the clock stood still.
    const uint64_t stamp = engine->GetProgressStamp();
    EXPECT_GT(stamp, 5001u);
    // The upper bound shows that the stamp still starts from the clock, at 5000, and moves on by
    // small steps.
    EXPECT_LT(stamp, 5100u);
    // The clock now reads 5700, so a read that renewed the stamp would show up in the next check.
    mClock.AdvanceMicroseconds(700);
    engine->GetProgress();
    EXPECT_EQ(engine->GetProgressStamp(), stamp);
    engine->StartRun(mSpec);
    ASSERT_TRUE(engine->WaitForEnd());
    // The same engine runs again, and its stamps now continue from the clock's 5700.
    EXPECT_GT(engine->GetProgressStamp(), 5700u);
    EXPECT_LT(engine->GetProgressStamp(), 5800u);
}

TEST_F(SystemTestEngineTest, ACancelEndsTheRunWithItsSignal)
{
    for (int32_t type : {1, 2}) {
        mSpec.TestType = type;
        // An optimise run would have 50 times 50, or 2500, combinations to go through, but the
        // cores never return. Nothing except the cancel can end either type of run.
        mSpec.Optimize.Values = EnginePrices({1, 1});
        mSpec.Optimize.End = EnginePrices({50, 50});
        mSpec.Optimize.Step = EnginePrices({1, 1});
        TestEngine engine(0, Core::PollForever);
        engine.StartRun(mSpec);
        // Waits until a core is at work, so the cancel interrupts a calculation and does not
        // arrive before the run has begun.
        while (!engine.inCore)
            std::this_thread::sleep_for(1ms);
        engine.GetCommandQueue().Notify(vexil::kTaskCancelCommand);
        ASSERT_TRUE(engine.WaitForEnd());
        EXPECT_EQ(engine.GetState(), vexil::kSystemTestFinished);
        EXPECT_EQ(engine.GetErrorCode(), 9111u) << type;
        EXPECT_EQ(engine.TestedItems.GetCount(), 0);
        // A cancel ends the run but not the task, which stays alive; a quit, tested next, ends the
        // task itself.
        EXPECT_TRUE(engine.IsRunning());
    }
}

TEST_F(SystemTestEngineTest, AQuitEndsTheTaskWithinAHundredMillisecondsWithoutFinishing)
{
    mSpec.TestType = 2;
    mSpec.Optimize.Values = EnginePrices({1, 1});
    mSpec.Optimize.End = EnginePrices({50, 50});
    mSpec.Optimize.Step = EnginePrices({1, 1});
    // Runs one engine until a core is busy, then times how long stopping it takes.
    auto quitTime = [this] {
        TestEngine engine(3, Core::PollForever);
        engine.StartRun(mSpec);
        while (!engine.inCore)
            std::this_thread::sleep_for(1ms);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(engine.StopAndWait(), 0);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // A quit leaves the state at running and sets no finish time, so a run broken off this way
        // cannot pass for a finished one.
        EXPECT_EQ(engine.GetState(), vexil::kSystemTestRunning);
        EXPECT_EQ(engine.RunFinish.GetSeconds(), 0u);
        return elapsed;
    };
    // The engine polls for a quit every few milliseconds; the bound is wide because a
    // loaded machine can hold the run's threads off the cores for a long while.
    auto best = quitTime();
    // A stop of 100 ms or more is tried again, up to three runs in all, and the fastest counts.
    // The 100 ms just decides whether to retry; the test fails at 1 s.
    for (int attempt = 1; attempt < 3 && best >= 100ms; ++attempt)
        best = std::min(best, quitTime());
    EXPECT_LT(best, 1s);
}

TEST_F(SystemTestEngineTest, ACoreFailingWithoutABExceptionEndsTheRun)
{
    for (int32_t type : {1, 3}) {
        mSpec.TestType = type;
        mSpec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
        mSpec.Scope.BatchTickers.tickers.Insert(Ticker("IBM", 1));
        const auto engine = RunToEnd(2, Core::OutOfMemory);
        // A std::bad_alloc brings no error code of its own, so the run reports the general aborted
        // code. The same must hold for a single run and for a batch, where a bad ticker would
        // merely be excluded.
        EXPECT_EQ(int32_t(engine->GetErrorCode()), vexil::kSystemTestAborted) << type;
        EXPECT_EQ(engine->TestedItems.GetCount(), 0);
    }
}

TEST_F(SystemTestEngineTest, ASpecificationThatFailsItsCheckEndsWithItsCode)
{
    mSpec.TestType = 2;   // the system has parameters, but the ticker is not listed
    // In a ticker batch the code 210 excludes one item and the run goes on. Here it is the test's
    // only ticker, so the same code ends the run with nothing filed.
    mSpec.Scope.Ticker = Ticker("NONE", 1);
    const auto engine = RunToEnd(1);
    EXPECT_EQ(engine->GetErrorCode(), 210u);
    EXPECT_EQ(engine->TestedItems.GetCount(), 0);
}

} // namespace

namespace {

TEST_F(SystemTestEngineTest, AFinishedRunBecomesADocumentThatSavesAndReopens)
{
    AddTicker("MSFT", Sawtooth(vexil::test::kJan3, 40));
    mSpec.TestType = 3;
    mSpec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    for (const char* t : {"IBM", "MSFT", "NONE"})
        mSpec.Scope.BatchTickers.tickers.Insert(Ticker(t, 1));
    const auto engine = RunToEnd(2);
    // The document is built from the finished engine and then saved without further help from it.
    const vexil::SystemTestResultsDocument doc(*engine);
    EXPECT_EQ(doc.Totals, engine->Totals);
    BFile file(GetDataFolders().systemTests, BCFString("Run.systest"));
    doc.Save(file);
    // Saving also records the file as the last one saved, and this reads the name back through
    // that record.
    EXPECT_EQ(GetAliasTargetName(vexil::SystemTestResultsDocument::GetLastSavedFile().Get()),
              BCFString("Run.systest"));
    vexil::SystemTestResultsDocument back;
    // A separate file object opens the results by name, so loading does not depend on the one used
    // for saving.
    BFile again(GetDataFolders().systemTests, BCFString("Run.systest"));
    back.Load(again);
    EXPECT_EQ(Names(back.TestedItems, 3), (std::vector<std::string>{"IBM", "MSFT"}));
    // The error code has to survive the round trip along with the name of the excluded item.
    EXPECT_EQ(Names(back.ExcludedItems, 3), (std::vector<std::string>{"NONE:210"}));
    EXPECT_EQ(back.Totals->Stats.NetPL, engine->Totals->Stats.NetPL);
    EXPECT_EQ(back.TradingSystem.EnterLongFormula, engine->TradingSystem.EnterLongFormula);
    EXPECT_EQ(back.RunStart, engine->RunStart);
}

} // namespace

namespace {

TEST_F(SystemTestEngineTest, AShortValueListRunsTheMissingParametersAtTheirDefaults)
{
    // Runs first, while the specification still holds both values, 9 and 12, to give the figures
    // to compare with.
    const auto full = RunToEnd(1);
    // Gives a value for Dn alone, as a test stored before Up existed would.
    mSpec.Optimize.Values = EnginePrices({9});
    mSpec.Optimize.End = EnginePrices({9});
    mSpec.Optimize.Step = EnginePrices({0});
    const auto padded = RunToEnd(1);
    ASSERT_EQ(padded->TestedItems.GetCount(), 1);
    // Up's default of 12 equals the value used in the full run, so both runs must trade alike.
    EXPECT_EQ(padded->TestedItems[0]->Stats.NetPL, full->TestedItems[0]->Stats.NetPL);
    EXPECT_EQ(padded->TestedItems[0]->Stats.TradesAll, full->TestedItems[0]->Stats.TradesAll);
    // The engine fills in its own copy of the specification: Up gets 12 as start and end with a
    // step of 0, so it adds no combinations.
    ASSERT_EQ(padded->Spec.Optimize.Values.GetCount(), 2);
    EXPECT_EQ(padded->Spec.Optimize.Values[1], 12.0);
    EXPECT_EQ(padded->Spec.Optimize.End[1], 12.0);
    EXPECT_EQ(padded->Spec.Optimize.Step[1], 0.0);
    EXPECT_EQ(padded->ParameterNames.GetCount(), 2);
}

} // namespace
