/*
 * Loads a queued job, merges its lines one ticker at a time and turns an error that leaves the job
 * into its result. The job's copy, the open group and the keep-running flag live in the object;
 * results and counts go back through the caller's references. Loading comes first, since it fills
 * the job and resets the progress.
 */
#include "textimport/CUTIJobRunner.h"

#include "foundation/BCFString.h"
#include "foundation/BException.h"
#include "quotes/CQuotesDBProcessor.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTITextJob.h"

#include <utility>

void CUTIJobRunner::LoadRunningJob(int32_t& result)
{
    mQueue.SetLinesTotal(0);
    mQueue.SetLinesDone(0);
    mQueue.SetErrorsSoFar(0);
    // Set before the first call that can throw, so a job cancelled while loading ends as dropped.
    result = vexil::kUTIResultDropped;
    mQueue.SetState(vexil::kUTIStateImporting);
    mJob.id = mId;   // so a job dropped before it loads still leaves the pending list
    mQueue.PollControl(mId);
    mJob = mQueue.LoadJob(mId);
    mQueue.WaitIfPaused(mJob);
    // Loaded again because its settings may have been replaced during the pause; the start time
    // becomes that of the release.
    mJob = mQueue.LoadJob(mId);
}

std::optional<CTickerID> CUTIJobRunner::FlushGroup(const CTickerID* newTicker, const CQuoteLineRec* newLine,
                                                   int32_t mode, int32_t& existingSkipped, int32_t& linesLost)
{
    mMerging.items.swap(mGroup.items);
    mGroup.items.clear();
    const CQuoteLineVector& lines = mMerging;
    // Copied, since mGroupTicker is overwritten before the merge.
    const CTickerID ticker = mGroupTicker;
    if (newTicker)
    {
        mGroupTicker = *newTicker;
        mGroup.Insert(*newLine);
    }
    if (lines.items.empty())
        return std::nullopt;
    try
    {
        mQueue.GetWriter().MergeLines(ticker, lines, mode);
    }
    catch (const BException& e)
    {
        if (e.GetCode() != vexil::kQuoteLineExists)
        {
            // With 5 lines, 4 are added here and the caller's error entry is the fifth.
            if (lines.GetCount() > 1)
                linesLost += lines.GetCount() - 1;
            throw;
        }
        existingSkipped += e.GetExtra();
    }
    return ticker;
}

void CUTIJobRunner::EndWithError(int32_t code, const BCFString& message, int32_t& result,
                                 BCFString& failureMessage, int32_t& notImported)
{
    switch (code)
    {
    case vexil::kUTIErrJobGone:
    case vexil::kUTIErrCancelled:
    case vexil::kUTIErrRemoved:
        result = vexil::kUTIResultDropped;
        return;
    case vexil::kUTIErrQuit:
        result = vexil::kUTIResultDropped;
        mKeepRunning = false;
        return;
    case vexil::kUTIErrLoopEnded:
        notImported += mGroup.GetCount();
        return;
    default:
        result = vexil::kUTIResultFailed;
        failureMessage = message;
        return;
    }
}
