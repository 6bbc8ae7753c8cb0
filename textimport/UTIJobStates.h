#pragma once
// How the import's windows read one job in the queue: the states a document or
// progress window derives from the queue's lists and state, the texts of the queue
// window's status line and status column, and the sizes the progress and results
// windows take. Portable; the windows poll these on the main thread.

#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"

#include <cstdint>

class CUTIQueue;

namespace vexil {

// The text tables of the import's windows.
inline constexpr const char* kUTIQueueTable = "UTI Queue";
inline constexpr const char* kUTIDocumentTable = "UTI Document";
inline constexpr const char* kUTIProgressTable = "UTI Progress";
inline constexpr const char* kHQDQDocumentTable = "HQDQ Document";

// States of a window that follows one document's job.
enum : int32_t
{
    kUTIDocNotQueued = 0,
    kUTIDocQueued = 1,
    kUTIDocReady = 2,
    kUTIDocImporting = 10,
    kUTIDocHalted = 11,
    kUTIDocCompleted = 20,
    kUTIDocInitial = 123890,   // set when a window fills its controls: the first poll always changes
    kUTIProgressGone = 999,    // a progress window's job no longer runs
};

// 0 without a job; 20 once completed; else by the job's index in the pending list and
// the queue's state: gone (-1) 0 and jobID becomes 0, behind another 1, first 2 when
// paused, 10 importing, 11 halted, 0 while the queue is idle (jobID kept).
int32_t DeriveUTIDocumentState(int32_t& jobID, bool completed, int32_t index, int32_t queueState);
// The same, read from the queue.
int32_t DeriveUTIDocumentState(CUTIQueue& queue, int32_t& jobID);

// The progress window's state: oldState without a job; 20 completed; first in the
// queue: 10 importing, 11 halted, 999 idle or paused; 999 when gone or not first.
int32_t DeriveUTIProgressState(int32_t jobID, int32_t oldState, bool completed, int32_t index, int32_t queueState);
// The same, read from the queue; linesDone is read before the state, as the window
// shows both.
int32_t DeriveUTIProgressState(CUTIQueue& queue, int32_t jobID, int32_t oldState, int32_t& linesDone);

// The progress window's content height: 81 while importing; when halted 152 for a
// skipped line (50), 175 for an unknown ticker (51), 164 for the other questions.
int16_t UTIProgressHeight(int32_t windowState, int32_t queueState);

// The queue window's status for a queue state: keys of kUTIQueueTable and icon names.
struct UTIQueueStatus
{
    const char* status;        // "xx" stands for the first pending job's name
    const char* hint;
    const char* icon;
    const char* detailsIcon;
    bool startEnabled;
    bool detailsEnabled;
};
UTIQueueStatus GetUTIQueueStatus(int32_t queueState);

// The status column's text for a completed row (by result and error count).
BCFString UTICompletedStatusText(int32_t result, int32_t errorCount);
// ... and for a pending row: the first pending job by the queue's state ("" while
// importing, where a bar is drawn, or idle), every other one "Pending".
BCFString UTIPendingStatusText(bool firstPending, int32_t queueState);

// "Status:  Queued (xx of yy pending ...)" of a document window's table with
// xx = index + 1 and yy = count.
BCFString MakeUTIQueuedStatus(const char* table, const char* key, int32_t index, int32_t count);

// "... xx of yy." of a table with yy = total, kept in cachedTemplate the first time
// (the total is known once the job started), and xx = lines.
BCFString MakeUTILinesText(BCFStringMut& cachedTemplate, const char* table, const char* key, int32_t lines,
                           int32_t total);

// A report's content height: lines (returns + 1) x lineHeight + 85, within 250..5000.
int32_t UTIReportContentHeight(const BCFString& report, int32_t lineHeight);

// The results window's left edge when it takes over a window: centred on it at the
// width 528 (halved toward zero).
inline constexpr int32_t kUTIResultsWidth = 528;
inline int32_t UTIResultsLeft(int32_t left, int32_t width) { return left - (width - kUTIResultsWidth) / 2; }

} // namespace vexil
