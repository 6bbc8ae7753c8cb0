#pragma once
// The worker task behind the batch processes window: applies one process (edit
// the quote file specification, adjust a price field, delete a date range, or
// export as text) to every security of a ticker selection. Changes go through the
// quote writer one request at a time; an export formats the securities on the
// shared per-core pool and joins them in list order, so its text does not depend
// on the number of workers. The task polls before every security, so a quit ends
// the run between securities and every finished one stays changed.

#include "foundation/BCFString.h"
#include "foundation/BMPSemaphore.h"
#include "foundation/BMPTask.h"
#include "foundation/WorkerPool.h"
#include "quotes/CBatchProcessesRecs.h"
#include "scans/BatchExportText.h"

#include <atomic>
#include <cstdint>
#include <string>

class BMPQueue;
class CQuoteFile;
class CTickerID;

class CBatchProcessingEngine : public BMPTask
{
public:
    // Launches the task and takes a reply queue from the quote writer; the export
    // pool has workerCount workers (0: one per core).
    explicit CBatchProcessingEngine(int32_t workerCount = 0);
    // Quits the task, waits for it (the run in hand ends before its next
    // security) and gives the reply queue back.
    ~CBatchProcessingEngine() override;

    // Copies the settings, clears the progress, sets the running flag and asks the
    // task to run. Main thread, engine idle. The export text is left as it is
    // until an export starts.
    void StartRun(const CBatchProcessesAdminRec& admin, const CBatchProcessesEditSpecsRec& editSpecs,
                  const CBatchProcessesAdjustRec& adjust, const CBatchProcessesDeleteRec& deleteRange,
                  const CBatchProcessesExportRec& exportSpec);

    // Progress, readable from any thread while the task runs.
    bool GetRunning() const { return mRunning.load(std::memory_order_acquire) != 0; }
    int32_t GetCurrentPosition() const { return mPosition.load(std::memory_order_relaxed); }   // 1-based; 0 before the first
    int32_t GetTotal() const { return mTotal.load(std::memory_order_relaxed); }
    int32_t GetChangedCount() const { return mChanged.load(std::memory_order_relaxed); }
    // A copy of the ticker of the security in hand; empty before the first.
    BCFString GetCurrentTicker();
    // The export text as Roman bytes, lines ended by a line feed. Read only while the
    // running flag is 0.
    const vexil::BatchExportText& GetExportText() const { return mExportText; }

    // Posts quit (1111).
    void Quit();

    int32_t Run() override;
    void RequestQuit() override { Quit(); }
    // One run: 0, or the BException code that ended it. On the task.
    int32_t RunProcess();

private:
    void ProcessSecurity(const CTickerID& ticker, const CQuoteFile& file);
    void RunExport(const BVector<CTickerID>& tickers);
    bool SendAndWait();   // true when the writer's reply carries no error
    void SetCurrent(int32_t position, const CTickerID& ticker);

    BMPSemaphore mSemaphore{1, 1};   // guards mCurrentTicker only
    std::atomic<int32_t> mRunning{0};
    std::atomic<int32_t> mPosition{0};
    std::atomic<int32_t> mTotal{0};
    BCFString mCurrentTicker;
    std::atomic<int32_t> mChanged{0};
    vexil::BatchExportText mExportText;
    BMPQueue* mReplyQueue = nullptr;

    int32_t mProcessType = vexil::kBatchExport;
    CBatchTickerSelectionRec mSelection;
    CBatchProcessesEditSpecsRec mEditSpecs;
    CBatchProcessesAdjustRec mAdjust;
    CBatchProcessesDeleteRec mDelete;
    CBatchProcessesExportRec mExport;

    vexil::WorkerPool mPool;
};
