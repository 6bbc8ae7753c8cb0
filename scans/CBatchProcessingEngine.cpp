#include "scans/CBatchProcessingEngine.h"

#include "foundation/BException.h"
#include "foundation/MPDuration.h"
#include "foundation/StSemaphoreLock.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileReadHandle.h"
#include "scans/BatchExportFormatter.h"
#include "scans/BatchProcessesSettings.h"


using namespace vexil;

// The workers outlive the engine, parked for the next window's.
CBatchProcessingEngine::CBatchProcessingEngine(int32_t workerCount)
    : mPool(workerCount, vexil::WorkerPool::Ending::kKeepWorkers)
{
    mReplyQueue = CQuotesDBProcessor::NewReplyQueue();
    Launch(10000);
}

CBatchProcessingEngine::~CBatchProcessingEngine()
{
    StopAndWait();
    CQuotesDBProcessor::DisposeReplyQueue(mReplyQueue);
}

void CBatchProcessingEngine::StartRun(const CBatchProcessesAdminRec& admin,
                                      const CBatchProcessesEditSpecsRec& editSpecs,
                                      const CBatchProcessesAdjustRec& adjust,
                                      const CBatchProcessesDeleteRec& deleteRange,
                                      const CBatchProcessesExportRec& exportSpec)
{
    mProcessType = admin.processType;
    mSelection = admin.tickerSelection;
    mEditSpecs = editSpecs;
    mAdjust = adjust;
    mDelete = deleteRange;
    mExport = exportSpec;
    mPosition.store(0);
    mTotal.store(0);
    {
        StSemaphoreLock lock(mSemaphore);
        mCurrentTicker = BCFString();
    }
    mChanged.store(0);
    // The flag goes up before the request, so a watcher never sees it at 0 early.
    mRunning.store(1, std::memory_order_release);
    GetCommandQueue().Notify(kTaskRunCommand);
}

BCFString CBatchProcessingEngine::GetCurrentTicker()
{
    StSemaphoreLock lock(mSemaphore);
    return mCurrentTicker;
}

void CBatchProcessingEngine::Quit()
{
    GetCommandQueue().Notify(kTaskQuitCommand);
}

int32_t CBatchProcessingEngine::Run()
{
    int32_t last = 0;
    for (;;)
    {
        intptr_t code = 0;
        GetCommandQueue().Wait(&code, nullptr, nullptr, kDurationForever);
        if (code == kTaskQuitCommand)
            return last;
        if (code != kTaskRunCommand)
            continue;
        last = RunProcess();
        mRunning.store(0, std::memory_order_release);
        if (last == kTaskQuitSignal)
            return last;
    }
}

int32_t CBatchProcessingEngine::RunProcess()
{
    try
    {
        CheckForCommand();
        BVectorSorted<CTickerID> tickers;
        mSelection.GetTickers(tickers);
        mTotal.store(tickers.GetCount());
        CheckForCommand();
        // The shared databases are made here, once, before any worker reaches them.
        CVadovuRurozeDB::GetVadovuRurozeDB();
        QFileReadCache::GetQFileReadCache();
        if (mProcessType == kBatchExport)
            RunExport(tickers);
        else
        {
            for (int32_t p = 1; p <= tickers.GetCount(); ++p)
            {
                const CTickerID& ticker = tickers[p - 1];
                SetCurrent(p, ticker);
                CheckForCommand();
                try
                {
                    QFileReadHandle file(ticker);
                    ProcessSecurity(ticker, *file.GetFile());
                }
                catch (const BException& e)
                {
                    // An unreadable file or a failed request skips the security;
                    // only the task's own signals end the run.
                    RethrowTaskSignal(e);
                }
            }
        }
    }
    catch (const BException& e)
    {
        mRunning.store(0, std::memory_order_release);
        return e.GetCode();
    }
    mRunning.store(0, std::memory_order_release);
    return 0;
}

void CBatchProcessingEngine::SetCurrent(int32_t position, const CTickerID& ticker)
{
    mPosition.store(position);
    StSemaphoreLock lock(mSemaphore);
    mCurrentTicker = ticker.GetTicker();
}

bool CBatchProcessingEngine::SendAndWait()
{
    QuotesDBReplyRec reply;
    if (CQuotesDBProcessor::WaitForReply(mReplyQueue, reply, kDurationForever) != 0)
        return false;
    return reply.errorCode == 0;
}

void CBatchProcessingEngine::ProcessSecurity(const CTickerID& ticker, const CQuoteFile& file)
{
    switch (mProcessType)
    {
    case kBatchEditSpecs:
    {
        CQFileRec changed = file.spec;
        if (mEditSpecs.adjustSecType)
            changed.ticker.SetSecType(CSecurityType::MakeSecType(mEditSpecs.secType));
        if (mEditSpecs.adjustDecimal)
            changed.decimalPlaces = static_cast<int16_t>(mEditSpecs.decimal);
        CQuotesDBProcessor::ChangeQuoteFile(file.spec, changed, mReplyQueue);
        if (SendAndWait())
            ++mChanged;
        return;
    }
    case kBatchAdjust:
        CQuotesDBProcessor::AdjustQuotes(ticker, mAdjust.begDate, mAdjust.endDate, static_cast<int16_t>(mAdjust.field),
                                         GetAdjustOperation(mAdjust.adjustType), mAdjust.adjustAmt, mReplyQueue);
        if (SendAndWait())
            ++mChanged;
        return;
    case kBatchDelete:
    {
        const int32_t before = file.lines.GetCount();
        CQuotesDBProcessor::DeleteDateRange(ticker, mDelete.begDate, mDelete.endDate, mReplyQueue);
        if (!SendAndWait())
            return;
        QFileReadHandle again(ticker);
        if (again->lines.GetCount() != before)
            ++mChanged;
        return;
    }
    default:
        return;
    }
}

void CBatchProcessingEngine::RunExport(const BVector<CTickerID>& tickers)
{
    const BatchExportFormatter formatter(mExport);
    // Each worker writes its securities into blocks of its own, and the text is
    // the securities' pieces in list order: a single-thread join would copy every
    // byte once more into fresh memory.
    mExportText.Start(mPool.GetWorkerCount(), tickers.GetCount());
    int32_t published = 0;
    try
    {
        // The text keeps every security's lines until the run ends, so a worker
        // running ahead holds no more memory than the run does anyway: the window
        // is the whole list, and a late security holds no other worker.
        mPool.Run(
            tickers.GetCount(), tickers.GetCount(),
            [&](int32_t worker, int32_t index) {
                try
                {
                    QFileReadHandle file(tickers[index]);
                    formatter.AppendSecurity(*file.GetFile(), mExportText, worker, index);
                }
                catch (const BException&)
                {
                    // An unreadable security adds nothing; whatever it had added goes too.
                    mExportText.DropItem(index);
                }
            },
            [&](int32_t index) {
                SetCurrent(index + 1, tickers[index]);
                published = index + 1;
            },
            [&] { CheckForCommand(); });
    }
    catch (...)
    {
        mExportText.Finish(published);
        throw;
    }
    mExportText.Finish(published);
}
