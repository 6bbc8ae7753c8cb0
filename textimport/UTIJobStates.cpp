/*
 * Turns the queue's state and a job's place in its lists into what the windows show: a state code,
 * a height or a localized text. The overloads taking the queue gather the values, then leave the
 * decision to the overload of plain values, which never touches the queue. Nothing is kept here
 * between calls: the job number, the line count and the text template belong to the caller and are
 * changed through references.
 */
#include "textimport/UTIJobStates.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "foundation/LineEnds.h"
#include "textimport/CUTIQueue.h"

#include <algorithm>

namespace vexil {

namespace {

// Both ends count as halted, so this holds only while the halt codes stay one unbroken run from
// kUTIStateHaltError to kUTIStateHaltNeedDate.
bool IsHaltState(int32_t state)
{
    return state >= kUTIStateHaltError && state <= kUTIStateHaltNeedDate;
}

BCFString QueueText(const char* key)
{
    return LocalizedString(kUTIQueueTable, key);
}

} // namespace

int32_t DeriveUTIDocumentState(int32_t& jobID, bool completed, int32_t index, int32_t queueState)
{
    if (jobID == 0)
        return kUTIDocNotQueued;
    // Tested before the index, since the queue overload passes index 0 for a completed job, which
    // would otherwise read as first in the list.
    if (completed)
        return kUTIDocCompleted;
    if (index < 0)
    {
        // Forgetting the job makes later polls stop at the first test, until the caller sets a new
        // number.
        jobID = 0;
        return kUTIDocNotQueued;
    }
    if (index > 0)
        return kUTIDocQueued;
    switch (queueState)
    {
    case kUTIStatePaused:
        return kUTIDocReady;
    case kUTIStateImporting:
        return kUTIDocImporting;
    case kUTIStateIdle:
        return kUTIDocNotQueued;
    // Every state not named above counts as halted, not just the known halt codes.
    default:
        return kUTIDocHalted;
    }
}

int32_t DeriveUTIDocumentState(CUTIQueue& queue, int32_t& jobID)
{
    if (jobID == 0)
        return kUTIDocNotQueued;
    // The state first: the task completes a job before it changes the state, so a job
    // still pending after this read was pending when the state was read.
    const int32_t state = queue.GetState();
    const CUTIQueue::JobPlace place = queue.FindJob(jobID);
    return DeriveUTIDocumentState(jobID, place.completed, place.completed ? 0 : place.pendingIndex, state);
}

int32_t DeriveUTIProgressState(int32_t jobID, int32_t oldState, bool completed, int32_t index, int32_t queueState)
{
    if (jobID == 0)
        return oldState;
    if (completed)
        return kUTIDocCompleted;
    // A nonzero index covers both a job that is gone (-1) and one waiting behind another. Unlike
    // the document's version, jobID is passed by value here, so the caller keeps its number.
    if (index != 0 || queueState == kUTIStatePaused || queueState == kUTIStateIdle)
        return kUTIProgressGone;
    return queueState == kUTIStateImporting ? kUTIDocImporting : kUTIDocHalted;
}

int32_t DeriveUTIProgressState(CUTIQueue& queue, int32_t jobID, int32_t oldState, int32_t& linesDone)
{
    if (jobID == 0)
        return oldState;
    const int32_t lines = queue.GetLinesDone();
    // The state before the lists, as above: a job completing meanwhile is found
    // completed, never taken for one that is gone.
    const int32_t state = queue.GetState();
    const CUTIQueue::JobPlace place = queue.FindJob(jobID);
    // For a completed job the caller's count stays as it was.
    if (!place.completed)
        linesDone = lines;
    return DeriveUTIProgressState(jobID, oldState, place.completed, place.completed ? 0 : place.pendingIndex, state);
}

int16_t UTIProgressHeight(int32_t windowState, int32_t queueState)
{
    if (windowState == kUTIDocImporting)
        return 81;
    if (queueState == kUTIStateHaltError)
        return 152;
    return queueState == kUTIStateHaltNewSymbol ? 175 : 164;
}

// The status and hint are keys still to be looked up, not finished texts. A state matching none of
// the tests gets the idle entry.
UTIQueueStatus GetUTIQueueStatus(int32_t queueState)
{
    constexpr const char* kDefaultHint = "Drag text files into the list to import them.";
    if (queueState == kUTIStateImporting)
        return {"Importing:  xx.", kDefaultHint, "uti_status_green", "uti_showdetails_green", false, true};
    if (queueState == kUTIStatePaused)
        return {"Paused: xx is ready to import.", "Click Start Import to begin importing.", "uti_status_yellow",
                "uti_showdetails_yellow", true, true};
    if (IsHaltState(queueState))
        return {"Halted:  xx is awaiting user-response.", "Click Show Details to provide user-response.",
                "uti_status_red", "uti_showdetails_red", false, true};
    return {"Idle", kDefaultHint, "uti_status_gray", "uti_showdetails_gray", false, false};
}

// The result outranks the count: a cancelled job with 3 errors reads "Partially Completed". Only
// the plural text has a number to fill in.
BCFString UTICompletedStatusText(int32_t result, int32_t errorCount)
{
    if (result == kUTIResultCancelled)
        return QueueText("Partially Completed");
    if (result == kUTIResultFailed)
        return QueueText("Failed");
    if (errorCount == 0)
        return QueueText("Completed");
    if (errorCount == 1)
        return QueueText("Completed (1 error)");
    BCFStringMut text(QueueText("Completed (xx errors)"));
    text.Replace(BCFString("xx"), BCFString::FromInteger(errorCount));
    return text;
}

BCFString UTIPendingStatusText(bool firstPending, int32_t queueState)
{
    if (!firstPending)
        return QueueText("Pending");
    if (queueState == kUTIStatePaused)
        return QueueText("Paused and ready");
    if (IsHaltState(queueState))
        return QueueText("Halted for user-response");
    return BCFString("");
}

BCFString MakeUTIQueuedStatus(const char* table, const char* key, int32_t index, int32_t count)
{
    BCFStringMut text(LocalizedString(table, key));
    // The index counts from 0 and the text from 1: index 2 of 5 jobs shows 3 and 5.
    text.ReplaceXXYY(BCFString::FromInteger(index + 1), BCFString::FromInteger(count));
    return text;
}

BCFString MakeUTILinesText(BCFStringMut& cachedTemplate, const char* table, const char* key, int32_t lines,
                           int32_t total)
{
    // Once filled, the template ignores table, key and total, so a caller must empty it before
    // showing a job with another total.
    if (!cachedTemplate.IsNotEmpty())
    {
        cachedTemplate = BCFStringMut(LocalizedString(table, key));
        cachedTemplate.Replace(BCFString("yy"), BCFString::FromInteger(total));
    }
    // The number goes into a copy, so the template keeps its "xx" for the next call.
    BCFStringMut text(cachedTemplate);
    text.Replace(BCFString("xx"), BCFString::FromInteger(lines));
    return text;
}

int32_t UTIReportContentHeight(const BCFString& report, int32_t lineHeight)
{
    const std::u16string_view text = report.View();
    const int64_t lines = CountLineEnds(text) + 1;
    // The product is taken in 64 bits, so a huge report is clamped before it is narrowed. At line
    // height 12, 9 line ends give 10 x 12 + 85 = 205, raised to 250; 19 give 325.
    return int32_t(std::clamp<int64_t>(lines * lineHeight + 85, 250, 5000));
}

} // namespace vexil
