/*
 * Checks how database records and a session request turn into the list of symbols and dates to
 * download. AddTickerRequests is the centre: it appends to the list, raises the shared task's
 * counters and, for a market-data volume ticker, notes a range to be cleared. ClearPlannedRange
 * later deletes that range from the quotes database, which planning itself leaves alone. Other
 * checks cover expired futures and the progress figure worked out from the task's state and
 * counters. Because the task is one shared object, the tables of cases reset its counters on each
 * round.
 */
#include "download/RequestPlanning.h"

#include "foundation/BMPQueue.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/CVadovuRurozeRec.h"
#include "tests/download/DialDataFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Left at their defaults, the dates and the count describe a ticker that is known but has no
// lines.
CVadovuRurozeRec Record(const char* ticker, int16_t type, BDate first = BDate(), BDate last = BDate(),
                        int32_t count = 0)
{
    CVadovuRurozeRec record;
    record.tickerID = MakeTickerIDFromText(BCFString(ticker), type);
    record.firstLine.date = first.GetSeconds();
    record.lastLine.date = last.GetSeconds();
    record.count = count;
    return record;
}

class RequestPlanningTest : public DialDataTest
{
protected:
    CDialDataSessionRec Request(BDate start, BDate end, int32_t recollect, uint32_t flags = 0)
    {
        CDialDataSessionRec request;
        request.startDate = start;
        request.endDate = end;
        request.recollectCount = recollect;
        request.flags = flags;
        return request;
    }
};

// The start is moved back from the last line so that recollectCount lines are asked for again, but
// not before the first line. With recollect 0 and a last line on the end date, nothing is left to
// ask for. The estimate counts weekdays with both ends included: Thursday the 3rd to Thursday the
// 10th gives 6. Without lines the requested start is used as it is, even past the end, where the
// estimate is 0.
TEST_F(RequestPlanningTest, EachTickerGetsItsMissingDates)
{
    const BDate jan1 = MakeDate(2008, 1, 1);
    const BDate jan3 = MakeDate(2008, 1, 3);
    const BDate fri4 = MakeDate(2008, 1, 4);
    const BDate jan9 = MakeDate(2008, 1, 9);
    const BDate thu10 = MakeDate(2008, 1, 10);
    const BDate jan20 = MakeDate(2008, 1, 20);
    struct Case
    {
        const char* name;
        CVadovuRurozeRec record;
        CDialDataSessionRec request;
        bool item;
        const char* symbol;
        BDate start;
        BDate end;
        int32_t estimate;
    };
    const Case cases[] = {
        {"recollect 2 from Friday", Record("IBM", 1, jan1, fri4, 3), Request(jan1, thu10, 2), true, "IBM", jan3, thu10,
         6},
        {"up to date, recollect 0", Record("IBM", 1, jan1, thu10, 7), Request(jan1, thu10, 0), false, "", {}, {}, 0},
        {"up to date, recollect 2", Record("IBM", 1, jan1, thu10, 7), Request(jan1, thu10, 2), true, "IBM", jan9,
         thu10, 2},
        {"first line after the start", Record("IBM", 1, jan9, thu10, 2), Request(jan1, thu10, 9), true, "IBM", jan9,
         thu10, 2},
        {"no lines, start after end", Record("IBM", 1), Request(jan20, thu10, 2), true, "IBM", jan20, thu10, 0},
        {"not in the database", CVadovuRurozeRec(), Request(jan1, thu10, 2), true, "", jan1, thu10, 8},
        {"Friday to Monday", Record("IBM", 1), Request(fri4, MakeDate(2008, 1, 7), 2), true, "IBM", fri4,
         MakeDate(2008, 1, 7), 2},
        {"option", Record("IBM080119C100", 5), Request(jan1, thu10, 2), true, "IBM 08/01/19 100C", jan1, thu10, 8},
        {"market data outside the table", Record("MY BREADTH", 7), Request(jan1, thu10, 2), true, "MY BREADTH", jan1,
         thu10, 8},
    };
    CDialData& task = CDialData::GetDialData();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        task.ResetCounters();
        CDialDataRequestList list;
        task.AddTickerRequests(c.record, c.request, list);
        ASSERT_EQ(list.size(), c.item ? 1 : 0);
        EXPECT_EQ(task.tickersRequested, c.item ? 1 : 0);
        EXPECT_EQ(task.expectedRecords, c.estimate);
        if (!c.item)
            continue;
        EXPECT_EQ(list.items[0].symbol.ToUTF8(), c.symbol);
        EXPECT_EQ(list.items[0].startDate, c.start);
        EXPECT_EQ(list.items[0].endDate, c.end);
    }
    // None of the cases above plans a clearing, not even the market-data ticker outside the table.
    EXPECT_TRUE(task.GetPlannedClearings().empty());
}

TEST_F(RequestPlanningTest, AVolumeTickerAsksForThreeSymbolsAndPlansOneClearing)
{
    const BDate jan1 = MakeDate(2008, 1, 1);
    const BDate thu10 = MakeDate(2008, 1, 10);
    const CVadovuRurozeRec record = Record("NYSE VOL", 7, jan1, MakeDate(2008, 1, 4), 4);
    CDialData& task = CDialData::GetDialData();
    CDialDataRequestList list;
    task.AddTickerRequests(record, Request(jan1, thu10, 2), list);
    ASSERT_EQ(list.size(), 3);
    const char* symbols[] = {"*NAZVO", "*NDZVO", "*NISVO"};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(list.items[size_t(i)].symbol.ToUTF8(), symbols[i]);
        EXPECT_EQ(list.items[size_t(i)].startDate, MakeDate(2008, 1, 3));
        EXPECT_EQ(list.items[size_t(i)].endDate, thu10);
    }
    // Counted by ticker, not by symbol: three requests, one ticker.
    EXPECT_EQ(task.tickersRequested, 1);
    // The clearing covers the same dates as the requests, 3 to 10 January, so old lines go where
    // new ones are to come.
    ASSERT_EQ(task.GetPlannedClearings().size(), 1u);
    EXPECT_EQ(task.GetPlannedClearings()[0].ticker, record.tickerID);
    EXPECT_EQ(task.GetPlannedClearings()[0].startDate, MakeDate(2008, 1, 3));
    EXPECT_EQ(task.GetPlannedClearings()[0].endDate, thu10);

    // With today only set, the volume ticker adds no requests and the count stays at 1.
    CDialDataRequestList todayOnly;
    task.AddTickerRequests(record, Request(jan1, thu10, 2, kDialDataTodayOnly), todayOnly);
    EXPECT_EQ(todayOnly.size(), 0);
    EXPECT_EQ(task.tickersRequested, 1);
}

TEST_F(RequestPlanningTest, ExpiredFuturesAreNotAskedFor)
{
    SetNow(MakeDate(2008, 4, 15, 12, 0));
    struct Case
    {
        const char* ticker;
        bool expired;
    };
    // The clock stands in April 2008. The month comes as two digits before the year or as a letter
    // after it, with H for March; a contract for April itself has not expired. Year 39 is read as
    // 2039 but 40 as 1940, so SP0340 is long past. A month of 15 or 00, or a letter that is no
    // futures month, gives no date and so counts as not expired.
    const Case cases[] = {
        {"SP0308", true},  {"SP0308I", true}, {"SP08H", true},   {"SP0408", false}, {"SP08J", false},
        {"SP1508", false}, {"SP0008", false}, {"SP0339", false}, {"SP0340", true},  {"SP39Z", false},
        {"SP40Z", true},   {"SP08A", false},  {"ES", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ticker);
        EXPECT_EQ(IsExpiredFuturesContract(Record(c.ticker, 4)), c.expired);
    }

    CDialData& task = CDialData::GetDialData();
    CDialDataRequestList list;
    const CDialDataSessionRec request = Request(MakeDate(2008, 1, 1), MakeDate(2008, 4, 15), 2);
    // The contract has expired and already has lines, so it is left out of the list.
    task.AddTickerRequests(Record("SP0308", 4, MakeDate(2008, 1, 2), MakeDate(2008, 3, 20), 50), request, list);
    EXPECT_EQ(list.size(), 0);
    // Without lines the contract is asked for all the same.
    task.AddTickerRequests(Record("SP0308", 4), request, list);
    EXPECT_EQ(list.size(), 1);
}

TEST_F(RequestPlanningTest, ProgressStaysInItsStepsBand)
{
    CDialData& task = CDialData::GetDialData();
    struct Case
    {
        int32_t state;
        std::atomic<int32_t>* done;
        std::atomic<int32_t>* total;
        int32_t doneValue;
        int32_t totalValue;
        double expected;
    };
    // A step's fraction, held within 0 to 1, is spread over its own band. Planning starts at 0.01
    // and is 0.10 wide, so 3 of 4 gives 0.01 + 0.75 x 0.10 = 0.085. A total of 0 or less gives the
    // start of the band, and 10 of 5 its end, 0.71.
    const Case cases[] = {
        {CDialData::kStatePlanning, &task.tickersExamined, &task.tickersTotal, 3, 4, 0.085},
        {CDialData::kStatePlanning, &task.tickersExamined, &task.tickersTotal, 3, 0, 0.01},
        {CDialData::kStateRequesting, &task.requestsSent, &task.tickersRequested, 5, 0, 0.21},
        {CDialData::kStateDownloading, &task.replyLinesReceived, &task.expectedRecords, 10, 5, 0.71},
        {CDialData::kStateDownloading, &task.replyLinesReceived, &task.expectedRecords, 5, -3, 0.56},
        {CDialData::kStateImporting, &task.replyLinesProcessed, &task.replyLinesReceived, 1, 2, 0.85},
        {CDialData::kStateReporting, &task.replyLinesProcessed, &task.replyLinesReceived, 0, 0, 0.99},
        {CDialData::kStateIdle, &task.tickersExamined, &task.tickersTotal, 3, 4, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        task.ResetCounters();
        *c.done = c.doneValue;
        *c.total = c.totalValue;
        task.SetSessionState(c.state);
        EXPECT_NEAR(task.GetProgress(), c.expected, 1e-12);
    }
    task.SetSessionState(CDialData::kStateIdle);
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

// The market-data range is emptied only when the session asks, just before it
// merges the downloaded lines.
TEST_F(RequestPlanningTest, APlannedClearingDeletesOnlyWhenAsked)
{
    const CTickerID ticker = Ticker("NYSE VOL", 7);
    BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
    CQFileRec spec;
    spec.ticker = ticker;
    CQuotesDBProcessor::CreateQuoteFile(spec, queue);
    CQuoteLineVector lines;
    for (int day = 2; day <= 4; ++day)
    {
        CQuoteLineRec line;
        line.date = MakeDate(2008, 1, day).GetSeconds();
        line.close = BPrice::FromDouble(10.0);
        lines.Insert(line);
    }
    CQuotesDBProcessor::MergeQuoteLines(ticker, lines, queue, 0);
    QuotesDBReplyRec reply;
    // Creating the file and merging the lines each send a reply. Both must be in before the queue
    // is disposed of and the record is read.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(CQuotesDBProcessor::WaitForReply(queue, reply, kDurationForever), 0);
    CQuotesDBProcessor::DisposeReplyQueue(queue);

    CDialData& task = CDialData::GetDialData();
    CDialDataRequestList list;
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    // The last line is of the 4th, so recollecting 2 plans the clearing from the 3rd.
    task.AddTickerRequests(db.GetRecordCopy(ticker), Request(MakeDate(2008, 1, 1), MakeDate(2008, 1, 10), 2), list);
    ASSERT_EQ(list.size(), 3);
    // Planning has deleted nothing yet.
    EXPECT_EQ(db.GetRecordCopy(ticker).count, 3);

    // No clearing was planned for this ticker, so the answer is false.
    EXPECT_FALSE(task.ClearPlannedRange(Ticker("AMEX VOL", 7)));
    EXPECT_TRUE(task.ClearPlannedRange(ticker));
    // Planned from Thursday 3 January: the line of the 2nd stays.
    const CVadovuRurozeRec after = db.GetRecordCopy(ticker);
    EXPECT_EQ(after.count, 1);
    EXPECT_EQ(after.lastLine.date, MakeDate(2008, 1, 2).GetSeconds());
    // The first call used up the plan, so a second one finds nothing to clear.
    EXPECT_FALSE(task.ClearPlannedRange(ticker));
}

} // namespace
} // namespace vexil::test
