// A power cut or a kill right after an append and an index save: at the restart
// every line the index on disk lists reads, and the next append keeps them. A
// power cut keeps of each file only what was written before that file's last
// flush (flushed writes to other files land); a kill keeps every write.

#include "foundation/BFile.h"
#include "foundation/BMPQueue.h"
#include "foundation/StOpenForRead.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDBRecovery.h"
#include "tests/quotes/QuoteFileFixtures.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace power_cut {

namespace fs = std::filesystem;

using Bytes = std::vector<char>;
using FileKey = std::pair<dev_t, ino_t>;

// What the disk holds of each file, by inode (a rename carries what was flushed):
// its bytes at its last flush while a recording runs.
struct FlushRecorder
{
    std::mutex lock;
    bool recording = false;
    std::map<FileKey, Bytes> flushed;
};

FlushRecorder& Recorder()
{
    static FlushRecorder recorder;
    return recorder;
}

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void NoteFlush(int fd)
{
    FlushRecorder& recorder = Recorder();
    std::lock_guard lock(recorder.lock);
    struct stat info{};
    if (!recorder.recording || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    recorder.flushed[{info.st_dev, info.st_ino}] = ReadAll("/proc/self/fd/" + std::to_string(fd));
}

} // namespace power_cut

// Every flush of the process passes here first, so the recorder sees the bytes
// each one makes durable.
extern "C" int fsync(int fd)
{
    power_cut::NoteFlush(fd);
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    power_cut::NoteFlush(fd);
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    return next(fd);
}

namespace vexil::test::power_cut {

using namespace ::power_cut;

constexpr uint32_t kDay = 86400;

// The files under a folder, path by path, as a stop would leave them.
using DiskImage = std::map<fs::path, Bytes>;

std::vector<fs::path> FilesUnder(const fs::path& root)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

FileKey KeyOf(const fs::path& path)
{
    struct stat info{};
    ::stat(path.c_str(), &info);
    return {info.st_dev, info.st_ino};
}

// Starts keeping what each file's flushes make durable; what is there now counts
// as on the disk.
void StartRecording(const fs::path& root)
{
    FlushRecorder& recorder = Recorder();
    std::lock_guard lock(recorder.lock);
    recorder.flushed.clear();
    for (const fs::path& file : FilesUnder(root))
        recorder.flushed[KeyOf(file)] = ReadAll(file);
    recorder.recording = true;
}

// The files as a power cut now leaves them: each as of its last flush, a file
// never flushed gone. With kill, as a kill leaves them: every write kept.
DiskImage StopRecording(const fs::path& root, bool powerCut)
{
    FlushRecorder& recorder = Recorder();
    std::lock_guard lock(recorder.lock);
    recorder.recording = false;
    DiskImage image;
    for (const fs::path& file : FilesUnder(root)) {
        if (!powerCut) {
            image[file] = ReadAll(file);
        } else if (const auto found = recorder.flushed.find(KeyOf(file)); found != recorder.flushed.end()) {
            image[file] = found->second;
        }
    }
    return image;
}

void Restore(const fs::path& root, const DiskImage& image)
{
    for (const fs::path& file : FilesUnder(root))
        if (!image.contains(file))
            fs::remove(file);
    for (const auto& [file, bytes] : image) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
}

CQuoteLineRec Line(uint32_t date, double close)
{
    CQuoteLineRec line;
    line.date = date;
    line.close = BPrice::FromDouble(close);
    return line;
}

std::vector<uint32_t> Days(uint32_t first, int32_t count)
{
    std::vector<uint32_t> dates;
    for (int32_t i = 0; i < count; ++i)
        dates.push_back(first + uint32_t(i) * kDay);
    return dates;
}

class PowerCutTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
        mPath = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(mTicker, true);
    }

    // Carries out a request on the writer and waits for its reply.
    template <class Post>
    int32_t ThroughWriter(Post post)
    {
        BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
        post(queue);
        QuotesDBReplyRec reply;
        EXPECT_EQ(0, CQuotesDBProcessor::WaitForReply(queue, reply, 20000));
        CQuotesDBProcessor::DisposeReplyQueue(queue);
        return reply.errorCode;
    }

    int32_t Merge(const CQuoteLineRec& line)
    {
        CQuoteLineVector lines;
        lines.Insert(line);
        return ThroughWriter([&](BMPQueue* queue) { CQuotesDBProcessor::MergeQuoteLines(mTicker, lines, queue, 0); });
    }

    // The ticker's count in the index as the disk holds it.
    int32_t ListedOnDisk()
    {
        CVadovuRurozeList records;
        BFile file(CVadovuRurozeDB::GetVadovuRurozePath());
        StOpenForRead open(file);
        CVadovuRurozeDB::StreamInRecords(file, records);
        CVadovuRurozeRec key;
        key.tickerID = mTicker;
        const int32_t index = records.FindItem(key);
        return index < 0 ? -1 : records.items[size_t(index)].count;
    }

    // The dates of the ticker's lines as the database reads them.
    std::vector<uint32_t> Dates()
    {
        std::vector<uint32_t> dates;
        const auto copy = QFileReadCache::GetQFileReadCache().ReadQuoteFileCopy(mTicker);
        for (const CQuoteLineRec& line : copy->lines.GetLines().items)
            dates.push_back(line.date);
        return dates;
    }

    // A start after a stop: what the last session left is read anew, and the
    // check of an unclean end runs on the writer, as start-up runs it.
    void Restart()
    {
        CreateQuotesDatabase();
        ASSERT_TRUE(BeginQuotesSession());
        EXPECT_EQ(0, ThroughWriter([](BMPQueue* queue) { CQuotesDBProcessor::CheckVadovuRuroze({}, queue); }));
    }

    CTickerID mTicker = Ticker("ACME", 1);
    fs::path mPath;
};

TEST_F(PowerCutTest, EveryLineTheIndexListsReadsAfterAStopAndTheNextAppendKeepsIt)
{
    struct Case
    {
        const char* what;
        bool powerCut;
        bool writerEndedFirst;   // the writer had ended (as at quit) before the index save
    };
    const Case cases[] = {
        {"power cut, index saved right after the append", true, false},
        {"power cut, index saved after the writer ended", true, true},
        {"kill, index saved right after the append", false, false},
        {"kill, index saved after the writer ended", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(mPath, QuoteFileBytes("ACME", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}}));
        QFileReadCache::GetQFileReadCache().MarkStale(mTicker);
        CheckVadovuRurozeAgainstFiles();
        CVadovuRurozeDB::GetVadovuRurozeDB().WriteVadovuRurozeDB();
        ASSERT_EQ(ListedOnDisk(), 2);
        BeginQuotesSession();

        StartRecording(Quotes());
        ASSERT_EQ(Merge(Line(kJan5, 14)), 0);
        if (c.writerEndedFirst)
            CQuotesDBProcessor::DisposeQuotesDBProcessor();
        CVadovuRurozeDB::GetVadovuRurozeDB().WriteVadovuRurozeDB();
        const DiskImage left = StopRecording(Quotes(), c.powerCut);
        // Whatever runs after the stop never reached the disk.
        DisposeQuotesDatabase();
        Restore(Quotes(), left);

        const int32_t listed = ListedOnDisk();
        if (c.writerEndedFirst)
        {
            EXPECT_EQ(listed, 3);
        }
        ASSERT_NO_FATAL_FAILURE(Restart());
        std::vector<uint32_t> dates = Dates();
        ASSERT_GE(dates.size(), size_t(listed));
        EXPECT_EQ(std::vector<uint32_t>(dates.begin(), dates.begin() + listed), Days(kJan3, listed));

        ASSERT_EQ(Merge(Line(kJan3 + 10 * kDay, 20)), 0);
        dates.push_back(kJan3 + 10 * kDay);
        EXPECT_EQ(Dates(), dates);
        EXPECT_EQ(CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(mTicker).count, int32_t(dates.size()));
        DisposeQuotesDatabase();
        EndQuotesSession();
        CreateQuotesDatabase();
    }
}

// Left by an append whose count fields a power cut took after the index had
// listed its lines: read as the index counts them, and written anew at the
// next start even after a clean quit.
TEST_F(PowerCutTest, AFileCountingFewerLinesThanTheIndexReadsAsTheIndexCountsIt)
{
    std::vector<uint8_t> bytes = QuoteFileBytes("ACME", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}});
    const std::vector<uint8_t> threeLines =
        QuoteFileBytes("ACME", 1, "", {{kJan3, kPrice12_5}, {kJan4, kPrice13_25}, {kJan5, kPrice12_5}});
    WriteBytes(mPath, threeLines);
    CheckVadovuRurozeAgainstFiles();
    CVadovuRurozeDB::GetVadovuRurozeDB().WriteVadovuRurozeDB();
    DisposeQuotesDatabase();
    // The count fields as before the append: two lines.
    std::vector<uint8_t> behind = threeLines;
    std::copy(bytes.begin() + 245, bytes.begin() + 253, behind.begin() + 245);
    WriteBytes(mPath, behind);

    CreateQuotesDatabase();
    EXPECT_EQ(Dates(), Days(kJan3, 3));
    ASSERT_EQ(Merge(Line(kJan3 + 10 * kDay, 20)), 0);
    std::vector<uint32_t> dates = Days(kJan3, 3);
    dates.push_back(kJan3 + 10 * kDay);
    EXPECT_EQ(Dates(), dates);

    // Without an append, the start-up repair alone writes the fields anew.
    DisposeQuotesDatabase();
    WriteBytes(mPath, behind);
    CreateQuotesDatabase();
    CVadovuRurozeRec listed = CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(mTicker);
    listed.count = 3;
    listed.lastLine.date = kJan5;
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(listed);
    EXPECT_EQ(0, ThroughWriter([](BMPQueue* queue) { CQuotesDBProcessor::RepairCountFieldsBehindIndex(queue); }));
    EXPECT_EQ(ReadBytes(mPath), threeLines);
}

} // namespace vexil::test::power_cut
