#include "systemtest/CSystemTestEngine.h"

#include "foundation/BException.h"
#include "foundation/Clock.h"
#include "foundation/MPDuration.h"
#include "foundation/WorkerPoll.h"
#include "indicators/TradingSystemCheck.h"
#include "indicators/TradingSystemParameters.h"
#include "indicators/TradingSystemRun.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileReadHandle.h"
#include "systemtest/SystemTestSpecCheck.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace {

CIndicatorData ReadQuotes(const CTickerID& ticker)
{
    CIndicatorData data;
    QFileReadHandle handle(ticker);
    data.series = handle->lines;
    data.SetWholeSeries(vexil::kPeriodicityDaily);
    return data;
}

// Value k of a parameter: start + k x step at whole scaled units.
BPrice ParameterValue(BPrice start, BPrice step, int64_t k)
{
    return BPrice::FromScaled(start.Nearest() + double(k) * step.Nearest());
}

} // namespace

CSystemTestEngine::CSystemTestEngine(int32_t workerCount)
    // Every test makes an engine of its own: the workers outlive it, parked for
    // the next test, which then starts no threads and finds their caches warm.
    : Totals(std::make_shared<CSystemTestItemSummaryRec>()), mPool(workerCount, vexil::WorkerPool::Ending::kKeepWorkers)
{
    Totals->ItemIndex = CSystemTestItemSummaryRec::kTotalsIndex;
    ProgressStamp = vexil::GetClock().Microseconds();
}

CSystemTestEngine::~CSystemTestEngine()
{
    StopAndWait();
}

void CSystemTestEngine::StartRun(const CSystemTestSpecRec& spec)
{
    Spec = spec;
    SetState(vexil::kSystemTestRunning);
    RunStart = BDate::Now();
    if (!IsRunning())
        Launch();
    GetCommandQueue().Notify(vexil::kTaskRunCommand);
}

int32_t CSystemTestEngine::Run()
{
    for (;;) {
        intptr_t code = 0;
        GetCommandQueue().Wait(&code, nullptr, nullptr, vexil::kDurationForever);
        if (code == vexil::kTaskQuitCommand)
            return 0;
        if (code == vexil::kTaskRunCommand && RunTest() == 0)
            return 0;
    }
}

void CSystemTestEngine::RequestQuit()
{
    GetCommandQueue().Notify(vexil::kTaskQuitCommand);
}

CSystemTestProgressRec CSystemTestEngine::GetProgress() const
{
    std::lock_guard lock(ProgressLock);
    return Progress;
}

uint64_t CSystemTestEngine::GetProgressStamp() const
{
    std::lock_guard lock(ProgressLock);
    return ProgressStamp;
}

bool CSystemTestEngine::CopyProgressIfChanged(uint64_t& seenStamp, CSystemTestProgressRec& out) const
{
    std::lock_guard lock(ProgressLock);
    if (ProgressStamp == seenStamp)
        return false;
    out = Progress;
    seenStamp = ProgressStamp;
    return true;
}

void CSystemTestEngine::SetProgress(const CSystemTestProgressRec& progress)
{
    std::lock_guard lock(ProgressLock);
    Progress = progress;
    // Two stores within one clock tick must still differ, or a poller comparing
    // stamps would miss the second.
    ProgressStamp = std::max(ProgressStamp + 1, vexil::GetClock().Microseconds());
}

int32_t CSystemTestEngine::GetState() const
{
    std::lock_guard lock(StateLock);
    return State;
}

bool CSystemTestEngine::WaitUntilFinished(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(StateLock);
    return StateChanged.wait_for(lock, timeout, [this] { return State == vexil::kSystemTestFinished; });
}

void CSystemTestEngine::SetState(int32_t state)
{
    {
        std::lock_guard lock(StateLock);
        State = state;
    }
    StateChanged.notify_all();
}

uint32_t CSystemTestEngine::GetErrorCode() const
{
    std::lock_guard lock(ErrorLock);
    return ErrorCode;
}

void CSystemTestEngine::SetErrorCode(uint32_t code)
{
    std::lock_guard lock(ErrorLock);
    ErrorCode = code;
}

void CSystemTestEngine::RunCore(const CIndicatorData& quotes, const CTradingSystemRec& system,
                                const BVector<BPrice>& values, CSystemTestItemSummaryRec& summary, BMPTask* task)
{
    if (mSharedRuleValues && &system == &TradingSystem && &values == mSharedRuleValuesFrom)
        RunTradingSystemWith(quotes, system, *mSharedRuleValues, Spec.Acctg, Spec.Scope.ScopeBegDate,
                             Spec.Scope.ScopeEndDate, nullptr, nullptr, &summary.Stats, &summary.Trades, task);
    else
        RunTradingSystem(quotes, system, values, Spec.Acctg, Spec.Scope.ScopeBegDate, Spec.Scope.ScopeEndDate,
                         nullptr, nullptr, &summary.Stats, &summary.Trades, task);
}

int32_t CSystemTestEngine::RunTest()
{
    try {
        CheckForCommand();
        // The system is read once for the check and the run: a read that fails is
        // reported where the run reads it, after the check and the quotes.
        const bool withSystem = Spec.TestType != vexil::kTestBatchSystems;
        CTradingSystemRec system;
        std::exception_ptr systemError;
        if (withSystem) {
            try {
                CTradingSystemRec::ReadFromFile(Spec.TradingSystemFileRef, system, true);
            } catch (const BException&) {
                systemError = std::current_exception();
            }
        }
        if (const int32_t code = withSystem ? CheckSystemTestSpec(Spec, system) : CheckSystemTestSpec(Spec))
            BException::Throw(code);
        CIndicatorData quotes;
        if (Spec.TestType != vexil::kTestOptimize) {
            CSystemTestProgressRec p = GetProgress();
            p.TotalCount = Spec.CountTests(0);
            SetProgress(p);
        }
        if (Spec.TestType != vexil::kTestBatchTickers)
            quotes = ReadQuotes(Spec.Scope.Ticker);
        if (withSystem) {
            if (systemError)
                std::rethrow_exception(systemError);
            TradingSystem = std::move(system);
            // A test kept from before the system gained parameters runs the
            // new ones at their defaults.
            BVector<BPrice> defaults;
            CollectRuleParameters(TradingSystem, ParameterNames, defaults);
            Spec.Optimize.PadTo(ParameterNames.GetCount(), defaults);
        }
        CheckForCommand();
        switch (Spec.TestType) {
        case vexil::kTestSingle: RunSingle(quotes); break;
        case vexil::kTestOptimize: RunOptimize(quotes); break;
        case vexil::kTestBatchTickers: RunBatchTickers(); break;
        case vexil::kTestBatchSystems: RunBatchSystems(quotes); break;
        default: break;
        }
        FinishRun();
    } catch (const BException& e) {
        if (e.GetCode() == vexil::kTaskQuitSignal)
            return 0;
        SetErrorCode(uint32_t(e.GetCode()));
    } catch (...) {
        // Out of memory or a fault below: the run ends with what it finished.
        SetErrorCode(uint32_t(vexil::kSystemTestAborted));
    }
    RunFinish = BDate::Now();
    SetState(vexil::kSystemTestFinished);
    return 1;
}

void CSystemTestEngine::RunSingle(const CIndicatorData& quotes)
{
    auto summary = std::make_shared<CSystemTestItemSummaryRec>(0, Spec.Scope.Ticker);
    SetCurrentItem(*summary);
    RunCore(quotes, TradingSystem, Spec.Optimize.Values, *summary, this);
    FileItem(summary);
}

void CSystemTestEngine::RunOptimize(const CIndicatorData& quotes)
{
    const int32_t n = ParameterNames.GetCount();
    const CSystemTestOptimizeRec& walk = Spec.Optimize;
    const int32_t total = Spec.CountTests(n);
    {
        CSystemTestProgressRec p = GetProgress();
        p.TotalCount = total;
        SetProgress(p);
    }
    // Each parameter's own count, as the total counts them; the last one
    // changes fastest.
    std::vector<int64_t> counts(size_t(n), 1);
    for (int32_t i = 0; i < n; ++i) {
        CSystemTestSpecRec one;
        one.Optimize.Values.items = {walk.Values[i]};
        one.Optimize.End.items = {walk.End[i]};
        one.Optimize.Step.items = {walk.Step[i]};
        counts[size_t(i)] = one.CountOptimizeCombinations(1);
    }
    auto make = [&](int32_t k) {
        BVector<BPrice> values(uint8_t(1));
        values.items.resize(size_t(n));
        int64_t rest = k;
        for (int32_t i = n - 1; i >= 0; --i) {
            values[i] = ParameterValue(walk.Values[i], walk.Step[i], rest % counts[size_t(i)]);
            rest /= counts[size_t(i)];
        }
        return std::make_shared<CSystemTestItemSummaryRec>(k, values);
    };
    // The run core takes its own copy of the system for every item.
    RunOnPool(total, make, [&](CSystemTestItemSummaryRec& summary, BMPTask& poll) {
        RunCore(quotes, TradingSystem, summary.Item.Values, summary, &poll);
    });
}

void CSystemTestEngine::RunBatchTickers()
{
    BVector<CTickerID> tickers;
    Spec.Scope.BatchTickers.GetTickers(tickers);
    // The shared databases are made here, once, before the workers reach them.
    CVadovuRurozeDB::GetVadovuRurozeDB();
    QFileReadCache::GetQFileReadCache();
    {
        CSystemTestProgressRec p = GetProgress();
        p.TotalCount = tickers.GetCount();
        SetProgress(p);
    }
    // Every ticker runs the same system with the same values: what its rules'
    // formulas receive is worked out once here rather than by every ticker.
    // Should that fail, each ticker works it out and reports the failure itself.
    std::optional<RuleParameterValues> ruleValues;
    try {
        ruleValues = GetRuleParameterValues(TradingSystem, Spec.Optimize.Values);
    } catch (const BException& e) {
        if (e.GetCode() == vexil::kTaskQuitSignal)
            throw;
    }
    const SharedRuleValues shared(*this, ruleValues ? &*ruleValues : nullptr, Spec.Optimize.Values);
    auto make = [&](int32_t k) { return std::make_shared<CSystemTestItemSummaryRec>(k, tickers[k]); };
    RunOnPool(tickers.GetCount(), make, [&](CSystemTestItemSummaryRec& summary, BMPTask& poll) {
        try {
            CVadovuRurozeDB& database = CVadovuRurozeDB::GetVadovuRurozeDB();
            if (!database.ContainsTicker(summary.Item.Ticker))
                BException::Throw(vexil::kSpecTickerNotListed);
            const CVadovuRurozeRec record = database.GetRecordCopy(summary.Item.Ticker);
            if (record.lastLine.date < Spec.Scope.ScopeBegDate.GetSeconds() ||
                record.firstLine.date > Spec.Scope.ScopeEndDate.GetSeconds())
                BException::Throw(vexil::kSpecNoQuotesInRange);
            const CIndicatorData quotes = ReadQuotes(summary.Item.Ticker);
            RunCore(quotes, TradingSystem, Spec.Optimize.Values, summary, &poll);
        } catch (const BException& e) {
            if (e.GetCode() == vexil::kTaskQuitSignal)
                throw;
            summary.ErrorCode = e.GetCode();
        }
    });
}

void CSystemTestEngine::RunBatchSystems(const CIndicatorData& quotes)
{
    const CSystemTestSystemList systems = Spec.Scope.TradingSystems;
    auto make = [&](int32_t k) { return std::make_shared<CSystemTestItemSummaryRec>(k, systems[k]); };
    RunOnPool(systems.GetCount(), make, [&](CSystemTestItemSummaryRec& summary, BMPTask& poll) {
        try {
            CTradingSystemRec system;
            CTradingSystemRec::ReadFromFile(summary.Item.SystemFile, system, true);
            if (const int32_t code = CheckTradingSystem(system))
                BException::Throw(code);
            // Each system runs on its own defaults: the set-up's values
            // belong to another system's parameters.
            RunCore(quotes, system, BVector<BPrice>(uint8_t(1)), summary, &poll);
        } catch (const BException& e) {
            if (e.GetCode() == vexil::kTaskQuitSignal)
                throw;
            summary.ErrorCode = e.GetCode();
        }
    });
}

void CSystemTestEngine::RunOnPool(int32_t count,
                                  const std::function<std::shared_ptr<CSystemTestItemSummaryRec>(int32_t)>& make,
                                  const std::function<void(CSystemTestItemSummaryRec&, BMPTask&)>& run)
{
    // Every summary ends in the lists, so one waiting for its turn to be filed
    // holds no memory the run would not hold anyway: the window is the whole run,
    // and a long item (a ticker with a longer history) holds no other worker.
    const int32_t window = std::max(count, int32_t(1));
    std::vector<std::shared_ptr<CSystemTestItemSummaryRec>> slots(static_cast<size_t>(window));
    std::vector<std::unique_ptr<vexil::WorkerPoll>> polls;
    for (int32_t w = 0; w < mPool.GetWorkerCount(); ++w)
        polls.push_back(std::make_unique<vexil::WorkerPoll>(mPool));
    // Publishing item k first names it current (item 0 only), files it and
    // names item k + 1, which is the order a one-worker run stores progress in.
    if (count > 0)
        SetCurrentItem(*make(0));
    mPool.Run(
        count, window,
        [&](int32_t worker, int32_t k) {
            auto summary = make(k);
            run(*summary, *polls[size_t(worker)]);
            slots[size_t(k % window)] = std::move(summary);
        },
        [&](int32_t k) {
            std::shared_ptr<CSystemTestItemSummaryRec> summary = std::move(slots[size_t(k % window)]);
            FileItem(summary);
            if (k + 1 < count)
                SetCurrentItem(*make(k + 1));
        },
        [&] { CheckForCommand(); });
}

void CSystemTestEngine::FileItem(const std::shared_ptr<CSystemTestItemSummaryRec>& summary)
{
    if (summary->ErrorCode == 0)
        TestedItems.items.push_back(summary);
    else
        ExcludedItems.items.push_back(summary);
    AddItemSummary(*summary);
}

void CSystemTestEngine::SetCurrentItem(const CSystemTestItemSummaryRec& summary)
{
    CSystemTestProgressRec p = GetProgress();
    p.CurrentIndex = summary.ItemIndex;
    p.CurrentItem = summary.Item;
    SetProgress(p);
}

void CSystemTestEngine::AddItemSummary(const CSystemTestItemSummaryRec& summary)
{
    CSystemTestProgressRec p = GetProgress();
    p.LastItem = p.CurrentItem;
    p.LastPL = summary.Stats.PLAll;
    p.SumPL += p.LastPL;
    if (TestedItems.GetCount() > 0)
        p.AveragePL = p.SumPL / double(TestedItems.GetCount());
    if (p.CurrentIndex == 0 || p.LastPL > p.BestPL) {
        p.BestPL = p.LastPL;
        p.BestItem = p.CurrentItem;
    }
    if (p.CurrentIndex == 0 || p.LastPL < p.WorstPL) {
        p.WorstPL = p.LastPL;
        p.WorstItem = p.CurrentItem;
    }
    p.FractionDone = BPrice::Ratio(double(p.CurrentIndex + 1), double(p.TotalCount), 0.0);
    SetProgress(p);
    Totals->Stats.AddTotals(summary.Stats);
}

void CSystemTestEngine::FinishRun()
{
    Totals->Stats.DivideTotals(TestedItems.GetCount());
}
