// A quote file's line count and byte size: an append stopped after any of its
// writes leaves a file that reads with every committed line and takes the next
// append; count fields that disagree read as the file's length says, and the
// check after an unclean end writes them anew.

#include "quotes/QFileAppendHandle.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/FileDamage.h"
#include "foundation/FolderWalk.h"
#include "foundation/StOpenForRead.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDBRecovery.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDay = 86400;
constexpr size_t kCountAt = 245;   // line count, then byte size, before the first line

// A quote file on disk whose writes stop as a kill stops them: once writesLeft
// writes went through, the next fails and nothing of it reaches the file. Every
// write and sync is logged in order.
class StoppingFile : public BFile
{
public:
    StoppingFile(const fs::path& path, int32_t writesLeft, std::vector<std::string>& log)
        : BFile(path), mWritesLeft(writesLeft), mLog(log)
    {
    }

    OSStatus PutBytes(const void* src, int32_t* count) override
    {
        if (mWritesLeft-- <= 0) {
            *count = 0;
            return kIoErr;
        }
        mLog.push_back("write " + std::to_string(*count) + " at " + std::to_string(GetPosition()));
        return BFile::PutBytes(src, count);
    }

private:
    int32_t mWritesLeft;
    std::vector<std::string>& mLog;
};

// Puts the line count and the byte size of a quote file's bytes.
void SetCountFields(std::vector<uint8_t>& bytes, uint32_t count, uint32_t size)
{
    for (size_t i = 0; i < 4; ++i) {
        bytes[kCountAt + i] = uint8_t(count >> (24 - 8 * i));
        bytes[kCountAt + 4 + i] = uint8_t(size >> (24 - 8 * i));
    }
}

CQuoteLineRec Line(uint32_t date, double close)
{
    CQuoteLineRec line;
    line.date = date;
    line.close = BPrice::FromDouble(close);
    return line;
}

class CountFieldsTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
        CVadovuRurozeRec record;
        record.InitFromTickerID(mTicker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        mPath = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(mTicker, true);
    }

    // The dates of the file's lines as a fresh read of the file gives them, and as
    // the writer's private copy does.
    std::vector<uint32_t> Dates()
    {
        std::vector<uint32_t> dates;
        BFile file(mPath);
        const CQuoteFile read(file);
        for (const CQuoteLineRec& line : read.lines.GetLines().items)
            dates.push_back(line.date);
        const auto copy = QFileReadCache::GetQFileReadCache().ReadQuoteFileCopy(mTicker);
        EXPECT_EQ(copy->lines.GetCount(), int32_t(dates.size()));
        return dates;
    }

    static std::vector<uint32_t> Days(uint32_t first, int32_t count)
    {
        std::vector<uint32_t> dates;
        for (int32_t i = 0; i < count; ++i)
            dates.push_back(first + uint32_t(i) * kDay);
        return dates;
    }

    // Merges one line through the writer task, as an import does.
    int32_t MergeThroughWriter(const CQuoteLineRec& line)
    {
        BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
        CQuoteLineVector lines;
        lines.Insert(line);
        CQuotesDBProcessor::MergeQuoteLines(mTicker, lines, queue, 0);
        QuotesDBReplyRec reply;
        EXPECT_EQ(0, CQuotesDBProcessor::WaitForReply(queue, reply, 20000));
        CQuotesDBProcessor::DisposeReplyQueue(queue);
        return reply.errorCode;
    }

    std::vector<fs::path> FolderContents()
    {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(mPath.parent_path()))
            names.push_back(entry.path().filename());
        return names;
    }

    CTickerID mTicker = Ticker("ACME", 1);
    fs::path mPath;
};

TEST_F(CountFieldsTest, AnAppendStoppedAfterAnyWriteKeepsEveryCommittedLine)
{
    const std::vector<uint8_t> twoLines = QuoteFileBytes("ACME", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}});
    const CQuoteLineRec added[] = {Line(kJan5, 14), Line(kJan5 + kDay, 15)};

    // Unstopped, the append is: the lines, one sync, then both count fields in one write.
    WriteBytes(mPath, twoLines);
    std::vector<std::string> log;
    {
        StoppingFile file(mPath, 1000, log);
        StOpenForReadWrite open(file);
        ASSERT_TRUE(QFileAppendHandle::AppendLines(file, 2, added, 2, [&log] { log.push_back("sync"); }));
    }
    const std::vector<std::string> expected = {"write 112 at 365", "sync", "write 8 at 245"};
    ASSERT_EQ(log, expected);

    for (int32_t writes = 0; writes <= int32_t(expected.size()) - 1; ++writes) {
        SCOPED_TRACE(writes);
        WriteBytes(mPath, twoLines);
        log.clear();
        {
            StoppingFile file(mPath, writes, log);
            StOpenForReadWrite open(file);
            bool appended = false;
            try {
                appended = QFileAppendHandle::AppendLines(file, 2, added, 2, [&log] { log.push_back("sync"); });
            } catch (const BException&) {
            }
            EXPECT_EQ(appended, writes == 2);
        }
        // The new lines count only once the count fields cover them.
        const bool committed = writes == 2;
        EXPECT_EQ(Dates(), Days(kJan3, committed ? 4 : 2));

        // The next append goes in place after the lines that count.
        QFileAppendHandle handle(mTicker);
        ASSERT_TRUE(handle.WasReadClean());
        handle.GetFile().lines.InsertLine(Line(kJan3 + 10 * kDay, 20));
        EXPECT_EQ(handle.Commit(), QFileAppendHandle::Written::kAppended);
        std::vector<uint32_t> dates = Days(kJan3, committed ? 4 : 2);
        dates.push_back(kJan3 + 10 * kDay);
        EXPECT_EQ(Dates(), dates);
        EXPECT_EQ(ReadBytes(mPath).size(), 253 + dates.size() * 56);
    }
}

// A file without lines is never appended to: stopped between its lines and its
// counts, the append would leave a count of 0 before lines, which reads as damage.
// It is saved whole, and reads with its line however the save ends.
TEST_F(CountFieldsTest, AFileWithoutLinesIsSavedWholeNotAppendedTo)
{
    const std::vector<uint8_t> empty = QuoteFileBytes("ACME", 1, "", {});
    WriteBytes(mPath, empty);
    const CQuoteLineRec added[] = {Line(kJan5, 14)};
    std::vector<std::string> log;
    {
        StoppingFile file(mPath, 1000, log);
        StOpenForReadWrite open(file);
        EXPECT_FALSE(QFileAppendHandle::AppendLines(file, 0, added, 1, [&log] { log.push_back("sync"); }));
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ReadBytes(mPath), empty);

    QFileAppendHandle handle(mTicker);
    handle.GetFile().lines.InsertLine(added[0]);
    EXPECT_EQ(handle.Commit(), QFileAppendHandle::Written::kSaved);
    EXPECT_EQ(Dates(), std::vector<uint32_t>{kJan5});
}

TEST_F(CountFieldsTest, CountFieldsThatDisagreeReadAsTheLinesOnDiskSay)
{
    struct Case
    {
        const char* what;
        uint32_t count;
        uint32_t size;
        int32_t linesOnDisk;
        int32_t linesRead;   // -1: damaged
        int32_t code;
    };
    const Case cases[] = {
        {"count written, size not (the old torn append)", 4, 2 * 56, 4, 4, 0},
        {"first lines of an empty file, size not written", 2, 0, 2, 2, 0},
        {"size written, count not", 2, 4 * 56, 4, 4, 0},
        {"a count beyond the lines, the size matching them", 5, 3 * 56, 3, 3, 0},
        {"neither matches the lines", 3, 2 * 56, 4, -1, kEofErr},
        {"more lines counted than the file holds", 5, 0, 0, -1, kEofErr},
        {"a count of 0 with lines present", 0, 2 * 56, 2, -1, kFileDamaged},
        {"a negative count with lines present", 0xFFFFFFFFu, 2 * 56, 2, -1, kFileDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FixtureLine> lines;
        for (int32_t i = 0; i < c.linesOnDisk; ++i)
            lines.push_back({kJan3 + uint32_t(i) * kDay, kPrice12_5});
        std::vector<uint8_t> bytes = QuoteFileBytes("ACME", 1, "", lines);
        SetCountFields(bytes, c.count, c.size);
        WriteBytes(mPath, bytes);
        QFileReadCache::GetQFileReadCache().MarkStale(mTicker);

        if (c.linesRead < 0) {
            try {
                Dates();
                ADD_FAILURE() << "read";
            } catch (const BException& e) {
                EXPECT_EQ(e.GetCode(), c.code);
            }
            EXPECT_EQ(CheckVadovuRurozeAgainstFiles().countFields, 0);
            EXPECT_EQ(ReadBytes(mPath), bytes);
            continue;
        }
        EXPECT_EQ(Dates(), Days(kJan3, c.linesRead));
        EXPECT_EQ(ReadBytes(mPath), bytes);   // reading writes nothing

        // The check after an unclean end writes both fields to match the lines,
        // in place: nothing is set aside.
        const VadovuRurozeRepairs repairs = CheckVadovuRurozeAgainstFiles();
        EXPECT_EQ(repairs.countFields, 1);
        EXPECT_EQ(CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(mTicker).count, c.linesRead);
        lines.resize(size_t(c.linesRead));
        EXPECT_EQ(ReadBytes(mPath), QuoteFileBytes("ACME", 1, "", lines));
        EXPECT_EQ(FolderContents(), std::vector<fs::path>{"ACME"});
        EXPECT_EQ(CheckVadovuRurozeAgainstFiles().countFields, 0);
    }
}

TEST_F(CountFieldsTest, AFileWithFieldsThatDisagreeTakesTheNextImport)
{
    // Left by an append whose count reached the disk and its byte size did not.
    std::vector<uint8_t> bytes = QuoteFileBytes("ACME", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}});
    SetCountFields(bytes, 2, 56);
    WriteBytes(mPath, bytes);

    EXPECT_EQ(MergeThroughWriter(Line(kJan5, 12.5)), 0);
    EXPECT_EQ(Dates(), Days(kJan3, 3));
    EXPECT_EQ(ReadBytes(mPath),
              QuoteFileBytes("ACME", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}, {kJan5, kPrice12_5}}));
    EXPECT_EQ(CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(mTicker).count, 3);
}

} // namespace
} // namespace vexil::test
