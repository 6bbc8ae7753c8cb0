#pragma once
// The worker task behind a scan window: runs one database scan at a time. The
// task expands the selection, prepares the criterion once and hands the
// securities out by index to the shared per-core pool; each worker reads a
// security's quotes once through the read cache, calculates the criterion over
// the whole series on its own copy of the indicator, and walks the scan's dates.
// Outcomes are kept by index and the hit list is built in ticker order at the
// end, so the results do not depend on the number of workers.
//
// Position, total, status, counters and run date are atomic and may be read from
// any thread at any time; the hit list only once the status reads 20 (it is
// published with that store). A cancel (1112), quit (1111) or new start (2222)
// reaches every worker within a poll, the workers are joined, and the results
// are cleared to status 0.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/BMPSemaphore.h"
#include "foundation/BMPTask.h"
#include "foundation/WorkerPool.h"
#include "scans/CDatabaseScanSpecRec.h"

#include <atomic>
#include <cstdint>
#include <functional>

class CQuoteLineRec;

class CDatabaseScanEngine : public BMPTask
{
public:
    // Launches the task; the pool has workerCount workers (0: one per core).
    explicit CDatabaseScanEngine(int32_t workerCount = 0);
    // Quits the task and waits for it (a run in hand ends at its next poll).
    ~CDatabaseScanEngine() override;

    // Takes a copy of scan with its results cleared, status 10, and asks the task
    // to run it. Main thread, only while no scan runs.
    void StartScan(const CDatabaseScanSpecRec& scan);
    // Posts cancel (1112): the run in hand ends with cleared results, status 0.
    void Cancel();
    // Posts quit (1111).
    void Quit();

    // 1-based count of the securities handed out; 0 before the first.
    int32_t GetPosition() const { return mPosition.load(std::memory_order_relaxed); }
    int32_t GetTotal() const { return mTotal.load(std::memory_order_relaxed); }
    // 0 no results, 10 running, 20 finished.
    int32_t GetStatus() const { return mStatus.load(std::memory_order_acquire); }
    int32_t GetScanned() const { return mScanned.load(std::memory_order_relaxed); }
    int32_t GetHits() const { return mHits.load(std::memory_order_relaxed); }
    int32_t GetWithoutHit() const { return mWithoutHit.load(std::memory_order_relaxed); }
    int32_t GetFailed() const { return mFailed.load(std::memory_order_relaxed); }
    BDate GetRunDate() const { return BDate(mRunDate.load(std::memory_order_relaxed)); }
    // The hits in ticker order; read only after GetStatus() answered 20.
    const BVector<CTickerID>& GetHitList() const { return mHitList; }
    // The ticker of the last security handed out; empty before the first.
    BCFString GetCurrentTicker();
    // Told, on the worker, of each security as its test begins (after the worker
    // looked for a cancel or quit), with the poll the worker's calculation uses: a
    // test holds a run there, polling, so that a cancel or quit still ends it. Set
    // while no run is going; an empty function removes it.
    void SetSecurityObserver(std::function<void(const CTickerID& ticker, BMPTask& poll)> observer);

    int32_t Run() override;
    void RequestQuit() override { Quit(); }
    // One run of the scan given to StartScan: 0, or the BException code that ended
    // it (9111 cancel, 9112 quit, 9222 restart, or a failure before the first
    // security), after which the results are cleared and the status is 0. On the task.
    int32_t RunDatabaseScan();

    // Whether a trading-system signal line is a hit for criterion (3..8; any other
    // criterion never is).
    static bool TestSignalLine(int32_t criterion, const CQuoteLineRec& line);

private:
    void ClearResults();
    void SetCurrent(const CTickerID& ticker);

    BMPSemaphore mSemaphore{1, 1};   // guards mCurrentTicker only
    BCFString mCurrentTicker;
    std::atomic<int32_t> mPosition{0};
    std::atomic<int32_t> mTotal{0};
    std::atomic<int32_t> mStatus{0};
    std::atomic<int32_t> mScanned{0};
    std::atomic<int32_t> mHits{0};
    std::atomic<int32_t> mWithoutHit{0};
    std::atomic<int32_t> mFailed{0};
    std::atomic<uint32_t> mRunDate{0};
    CDatabaseScanSpecRec mScan;      // the scan being run; its results are unused
    BVector<CTickerID> mHitList{uint8_t(1)};
    vexil::WorkerPool mPool;
    std::function<void(const CTickerID&, BMPTask&)> mSecurityObserver;
};
