/*
 * Checks the functions that turn a job's id, its place among the waiting jobs and the queue state
 * into what the windows show: a state number, a height, a status line with its icon and buttons, a
 * cell text. No queue runs here; plain values go straight into the functions, so a rule can be
 * tested without waiting for an import. Tables hold the combinations, and the case values are
 * printed where a bare number would not tell which row failed.
 */
#include "textimport/UTIJobStates.h"

#include "textimport/CUTIQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace vexil {
namespace {

// The job id is passed by reference and may be cleared. Job 7 that is neither completed nor
// waiting (index -1) gives the not-queued state and id 0, while job 7 at index 0 of an idle queue
// gives the same state but keeps its id. A completed job wins over its index of -1, and index 2 is
// queued even while the queue imports.
TEST(JobStatesTest, DocumentStateFollowsTheJobsPlaceAndTheQueueState)
{
    struct Case
    {
        int32_t jobID;
        bool completed;
        int32_t index;
        int32_t queueState;
        int32_t state;
        int32_t jobAfter;
    };
    const Case cases[] = {
        {0, false, 0, kUTIStateImporting, kUTIDocNotQueued, 0},   // no job
        {7, true, -1, kUTIStateIdle, kUTIDocCompleted, 7},
        {7, false, -1, kUTIStateImporting, kUTIDocNotQueued, 0},  // gone: the id is dropped
        {7, false, 2, kUTIStateImporting, kUTIDocQueued, 7},
        {7, false, 0, kUTIStatePaused, kUTIDocReady, 7},
        {7, false, 0, kUTIStateImporting, kUTIDocImporting, 7},
        {7, false, 0, kUTIStateHaltNewSymbol, kUTIDocHalted, 7},
        {7, false, 0, kUTIStateIdle, kUTIDocNotQueued, 7},          // the id is kept
    };
    for (const Case& c : cases)
    {
        // The function may write to the id, so it gets a copy and the constant row stays as it
        // was.
        int32_t id = c.jobID;
        EXPECT_EQ(DeriveUTIDocumentState(id, c.completed, c.index, c.queueState), c.state)
            << c.index << " " << c.queueState;
        EXPECT_EQ(id, c.jobAfter);
        // The marker a window starts from is never a derived state, so its first poll changes.
        EXPECT_NE(c.state, kUTIDocInitial);
    }
}

TEST(JobStatesTest, ProgressStateClosesUnlessTheJobRunsFirst)
{
    // Without a job the state passed in, 11, comes back unchanged; with job 3 the 10 passed in has
    // no influence on the results below.
    EXPECT_EQ(DeriveUTIProgressState(0, 11, false, 0, kUTIStateImporting), 11);
    EXPECT_EQ(DeriveUTIProgressState(3, 10, true, 0, kUTIStateIdle), kUTIDocCompleted);
    EXPECT_EQ(DeriveUTIProgressState(3, 10, false, 0, kUTIStateImporting), kUTIDocImporting);
    EXPECT_EQ(DeriveUTIProgressState(3, 10, false, 0, kUTIStateHaltNeedDate), kUTIDocHalted);
    // Being first is not enough: a paused or idle queue is not running the job, so the progress
    // display has to go.
    for (const int32_t state : {kUTIStatePaused, kUTIStateIdle})
        EXPECT_EQ(DeriveUTIProgressState(3, 10, false, 0, state), kUTIProgressGone);
    // -1 is a job no longer waiting, 1 a job with another one ahead of it.
    for (const int32_t index : {-1, 1})
        EXPECT_EQ(DeriveUTIProgressState(3, 10, false, index, kUTIStateImporting), kUTIProgressGone);
}

TEST(JobStatesTest, ProgressHeightsByState)
{
    // Only the halted heights depend on the kind of halt; the two halts that need a ticker or a
    // date share 164.
    EXPECT_EQ(UTIProgressHeight(kUTIDocImporting, kUTIStateImporting), 81);
    EXPECT_EQ(UTIProgressHeight(kUTIDocHalted, kUTIStateHaltError), 152);
    EXPECT_EQ(UTIProgressHeight(kUTIDocHalted, kUTIStateHaltNewSymbol), 175);
    EXPECT_EQ(UTIProgressHeight(kUTIDocHalted, kUTIStateHaltNeedTicker), 164);
    EXPECT_EQ(UTIProgressHeight(kUTIDocHalted, kUTIStateHaltNeedDate), 164);
}

TEST(JobStatesTest, QueueStatusTable)
{
    struct Case
    {
        int32_t state;
        std::string status;
        std::string icon;
        bool start;
        bool details;
    };
    // The "xx" stays in the expected texts because the function returns the pattern, not yet
    // filled with a name. Start is enabled only in the paused row, details in each row but the
    // idle one.
    const Case cases[] = {
        {kUTIStateIdle, "Idle", "uti_status_gray", false, false},
        {kUTIStateImporting, "Importing:  xx.", "uti_status_green", false, true},
        {kUTIStatePaused, "Paused: xx is ready to import.", "uti_status_yellow", true, true},
        {kUTIStateHaltError, "Halted:  xx is awaiting user-response.", "uti_status_red", false, true},
        {kUTIStateHaltNeedDate, "Halted:  xx is awaiting user-response.", "uti_status_red", false, true},
    };
    for (const Case& c : cases)
    {
        const UTIQueueStatus status = GetUTIQueueStatus(c.state);
        EXPECT_EQ(status.status, c.status);
        EXPECT_EQ(status.icon, c.icon);
        EXPECT_EQ(status.startEnabled, c.start) << c.state;
        EXPECT_EQ(status.detailsEnabled, c.details) << c.state;
    }
    EXPECT_EQ(std::string(GetUTIQueueStatus(kUTIStatePaused).hint), "Click Start Import to begin importing.");
    EXPECT_EQ(std::string(GetUTIQueueStatus(kUTIStateIdle).hint), "Drag text files into the list to import them.");
}

TEST(JobStatesTest, StatusCellTexts)
{
    // The error count shows only for a completed job: five errors on a cancelled one are not
    // mentioned. One error takes the singular.
    EXPECT_EQ(UTICompletedStatusText(kUTIResultCancelled, 5).ToUTF8(), "Partially Completed");
    EXPECT_EQ(UTICompletedStatusText(kUTIResultFailed, 0).ToUTF8(), "Failed");
    EXPECT_EQ(UTICompletedStatusText(kUTIResultCompleted, 0).ToUTF8(), "Completed");
    EXPECT_EQ(UTICompletedStatusText(kUTIResultCompleted, 1).ToUTF8(), "Completed (1 error)");
    EXPECT_EQ(UTICompletedStatusText(kUTIResultCompleted, 3).ToUTF8(), "Completed (3 errors)");
    EXPECT_EQ(UTIPendingStatusText(true, kUTIStatePaused).ToUTF8(), "Paused and ready");
    EXPECT_EQ(UTIPendingStatusText(true, kUTIStateHaltNeedTicker).ToUTF8(), "Halted for user-response");
    // The running job has an empty text here, while a job passed with false reads "Pending" even
    // though the queue is importing.
    EXPECT_EQ(UTIPendingStatusText(true, kUTIStateImporting).ToUTF8(), "");
    EXPECT_EQ(UTIPendingStatusText(false, kUTIStateImporting).ToUTF8(), "Pending");
}

TEST(JobStatesTest, ReportHeightAndResultsPlace)
{
    // 3 lines x 14 + 85 = 127, raised to 250; 1000 lines limited to 5000; 20 x 14 + 85.
    for (const char* text : {"a\rb\rc", "a\nb\nc", "a\r\nb\r\nc"})
        EXPECT_EQ(UTIReportContentHeight(BCFString(text), 14), 250) << text;
    // 999 breaks make 1000 lines and 19 make 20, because the empty text after the last break
    // counts as a line.
    EXPECT_EQ(UTIReportContentHeight(BCFString(std::u16string(999, u'\r')), 14), 5000);
    EXPECT_EQ(UTIReportContentHeight(BCFString(std::u16string(19, u'\r')), 14), 365);
    EXPECT_EQ(UTIReportContentHeight(BCFString(std::u16string(19, u'\n')), 14), 365);
    // Both results agree with 100 + (528 - second argument) / 2: -172 / 2 = -86 gives 14, and -1 /
    // 2 becomes 0, so 100 stays. Rounding down would give 99 in the second case.
    EXPECT_EQ(UTIResultsLeft(100, 700), 14);
    EXPECT_EQ(UTIResultsLeft(100, 529), 100);   // halved toward zero
    // The index counts from 0 and the text from 1, so index 1 of 3 reads "2 of 3".
    EXPECT_EQ(MakeUTIQueuedStatus(kUTIDocumentTable, "Queued (xx of yy)", 1, 3).ToUTF8(), "Queued (2 of 3)");
}

} // namespace
} // namespace vexil
