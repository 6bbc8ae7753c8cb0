#pragma once
// The system test engine: a worker task that runs one test of any of the four
// types, files one item summary per item into the tested or the excluded list
// and the averaged totals row, and publishes its progress for the window to
// poll. Optimise and batch runs spread their items over the shared worker
// pool and publish them in item order, so their lists, totals and progress
// equal a one-worker run.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BMPTask.h"
#include "foundation/WorkerPool.h"
#include "indicators/CSystemTestItemSummaryRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/TradingSystemSignals.h"
#include "systemtest/CSystemTestProgressRec.h"
#include "systemtest/CSystemTestSpecRec.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class CIndicatorData;

namespace vexil {
// Engine states.
inline constexpr int32_t kSystemTestConstructed = 10;
inline constexpr int32_t kSystemTestRunning = 20;
inline constexpr int32_t kSystemTestFinished = 30;
// The error code of a run ended by an exception that is not a BException.
inline constexpr int32_t kSystemTestAborted = -29297;
} // namespace vexil

using CSystemTestSummaryList = BVector<std::shared_ptr<CSystemTestItemSummaryRec>>;

class CSystemTestEngine : public BMPTask
{
public:
    // An idle engine in state 10; workerCount as the worker pool takes it (0:
    // one per core). The task starts with the first StartRun.
    explicit CSystemTestEngine(int32_t workerCount = 0);
    // Stops the task (quit) and waits for it and its workers.
    ~CSystemTestEngine() override;

    // Copies spec, sets state 20 and the start time, launches the task when it
    // is not running and posts the run.
    void StartRun(const CSystemTestSpecRec& spec);

    int32_t Run() override;
    // Posts 1111: the task ends without reaching state 30.
    void RequestQuit() override;

    // A copy of the progress; its stamp: the microsecond clock at the last store,
    // or one more than the stamp before when the clock has not moved since.
    CSystemTestProgressRec GetProgress() const;
    uint64_t GetProgressStamp() const;
    // Under one hold of the progress lock: when the stamp differs from seenStamp,
    // copies the progress into out and the stamp into seenStamp and answers true;
    // otherwise copies nothing (a poll of an unchanged run stays cheap).
    bool CopyProgressIfChanged(uint64_t& seenStamp, CSystemTestProgressRec& out) const;
    int32_t GetState() const;
    // Waits at most timeout for the run to finish (state 30); true when it has. The
    // caller wakes as the state is stored rather than at its next poll. A run ended
    // by a quit never finishes.
    bool WaitUntilFinished(std::chrono::milliseconds timeout) const;
    // The code that ended the run (0 when it ran to the end).
    uint32_t GetErrorCode() const;

    // Read by the window only after state 30.
    CSystemTestSpecRec Spec;
    BDate RunStart;
    BDate RunFinish;
    CSystemTestSummaryList TestedItems{uint8_t(1)};
    CSystemTestSummaryList ExcludedItems{uint8_t(1)};
    std::shared_ptr<CSystemTestItemSummaryRec> Totals;
    CTradingSystemRec TradingSystem;
    BVector<BCFString> ParameterNames{uint8_t(1)};   // of the system of types 1 to 3

protected:
    // Stores the progress and stamps it.
    virtual void SetProgress(const CSystemTestProgressRec& progress);
    // One item through the run core: the summary's statistics and trades from
    // system over quotes with values, polling task.
    virtual void RunCore(const CIndicatorData& quotes, const CTradingSystemRec& system,
                         const BVector<BPrice>& values, CSystemTestItemSummaryRec& summary, BMPTask* task);

private:
    // The values the rules' formulas receive from values, worked out once for a
    // run whose items all share the system and values; the run core takes them
    // for that system and values while the scope lasts.
    class SharedRuleValues
    {
    public:
        SharedRuleValues(CSystemTestEngine& engine, const RuleParameterValues* ruleValues,
                         const BVector<BPrice>& values)
            : mEngine(engine)
        {
            mEngine.mSharedRuleValues = ruleValues;
            mEngine.mSharedRuleValuesFrom = &values;
        }
        ~SharedRuleValues()
        {
            mEngine.mSharedRuleValues = nullptr;
            mEngine.mSharedRuleValuesFrom = nullptr;
        }
        SharedRuleValues(const SharedRuleValues&) = delete;
        SharedRuleValues& operator=(const SharedRuleValues&) = delete;

    private:
        CSystemTestEngine& mEngine;
    };

    int32_t RunTest();
    void RunSingle(const CIndicatorData& quotes);
    void RunOptimize(const CIndicatorData& quotes);
    void RunBatchTickers();
    void RunBatchSystems(const CIndicatorData& quotes);
    // Runs count items on the pool: make builds item k's empty summary, run
    // fills it on a worker with that worker's poll task; published in order.
    void RunOnPool(int32_t count, const std::function<std::shared_ptr<CSystemTestItemSummaryRec>(int32_t)>& make,
                   const std::function<void(CSystemTestItemSummaryRec&, BMPTask&)>& run);
    void SetCurrentItem(const CSystemTestItemSummaryRec& summary);
    void AddItemSummary(const CSystemTestItemSummaryRec& summary);
    void FileItem(const std::shared_ptr<CSystemTestItemSummaryRec>& summary);
    void FinishRun();
    void SetState(int32_t state);
    void SetErrorCode(uint32_t code);

    vexil::WorkerPool mPool;
    const RuleParameterValues* mSharedRuleValues = nullptr;
    const BVector<BPrice>* mSharedRuleValuesFrom = nullptr;
    mutable std::mutex StateLock;
    mutable std::condition_variable StateChanged;
    int32_t State = vexil::kSystemTestConstructed;
    mutable std::mutex ErrorLock;
    uint32_t ErrorCode = 0;
    mutable std::mutex ProgressLock;
    CSystemTestProgressRec Progress;
    uint64_t ProgressStamp = 0;
};
