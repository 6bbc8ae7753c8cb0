/*
 * Reads one queued document whole, then imports its records one at a time and writes a report. Run
 * drives it: Start loads the job and the contents, ImportRecords gathers neighbouring lines of one
 * ticker in mGroup, and FlushTickerLines merges a gathered group. A bad record is noted in
 * mOutcome and the loop goes on, while a cancel, removal or quit leaves it by an exception that
 * Run catches. The report and the return to idle come after the handlers, so a failed import gets
 * them too.
 */
#include "textimport/CUTIDocumentJob.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/ErrorTexts.h"
#include "foundation/StOpenForRead.h"
#include "quotes/CVadovuRurozeDB.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTITextJob.h"

#include <memory>
#include <new>

// An error of one record: its code and the text of its error entry.
struct CUTIDocumentJob::RecordError
{
    int32_t code = 0;
    BCFString text{""};
};

bool CUTIDocumentJob::ImportHQDQDocument(CUTIQueue& queue, int32_t id)
{
    std::unique_ptr<CUTIDocumentJob> job(new CUTIDocumentJob(queue, id));
    return job->Run();
}

CUTIDocumentJob::CUTIDocumentJob(CUTIQueue& queue, int32_t id) : CUTIJobRunner(queue, id)
{
}

bool CUTIDocumentJob::Run()
{
    try
    {
        Start();
        ImportRecords();
    }
    catch (const BException& e)
    {
        HandleDocumentError(e.GetCode(), GetErrorMessage(e));
    }
    catch (const RecordError& e)
    {
        HandleDocumentError(e.code, e.text);
    }
    catch (const std::bad_alloc&)
    {
        HandleDocumentError(-108, GetErrorMessage(BException(-108)));
    }
    WriteDocumentReport(mQueue, mJob.id == 0 ? CUTIJob() : mJob, mOutcome);
    mQueue.SetState(vexil::kUTIStateIdle);
    return mKeepRunning;
}

void CUTIDocumentJob::Start()
{
    LoadRunningJob(mOutcome.result);

    mDQ = (mJob.kind & vexil::kUTIJobDQDocument) != 0;
    BFile file(mJob.source);
    {
        StOpenForRead open(file);
        if (mDQ)
            ReadDQDocument(mDQContents, file);
        else
            ReadHQDocument(mHQContents, file);
    }
    mOutcome.description = mDQ ? mDQContents.message : mHQContents.message;
    mRecordCount = mDQ ? mDQContents.quotes.items.size() : mHQContents.quotes.items.size();
    mQueue.SetLinesTotal(int32_t(mRecordCount));
    mQueue.SetState(vexil::kUTIStateImporting);
}

void CUTIDocumentJob::ImportRecords()
{
    for (size_t n = 0; n < mRecordCount; ++n)
    {
        try
        {
            mQueue.PollControl(mId);
            mQueue.SetLinesDone(int32_t(n + 1));
            // Lost lines and error entries add up: 3 lines lost and 2 entries show as 5. Unknown
            // tickers are not in this sum.
            mQueue.SetErrorsSoFar(mOutcome.linesLost + int32_t(mOutcome.errors.size()));
            ++mOutcome.recordsRead;
            if (mDQ)
                ImportDQRecord(n);
            else
                ImportHQRecord(n);
        }
        catch (const BException& e)
        {
            // An exception thrown from this handler is not caught by the one below it; it leaves
            // the loop for Run.
            HandleRecordError(e.GetCode(), GetErrorMessage(e));
        }
        catch (const RecordError& e)
        {
            HandleRecordError(e.code, e.text);
        }
    }
    // The last group has no following ticker to trigger its merge, so it is flushed here.
    try
    {
        FlushTickerLines(nullptr, nullptr);
    }
    catch (const RecordError& e)
    {
        HandleRecordError(e.code, e.text);
    }
    mOutcome.result = vexil::kUTIResultCompleted;
}

void CUTIDocumentJob::ImportDQRecord(size_t n)
{
    const CDQData& record = mDQContents.quotes.items[n];
    if (!CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(record.ticker))
    {
        ++mOutcome.notInDatabase;
        // A flush that fails here throws its merge error in place of the unknown ticker error.
        if (n + 1 == mRecordCount)
            FlushTickerLines(nullptr, nullptr);
        throw RecordError{vexil::kUTIErrUnknownTicker, BCFString("")};
    }
    if (!mGroup.items.empty() && record.ticker == mGroupTicker)
    {
        mGroup.Insert(record.line);
        return;
    }
    // For tickers A, A, B the second A joins the group, and B arrives here: A's lines are merged,
    // and B's line goes along to begin the next group.
    FlushTickerLines(&record.ticker, &record.line);
}

const CQFileRec& CUTIDocumentJob::FileOf(size_t n) const
{
    // The reader has checked every line's file index.
    return mHQContents.files.items[size_t(mHQContents.quotes.items[n].fileIndex) - 1];
}

void CUTIDocumentJob::ImportHQRecord(size_t n)
{
    const CQFileRec& file = FileOf(n);
    if (mCurrent.IsEmpty() || file.ticker != mCurrent)
    {
        FlushTickerLines(nullptr, nullptr);
        // Set before the file is created, so a failed creation is not tried again for the next
        // lines of this ticker.
        mCurrent = file.ticker;
        if (!CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(file.ticker))
            CreateNewSymbolFile(file);
    }
    if (mGroup.items.empty())
        mGroupTicker = mCurrent;
    mGroup.Insert(mHQContents.quotes.items[n].line);
    // Looks one record ahead, so a merge error falls on the ticker's own last record. The bound is
    // tested first to keep FileOf inside the list.
    if (n + 1 < mRecordCount && FileOf(n + 1).ticker != mCurrent)
        FlushTickerLines(nullptr, nullptr);
}

void CUTIDocumentJob::CreateNewSymbolFile(const CQFileRec& record)
{
    try
    {
        mQueue.GetWriter().CreateFile(record);
    }
    catch (const BException& e)
    {
        throw RecordError{vexil::kUTIErrCreateFailed, GetErrorMessage(e)};
    }
    mOutcome.addedTickers.Insert(record.ticker);
}

void CUTIDocumentJob::FlushTickerLines(const CTickerID* newTicker, const CQuoteLineRec* newLine)
{
    std::optional<CTickerID> merged;
    try
    {
        merged = FlushGroup(newTicker, newLine, 0, mOutcome.existingSkipped, mOutcome.linesLost);
    }
    catch (const BException& e)
    {
        // Whatever the original code was, it becomes a merge failure, which HandleRecordError
        // lists before the loop continues.
        throw RecordError{vexil::kUTIErrMergeFailed, GetErrorMessage(e)};
    }
    if (merged)
        mOutcome.updatedTickers.Insert(*merged);
}

void CUTIDocumentJob::HandleRecordError(int32_t code, const BCFString& message)
{
    switch (code)
    {
    case vexil::kUTIErrCancelled:
        // The result is set before the throw, because the throw skips the line that would mark the
        // import completed.
        mOutcome.result = vexil::kUTIResultCancelled;
        BException::Throw(vexil::kUTIErrLoopEnded);
    case vexil::kUTIErrRemoved:
        mOutcome.result = vexil::kUTIResultRemoved;
        BException::Throw(vexil::kUTIErrLoopEnded);
    case vexil::kUTIErrQuit:
        mOutcome.result = vexil::kUTIResultQuit;
        BException::Throw(vexil::kUTIErrLoopEnded);
    case vexil::kUTIErrUnknownTicker:
        // Already counted in notInDatabase, so it gets no error entry.
        return;
    default:
        mOutcome.errors.push_back(message + BCFString("\r"));
        return;
    }
}

void CUTIDocumentJob::HandleDocumentError(int32_t code, const BCFString& message)
{
    EndWithError(code, message, mOutcome.result, mOutcome.failureMessage, mOutcome.notImported);
}
