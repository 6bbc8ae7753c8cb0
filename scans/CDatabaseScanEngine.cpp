#include "scans/CDatabaseScanEngine.h"

#include "foundation/BException.h"
#include "foundation/MPDuration.h"
#include "foundation/StSemaphoreLock.h"
#include "foundation/WorkerPoll.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CustomIndicatorDocuments.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileReadHandle.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// The code a security fails with: no data in the range, or a criterion that
// cannot be calculated.
constexpr int32_t kSecurityFailed = 98763;

enum class Outcome : uint8_t
{
    kFailed,
    kWithoutHit,
    kHit,
};

// What every worker needs to test one security, made once per run; each worker
// calculates on its own copy of the indicator.
struct Criterion
{
    int32_t code = 0;
    bool documentBroken = false;
    std::unique_ptr<CIndicatorSpec> prototype;   // null for a code that is never a hit
};

Criterion PrepareCriterion(const CDatabaseScanSpecRec& scan)
{
    Criterion criterion;
    criterion.code = scan.criterion;
    if (scan.criterion == vexil::kScanCustomIndicator || scan.criterion == vexil::kScanCustomFormula) {
        auto spec = std::make_unique<CCustomIndicatorSpec>();
        if (scan.criterion == vexil::kScanCustomFormula)
            spec->SetFormulaText(scan.formula);
        else
            criterion.documentBroken = scan.documentRef.IsNull() || !ReadIndicatorFile(scan.documentRef.Get(), *spec);
        criterion.prototype = std::move(spec);
    } else if (vexil::IsTradingSystemCriterion(scan.criterion)) {
        // The indicator answers zeros for a system it cannot run; a scan must
        // count such securities as failed, not as without a hit.
        try {
            CTradingSystemRec system;
            CTradingSystemRec::ReadFromFile(scan.documentRef, system, true);
        } catch (const BException&) {
            criterion.documentBroken = true;
        }
        criterion.prototype = std::make_unique<CTradingSystemIndicatorSpec>(scan.documentRef, 0, nullptr);
    }
    return criterion;
}

bool IsCustomCriterion(int32_t code)
{
    return code == vexil::kScanCustomIndicator || code == vexil::kScanCustomFormula;
}

// What the criterion's calculation answers for one security: a custom
// indicator the values of its Volume line (only its valid range counts), a
// trading system its signal lines.
struct CriterionOutput
{
    CCustomIndicatorEvalDataArrayRec values;
    CIndicatorData signals;
};

// One worker's copy of the criterion's indicator, made at its first security.
CriterionOutput CalculateCriterion(const Criterion& criterion, std::shared_ptr<CIndicatorSpec>& own,
                                   const CIndicatorData& quotes, BMPTask& poll)
{
    if (!own) {
        own = criterion.prototype->Clone();
        // The worker's output lines are let go after each security, so the next
        // one writes into them instead of into freshly mapped memory.
        own->resultStorage = std::make_shared<vexil::ResultStorage>();
    }
    CriterionOutput output;
    if (IsCustomCriterion(criterion.code))
        output.values = static_cast<CCustomIndicatorSpec&>(*own).CalculateVolumeValues(quotes, &poll);
    else
        output.signals = static_cast<CTradingSystemIndicatorSpec&>(*own).CalculateSignals(quotes, &poll);
    return output;
}

// Whether the criterion holds on line at of the quotes (the output has the
// quotes' lines, one for one).
bool IsTrue(const Criterion& criterion, const CriterionOutput& output, int32_t at)
{
    if (IsCustomCriterion(criterion.code)) {
        const CCustomIndicatorEvalDataArrayRec& line = output.values;
        return at >= line.first && at <= line.last && line.values && at < line.GetCount() &&
               !(line[at] == BPrice());
    }
    return CDatabaseScanEngine::TestSignalLine(criterion.code, output.signals.series[at]);
}

// The data checks before any calculation.
void CheckQuotes(const CQuoteLineSeries& lines, BDate begin, BDate end)
{
    if (lines.GetCount() == 0)
        BException::Throw(kSecurityFailed);
    if (begin == end) {
        if (!lines.HasDate(begin.GetSeconds()))
            BException::Throw(kSecurityFailed);
    } else if (end.GetSeconds() < lines[0].date || lines[lines.GetCount() - 1].date < begin.GetSeconds()) {
        BException::Throw(kSecurityFailed);
    }
}

Outcome TestSecurity(const CTickerID& ticker, const Criterion& criterion, std::shared_ptr<CIndicatorSpec>& own,
                     BDate begin, BDate end, BMPTask& poll)
{
    CIndicatorData quotes;
    {
        // The file is held only while its lines are taken: they are never changed
        // once published, so sharing them is as good as a private copy.
        QFileReadHandle file(ticker);
        quotes.series = file->lines;
    }
    quotes.SetWholeSeries(vexil::kPeriodicityDaily);
    CheckQuotes(quotes.series, begin, end);
    if (criterion.documentBroken)
        BException::Throw(kSecurityFailed);
    if (!criterion.prototype)
        return Outcome::kWithoutHit;
    const CriterionOutput output = CalculateCriterion(criterion, own, quotes, poll);
    const CQuoteLineSeries& lines = quotes.series;
    if (begin == end) {
        const int32_t at = lines.FindDate(begin.GetSeconds());
        if (at < 0)
            BException::Throw(kSecurityFailed);
        return IsTrue(criterion, output, at) ? Outcome::kHit : Outcome::kWithoutHit;
    }
    poll.CheckForCommand();
    // The range's days are its first day and every weekday after it; the lines are
    // walked once in date order rather than looked up day by day.
    const uint32_t first = begin.GetSeconds();
    const uint32_t last = end.GetSeconds();
    bool hadData = false;
    const int32_t count = lines.GetCount();
    for (int32_t at = lines.GetGTOETRecNum(first); at < count && lines[at].date <= last; ++at) {
        const uint32_t date = lines[at].date;
        if (date != first && ((date - first) % BDate::kSecondsPerDay != 0 || BDate(date).IsWeekend()))
            continue;
        hadData = true;
        if (IsTrue(criterion, output, at))
            return Outcome::kHit;
    }
    if (!hadData)
        BException::Throw(kSecurityFailed);
    return Outcome::kWithoutHit;
}

} // namespace

// The workers outlive the engine, parked for the next window's.
CDatabaseScanEngine::CDatabaseScanEngine(int32_t workerCount)
    : mPool(workerCount, vexil::WorkerPool::Ending::kKeepWorkers)
{
    Launch(10000);
}

CDatabaseScanEngine::~CDatabaseScanEngine()
{
    StopAndWait();
}

void CDatabaseScanEngine::StartScan(const CDatabaseScanSpecRec& scan)
{
    mScan = scan;
    mScan.ClearResults();
    ClearResults();
    mPosition.store(0);
    mTotal.store(0);
    {
        StSemaphoreLock lock(mSemaphore);
        mCurrentTicker = BCFString();
    }
    // Running before the request, so a watcher never sees the old status after it.
    mStatus.store(vexil::kScanStatusRunning, std::memory_order_release);
    GetCommandQueue().Notify(vexil::kTaskRunCommand);
}

void CDatabaseScanEngine::Cancel()
{
    GetCommandQueue().Notify(vexil::kTaskCancelCommand);
}

void CDatabaseScanEngine::Quit()
{
    GetCommandQueue().Notify(vexil::kTaskQuitCommand);
}

BCFString CDatabaseScanEngine::GetCurrentTicker()
{
    StSemaphoreLock lock(mSemaphore);
    return mCurrentTicker;
}

void CDatabaseScanEngine::SetSecurityObserver(std::function<void(const CTickerID& ticker, BMPTask& poll)> observer)
{
    mSecurityObserver = std::move(observer);
}

int32_t CDatabaseScanEngine::Run()
{
    return ServeRunRequests([this] { return RunDatabaseScan(); });
}

void CDatabaseScanEngine::ClearResults()
{
    mScanned.store(0);
    mHits.store(0);
    mWithoutHit.store(0);
    mFailed.store(0);
    mRunDate.store(0);
    mHitList.items.clear();
}

void CDatabaseScanEngine::SetCurrent(const CTickerID& ticker)
{
    mPosition.fetch_add(1);
    StSemaphoreLock lock(mSemaphore);
    mCurrentTicker = ticker.GetTicker();
}

int32_t CDatabaseScanEngine::RunDatabaseScan()
{
    // Status 10 also when a restart runs the scan again.
    mStatus.store(vexil::kScanStatusRunning, std::memory_order_release);
    try {
        CheckForCommand();
        BVectorSorted<CTickerID> tickers;
        mScan.selection.GetTickers(tickers);
        mTotal.store(tickers.GetCount());
        const BDate begin = mScan.begDate;
        const BDate end = mScan.endDate;
        CheckForCommand();
        // The shared databases are made here, once, before any worker reaches them.
        CVadovuRurozeDB::GetVadovuRurozeDB();
        QFileReadCache::GetQFileReadCache();
        const Criterion criterion = PrepareCriterion(mScan);
        std::vector<Outcome> outcomes(size_t(tickers.GetCount()), Outcome::kFailed);
        std::vector<std::shared_ptr<CIndicatorSpec>> own(size_t(mPool.GetWorkerCount()));
        std::vector<std::unique_ptr<vexil::WorkerPoll>> polls;
        for (int32_t w = 0; w < mPool.GetWorkerCount(); ++w)
            polls.push_back(std::make_unique<vexil::WorkerPoll>(mPool));
        // Every outcome has its place from the start and publishing does nothing,
        // so the window is the whole selection: a long file holds no other worker.
        mPool.Run(
            tickers.GetCount(), tickers.GetCount(),
            [&](int32_t worker, int32_t k) {
                const CTickerID& ticker = tickers[k];
                SetCurrent(ticker);
                BMPTask& poll = *polls[size_t(worker)];
                poll.CheckForCommand();
                if (mSecurityObserver)
                    mSecurityObserver(ticker, poll);
                Outcome outcome = Outcome::kFailed;
                try {
                    outcome = TestSecurity(ticker, criterion, own[size_t(worker)], begin, end, poll);
                } catch (const BException& e) {
                    RethrowTaskSignal(e);
                } catch (...) {
                    // Out of memory or a fault below: this security fails, the scan goes on.
                }
                outcomes[size_t(k)] = outcome;
                mScanned.fetch_add(1);
                switch (outcome) {
                case Outcome::kHit: mHits.fetch_add(1); break;
                case Outcome::kWithoutHit: mWithoutHit.fetch_add(1); break;
                case Outcome::kFailed: mFailed.fetch_add(1); break;
                }
            },
            [](int32_t) {},
            [this] { CheckForCommand(); });
        // Selection order is ticker order, so the hits come out in it.
        for (size_t k = 0; k < outcomes.size(); ++k)
            if (outcomes[k] == Outcome::kHit)
                mHitList.items.push_back(tickers.items[k]);
        mRunDate.store(BDate::Now().GetSeconds());
        mStatus.store(vexil::kScanStatusFinished, std::memory_order_release);
        return 0;
    } catch (const BException& e) {
        ClearResults();
        mStatus.store(vexil::kScanStatusNone, std::memory_order_release);
        return e.code;
    } catch (...) {
        // A failure outside any one security ends the run as a failed one, and the
        // task stays to serve the next.
        ClearResults();
        mStatus.store(vexil::kScanStatusNone, std::memory_order_release);
        return vexil::kMPTaskAbortedErr;
    }
}

bool CDatabaseScanEngine::TestSignalLine(int32_t criterion, const CQuoteLineRec& line)
{
    const BPrice zero;
    const int32_t codes = line.secondWord;
    switch (criterion) {
    case vexil::kScanTradeTaken:
        return !(line.high == zero);
    case vexil::kScanTradeEntry:
        return (codes & 0x1) != 0 || (codes & 0x100) != 0;
    case vexil::kScanTradeExit:
        return (!(line.high == zero) && (codes & 0x1) == 0) || (!(line.openInterest == zero) && (codes & 0x100) == 0);
    case vexil::kScanIsLong:
        return line.close > zero;
    case vexil::kScanIsShort:
        return line.close < zero;
    case vexil::kScanIsFlat:
        return line.close == zero;
    default:
        return false;
    }
}
