/*
 * Runs the batch engine against a quotes database created for each test. Quote files are written
 * through the database processor and their tickers collected in an explicit list; the engine then
 * works in the background while the test polls until it stops. Results are judged by the engine's
 * counters and by reading the files back, so a change has to reach the database to pass.
 */
#include "scans/CBatchProcessingEngine.h"

#include "foundation/BMPQueue.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/quotes/QuoteFileWriting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vexil::test {
namespace {

uint32_t Day(int32_t day)
{
    return CalendarDay(2008, 1, day).GetSeconds();
}

BDate DayDate(int32_t day)
{
    return BDate(Day(day));
}

class BatchEngineTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
        mQueue = CQuotesDBProcessor::NewReplyQueue();
        CVadovuRurozeDB::GetVadovuRurozeDB();
        // Lets the work begun by opening the database finish, so that it does not mix with the
        // files a test writes next.
        Settle();
        mAdmin.tickerSelection.kind = CBatchTickerSelectionRec::kExplicitList;
    }

    void TearDown() override
    {
        // The reply queue goes before the base class takes down the environment it was created in.
        CQuotesDBProcessor::DisposeReplyQueue(mQueue);
        QuoteDatabaseTest::TearDown();
    }

    // Waits for every request posted so far.
    void Settle()
    {
        // The check is posted only for its reply: once it arrives, the requests ahead of it have
        // been dealt with.
        CQuotesDBProcessor::CheckVadovuRuroze(nullptr, mQueue);
        QuotesDBReplyRec reply;
        (void)CQuotesDBProcessor::WaitForReply(mQueue, reply, kDurationForever);
    }

    // A quote file with OHLC = close and volume 1000 on each day of January 2008,
    // listed in the selection.
    void MakeFile(const char* ticker, int16_t type, std::initializer_list<int> days, int16_t decimals = 999)
    {
        CQFileRec spec;
        spec.ticker = Ticker(ticker, type);
        spec.decimalPlaces = decimals;
        // A failed ASSERT leaves only this helper, not the calling test, and the ticker is then
        // not added to the selection.
        ASSERT_EQ(WriteQuoteFile(mQueue, spec, January2008Lines(days)), 0) << ticker;
        mAdmin.tickerSelection.tickers.Insert(spec.ticker);
    }

    // Runs the process over the selection and waits for its end.
    void RunProcess(CBatchProcessingEngine& engine, int32_t processType)
    {
        mAdmin.processType = processType;
        // All five records are handed over on each run; processType decides which of them matters.
        engine.StartRun(mAdmin, mEdit, mAdjust, mDelete, mExport);
        // The limit turns a run that never ends into a failed test instead of a hung one.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (engine.GetRunning() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_FALSE(engine.GetRunning());
    }

    static CQuoteFile Read(const char* ticker, int16_t type)
    {
        QFileReadHandle handle(Ticker(ticker, type));
        // Returns a copy, because the handle is destroyed on leaving.
        return *handle.GetFile();
    }

    BMPQueue* mQueue = nullptr;
    CBatchProcessesAdminRec mAdmin;
    CBatchProcessesEditSpecsRec mEdit;
    CBatchProcessesAdjustRec mAdjust;
    CBatchProcessesDeleteRec mDelete;
    CBatchProcessesExportRec mExport;
};

TEST_F(BatchEngineTest, AnEmptySelectionProcessesNothing)
{
    CBatchProcessingEngine engine;
    RunProcess(engine, kBatchEditSpecs);
    EXPECT_EQ(engine.GetTotal(), 0);
    EXPECT_EQ(engine.GetChangedCount(), 0);
    EXPECT_EQ(engine.GetCurrentPosition(), 0);
}

TEST_F(BatchEngineTest, DecimalsReachTheFilesAndEverySuccessCounts)
{
    MakeFile("AAA", 1, {2, 3}, 4);   // already 4: still counted
    MakeFile("BBB", 1, {2});
    // Not in the database: skipped, the rest still counted.
    mAdmin.tickerSelection.tickers.Insert(Ticker("ABC", 1));
    // The first pass sets 4, which AAA already has; the second sets -99, which changes both files.
    // The changed count is 2 either way, so it counts files handled successfully and not values
    // that differ.
    for (int32_t decimal : {4, -99})
    {
        mEdit.adjustDecimal = true;
        mEdit.decimal = decimal;
        CBatchProcessingEngine engine;
        RunProcess(engine, kBatchEditSpecs);
        EXPECT_EQ(engine.GetTotal(), 3);
        EXPECT_EQ(engine.GetChangedCount(), 2) << decimal;
        // The setting is 32 bits wide but the file's field only 16, hence the cast before
        // comparing.
        EXPECT_EQ(Read("AAA", 1).spec.decimalPlaces, int16_t(decimal));
        EXPECT_EQ(Read("BBB", 1).spec.decimalPlaces, int16_t(decimal));
    }
}

TEST_F(BatchEngineTest, AdjustCountsOnlySecuritiesWithLinesInRange)
{
    MakeFile("AAA", 1, {2, 3, 4});
    MakeFile("BBB", 1, {10});
    mAdjust.field = 30;   // open, high, low and close
    mAdjust.adjustType = kBatchMultiply;
    mAdjust.adjustAmt = BPrice::FromDouble(2);
    // Both ends belong to the range: the lines of the 3rd and the 4th are both doubled below.
    mAdjust.begDate = DayDate(3);
    mAdjust.endDate = DayDate(4);
    CBatchProcessingEngine engine;
    RunProcess(engine, kBatchAdjust);
    EXPECT_EQ(engine.GetChangedCount(), 1);
    const CQuoteFile aaa = Read("AAA", 1);
    EXPECT_EQ(aaa.lines[0].close, BPrice::FromDouble(12));   // outside the range
    for (int32_t i : {1, 2})
    {
        const CQuoteLineRec& line = aaa.lines[i];
        // Line i closed at 12 + i, so 13 becomes 26 and 14 becomes 28. Volume keeps its 1000
        // because its bit, 32, is not in the 30 chosen above.
        const BPrice doubled = BPrice::FromDouble(2 * (12.0 + i));
        EXPECT_EQ(line.open, doubled);
        EXPECT_EQ(line.high, doubled);
        EXPECT_EQ(line.low, doubled);
        EXPECT_EQ(line.close, doubled);
        EXPECT_EQ(line.volume, BPrice::FromDouble(1000));
    }
    // The only line of BBB is dated the 10th, outside the range, so its 20 stays and the file is
    // left out of the changed count.
    EXPECT_EQ(Read("BBB", 1).lines[0].close, BPrice::FromDouble(20));
}

TEST_F(BatchEngineTest, EachPopUpItemSendsItsOperation)
{
    MakeFile("AAA", 1, {5});   // volume 1000
    struct Case
    {
        int32_t adjustType;
        double volume;
    } const cases[] = {{1, 4000}, {2, 1000}, {3, 1000}, {4, 1004}, {5, 1000}};
    mAdjust.adjustAmt = BPrice::FromDouble(4);
    for (const Case& c : cases)
    {
        mAdjust.adjustType = c.adjustType;
        CBatchProcessingEngine engine;
        RunProcess(engine, kBatchAdjust);
        EXPECT_EQ(Read("AAA", 1).lines[0].volume, BPrice::FromDouble(c.volume)) << c.adjustType;
    }
}

TEST_F(BatchEngineTest, DeleteCountsOnlyWhenLinesWent)
{
    MakeFile("AAA", 1, {2, 3, 4});
    MakeFile("BBB", 1, {10});
    mDelete.begDate = DayDate(3);
    // The 5th has no line in AAA; the range still removes the 3rd and 4th and leaves the 2nd.
    mDelete.endDate = DayDate(5);
    CBatchProcessingEngine engine;
    RunProcess(engine, kBatchDelete);
    EXPECT_EQ(engine.GetChangedCount(), 1);
    EXPECT_EQ(Read("AAA", 1).lines.GetCount(), 1);
    EXPECT_EQ(Read("BBB", 1).lines.GetCount(), 1);
}

TEST_F(BatchEngineTest, ExportJoinsSecuritiesInTypeOrderWhateverTheWorkers)
{
    // Written out of order on purpose, with one ticker in two types and one file without lines, so
    // the order of the output must come from the engine.
    MakeFile("ZZ", 1, {7});
    MakeFile("AB", 2, {3, 4});
    MakeFile("AB", 1, {2});
    MakeFile("MM", 1, {});
    mExport.fields = {512, 1024, 16, 0, 0, 0, 0, 0, 0, 0};
    mExport.delim = 44;
    // Rows are sorted by ticker and then type, with type 1 shown as S before type 2 as M. The
    // columns are ticker, type and close, the close being 10 plus the day. MM has no lines and
    // adds no row, though it counts towards the total of 4.
    const std::string expected = "AB,S,12\nAB,M,13\nAB,M,14\nZZ,S,17\n";
    // The text must be the same for both worker settings, so rows cannot be joined in the order in
    // which securities happen to finish.
    for (int32_t workers : {1, 0})
    {
        CBatchProcessingEngine engine(workers);
        RunProcess(engine, kBatchExport);
        EXPECT_EQ(engine.GetExportText().ToString(), expected) << workers;
        EXPECT_EQ(engine.GetTotal(), 4);
        EXPECT_EQ(engine.GetCurrentPosition(), 4);
        // An export leaves the files as they are, so nothing counts as changed.
        EXPECT_EQ(engine.GetChangedCount(), 0);
    }
}

TEST_F(BatchEngineTest, AQuitBeforeTheFirstSecurityEndsTheTask)
{
    MakeFile("AAA", 1, {2});
    // The range covers the whole month: had the run reached AAA, its only line would be gone.
    mDelete.begDate = DayDate(1);
    mDelete.endDate = DayDate(31);
    CBatchProcessingEngine engine;
    mAdmin.processType = kBatchDelete;
    engine.StartRun(mAdmin, mEdit, mAdjust, mDelete, mExport);
    engine.Quit();
    // Waiting for the task to end before looking at the counters and the file ensures that nothing
    // can still change them.
    EXPECT_EQ(engine.StopAndWait(), kTaskQuitSignal);
    EXPECT_FALSE(engine.GetRunning());
    EXPECT_EQ(engine.GetChangedCount(), 0);
    EXPECT_EQ(Read("AAA", 1).lines.GetCount(), 1);
}

} // namespace
} // namespace vexil::test
