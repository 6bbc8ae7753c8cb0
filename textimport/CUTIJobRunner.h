#pragma once
// What the text job and the quote-document job share on the import queue's task:
// loading the job, the run of lines of one ticker collected for one merge, and how
// an error that leaves the job ends it.

#include "quotes/CQuoteLineSeries.h"
#include "quotes/CTickerID.h"
#include "textimport/CUTIJob.h"

#include <cstdint>
#include <optional>

class BCFString;
class CUTIQueue;

class CUTIJobRunner
{
protected:
    CUTIJobRunner(CUTIQueue& queue, int32_t id) : mQueue(queue), mId(id) {}

    // Clears the progress, loads the job and waits while the queue is paused; result
    // becomes "dropped" until the job decides otherwise. A cancel, removal or quit
    // throws its error.
    void LoadRunningJob(int32_t& result);
    // Hands the current group to the writer in one merge; the new line (when one)
    // starts the next group first, so whatever the reply the next ticker's lines
    // never join the merged one. Answers the ticker merged (none for an empty
    // group). A merge that kept existing dates adds their number to existingSkipped;
    // a failed one adds all its lines but one to linesLost and throws the writer's
    // error (the caller's error entry stands for that one line).
    std::optional<CTickerID> FlushGroup(const CTickerID* newTicker, const CQuoteLineRec* newLine, int32_t mode,
                                        int32_t& existingSkipped, int32_t& linesLost);
    // An error that leaves the job: cancel, removal and a job gone drop it, quit also
    // stops the queue, the loop's end (567) keeps the result the loop set and counts
    // the group never merged; anything else fails the job with message.
    void EndWithError(int32_t code, const BCFString& message, int32_t& result, BCFString& failureMessage,
                      int32_t& notImported);

    CUTIQueue& mQueue;
    int32_t mId;
    CUTIJob mJob;
    bool mKeepRunning = true;
    CTickerID mGroupTicker;
    CQuoteLineVector mGroup{0};

private:
    // The group being merged; the two trade storage at each flush, so a file of many
    // tickers grows neither group again for each.
    CQuoteLineVector mMerging{0};
};
