#include "quotes/QFileReadCache.h"

#include "foundation/BException.h"
#include "foundation/BCFString.h"
#include "foundation/BFile.h"
#include "quotes/CQFileRec.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/LineRecycler.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QFileWriteHandle.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <bit>
#include <functional>
#include <thread>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

class QFileReadCacheTest : public QuoteDatabaseTest
{
protected:
    QFileReadCache& Cache() { return QFileReadCache::GetQFileReadCache(); }

    // A listed ticker with a hand-made quote file of one line at its own path.
    CTickerID AddListed(const char* ticker, int16_t secType, const fs::path& relative)
    {
        WriteBytes(Quotes() / relative, QuoteFileBytes(ticker, secType, "", {{kJan3, kPrice12_5}}));
        CVadovuRurozeRec record;
        record.InitFromTickerID(Ticker(ticker, secType));
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        return Ticker(ticker, secType);
    }

    // A listed ticker whose file holds `count` daily lines from `first`, line i
    // closing at `base` + i (whole units, so every close is exact).
    CTickerID AddListedLines(const char* ticker, int32_t count, double base, uint32_t first = kJan3)
    {
        std::vector<FixtureLine> lines;
        for (int32_t i = 0; i < count; ++i)
            lines.push_back({first + uint32_t(i) * 86400u, std::bit_cast<uint64_t>((base + i) * 100000.0)});
        WriteBytes(Quotes() / "Stocks" / std::string(1, ticker[0]) / ticker, QuoteFileBytes(ticker, 1, "", lines));
        CVadovuRurozeRec record;
        record.InitFromTickerID(Ticker(ticker, 1));
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
        return Ticker(ticker, 1);
    }

    // Lists ABC and XYZ with `count` daily lines from `first` (closing from 1 and
    // from 7), reads ABC and lets it go: where its lines lay, null when it did
    // not read whole.
    const CQuoteLineRec* ListTwoAndDropTheFirst(int32_t count, uint32_t first)
    {
        const CTickerID abc = AddListedLines("ABC", count, 1.0, first);
        AddListedLines("XYZ", count, 7.0, first);
        const QFileReadHandle file(abc);
        return HoldsWholeFile(file.GetFile(), count, 1.0, first) ? &file->lines[0] : nullptr;
    }

    // Whether file holds exactly what AddListedLines wrote.
    static bool HoldsWholeFile(const CQuoteFile* file, int32_t count, double base, uint32_t first = kJan3)
    {
        if (file == nullptr || file->lines.GetCount() != count)
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (file->lines[i].date != first + uint32_t(i) * 86400u ||
                file->lines[i].close.GetScaled() != (base + i) * 100000.0)
                return false;
        return true;
    }

    static CQFileRec Spec(const CTickerID& ticker)
    {
        CQFileRec spec;
        spec.ticker = ticker;
        return spec;
    }

    static int32_t CodeOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const BException& e) {
            return e.GetCode();
        }
        return 0;
    }
};

TEST_F(QFileReadCacheTest, ReadersShareOneFileUntilItIsWrittenBack)
{
    const CTickerID abc = AddListed("ABC", 1, "Stocks/A/ABC");
    QFileReadHandle first(abc);
    QFileReadHandle second(abc);
    ASSERT_NE(first.GetFile(), nullptr);
    EXPECT_EQ(first.GetFile(), second.GetFile());
    EXPECT_EQ(Cache().GetOpenFileCount(), 1);

    {
        QFileWriteHandle writer(abc);
        CQuoteLineRec line;
        line.date = kJan4;
        writer.GetFile().lines.InsertLine(line);
    }

    QFileReadHandle third(abc);
    EXPECT_NE(third.GetFile(), first.GetFile());
    EXPECT_EQ(first->lines.GetCount(), 1);
    EXPECT_EQ(second->lines.GetCount(), 1);
    EXPECT_EQ(third->lines.GetCount(), 2);
    EXPECT_EQ(Cache().GetOpenFileCount(), 2);

    first.Release();
    second.Release();
    third.Release();
    EXPECT_EQ(Cache().GetOpenFileCount(), 0);
}

TEST_F(QFileReadCacheTest, AWriterThatRefusesOrFlushesWritesOnce)
{
    const CTickerID abc = AddListed("ABC", 1, "Stocks/A/ABC");
    QFileReadHandle reader(abc);
    {
        QFileWriteHandle refused(abc);
        refused.GetFile().lines.Clear();
        refused.SetWriteBack(0);
    }
    QFileReadHandle again(abc);
    EXPECT_EQ(again.GetFile(), reader.GetFile());

    {
        QFileWriteHandle flushed(abc);
        flushed.GetFile().lines.Clear();
        flushed.Flush(0);
        QFileReadHandle during(abc);
        EXPECT_EQ(during->lines.GetCount(), 0);
        CQuoteLineRec line;
        line.date = kJan5;
        flushed.GetFile().lines.InsertLine(line);
    }
    QFileReadHandle after(abc);
    EXPECT_EQ(after->lines.GetCount(), 0);
    EXPECT_EQ(reader->lines.GetCount(), 1);
}

TEST_F(QFileReadCacheTest, AGoneFilesLinesAreReadOverOnlyOnceNoReaderHoldsThem)
{
    const CTickerID abc = AddListed("ABC", 1, "Stocks/A/ABC");
    WriteBytes(Quotes() / "Stocks/X/XYZ", QuoteFileBytes("XYZ", 1, "", {{kJan4, kPrice13_25}, {kJan5, 0}}));
    CVadovuRurozeRec record;
    record.InitFromTickerID(Ticker("XYZ", 1));
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    const CTickerID xyz = Ticker("XYZ", 1);

    // A reader kept ABC's lines after letting go of the file: the next read must
    // not land on them.
    CQuoteLineSeries held = QFileReadHandle(abc)->lines;
    const CQuoteLineRec* xyzLines = nullptr;
    {
        const QFileReadHandle file(xyz);
        ASSERT_EQ(file->lines.GetCount(), 2);
        EXPECT_FALSE(file->lines.SharesLinesWith(held));
        EXPECT_EQ(file->lines[0].date, kJan4);
        xyzLines = &file->lines[0];
    }
    ASSERT_EQ(held.GetCount(), 1);
    EXPECT_EQ(held[0].date, kJan3);
    EXPECT_EQ(held[0].close.GetScaled(), 1250000.0);

    // XYZ's lines, held by no one, take the next file.
    held = CQuoteLineSeries();
    const QFileReadHandle again(abc);
    ASSERT_EQ(again->lines.GetCount(), 1);
    EXPECT_EQ(&again->lines[0], xyzLines);
    EXPECT_EQ(again->lines[0].date, kJan3);
    EXPECT_EQ(again->lines[0].close.GetScaled(), 1250000.0);
    EXPECT_EQ(again->spec.ticker, abc);
}

TEST_F(QFileReadCacheTest, ThreadsOpeningAtOnceShareOneWholeReadOfEachFile)
{
    // Files are read outside the cache's lock: two threads asking for one file at
    // once must get the same single read, never a second copy or a half-read one,
    // while threads asking for other files read theirs meanwhile.
    constexpr int32_t kFiles = 4;
    constexpr int32_t kThreads = 8;
    constexpr int32_t kRounds = 12;
    constexpr int32_t kLines = 3000;
    const char* const names[kFiles] = {"AAA", "BBB", "CCC", "DDD"};
    std::vector<CTickerID> tickers;
    for (int32_t f = 0; f < kFiles; ++f)
        tickers.push_back(AddListedLines(names[f], kLines, 10.0 * (f + 1)));
    Cache();

    // opened[round][thread][file]
    std::vector<std::vector<std::vector<const CQuoteFile*>>> opened(
        kRounds, std::vector<std::vector<const CQuoteFile*>>(kThreads, std::vector<const CQuoteFile*>(kFiles)));
    std::vector<int32_t> openCounts(kRounds);
    std::atomic<int32_t> failures{0};
    std::atomic<int32_t> incomplete{0};
    std::barrier allOpened(kThreads + 1);
    std::barrier checked(kThreads + 1);
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int32_t round = 0; round < kRounds; ++round) {
                std::vector<QFileReadHandle> handles(kFiles);
                // Two threads start on each file, the others on the next ones.
                for (int32_t k = 0; k < kFiles; ++k) {
                    const int32_t f = (t + k + round) % kFiles;
                    try {
                        handles[size_t(f)].Open(tickers[size_t(f)]);
                    } catch (const BException&) {
                        ++failures;
                    }
                    opened[size_t(round)][size_t(t)][size_t(f)] = handles[size_t(f)].GetFile();
                }
                for (int32_t f = 0; f < kFiles; ++f)
                    if (!HoldsWholeFile(handles[size_t(f)].GetFile(), kLines, 10.0 * (f + 1)))
                        ++incomplete;
                allOpened.arrive_and_wait();
                checked.arrive_and_wait();
            }
        });
    for (int32_t round = 0; round < kRounds; ++round) {
        allOpened.arrive_and_wait();
        openCounts[size_t(round)] = Cache().GetOpenFileCount();
        checked.arrive_and_wait();
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(incomplete.load(), 0);
    // Only compared: the files went with their last handles.
    for (int32_t round = 0; round < kRounds; ++round) {
        EXPECT_EQ(openCounts[size_t(round)], kFiles) << "round " << round;
        for (int32_t f = 0; f < kFiles; ++f)
            for (int32_t t = 0; t < kThreads; ++t) {
                const CQuoteFile* file = opened[size_t(round)][size_t(t)][size_t(f)];
                EXPECT_EQ(file, opened[size_t(round)][0][size_t(f)]) << "round " << round << " file " << f;
            }
    }
    EXPECT_EQ(Cache().GetOpenFileCount(), 0);
}

// Lines of more than a mebibyte, which the shared line recycler keeps, daily from 1950.
constexpr int32_t kPooledFileLines = 20'000;
constexpr uint32_t kPooledFirstDate = kJan3 - uint32_t(kPooledFileLines) * 86400u;

TEST_F(QFileReadCacheTest, ALongFileIsReadOverLinesADroppedOneLeftInThePool)
{
    LineRecycler& pool = LineRecycler::Shared();
    pool.Release();
    const CQuoteLineRec* dropped = ListTwoAndDropTheFirst(kPooledFileLines, kPooledFirstDate);
    ASSERT_NE(dropped, nullptr);
    const CTickerID abc = Ticker("ABC", 1);
    const CTickerID xyz = Ticker("XYZ", 1);
    EXPECT_GE(pool.GetHeldBytes(), size_t(kPooledFileLines) * sizeof(CQuoteLineRec));

    // The same file read again and another long file both land on pooled lines.
    const int64_t reusesBefore = pool.GetReuseCount();
    {
        const QFileReadHandle again(abc);
        EXPECT_EQ(&again->lines[0], dropped);
        EXPECT_TRUE(HoldsWholeFile(again.GetFile(), kPooledFileLines, 1.0, kPooledFirstDate));
    }
    const QFileReadHandle other(xyz);
    EXPECT_EQ(&other->lines[0], dropped);
    EXPECT_TRUE(HoldsWholeFile(other.GetFile(), kPooledFileLines, 7.0, kPooledFirstDate));
    EXPECT_EQ(pool.GetReuseCount(), reusesBefore + 2);
    pool.Release();
}

TEST_F(QFileReadCacheTest, LinesTooLongToSpareButTooShortToPoolAreReadOverToo)
{
    // More than 16,384 lines and less than the pool's mebibyte: such lines were
    // freed as the file went, neither spared nor pooled.
    constexpr int32_t kLines = 17'000;
    constexpr uint32_t kFirst = kJan3 - uint32_t(kLines) * 86400u;
    LineRecycler& pool = LineRecycler::Shared();
    pool.Release();
    const CQuoteLineRec* dropped = ListTwoAndDropTheFirst(kLines, kFirst);
    ASSERT_NE(dropped, nullptr);
    const CTickerID xyz = Ticker("XYZ", 1);
    // Freed lines would likely be handed to this block of the same size first.
    const auto sameSize = std::vector<CQuoteLineRec>(size_t(kLines));
    const QFileReadHandle other(xyz);
    EXPECT_EQ(&other->lines[0], dropped);
    EXPECT_TRUE(HoldsWholeFile(other.GetFile(), kLines, 7.0, kFirst));
    EXPECT_EQ(pool.GetHeldBytes(), 0u);
}

TEST_F(QFileReadCacheTest, LongLinesAReaderStillHoldsNeverReachThePool)
{
    LineRecycler& pool = LineRecycler::Shared();
    pool.Release();
    const CTickerID abc = AddListedLines("ABC", kPooledFileLines, 1.0, kPooledFirstDate);
    CQuoteLineSeries held = QFileReadHandle(abc)->lines;
    EXPECT_EQ(pool.GetHeldBytes(), 0u);

    const QFileReadHandle again(abc);
    EXPECT_FALSE(again->lines.SharesLinesWith(held));
    // A writer's copy that it scribbled over goes to the pool; the held lines and
    // the open file stay as read.
    {
        QFileWriteHandle writer(abc);
        writer.SetWriteBack(0);
        for (CQuoteLineRec& line : writer.GetFile().lines.GetLines().items)
            line.close = BPrice();
    }
    EXPECT_GT(pool.GetHeldBytes(), 0u);
    CQuoteFile heldFile;
    heldFile.lines = held;
    EXPECT_TRUE(HoldsWholeFile(&heldFile, kPooledFileLines, 1.0, kPooledFirstDate));
    EXPECT_TRUE(HoldsWholeFile(again.GetFile(), kPooledFileLines, 1.0, kPooledFirstDate));
    pool.Release();
}

TEST_F(QFileReadCacheTest, AWritersCopyReadBesideOpensOfTheSameFileIsWholeAndPrivate)
{
    // The copy is read outside the cache's lock while other threads open the
    // file and hand its lines to the pool and take them back: the copy must come
    // out whole, and what the writer scribbles over it must never show to them.
    constexpr int32_t kCopies = 30;
    const CTickerID abc = AddListedLines("ABC", kPooledFileLines, 1.0, kPooledFirstDate);
    Cache();
    std::atomic<bool> done{false};
    std::atomic<int32_t> failures{0};
    std::atomic<int32_t> incomplete{0};
    std::vector<std::thread> readers;
    for (int32_t t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!done) {
                try {
                    const QFileReadHandle reader(abc);
                    incomplete += !HoldsWholeFile(reader.GetFile(), kPooledFileLines, 1.0, kPooledFirstDate);
                } catch (const BException&) {
                    ++failures;
                }
            }
        });
    for (int32_t k = 0; k < kCopies; ++k) {
        QFileWriteHandle writer(abc);
        writer.SetWriteBack(0);
        EXPECT_TRUE(HoldsWholeFile(&writer.GetFile(), kPooledFileLines, 1.0, kPooledFirstDate)) << "copy " << k;
        for (CQuoteLineRec& line : writer.GetFile().lines.GetLines().items)
            line.close = BPrice();
    }
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(incomplete.load(), 0);
    LineRecycler::Shared().Release();
}

TEST_F(QFileReadCacheTest, AFileWrittenWhileBeingReadIsReadAgainByTheNextOpen)
{
    // A read under way when the file is rewritten may hold the old lines: it must
    // not become the copy later opens share.
    constexpr int32_t kWrites = 25;
    const CTickerID abc = AddListedLines("ABC", 2000, 1.0);
    Cache();
    std::atomic<bool> done{false};
    std::atomic<int32_t> failures{0};
    std::vector<std::thread> readers;
    for (int32_t t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!done) {
                try {
                    QFileReadHandle reader(abc);
                } catch (const BException&) {
                    ++failures;
                }
            }
        });
    for (int32_t k = 1; k <= kWrites; ++k) {
        {
            QFileWriteHandle writer(abc);
            CQuoteLineRec line;
            line.date = kJan3 + uint32_t(2000 + k) * 86400u;
            writer.GetFile().lines.InsertLine(line);
        }
        QFileReadHandle after(abc);
        EXPECT_EQ(after->lines.GetCount(), 2000 + k) << "write " << k;
    }
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(QFileReadCacheTest, ListingDecidesEveryAccess)
{
    // The file exists, but the ticker is not listed.
    WriteBytes(Quotes() / "Stocks/X/XYZ", QuoteFileBytes("XYZ", 1, "", {{kJan3, 0}}));
    const CTickerID xyz = Ticker("XYZ", 1);
    EXPECT_EQ(CodeOf([&] { QFileReadHandle h(xyz); }), 2000101);
    EXPECT_EQ(CodeOf([&] { Cache().ReadQuoteFileCopy(xyz); }), 2000101);
    EXPECT_EQ(CodeOf([&] { Cache().RenameQuoteFile(Spec(xyz), Spec(Ticker("XYZ", 3))); }), 2000101);
    EXPECT_EQ(CodeOf([&] { Cache().DeleteQuoteFile(xyz); }), 0);
    EXPECT_TRUE(fs::exists(Quotes() / "Stocks/X/XYZ"));

    const CTickerID abc = AddListed("ABC", 1, "Stocks/A/ABC");
    const std::vector<uint8_t> before = ReadBytes(Quotes() / "Stocks/A/ABC");
    EXPECT_EQ(CodeOf([&] { Cache().CreateQuoteFile(Spec(abc)); }), 2000100);
    EXPECT_EQ(ReadBytes(Quotes() / "Stocks/A/ABC"), before);
    EXPECT_EQ(Cache().GetOpenFileCount(), 0);
}

TEST_F(QFileReadCacheTest, DeletingAListedTickerRemovesItsFile)
{
    const CTickerID abc = AddListed("ABC", 1, "Stocks/A/ABC");
    QFileReadHandle reader(abc);
    Cache().DeleteQuoteFile(abc);
    EXPECT_FALSE(fs::exists(Quotes() / "Stocks/A/ABC"));
    EXPECT_EQ(reader->lines.GetCount(), 1);
    EXPECT_NE(CodeOf([&] { QFileReadHandle h(abc); }), 0);
    EXPECT_EQ(CodeOf([&] { Cache().DeleteQuoteFile(abc); }), 0);
    EXPECT_EQ(Cache().GetOpenFileCount(), 1);
}

TEST_F(QFileReadCacheTest, AListedTickerWithoutAFileFailsAlikeWithOrWithoutItsFolder)
{
    // The folder is looked up outside the cache's lock, and made under it when
    // missing: both ways must end in the same error, the folder there after.
    Cache();
    fs::create_directories(Quotes() / "Stocks/H");
    for (const char* name : {"HAS", "NOF"}) {
        CVadovuRurozeRec record;
        record.InitFromTickerID(Ticker(name, 1));
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    }
    ASSERT_FALSE(fs::exists(Quotes() / "Stocks/N"));
    const int32_t inFolder = CodeOf([&] { QFileReadHandle h(Ticker("HAS", 1)); });
    const int32_t noFolder = CodeOf([&] { QFileReadHandle h(Ticker("NOF", 1)); });
    EXPECT_NE(inFolder, 0);
    EXPECT_EQ(noFolder, inFolder);
    EXPECT_TRUE(fs::is_directory(Quotes() / "Stocks/N"));
    EXPECT_EQ(Cache().GetOpenFileCount(), 0);
}

TEST_F(QFileReadCacheTest, BothReadsOfAFileWhoseFolderIsMissingOrInTheWayFailAsMakingTheFolderFails)
{
    // A read is tried before its folder is asked about; only a failed one asks,
    // and makes a missing folder and tries once more, so the errors stay those
    // of a read after the folder is made: a file in the folder's place fails as
    // making the folder fails.
    Cache();
    fs::create_directories(Quotes() / "Stocks/H");
    WriteBytes(Quotes() / "Stocks/F", {1});
    for (const char* name : {"HAS", "NOF", "FIW"}) {
        CVadovuRurozeRec record;
        record.InitFromTickerID(Ticker(name, 1));
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    }
    const int32_t folderInTheWay = CodeOf([&] {
        BFile file;
        Cache().GetQuoteFileRef(Ticker("FIW", 1), file);
    });
    ASSERT_NE(folderInTheWay, 0);
    const std::function<void(const CTickerID&)> reads[] = {
        [](const CTickerID& ticker) { QFileReadHandle h(ticker); },
        [this](const CTickerID& ticker) { Cache().ReadQuoteFileCopy(ticker); },
    };
    for (const auto& read : reads) {
        fs::remove_all(Quotes() / "Stocks/N");
        const int32_t inFolder = CodeOf([&] { read(Ticker("HAS", 1)); });
        EXPECT_NE(inFolder, 0);
        EXPECT_EQ(CodeOf([&] { read(Ticker("NOF", 1)); }), inFolder);
        EXPECT_TRUE(fs::is_directory(Quotes() / "Stocks/N"));
        EXPECT_EQ(CodeOf([&] { read(Ticker("FIW", 1)); }), folderInTheWay);
    }
    EXPECT_EQ(Cache().GetOpenFileCount(), 0);
}

TEST_F(QFileReadCacheTest, ChangingTheTypeMovesTheFile)
{
    const CTickerID stock = AddListed("ABC", 1, "Stocks/A/ABC");
    const CTickerID index = Ticker("ABC", 3);
    QFileReadHandle old(stock);
    Cache().RenameQuoteFile(Spec(stock), Spec(index));
    EXPECT_FALSE(fs::exists(Quotes() / "Stocks/A/ABC"));
    ASSERT_TRUE(fs::exists(Quotes() / "Indexes/A/ABC"));

    CVadovuRurozeRec record;
    record.InitFromTickerID(index);
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    QFileReadHandle moved(index);
    EXPECT_EQ(moved->spec.ticker, index);
    EXPECT_EQ(moved->lines.GetCount(), 1);
    EXPECT_EQ(old->spec.ticker, stock);
}

TEST_F(QFileReadCacheTest, AStrayFileInTheWayIsMovedAside)
{
    // Another ticker's file at the new ticker's path (its own would be adopted).
    const std::vector<uint8_t> stray = QuoteFileBytes("OTH", 1, "history", {{kJan3, kPrice12_5}});
    WriteBytes(Quotes() / "Stocks/N/NEW", stray);
    EXPECT_FALSE(Cache().CreateQuoteFile(Spec(Ticker("NEW", 1))).has_value());
    EXPECT_EQ(ReadBytes(Quotes() / "Stocks/N/NEW%old1"), stray);
    EXPECT_EQ(ReadBytes(Quotes() / "Stocks/N/NEW").size(), 253u);

    const CTickerID abc = AddListed("ABC", 1, "Stocks/A/ABC");
    WriteBytes(Quotes() / "Indexes/A/ABC", stray);
    Cache().RenameQuoteFile(Spec(abc), Spec(Ticker("ABC", 3)));
    EXPECT_EQ(ReadBytes(Quotes() / "Indexes/A/ABC%old1"), stray);
}

TEST_F(QFileReadCacheTest, AnEmptyTickerNeverTouchesItsTypeFolder)
{
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(CVadovuRurozeRec());
    EXPECT_EQ(CodeOf([&] { Cache().DeleteQuoteFile(CTickerID()); }), -37);
    EXPECT_TRUE(fs::is_directory(Quotes() / "Stocks"));
}

// Older versions made files for tickers holding a NUL ("%00" in the name): they
// still open. No new one is made, and the refusal shows the character escaped.
TEST_F(QFileReadCacheTest, AFileOfATickerWithANulStillOpensButNoNewOneIsMade)
{
    const std::string text("A\0B", 3);
    WriteBytes(Quotes() / "Stocks/A/A%00B", QuoteFileBytes(text, 1, "", {{kJan3, kPrice12_5}}));
    const CTickerID old = MakeTickerIDFromText(BCFString::FromMacRoman(text), 1);
    ASSERT_EQ(old.GetTickerView(), text);
    CVadovuRurozeRec record;
    record.InitFromTickerID(old);
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    {
        QFileReadHandle file(old);
        EXPECT_EQ(file->lines.GetCount(), 1);
    }

    CQFileRec spec;
    spec.ticker = MakeTickerIDFromText(BCFString::FromMacRoman(std::string("C\0D", 3)), 1);
    try
    {
        (void)Cache().CreateQuoteFile(spec);
        ADD_FAILURE() << "created";
    }
    catch (const BException& e)
    {
        EXPECT_EQ(e.GetCode(), -37);
        EXPECT_EQ(e.subjectName.ToUTF8(), "C\\x00D");
    }
    EXPECT_FALSE(fs::exists(Quotes() / "Stocks/C"));
}

} // namespace
} // namespace vexil::test
