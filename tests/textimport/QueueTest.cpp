/*
 * Runs real import jobs through the queue and checks how pausing, releasing, cancelling, removing
 * and quitting act on them. The queue works on its own while the test goes on, so a test first
 * waits for the state it needs and only then sends its next command. Jobs are told apart by the id
 * Enqueue returns, and Finish gives the completed entry, or one with another id if the job left
 * none.
 */
#include "tests/textimport/ImportFixture.h"

#include "textimport/UTIReport.h"

#include <fstream>
#include <iterator>

namespace vexil::test {
namespace {

using QueueTest = ImportTest;

const char* kGoodLine = "AAA,03/04/2024,1,2,0.5,1.5,100\n";
// The first line has an unreadable date, so the job can halt there; the second lets it complete
// once it is resumed.
const char* kBadThenGood = "AAA,bad,1\nAAA,03/04/2024,1,2,0.5,1.5,100\n";

// With errorAction 1 a bad line halts the queue until the user responds.
CUTISettingsRec Alerting()
{
    CUTISettingsRec s = ImportTest::Settings();
    s.errorAction = 1;
    return s;
}

TEST_F(QueueTest, PausedJobsWaitForTheirOwnRelease)
{
    // Pausing comes before the first Enqueue, or a job could start before the count of 3 is
    // checked.
    Queue().SetPaused(true);
    const int32_t a = Enqueue(kGoodLine, Settings());
    const int32_t b = Enqueue(kGoodLine, Settings());
    const int32_t c = Enqueue(kGoodLine, Settings());
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStatePaused; }));
    EXPECT_EQ(Queue().CountPendingJobs(), 3);
    Queue().ReleaseJob(a);
    EXPECT_EQ(Finish(a).result, kUTIResultCompleted);
    // Releasing a job does not lift the pause: once a is done the queue is paused again, with b in
    // front.
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStatePaused; }));
    EXPECT_EQ(Queue().GetFirstPendingJobID(), b);

    // Cancelling a job that has not started drops it; the next one runs.
    Queue().CancelJob(c);
    Queue().ReleaseJob(b);
    EXPECT_EQ(Finish(b).result, kUTIResultCompleted);
    // An id of -1 means no completed entry: c never started, so there is nothing to report.
    EXPECT_EQ(Finish(c).id, -1);
    EXPECT_EQ(Queue().CountPendingJobs(), 0);

    // A job that may run while paused starts at once.
    const int32_t d = Enqueue(kGoodLine, Settings(), kUTIJobRunWhilePaused);
    EXPECT_EQ(Finish(d).result, kUTIResultCompleted);
}

// Cancelling a halted job ends it with a completed entry and a partial report; removing it leaves
// no entry.
TEST_F(QueueTest, CancelOrRemoveAHaltedJob)
{
    struct Case
    {
        bool remove;
        bool completedEntry;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}})
    {
        const int32_t id = Enqueue(kBadThenGood, Alerting());
        // The job must have started: a cancel that came earlier would drop it without an entry, as
        // a waiting job is dropped.
        ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStateHaltError; }));
        EXPECT_EQ(Queue().GetHaltDetails().lineText.ToUTF8(), "AAA,bad,1");
        if (c.remove)
            Queue().RemoveJobs({id});
        else
            Queue().CancelJob(id);
        const auto done = Finish(id);
        EXPECT_EQ(done.id == id, c.completedEntry);
        if (c.completedEntry)
        {
            EXPECT_EQ(done.result, kUTIResultCancelled);
            // The count is 1 line because the halt came on the first line and the good second line
            // was not reached.
            EXPECT_TRUE(Contains(done, "-\n\nUser cancelled the import prior to completion.  Partial results "
                                       "follow:\n\n1 line of text was encountered.\n0 lines were"));
        }
        // The next round needs an idle queue, or its wait for the halt could be met by this
        // round's job.
        ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStateIdle; }));
    }
}

TEST_F(QueueTest, AReleaseSentDuringAnotherJobIsLost)
{
    Queue().SetPaused(true);
    const int32_t first = Enqueue(kBadThenGood, Alerting(), kUTIJobRunWhilePaused);
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStateHaltError; }));
    const int32_t second = Enqueue(kGoodLine, Settings());
    Queue().ReleaseJob(second);   // read and dropped by the halted job
    // For a job halted on an error, the release means go on: it skips the bad line and completes.
    Queue().ReleaseJob(first);
    EXPECT_EQ(Finish(first).result, kUTIResultCompleted);
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStatePaused; }));
    // The second job is still waiting since its first release was lost, so it has to be sent
    // again.
    Queue().ReleaseJob(second);
    EXPECT_EQ(Finish(second).result, kUTIResultCompleted);
}

TEST_F(QueueTest, QuitDuringANewSymbolHaltEndsTheJobAsQuit)
{
    CUTISettingsRec s = Settings();
    // With action 2 an unknown symbol, here ZZZ, halts the queue instead of being skipped.
    s.newSymbolAction = 2;
    const int32_t id = Enqueue("ZZZ,03/04/2024,1,2,0.5,1.5,100\n", s);
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStateHaltNewSymbol; }));
    CQFileRec record;
    record.ticker = Ticker("QQQ", 1);
    Queue().AnswerHaltSkip(id + 100, &record);   // not this job's: dropped and freed
    Queue().AnswerHaltTicker(id + 100, Ticker("QQQ", 1));
    // The log is read right after this, so StopQueue must not return before the job has ended and
    // its report is written.
    CUTIQueue::StopQueue();
    std::ifstream in(GetUTILogPath(), std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(log.find("User cancelled the import prior to completion."), std::string::npos) << log;
    EXPECT_EQ(CUTIQueue::FindQueue(), nullptr);
}

TEST_F(QueueTest, ProgressAndLookups)
{
    CUTIQueue& queue = Queue();
    struct Case
    {
        int32_t done, total;
        double fraction;
    };
    // The fraction is 0.99 x done / total, so 50 of 100 gives 0.495 and the full count 0.99. 1 of
    // 1000 would be 0.00099 and is raised to 0.01; no line done gives 0.005, a done count of -1
    // gives 1.0, and a total of 0 gives 0.99 without a division.
    for (const Case& c : {Case{0, 100, 0.005}, Case{50, 100, 0.495}, Case{-1, 100, 1.0}, Case{1, 1000, 0.01},
                          Case{100, 100, 0.99}, Case{5, 0, 0.99}})
    {
        queue.SetLinesTotal(c.total);
        queue.SetLinesDone(c.done);
        EXPECT_DOUBLE_EQ(queue.GetProgressFraction(), c.fraction) << c.done << "/" << c.total;
    }
    EXPECT_EQ(queue.GetJobByID(12345).id, -1);
    const uint64_t before = queue.GetChangeStamp();
    queue.SetPaused(true);
    const int32_t id = Enqueue(kGoodLine, Settings());
    const uint64_t enqueued = queue.GetChangeStamp();
    EXPECT_GT(enqueued, before);
    queue.ReplaceJobSettings(id, BCFString("x"), Settings());
    // The stamp must grow with each change, so it cannot rest on the time alone.
    EXPECT_GT(queue.GetChangeStamp(), enqueued);   // the manual clock stands still
    EXPECT_EQ(queue.GetJobByID(id).settingsName.ToUTF8(), "x");
}

// Room made ahead of a large drop moves the waiting jobs into it whole and in order.
TEST_F(QueueTest, RoomMadeForMoreJobsKeepsThoseWaiting)
{
    CUTIQueue& queue = Queue();
    queue.SetPaused(true);
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Enqueue(kGoodLine, Settings()));
    // A name on the middle job shows whether its contents, not just its id, survive the move.
    queue.ReplaceJobSettings(ids[1], BCFString("kept"), Settings());
    queue.ReservePendingJobs(5000);
    queue.ReservePendingJobs(10);   // room enough already
    ids.push_back(Enqueue(kGoodLine, Settings()));
    std::vector<CUTIJob> jobs;
    queue.CopyPendingJobs(jobs);
    ASSERT_EQ(jobs.size(), ids.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        EXPECT_EQ(jobs[i].id, ids[i]) << i;
    EXPECT_EQ(jobs[1].settingsName.ToUTF8(), "kept");
}

} // namespace
} // namespace vexil::test
