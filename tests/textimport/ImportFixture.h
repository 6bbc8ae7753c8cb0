/*
 * Gives import tests a quote database and an import queue, and lets them see the merges the queue
 * asks for. A test queues a source, waits in Finish while the queue's task works, then looks at
 * the report, the recorded merges and the stored lines. The record in mWrites is shared by the
 * test and the queue's task, so the queue must be stopped before the fixture goes away.
 */
#pragma once
// A temp data tree with the quote database and a running import queue whose writer
// is the real quote writer, recorded (and failing for one ticker when asked).

#include "foundation/BException.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/QFileReadHandle.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/UTIQuoteWriter.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vexil::test {

struct WriterRecord
{
    // Guards merges, which the queue's task appends to while a test may be reading. It does not
    // cover the call of beforeMerge, so set the hook and failTicker before queuing a job.
    std::mutex mutex;
    std::vector<std::pair<std::string, int32_t>> merges;   // ticker text, line count
    std::string failTicker;                                // merges of it fail
    std::function<void(const std::string&)> beforeMerge;   // called on the queue's task
};

class RecordingWriter : public UTIQuoteWriter
{
public:
    explicit RecordingWriter(WriterRecord& record) : mRecord(record) {}
    void CreateFile(const CQFileRec& spec, bool linesFollow) override { mReal.CreateFile(spec, linesFollow); }
    void WriteHeldFiles() override { mReal.WriteHeldFiles(); }
    void ChangeFile(const CQFileRec& oldSpec, const CQFileRec& newSpec) override { mReal.ChangeFile(oldSpec, newSpec); }
    void MergeLines(const CTickerID& ticker, const CQuoteLineVector& lines, int32_t mode) override
    {
        const std::string text(ticker.GetTickerView());
        // The hook runs before the lock is taken, so it may call Merges() without locking the same
        // mutex twice.
        if (mRecord.beforeMerge)
            mRecord.beforeMerge(text);
        {
            std::lock_guard lock(mRecord.mutex);
            // Recorded before the merge can fail, so a merge of failTicker is listed although its
            // lines do not reach the real writer.
            mRecord.merges.emplace_back(text, lines.GetCount());
            if (text == mRecord.failTicker)
                throw BException(-36);
        }
        mReal.MergeLines(ticker, lines, mode);
    }

private:
    WriterRecord& mRecord;
    UTIProcessorWriter mReal;
};

class ImportTest : public QuoteDatabaseTest
{
public:
    // Comma, Ticker, Date, Open, High, Low, Close, Volume; USA dates; unknown tickers created.
    static CUTISettingsRec Settings()
    {
        CUTISettingsRec s;
        s.autoDetect = false;
        s.delimiter = 1;
        s.fields = {2, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0};
        s.newSymbolAction = 3;
        s.dateFormat = 0;
        s.numberFormat = 0;
        return s;
    }

protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
    }

    void TearDown() override
    {
        // The queue goes first because its task still uses the database and mWrites; the base
        // fixture, set up first, is torn down last.
        CUTIQueue::StopQueue();
        CUTISpecsDB::DeleteDB();
        CQuotesDBProcessor::DisposeQuotesDBProcessor();
        QuoteDatabaseTest::TearDown();
    }

    CUTIQueue& Queue()
    {
        // Called for each access, even while polling, so it relies on StartQueue returning the
        // queue that already runs.
        return CUTIQueue::StartQueue([this] { return std::make_unique<RecordingWriter>(mWrites); });
    }

    std::filesystem::path WriteSource(const std::string& text, const char* name = "quotes.txt")
    {
        const auto path = Environment().Root() / name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is handed out. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    int32_t Enqueue(const std::string& text, const CUTISettingsRec& settings, int32_t kind = 0)
    {
        // Each call overwrites the same quotes.txt, so let one job finish before queuing the next.
        const auto path = WriteSource(text);
        return Queue().EnqueueJob(path, BCFString("quotes.txt"), BCFString(""), settings, kind);
    }

    static bool WaitFor(const std::function<bool()>& condition)
    {
        // 4000 tries with pauses of 5 ms give up after about 20 seconds.
        for (int i = 0; i < 4000; ++i)
        {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Waits for the job to leave the pending list; its completed entry (id -1 when dropped).
    CUTICompletedJob Finish(int32_t id)
    {
        // A dropped job leaves no completed entry, so it counts as ended once it is no longer
        // pending and the queue is idle. A timeout is recorded as a failure, but the test goes on.
        EXPECT_TRUE(WaitFor([&] {
            return Queue().CompletedJobExists(id) ||
                   (Queue().FindPendingJob(id) < 0 && Queue().GetState() == kUTIStateIdle);
        })) << "job " << id << " did not end";
        return Queue().GetCompletedJob(id);
    }

    CUTICompletedJob Import(const std::string& text, const CUTISettingsRec& settings)
    {
        return Finish(Enqueue(text, settings));
    }

    std::vector<CQuoteLineRec> Lines(const char* ticker, int16_t type = 1)
    {
        QFileReadHandle file(Ticker(ticker, type));
        const auto& lines = file->lines.GetLines().items;
        // Copied, so the lines outlive the file handle.
        return std::vector<CQuoteLineRec>(lines.begin(), lines.end());
    }

    std::vector<std::pair<std::string, int32_t>> Merges()
    {
        // The copy is made before the lock is released, so the caller can use it while the queue's
        // task adds more.
        std::lock_guard lock(mWrites.mutex);
        return mWrites.merges;
    }

    WriterRecord mWrites;
};

// Used with EXPECT_TRUE in place of a plain find, so that a failure prints the whole report.
inline ::testing::AssertionResult Contains(const CUTICompletedJob& job, const std::string& text)
{
    const std::string report = job.report.ToUTF8();
    if (report.find(text) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "report:\n" << report;
}

} // namespace vexil::test
