// A quote file just made is written without a flush until it is flushed with
// its folder and the others made meanwhile: when the writer idles, before the
// index is saved, and when the quote database ends.

#include "quotes/NewQuoteFiles.h"

#include "foundation/BMPQueue.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileAppendHandle.h"
#include "quotes/QFileReadCache.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class NewQuoteFilesTest : public QuoteDatabaseTest
{
protected:
    // Makes the ticker's empty file as the writer's create does (no writer task
    // runs, so nothing flushes behind the test's back).
    fs::path Make(const char* text)
    {
        CQFileRec spec;
        spec.ticker = Ticker(text, 1);
        EXPECT_FALSE(QFileReadCache::GetQFileReadCache().CreateQuoteFile(spec).has_value());
        CVadovuRurozeRec record;
        record.InitFromQuoteFileSpec(spec.ticker, spec);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        return QFileReadCache::GetQFileReadCache().GetQuoteFilePath(spec.ticker, false);
    }

    static QFileAppendHandle::Written AddLine(const char* text, uint32_t date)
    {
        QFileAppendHandle handle(Ticker(text, 1));
        CQuoteLineRec line;
        line.date = date;
        line.close = BPrice::FromDouble(12.5);
        handle.GetFile().lines.InsertLine(line);
        return handle.Commit();
    }

    static ino_t Inode(const fs::path& path)
    {
        struct stat info{};
        ::stat(path.c_str(), &info);
        return info.st_ino;
    }
};

TEST_F(NewQuoteFilesTest, AFileJustMadeIsSavedWholeWithItsFirstLinesThenAppendedTo)
{
    const fs::path path = Make("NEW");
    EXPECT_TRUE(NewQuoteFiles::Get().IsUnflushed(path));
    const ino_t made = Inode(path);

    // Written without a flush while it waits: whole with its first lines, then in
    // place; flushed once, later, with what was written by then.
    EXPECT_EQ(AddLine("NEW", kJan3), QFileAppendHandle::Written::kSaved);
    EXPECT_NE(Inode(path), made);
    EXPECT_TRUE(NewQuoteFiles::Get().IsUnflushed(path));
    const ino_t saved = Inode(path);
    EXPECT_EQ(AddLine("NEW", kJan4), QFileAppendHandle::Written::kAppended);
    EXPECT_EQ(Inode(path), saved);
    EXPECT_TRUE(NewQuoteFiles::Get().IsUnflushed(path));
    NewQuoteFiles::Get().MakeDurable();
    EXPECT_FALSE(NewQuoteFiles::Get().Any());
    EXPECT_EQ(ReadBytes(path), QuoteFileBytes("NEW", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice12_5}}));
    bool written = false;
    EXPECT_FALSE(NewQuoteFiles::Get().WriteWhileWaiting(path, [&] { written = true; }));
    EXPECT_FALSE(written);
    EXPECT_EQ(AddLine("NEW", kJan5), QFileAppendHandle::Written::kAppended);
    EXPECT_EQ(Inode(path), saved);
    EXPECT_EQ(ReadBytes(path),
              QuoteFileBytes("NEW", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice12_5}, {kJan5, kPrice12_5}}));

    // Flushed before its lines came: still saved whole (an append to a file
    // without lines, stopped before its counts, would leave a file that reads as
    // damaged), then appended to.
    const fs::path other = Make("OLD");
    NewQuoteFiles::Get().MakeDurable();
    EXPECT_EQ(AddLine("OLD", kJan3), QFileAppendHandle::Written::kSaved);
    const ino_t flushed = Inode(other);
    EXPECT_EQ(AddLine("OLD", kJan4), QFileAppendHandle::Written::kAppended);
    EXPECT_EQ(Inode(other), flushed);
}

TEST_F(NewQuoteFilesTest, TheIndexIsNeverSavedBeforeTheFilesItLists)
{
    Make("ABC");
    Make("ABD");
    EXPECT_TRUE(NewQuoteFiles::Get().Any());
    CVadovuRurozeDB::GetVadovuRurozeDB().WriteVadovuRurozeDB();
    EXPECT_FALSE(NewQuoteFiles::Get().Any());
}

TEST_F(NewQuoteFilesTest, TheWriterFlushesAFileWhoseLinesDoNotCome)
{
    BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
    CQFileRec spec;
    spec.ticker = Ticker("ABC", 1);
    CQuotesDBProcessor::CreateQuoteFile(spec, queue);
    QuotesDBReplyRec reply;
    ASSERT_EQ(0, CQuotesDBProcessor::WaitForReply(queue, reply, 20000));
    ASSERT_EQ(0, reply.errorCode);
    CQuotesDBProcessor::DisposeReplyQueue(queue);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (NewQuoteFiles::Get().Any() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(NewQuoteFiles::Get().Any());
}

// A file created for lines that follow is written once, with them; until then its
// ticker is not listed. Anything else that comes for the writer meanwhile finds it
// written empty first, and so does the end of an import whose lines never came.
TEST_F(NewQuoteFilesTest, AFileCreatedForTheLinesThatFollowIsWrittenWithThem)
{
    BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
    const auto replies = [&](int count) {
        std::vector<int32_t> codes;
        for (int i = 0; i < count; ++i) {
            QuotesDBReplyRec reply;
            EXPECT_EQ(0, CQuotesDBProcessor::WaitForReply(queue, reply, 20000));
            codes.push_back(reply.errorCode);
        }
        return codes;
    };
    const auto create = [&](const char* text) {
        CQFileRec spec;
        spec.ticker = Ticker(text, 1);
        CQuotesDBProcessor::CreateQuoteFile(spec, queue, kQuotesDBLinesFollow);
    };
    const auto line = [](uint32_t date) {
        CQuoteLineRec made;
        made.date = date;
        made.close = BPrice::FromDouble(12.5);
        return made;
    };
    const auto merge = [&](const char* text, std::initializer_list<uint32_t> dates) {
        CQuoteLineVector lines;
        for (const uint32_t date : dates)
            lines.Insert(line(date));
        CQuotesDBProcessor::MergeQuoteLines(Ticker(text, 1), lines, queue, 0);
    };
    const auto path = [](const char* text) {
        return QFileReadCache::GetQFileReadCache().GetQuoteFilePath(Ticker(text, 1), false);
    };
    const auto listed = [](const char* text) {
        return CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(Ticker(text, 1));
    };

    // As an import asks: the next ticker is created before the last one's lines go.
    create("AAA");
    create("BBB");
    merge("AAA", {kJan3, kJan4});
    merge("BBB", {kJan3});
    EXPECT_EQ(replies(4), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(ReadBytes(path("AAA")), QuoteFileBytes("AAA", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice12_5}}));
    EXPECT_EQ(ReadBytes(path("BBB")), QuoteFileBytes("BBB", 1, "", {{kJan3, kPrice12_5}}));
    EXPECT_EQ(listed("AAA").count, 2);
    EXPECT_EQ(listed("AAA").lastLine.date, kJan4);
    EXPECT_TRUE(NewQuoteFiles::Get().IsUnflushed(path("AAA")));

    // Another request: the held file is there, empty, before it is carried out.
    create("CCC");
    CQuotesDBProcessor::AddQuoteLine(Ticker("CCC", 1), line(kJan3), queue, 0);
    create("DDD");
    CQuotesDBProcessor::WriteHeldNewFiles(queue);
    EXPECT_EQ(replies(4), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(ReadBytes(path("CCC")), QuoteFileBytes("CCC", 1, "", {{kJan3, kPrice12_5}}));
    EXPECT_EQ(listed("CCC").count, 1);
    EXPECT_EQ(ReadBytes(path("DDD")), QuoteFileBytes("DDD", 1, "", {}));
    EXPECT_EQ(listed("DDD").tickerID, Ticker("DDD", 1));
    CQuotesDBProcessor::DisposeReplyQueue(queue);
}

} // namespace
} // namespace vexil::test
