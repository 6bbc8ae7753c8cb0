/*
 * Posts requests to CQuotesDBProcessor and checks what they leave behind: the reply, the change
 * events, the quote file on disk and the summary record. A test posts a request with mQueue, calls
 * Wait for its reply and then looks at events and files; a reply that is not waited for would be
 * taken by the next Wait and judged as the wrong one. The WriterTest fixture owns the ticker,
 * queue and event subscription that its helpers share. Two tests do without it: one appends to a
 * byte buffer through QFileAppendHandle, the other calls RunAnsweredOnce directly.
 */
#include "quotes/CQuotesDBProcessor.h"

#include "foundation/BDataStream.h"
#include "foundation/BMPQueue.h"
#include "foundation/MPDuration.h"
#include "quotes/CTickerChangesDB.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/NewQuoteFiles.h"
#include "quotes/QFileAppendHandle.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDBEvents.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// 2024-03-04, a Monday; WriterDay(k) is k calendar days later.
constexpr uint32_t kMarch4 = kFixtureToday - 11 * 86400;
// Long enough that a busy machine does not fail a test; it bounds one Wait, not a whole test.
constexpr int32_t kReplyTimeout = 20000;   // milliseconds

// A negative k works too: the conversion to uint32_t and the product wrap modulo 2^32, and the
// addition wraps back. WriterDay(-3) is therefore kMarch4 - 259200, three days earlier.
uint32_t WriterDay(int32_t k)
{
    return kMarch4 + uint32_t(k) * 86400;
}

// A negative open stands for "same as the close", which leaves 0 free as a real value:
// WriterLine(0, 10, 0) has an open of zero and a close of 10. High and low follow the close
// whatever the open is.
CQuoteLineRec WriterLine(int32_t day, double close, double open = -1)
{
    CQuoteLineRec line;
    line.date = WriterDay(day);
    line.open = BPrice::FromDouble(open < 0 ? close : open);
    line.high = line.low = line.close = BPrice::FromDouble(close);
    line.volume = BPrice::FromDouble(1000);
    return line;
}

// Gives each test its own database, reply queue and subscription to the events of mTicker. The
// subscription is made before a file exists, so the events of creating one are pending until
// TakeEvents removes them.
class WriterTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
        mQueue = CQuotesDBProcessor::NewReplyQueue();
        mSubscriber = QuotesDBEvents::GetQuotesDBEvents().Subscribe(mTicker);
    }

    // The queue goes first, while the processor it belongs to still exists; the base class clears
    // up last, once the processor has ended.
    void TearDown() override
    {
        CQuotesDBProcessor::DisposeReplyQueue(mQueue);
        CQuotesDBProcessor::DisposeQuotesDBProcessor();
        QuoteDatabaseTest::TearDown();
    }

    // A timeout is recorded as a failure but does not stop the test, which then goes on with a
    // default reply. Replies carry no link to their request here, so callers wait once for each
    // request posted with mQueue.
    QuotesDBReplyRec Wait()
    {
        QuotesDBReplyRec reply;
        EXPECT_EQ(0, CQuotesDBProcessor::WaitForReply(mQueue, reply, kReplyTimeout));
        return reply;
    }

    // The ticker's file with lines at days 0 .. count - 1 (closes 10, 11, ...); its
    // creation events are taken.
    void MakeFile(int32_t count, const CTickerID& ticker)
    {
        // The ASSERT lines below return from this helper alone; the calling test carries on after
        // such a failure.
        CQFileRec spec;
        spec.ticker = ticker;
        spec.SetName(BCFString("Acme Corp"));
        CQuotesDBProcessor::CreateQuoteFile(spec, mQueue);
        ASSERT_EQ(0, Wait().errorCode);
        // A count of 0 leaves a file without lines, which AddLine uses for its empty file case.
        if (count > 0) {
            CQuoteLineVector lines;
            for (int32_t k = 0; k < count; ++k)
                lines.Insert(WriterLine(k, 10 + k));
            CQuotesDBProcessor::MergeQuoteLines(ticker, lines, mQueue, 0);
            ASSERT_EQ(0, Wait().errorCode);
        }
        TakeEvents();
    }
    void MakeFile(int32_t count) { MakeFile(count, mTicker); }

    // Taking empties the subscriber's list, so a second call returns just what happened since the
    // first. No pending events gives an empty vector, which lets tests compare against {}.
    std::vector<int32_t> TakeEvents()
    {
        std::vector<int32_t> codes;
        if (auto events = QuotesDBEvents::GetQuotesDBEvents().TakePendingEvents(mSubscriber))
            for (const QuotesDBEvent& event : *events)
                codes.push_back(event.code);
        return codes;
    }

    fs::path FilePath() { return QFileReadCache::GetQFileReadCache().GetQuoteFilePath(mTicker, false); }

    // Tells how the file was saved: writing into the existing file keeps its inode, while putting
    // a new file in its place changes it. Compare values taken before and after a request.
    ino_t Inode()
    {
        struct stat info{};
        ::stat(FilePath().c_str(), &info);
        return info.st_ino;
    }

    // Clones the lines because the read handle ends with this function. Each call opens a new
    // handle, so tests call it again after a request instead of keeping an earlier result.
    CQuoteLineSeries Lines()
    {
        const QFileReadHandle file(mTicker);
        return file->lines.Clone();
    }

    // The VadovuRuroze summary must describe the file as it is on disk.
    void ExpectSummaryMatchesFile()
    {
        // Counts, dates and closes are compared for the first, previous and last lines, because
        // the record holds copies of these that a write has to renew along with the file.
        const CQuoteLineSeries lines = Lines();
        const CVadovuRurozeRec record = CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(mTicker);
        EXPECT_EQ(lines.GetCount(), record.count);
        EXPECT_EQ(lines.GetFirstLine().date, record.firstLine.date);
        EXPECT_EQ(lines.GetPreviousLine().date, record.previousLine.date);
        EXPECT_EQ(lines.GetLastLine().date, record.lastLine.date);
        EXPECT_EQ(lines.GetLastLine().close, record.lastLine.close);
        EXPECT_EQ(lines.GetPreviousLine().close, record.previousLine.close);
    }

    CTickerID mTicker = Ticker("ACME", 1);
    BMPQueue* mQueue = nullptr;
    int32_t mSubscriber = 0;
};

// Runs one AddQuoteLine per case against a freshly made file and checks reply, events, line count,
// summary and the way of saving. In this table 4021 goes with a change that concerns the last
// line, and 4020 with a change further up.
TEST_F(WriterTest, AddLine)
{
    // kNone means the bytes stay the same, kInPlace that the inode is kept, and kWhole that the
    // file is replaced by a new one.
    enum class Write { kNone, kInPlace, kWhole };
    struct Case
    {
        const char* name;
        int32_t lines;          // the file's lines before: days 0 .. lines - 1
        CQuoteLineRec line;
        int32_t mode;
        int32_t error;          // expected error code (0: success)
        std::vector<int32_t> events;
        int32_t countAfter;
        Write write;
    };
    CQuoteLineRec noDate = WriterLine(0, 5);
    noDate.date = 0;
    // Day 6 at 12:00, to show that the time of day is dropped when the line is stored.
    CQuoteLineRec midday = WriterLine(6, 17);
    midday.date += 12 * 3600;
    // MakeFile(5) gives days 0 to 4 with closes 10 to 14, so day 6 is an append and day 4 the last
    // line. Appending to a file that already has lines is the one change saved in place; replacing
    // even the last line saves the file whole.
    const Case cases[] = {
        {"append after the last line", 5, WriterLine(6, 16), 0, 0, {4021}, 6, Write::kInPlace},
        {"append off midnight stores the day", 5, midday, 0, 0, {4021}, 6, Write::kInPlace},
        {"replace a middle line", 5, WriterLine(1, 99), 0, 0, {4020}, 5, Write::kWhole},
        {"replace the previous line", 5, WriterLine(3, 99), 0, 0, {4020}, 5, Write::kWhole},
        {"replace the last line", 5, WriterLine(4, 99), 0, 0, {4021}, 5, Write::kWhole},
        {"insert before the first line", 2, WriterLine(-3, 7), 0, 0, {4020}, 3, Write::kWhole},
        // Whole: an append stopped before its counts would leave a count of 0
        // before a line, which reads as damage.
        {"first line of an empty file", 0, WriterLine(2, 12), 0, 0, {4021}, 1, Write::kWhole},
        {"line before the only line", 1, WriterLine(-1, 9), 0, 0, {4020}, 2, Write::kWhole},
        {"keep existing refuses", 5, WriterLine(2, 99), kQuotesDBKeepExisting, kQuoteLineExists, {}, 5, Write::kNone},
        {"fill zeros with nothing to fill", 5, WriterLine(2, 99), kQuotesDBFillZeros, kQuoteNothingChanged, {}, 5,
         Write::kNone},
        {"line of no date is refused", 5, noDate, 0, kQuoteRequestInvalid, {}, 5, Write::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(c.lines);
        // As a file made a while ago: flushed already (a file just made is saved
        // whole with its first lines).
        NewQuoteFiles::Get().MakeDurable();
        // Taken after MakeDurable, so that nothing done while making the file is mistaken for an
        // effect of the request.
        const auto bytesBefore = ReadBytes(FilePath());
        const ino_t inodeBefore = Inode();

        CQuotesDBProcessor::AddQuoteLine(mTicker, c.line, mQueue, c.mode);
        const QuotesDBReplyRec reply = Wait();
        EXPECT_EQ(kQuotesDBAddLine, reply.message);
        EXPECT_EQ(c.error, reply.errorCode);
        // A refusal also carries a count in its extra value; one line was posted, so it is 1.
        if (c.error != 0) {
            EXPECT_EQ(c.error, reply.exception.GetCode());
            EXPECT_EQ(1, reply.exception.GetExtra());
        }
        EXPECT_EQ(c.events, TakeEvents());
        EXPECT_EQ(c.countAfter, Lines().GetCount());
        ExpectSummaryMatchesFile();
        // An unchanged inode would not prove that nothing was written, so a refused request is
        // held to identical bytes instead.
        if (c.write == Write::kNone)
            EXPECT_EQ(bytesBefore, ReadBytes(FilePath()));
        else
            EXPECT_EQ(c.write == Write::kInPlace, Inode() == inodeBefore);
        if (c.error == 0) {
            // The stored line is found under midnight of its day. For the midday case the date is
            // day 6 plus 43200 seconds, and StripTime brings it back to day 6 for the lookup.
            BDate day(c.line.date);
            day.StripTime();
            EXPECT_EQ(c.line.close, Lines().GetLineByDate(day.GetSeconds()).close);
        }

        // The next case makes a file for the same ticker, so this one has to go, and its deletion
        // events with it; otherwise the cases would affect each other.
        CQuotesDBProcessor::DeleteQuoteFile(mTicker, mQueue);
        ASSERT_EQ(0, Wait().errorCode);
        TakeEvents();
    }
}

TEST_F(WriterTest, FillZerosCopiesOnlyIntoZeroValues)
{
    CQFileRec spec;
    spec.ticker = mTicker;
    CQuotesDBProcessor::CreateQuoteFile(spec, mQueue);
    ASSERT_EQ(0, Wait().errorCode);
    // The explicit 0 is stored as the open, giving the second request one zero value to fill.
    CQuotesDBProcessor::AddQuoteLine(mTicker, WriterLine(0, 10, 0), mQueue, 0);
    ASSERT_EQ(0, Wait().errorCode);

    // The same day again with open 19 and close 20: the open was 0 and becomes 19, while the close
    // keeps its 10 because it already had a value. One filled value is enough for the request to
    // succeed.
    CQuotesDBProcessor::AddQuoteLine(mTicker, WriterLine(0, 20, 19), mQueue, kQuotesDBFillZeros);
    EXPECT_EQ(0, Wait().errorCode);
    const CQuoteLineRec stored = Lines()[0];
    EXPECT_EQ(19.0, stored.open.GetDouble());
    EXPECT_EQ(10.0, stored.close.GetDouble());
}

// Merging is not all or nothing: a request can store some lines and still answer with an error,
// whose extra value counts the lines it did not store.
TEST_F(WriterTest, MergeLines)
{
    struct Case
    {
        const char* name;
        int32_t lines;
        int32_t firstDay, count;   // the request: days firstDay .. firstDay + count - 1
        int32_t mode;
        int32_t error, extra;
        int32_t countAfter, firstAfter;
        bool inPlace;   // the file was not replaced (appended to, or left alone)
    };
    // In the first case days 0 to 2 exist and days 0 to 9 are posted: 3 are refused, 7 are added,
    // and the file ends with 10 lines. Those 7 all follow the last line, so the file is appended
    // to. Replace all drops the 5 old lines and keeps just days 7 and 8.
    const Case cases[] = {
        {"keep existing: 3 of 10 exist", 3, 0, 10, kQuotesDBKeepExisting, kQuoteLineExists, 3, 10, 0, true},
        {"replace all", 5, 7, 2, kQuotesDBReplaceAll, 0, 0, 2, 7, false},
        {"daily update after the last line", 5, 5, 2, 0, 0, 0, 7, 0, true},
        {"fill zeros with every line full", 4, 0, 2, kQuotesDBFillZeros, kQuoteNothingChanged, 2, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(c.lines);
        const ino_t inodeBefore = Inode();
        CQuoteLineVector request;
        for (int32_t k = c.firstDay; k < c.firstDay + c.count; ++k)
            request.Insert(WriterLine(k, 50 + k));

        CQuotesDBProcessor::MergeQuoteLines(mTicker, request, mQueue, c.mode);
        const QuotesDBReplyRec reply = Wait();
        EXPECT_EQ(c.error, reply.errorCode);
        // The extra value is read only with an error code; for a success the comparison is 0 with
        // 0.
        EXPECT_EQ(c.extra, c.error ? reply.exception.GetExtra() : 0);
        // A merge answers with one 4020 whatever it did, even when every line was already full.
        // AddQuoteLine differs: its refused lines raise no event.
        EXPECT_EQ(std::vector<int32_t>{4020}, TakeEvents());
        const CQuoteLineSeries lines = Lines();
        EXPECT_EQ(c.countAfter, lines.GetCount());
        EXPECT_EQ(WriterDay(c.firstAfter), lines.GetFirstLine().date);
        ExpectSummaryMatchesFile();
        EXPECT_EQ(c.inPlace, Inode() == inodeBefore);

        CQuotesDBProcessor::DeleteQuoteFile(mTicker, mQueue);
        ASSERT_EQ(0, Wait().errorCode);
        TakeEvents();
    }
}

// First sends requests that must leave the file byte for byte alone, then a price adjustment and a
// deletion that do change it. The order matters, since the later numbers build on the closes 10 to
// 14 from MakeFile.
TEST_F(WriterTest, DeleteDatesAndAdjustPrices)
{
    MakeFile(5);
    struct Case
    {
        const char* name;
        std::function<void()> post;
        int32_t error;
        std::vector<int32_t> events;
    };
    // Returns a function that posts the request, so the table can be built before anything is
    // sent. The arguments are captured by value because they end when this outer call returns.
    const auto adjust = [this](uint32_t first, uint32_t last, int16_t operation, double operand) {
        return [=, this] {
            CQuotesDBProcessor::AdjustQuotes(mTicker, BDate(first), BDate(last), kQuoteFieldClose, operation,
                                             BPrice::FromDouble(operand), mQueue);
        };
    };
    const auto deleteDays = [this](std::vector<int32_t> days) {
        return [=, this] {
            BVectorSorted<BDate> dates;
            for (int32_t k : days)
                dates.Insert(BDate(WriterDay(k)));
            CQuotesDBProcessor::DeleteDates(mTicker, dates, mQueue);
        };
    };
    // Finding nothing is judged differently by the two requests: deleting absent dates succeeds
    // silently, while adjusting a range without lines answers kQuoteNothingChanged. A bad range or
    // operand is kQuoteRequestInvalid. These cases share one file, which works because none of
    // them alters it.
    const Case unchanged[] = {
        {"delete dates none of which exist", deleteDays({20, 21}), 0, {}},
        {"adjust from date 0", adjust(0, WriterDay(3), 1, 2.0), kQuoteRequestInvalid, {}},
        {"adjust with last before first", adjust(WriterDay(3), WriterDay(1), 1, 2.0), kQuoteRequestInvalid, {}},
        {"adjust a range without lines", adjust(WriterDay(10), WriterDay(12), 1, 2.0), kQuoteNothingChanged, {}},
        {"divide by an operand that rounds to 0",
         adjust(WriterDay(0), WriterDay(4), 3, 0.000004),
         kQuoteRequestInvalid,
         {}},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.name);
        const auto before = ReadBytes(FilePath());
        c.post();
        EXPECT_EQ(c.error, Wait().errorCode);
        EXPECT_EQ(c.events, TakeEvents());
        EXPECT_EQ(before, ReadBytes(FilePath()));
    }

    // Operation 1 multiplies, and both ends of the range are included: days 1 and 2 go from closes
    // 11 and 12 to 22 and 24, and day 0 stays at 10.
    adjust(WriterDay(1), WriterDay(2), 1, 2.0)();
    EXPECT_EQ(0, Wait().errorCode);
    EXPECT_EQ(std::vector<int32_t>{4040}, TakeEvents());
    const CQuoteLineSeries adjusted = Lines();
    EXPECT_EQ(10.0, adjusted[0].close.GetDouble());
    EXPECT_EQ(22.0, adjusted[1].close.GetDouble());
    EXPECT_EQ(24.0, adjusted[2].close.GetDouble());
    EXPECT_EQ(11.0, adjusted[1].open.GetDouble());   // outside the mask

    // Removes the last and the first line, given out of order, and leaves days 1 to 3. Both ends
    // of the file move, so the summary's first, previous and last lines all have to be renewed.
    deleteDays({4, 0})();
    EXPECT_EQ(0, Wait().errorCode);
    EXPECT_EQ(std::vector<int32_t>{4030}, TakeEvents());
    EXPECT_EQ(3, Lines().GetCount());
    ExpectSummaryMatchesFile();
}

// Each step passes the current spec and the wanted one, and the result of one step is the starting
// spec of the next: first the decimal places, then no difference, then a new ticker and name.
TEST_F(WriterTest, ChangeQuoteFile)
{
    MakeFile(3);
    CQFileRec oldSpec;
    {
        const QFileReadHandle file(mTicker);
        oldSpec = file->spec;
    }

    CQFileRec decimals = oldSpec;
    decimals.SetDecimalPlaces(4);
    CQuotesDBProcessor::ChangeQuoteFile(oldSpec, decimals, mQueue);
    EXPECT_EQ(0, Wait().errorCode);
    EXPECT_EQ(std::vector<int32_t>{4013}, TakeEvents());

    // Two equal specs succeed without an event, so subscribers are not told of a change that did
    // not happen.
    CQuotesDBProcessor::ChangeQuoteFile(decimals, decimals, mQueue);
    EXPECT_EQ(0, Wait().errorCode);
    EXPECT_TRUE(TakeEvents().empty());

    CQFileRec renamed = decimals;
    renamed.ticker = Ticker("ACMX", 1);
    renamed.SetName(BCFString("Acme Holdings"));
    CQuotesDBProcessor::ChangeQuoteFile(decimals, renamed, mQueue);
    EXPECT_EQ(0, Wait().errorCode);
    // Takes the events directly because TakeEvents keeps only the codes, and the new ticker is
    // needed too. The subscription is still for the old ticker: that is how its holder learns
    // where the file went.
    const auto events = QuotesDBEvents::GetQuotesDBEvents().TakePendingEvents(mSubscriber);
    ASSERT_TRUE(events);
    ASSERT_EQ(2, events->GetCount());
    EXPECT_EQ(4011, (*events)[0].code);
    EXPECT_EQ(renamed.ticker, (*events)[0].newTicker);
    EXPECT_EQ(4012, (*events)[1].code);
    EXPECT_EQ(renamed.ticker, CTickerChangesDB::GetTickerChangesDB().GetNewTicker(mTicker));

    // The summary record moves with the file rather than being copied: the old ticker is gone, and
    // the new one has the 3 lines and the new name. The 4 decimal places set earlier survive the
    // rename.
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    EXPECT_FALSE(db.ContainsTicker(mTicker));
    const CVadovuRurozeRec moved = db.GetRecordCopy(renamed.ticker);
    EXPECT_EQ(3, moved.count);
    EXPECT_EQ(BCFString("Acme Holdings"), moved.GetName());
    const QFileReadHandle file(renamed.ticker);
    EXPECT_EQ(3, file->lines.GetCount());
    EXPECT_EQ(4, file->spec.GetDecimalPlaces());
}

TEST_F(WriterTest, RepairedFileIsSavedWholeOnAppend)
{
    // Stored out of order: the reader sorts in memory, so an append must not trust
    // the order on disk.
    WriteBytes(QFileReadCache::GetQFileReadCache().GetQuoteFilePath(mTicker, true),
               QuoteFileBytes("ACME", 1, "", {{kJan4, kPrice13_25}, {kJan3, kPrice12_5}}));
    // The file was written straight to disk and not through the processor, so its summary record
    // has to be added by hand.
    CVadovuRurozeRec record;
    record.InitFromTickerID(mTicker);
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    const ino_t inodeBefore = Inode();

    CQuoteLineRec line;
    line.date = kJan5;
    line.close = BPrice::FromDouble(14);
    CQuotesDBProcessor::AddQuoteLine(mTicker, line, mQueue, 0);
    EXPECT_EQ(0, Wait().errorCode);
    EXPECT_NE(inodeBefore, Inode());
    const auto bytes = ReadBytes(FilePath());
    // A header of 253 bytes and 56 bytes per line, so three lines make 421 bytes.
    ASSERT_EQ(size_t(253 + 3 * 56), bytes.size());
    for (int i = 0; i < 3; ++i) {
        // A line starts with its date, high byte first; the second line's date is at bytes 309 to
        // 312. The raw bytes are read because a reader would sort the lines and hide a wrong order
        // on disk.
        const uint32_t date = uint32_t(bytes[253 + i * 56]) << 24 | uint32_t(bytes[254 + i * 56]) << 16 |
                              uint32_t(bytes[255 + i * 56]) << 8 | bytes[256 + i * 56];
        EXPECT_EQ(kJan3 + uint32_t(i) * 86400, date);
    }
}

// Works on a buffer of fixed size in place of a file, so that a write can be made to fail at a
// chosen byte.
TEST(QuoteAppendTest, WriteFaultMidAppendKeepsTheOldLines)
{
    // A file of two lines, with room for 30 bytes more: the first appended line
    // fails halfway.
    std::vector<uint8_t> bytes = QuoteFileBytes("ACME", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}});
    const size_t fileSize = bytes.size();
    // A line takes 56 bytes, so the first of the two runs out of room after 30.
    bytes.resize(fileSize + 30);
    BDataStream stream;
    stream.SetBuffer(bytes.data(), int32_t(bytes.size()));
    CQuoteLineRec lines[2];
    lines[0].date = kJan5;
    lines[1].date = kJan5 + 86400;
    int32_t syncs = 0;
    // The callback counts syncs. The exception has to come before the first one, as there is no
    // complete line yet to make durable.
    EXPECT_THROW(QFileAppendHandle::AppendLines(stream, 2, lines, 2, [&] { ++syncs; }), BException);
    EXPECT_EQ(0, syncs);

    // Reads the whole buffer, including the space behind the old lines. The old count still holds,
    // so the reader finds two lines ending at January 4 and ignores the rest.
    BDataStream reread;
    reread.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    CQuoteFile file;
    file.StreamIn(reread);
    ASSERT_EQ(2, file.lines.GetCount());
    EXPECT_EQ(kJan4, file.lines.GetLastLine().date);

    // Count fields that do not match the caller's count: nothing is written.
    std::vector<uint8_t> other = QuoteFileBytes("ACME", 1, "", {{kJan3, kPrice12_5}});
    const std::vector<uint8_t> untouched = other;
    // Room for more than one line, so that the refusal comes from the count, 1 in the file against
    // the caller's 2, and not from lack of space.
    other.resize(other.size() + 200);
    BDataStream mismatch;
    mismatch.SetBuffer(other.data(), int32_t(other.size()));
    EXPECT_FALSE(QFileAppendHandle::AppendLines(mismatch, 2, lines, 1, [] {}));
    EXPECT_TRUE(std::equal(untouched.begin(), untouched.end(), other.begin()));
}

// RunAnsweredOnce turns whatever the work does into one call of the answer function: code 0 for
// success, a BException's own code, -108 for memory, and -29297 for anything else, even a thrown
// int. Someone waiting for a reply is therefore not left waiting.
TEST(QuoteWriterErrorScopeTest, EveryOutcomeIsAnsweredOnce)
{
    struct Case
    {
        const char* name;
        std::function<void()> work;
        int32_t code;
    };
    const Case cases[] = {
        {"success", [] {}, 0},
        {"writer error", [] { BException::Throw(kQuoteLineExists, 0, 0, 0, 3); }, kQuoteLineExists},
        {"memory", [] { throw std::bad_alloc(); }, -108},
        {"standard exception", [] { throw std::runtime_error("x"); }, -29297},
        {"foreign value", [] { throw 5; }, -29297},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> answers;
        RunAnsweredOnce(c.work, [&](const BException& e) { answers.push_back(e.GetCode()); });
        EXPECT_EQ(std::vector<int32_t>{c.code}, answers);
    }
    // An exception from the answer function itself is swallowed and does not lead to a second
    // answer.
    EXPECT_NO_THROW(RunAnsweredOnce([] {}, [](const BException&) { throw std::runtime_error("lost"); }));
}

TEST_F(WriterTest, DisposedReplyQueueGetsNothingAndTheWriterGoesOn)
{
    MakeFile(1);
    // Each round adds a new day twice and drops the queue at once, so replies, both a success and
    // a refusal, may come due when their queue is already gone.
    for (int32_t k = 0; k < 20; ++k) {
        BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
        CQuotesDBProcessor::AddQuoteLine(mTicker, WriterLine(1 + k, 20), queue, kQuotesDBKeepExisting);
        CQuotesDBProcessor::AddQuoteLine(mTicker, WriterLine(1 + k, 20), queue, kQuotesDBKeepExisting);
        CQuotesDBProcessor::DisposeReplyQueue(queue);
    }
    CQuotesDBProcessor::AddQuoteLine(mTicker, WriterLine(40, 20), mQueue, 0);
    const QuotesDBReplyRec reply = Wait();
    EXPECT_EQ(0, reply.errorCode);
    // Day 0, days 1 to 20 once each, and day 40 make 22. The count also shows that requests whose
    // queue was disposed are still carried out.
    EXPECT_EQ(22, Lines().GetCount());
}

TEST_F(WriterTest, ShutdownCarriesOutWhatWasPosted)
{
    MakeFile(1);
    // A null queue asks for no reply, so nothing here waits for the lines to be written.
    for (int32_t k = 1; k <= 5; ++k)
        CQuotesDBProcessor::AddQuoteLine(mTicker, WriterLine(k, 20), nullptr, 0);
    // Returns after the posted requests are done, so the file can be read right away: day 0 plus
    // days 1 to 5 make 6 lines. TearDown calls this a second time.
    CQuotesDBProcessor::DisposeQuotesDBProcessor();
    EXPECT_EQ(6, Lines().GetCount());
}

} // namespace
} // namespace vexil::test
