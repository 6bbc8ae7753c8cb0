#include "quotes/QFileAppendHandle.h"

#include "containers/BVector.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/FileDamage.h"
#include "foundation/BVectorStream.h"
#include "foundation/StOpenForRead.h"
#include "quotes/AppendedQuoteFiles.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/NewQuoteFiles.h"
#include "quotes/QFileReadCache.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// The line count and the byte size stand just before the first line.
constexpr int32_t kCountOffset = vexil::kQuoteFileHeaderSize - 8;

uint32_t ReadBigEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// Whether the stored lines were already in the order the reader keeps, so that the
// lines in memory are the lines on disk, one for one.
bool StoredLinesInOrder(const BVector<char>& bytes, int32_t count)
{
    uint32_t previous = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t date =
            ReadBigEndian32(bytes.data() + vexil::kQuoteFileHeaderSize + int64_t(i) * vexil::kQuoteLineSize);
        if (date <= previous)
            return false;
        previous = date;
    }
    return true;
}

// The quote-file spec's bytes, so any change to it is seen.
std::vector<char> SpecBytes(const CQFileRec& spec)
{
    BVectorStream stream;
    spec.StreamOut(stream);
    return stream.GetData().items;
}

} // namespace

QFileAppendHandle::QFileAppendHandle(const CTickerID& ticker) : mTicker(ticker)
{
    CVadovuRurozeDB::GetVadovuRurozeDB().CheckTickerExists(ticker);
    BVector<char> bytes;
    mFile = std::make_unique<CQuoteFile>();
    // A file that does not read clean is refused here, so nothing is ever written
    // over it from what could be read of it.
    try {
        QFileReadCache::GetQFileReadCache().ReadTickerFile(ticker, [&](BFile& file) {
            try {
                {
                    StOpenForRead open(file);
                    file.ReadAll(bytes);
                }
                BDataStream stream;
                stream.SetReadOnlyBuffer(bytes.data(), bytes.size());
                mFile->StreamIn(stream);
                ReadListedLines(*mFile, stream, CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(ticker));
            } catch (BException& e) {
                vexil::StampReadError(e, file);
                throw;
            }
        });
    } catch (BException& e) {
        NameTickerInError(e, ticker);
        throw;
    }
    const int32_t count = mFile->lines.GetCount();
    // Count fields that disagree were read as the file's length says: the file
    // is saved whole, which writes them anew.
    mClean = int64_t(bytes.size()) >= vexil::kQuoteFileHeaderSize + int64_t(count) * vexil::kQuoteLineSize &&
             int32_t(ReadBigEndian32(bytes.data() + kCountOffset)) == count &&
             int64_t(int32_t(ReadBigEndian32(bytes.data() + kCountOffset + 4))) ==
                 int64_t(count) * vexil::kQuoteLineSize &&
             StoredLinesInOrder(bytes, count);
    mOriginal = mFile->lines.Clone();
    mOriginalSpec = mFile->spec;
}

QFileAppendHandle::~QFileAppendHandle() = default;

QFileAppendHandle::Written QFileAppendHandle::Commit()
{
    QFileReadCache& cache = QFileReadCache::GetQFileReadCache();
    const CTickerID& ticker = mTicker;
    // Its folder held the file a moment ago, when the copy was read.
    const std::filesystem::path path = cache.GetQuoteFilePath(ticker, false);
    BFile file;
    QFileReadCache::SetQuoteFileRef(path, file);

    const auto& before = mOriginal.GetLines().items;
    const auto& after = mFile->lines.GetLines().items;
    const bool onlyAdded =
        mClean && SpecBytes(mOriginalSpec) == SpecBytes(mFile->spec) && after.size() >= before.size() &&
        (before.empty() || std::memcmp(before.data(), after.data(), before.size() * vexil::kQuoteLineSize) == 0);
    if (onlyAdded && after.size() == before.size())
        return Written::kNothing;
    // A file made in this run and not flushed yet is written without any flush:
    // until NewQuoteFiles flushes it with its folder, a crash may take it whatever
    // is flushed (its folder entry is not on the disk), and the index on disk does
    // not list it, so a flush now would keep nothing a crash could not still take.
    // A kill keeps what was written, so the append's order still matters.
    bool appended = false;
    const auto write = [&](bool flush) {
        // A file without lines is saved whole (AppendLines says why).
        if (onlyAdded && !before.empty()) {
            StOpenForReadWrite open(file);
            const auto sync = [&file, flush] {
                if (flush)
                    file.Flush();
            };
            appended = AppendLines(file, int32_t(before.size()), after.data() + before.size(),
                                   int32_t(after.size() - before.size()), sync);
        }
        if (!appended)
            WriteQuoteFile(*mFile, file, flush ? vexil::SaveFlush::kFileAndFolder : vexil::SaveFlush::kNothing);
    };
    // The record the index may go on listing until the count fields written now
    // are flushed (AppendedQuoteFiles).
    const CVadovuRurozeRec listed = CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(ticker);
    if (!vexil::NewQuoteFiles::Get().WriteWhileWaiting(path, [&] { write(false); })) {
        write(true);
        if (appended)
            vexil::AppendedQuoteFiles::Get().Add(path, listed);
        else
            vexil::AppendedQuoteFiles::Get().Forget(path);
    }
    cache.MarkStale(ticker);
    return appended ? Written::kAppended : Written::kSaved;
}

bool QFileAppendHandle::AppendLines(BStream& stream, int32_t oldCount, const CQuoteLineRec* lines, int32_t count,
                                    const std::function<void()>& sync)
{
    const int64_t linesEnd = vexil::kQuoteFileHeaderSize + int64_t(oldCount) * vexil::kQuoteLineSize;
    const int64_t newBytes = int64_t(oldCount + int64_t(count)) * vexil::kQuoteLineSize;
    // A file without lines is saved whole: stopped between its lines and its counts,
    // an append would leave a count of 0 before lines, which reads as damage.
    if (oldCount <= 0 || count <= 0 || newBytes + vexil::kQuoteFileHeaderSize > INT32_MAX || stream.GetLength() < linesEnd)
        return false;
    stream.SetPosition(kCountOffset);
    const int32_t storedCount = stream.ReadLong();
    const int32_t storedBytes = stream.ReadLong();
    if (storedCount != oldCount || int64_t(storedBytes) != int64_t(oldCount) * vexil::kQuoteLineSize)
        return false;

    std::vector<CQuoteLineRec> swapped(lines, lines + count);
    for (CQuoteLineRec& line : swapped)
        line.SwapBytes();
    stream.SetPosition(int32_t(linesEnd));
    stream.WriteBytes(swapped.data(), count * vexil::kQuoteLineSize);
    // Lines an earlier append left uncounted past these go, so the file's length
    // stays what its count fields say (readers weigh the fields against it).
    const int64_t newEnd = vexil::kQuoteFileHeaderSize + newBytes;
    if (stream.GetLength() > newEnd)
        stream.SetLength(int32_t(newEnd));
    // Readers trust the count: it may only grow once the lines it covers are on disk.
    sync();
    WriteCountFields(stream, oldCount + count);
    return true;
}

bool QFileAppendHandle::RepairCountFields(BStream& stream)
{
    const int64_t lineBytes = int64_t(stream.GetLength()) - vexil::kQuoteFileHeaderSize;
    if (lineBytes < 0)
        return false;
    stream.SetPosition(kCountOffset);
    const int32_t count = stream.ReadLong();
    const int32_t bytes = stream.ReadLong();
    if (count <= 0 || int64_t(bytes) == int64_t(count) * vexil::kQuoteLineSize)
        return false;
    const std::optional<int32_t> agreed = vexil::AgreedRecordCount(count, bytes, vexil::kQuoteLineSize, lineBytes);
    if (!agreed)
        return false;
    WriteCountFields(stream, *agreed);
    return true;
}

void QFileAppendHandle::WriteCountFields(BStream& stream, int32_t count)
{
    char fields[8];
    BDataStream image;
    image.SetBuffer(fields, int32_t(sizeof fields));
    image.WriteLong(count);
    image.WriteLong(int32_t(int64_t(count) * vexil::kQuoteLineSize));
    stream.SetPosition(kCountOffset);
    stream.WriteBytes(fields, int32_t(sizeof fields));
}

bool QFileAppendHandle::ReadListedLines(CQuoteFile& file, BStream& stream, const CVadovuRurozeRec& listed)
{
    const int32_t count = file.lines.GetCount();
    if (count <= 0 || listed.count <= count)
        return false;
    const int64_t linesEnd = vexil::kQuoteFileHeaderSize + int64_t(listed.count) * vexil::kQuoteLineSize;
    if (int64_t(stream.GetLength()) < linesEnd || linesEnd > INT32_MAX)
        return false;
    const int32_t extra = listed.count - count;
    const int32_t position = stream.GetPosition();
    std::vector<CQuoteLineRec> more(static_cast<size_t>(extra));
    stream.SetPosition(int32_t(vexil::kQuoteFileHeaderSize + int64_t(count) * vexil::kQuoteLineSize));
    stream.ReadBytes(more.data(), extra * vexil::kQuoteLineSize);
    stream.SetPosition(position);
    uint32_t previous = file.lines.GetLastLine().date;
    for (CQuoteLineRec& line : more) {
        line.SwapBytes();
        if (line.date <= previous)
            return false;
        previous = line.date;
    }
    if (previous != listed.lastLine.date)
        return false;
    file.lines.Reserve(listed.count);
    for (const CQuoteLineRec& line : more)
        file.lines.InsertLine(line);
    return file.lines.GetCount() == listed.count;
}

bool QFileAppendHandle::RepairCountFieldsBehind(const std::filesystem::path& path, const CVadovuRurozeRec& listed)
{
    try {
        BFile file(path);
        StOpenForReadWrite open(file);
        // The fields alone first: the usual file is not behind, and costs no more.
        // Only fields that agree with each other are behind: ones that disagree
        // are the check's to weigh.
        if (file.GetLength() < vexil::kQuoteFileHeaderSize)
            return false;
        file.SetPosition(kCountOffset);
        const int32_t storedCount = file.ReadLong();
        const int32_t storedBytes = file.ReadLong();
        if (storedCount <= 0 || storedCount >= listed.count ||
            int64_t(storedBytes) != int64_t(storedCount) * vexil::kQuoteLineSize)
            return false;
        CQuoteFile read;
        file.SetPosition(0);
        read.StreamIn(static_cast<BStream&>(file));
        if (read.lines.GetCount() != storedCount || !ReadListedLines(read, file, listed))
            return false;
        WriteCountFields(file, listed.count);
        file.Flush();
        return true;
    } catch (const BException&) {
        return false;
    }
}
