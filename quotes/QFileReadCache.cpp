#include "quotes/QFileReadCache.h"

#include "quotes/SideDatabaseFiles.h"

#include "foundation/BDataStream.h"
#include "foundation/BriefLock.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/ControlCharacters.h"
#include "foundation/FileDamage.h"
#include "foundation/FolderWalk.h"
#include "foundation/StOpenForRead.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/LineRecycler.h"
#include "quotes/NewQuoteFiles.h"
#include "quotes/QFileAppendHandle.h"
#include "quotes/ProcessSlot.h"
#include "quotes/QuoteFileNames.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Lines an append flushed and the index listed, whose count fields a power cut
// took: read as the index counts them (the writer writes the fields anew at
// the next start).
void ReadListedLines(CQuoteFile& read, BFile& file, const CTickerID& ticker)
{
    const CVadovuRurozeRec listed = CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordCopy(ticker);
    if (listed.count <= read.lines.GetCount() || read.lines.GetCount() <= 0)
        return;
    try {
        StOpenForRead open(file);
        QFileAppendHandle::ReadListedLines(read, file, listed);
    } catch (const BException&) {
        // The lines the count fields cover were read: they stand.
    }
}

constexpr int32_t kScanDepth = 99;
// Enough for every worker of a scan to find its previous file's lines free while
// other workers' still wait for their holders. Lines the line recycler would
// keep go to it instead, so the spares stay under 16 MiB, and no length falls
// between the two to be freed.
constexpr size_t kSpareLineSets = 16;

bool LinesForTheRecycler(const CQuoteLineSeries& lines)
{
    return lines.GetLines().items.capacity() * sizeof(CQuoteLineRec) >= vexil::LineRecycler::Limits().minBytes;
}

// A link counts as standing there even when its target is gone.
bool PathExists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A file standing where a new quote file goes is renamed beside it rather than
// deleted: it may be the only copy of a ticker's history.
void ReadLineAt(BStream& stream, CQuoteLineRec& line)
{
    stream.ReadBytes(&line, vexil::kQuoteLineSize);
    line.SwapBytes();
}

// The summary of a quote file from its specification and its first and last two
// lines. Lines that are not in order at those places make the whole file be read,
// as its reader sorts them. countsDisagree tells a count and byte size that
// disagree while one of them matches the file's length (the lines it covers are
// summed up, as the reader reads them).
void ReadSummary(const fs::path& path, CVadovuRurozeRec& record, bool& countsDisagree)
{
    BFile file(path);
    StOpenForRead open(file);
    BVector<char> head;
    file.ReadUpTo(head, vexil::kQuoteFileHeaderSize + vexil::kQuoteLineSize);
    BDataStream stream;
    stream.SetReadOnlyBuffer(head.items.data(), head.size());
    BFileHeader::ReadShortChecked(stream, vexil::kQuoteFileType, vexil::kQuoteFileVersion);
    CQFileRec spec;
    spec.StreamIn(stream);
    stream.SkipBytes(1);
    int32_t count = stream.ReadLong();
    const int32_t bytes = stream.ReadLong();
    record.InitFromQuoteFileSpec(spec.ticker, spec);
    if (count < 1)
        return;
    const int64_t lineBytes = int64_t(file.GetLength()) - vexil::kQuoteFileHeaderSize;
    if (int64_t(bytes) != int64_t(count) * vexil::kQuoteLineSize) {
        const std::optional<int32_t> agreed = vexil::AgreedRecordCount(count, bytes, vexil::kQuoteLineSize, lineBytes);
        if (!agreed)
            BException::Throw(file.ShortReadStatus());
        count = *agreed;
        countsDisagree = true;
    }
    if (int64_t(count) * vexil::kQuoteLineSize > lineBytes)
        BException::Throw(file.ShortReadStatus());
    ReadLineAt(stream, record.firstLine);
    record.lastLine = record.firstLine;
    record.count = count;
    if (count == 1)
        return;
    file.SetPosition(vexil::kQuoteFileHeaderSize + (count - 2) * vexil::kQuoteLineSize);
    ReadLineAt(file, record.previousLine);
    ReadLineAt(file, record.lastLine);
    const bool ordered = record.firstLine.date != 0 && (count == 2 || record.firstLine.date < record.previousLine.date) &&
                         record.previousLine.date < record.lastLine.date;
    if (ordered)
        return;
    const CQuoteFile whole(file);
    record.firstLine = whole.lines.GetFirstLine();
    record.previousLine = whole.lines.GetPreviousLine();
    record.lastLine = whole.lines.GetLastLine();
    record.count = whole.lines.GetCount();
}

} // namespace

bool operator<(const QFileReadRef& a, const QFileReadRef& b)
{
    return std::less<const CQuoteFile*>()(a.file.get(), b.file.get());
}

bool operator==(const QFileReadRef& a, const QFileReadRef& b)
{
    return a.file.get() == b.file.get();
}

QFileReadCache& QFileReadCache::GetQFileReadCache()
{
    return vexil::ProcessSlot<QFileReadCache>::GetOrMake([] {
        std::unique_ptr<QFileReadCache> cache(new QFileReadCache);
        cache->SetUpFolders();
        return cache;
    });
}

void QFileReadCache::DisposeQFileReadCache()
{
    vexil::ProcessSlot<QFileReadCache>::Take();
}

QFileReadCache::~QFileReadCache() = default;

void QFileReadCache::SetUpFolders()
{
    std::lock_guard lock(mLock);
    mQuotesFolder = GetDataFolders().quotes;
    for (int16_t secType = 1; secType <= vexil::kSecTypeCount; ++secType)
        MakeSubfolderRef(mQuotesFolder, BCFString(CSecurityType::GetSecTypeFolderName(secType)), true);
}

fs::path QFileReadCache::GetQuoteFilePath(const CTickerID& ticker, bool createFolder)
{
    // An empty ticker would name its type folder itself, which no file operation
    // of a quote file may touch.
    if (ticker.IsEmpty())
        BException::Throw(vexil::kBdNamErr);
    const fs::path relative = vexil::GetQuoteFileRelativePath(ticker);
    if (createFolder) {
        const fs::path typeFolder =
            MakeSubfolderRef(mQuotesFolder, vexil::NameFromPath(relative.parent_path().parent_path()), true);
        MakeSubfolderRef(typeFolder, vexil::NameFromPath(relative.parent_path().filename()), true);
    }
    return mQuotesFolder / relative;
}

void QFileReadCache::GetQuoteFileRef(const CTickerID& ticker, BFile& file)
{
    SetQuoteFileRef(GetQuoteFilePath(ticker, true), file);
}

void QFileReadCache::SetQuoteFileRef(const fs::path& path, BFile& file)
{
    file.SetParentNameAndTypes(path.parent_path(), vexil::NameFromPath(path), vexil::kApplicationCreator,
                               vexil::kQuoteFileType);
}

void QFileReadCache::ReadTickerFile(const CTickerID& ticker, const std::function<void(BFile&)>& read)
{
    const fs::path path = GetQuoteFilePath(ticker, false);
    const fs::path folder = path.parent_path();
    // The usual file lies in a folder that exists: the read is tried at once,
    // and only a failed one asks whether the folder is there. A folder name
    // GetQuoteFileRef would refuse takes its way, and its error.
    if (vexil::IsSafeComponent(vexil::NameFromPath(folder))) {
        BFile file(folder, vexil::NameFromPath(path), vexil::kApplicationCreator, vexil::kQuoteFileType);
        try {
            read(file);
            return;
        } catch (const BException&) {
            std::error_code ec;
            if (fs::is_directory(folder, ec))
                throw;
        }
    }
    // The folder is missing (or not a folder): made as GetQuoteFileRef makes it,
    // and the read tried once more, so the error is that of a read after it.
    // Two threads making one folder at once would fail: folders are made in turn.
    BFile file;
    {
        std::lock_guard lock(mLock);
        GetQuoteFileRef(ticker, file);
    }
    read(file);
}

const CQuoteFile* QFileReadCache::OpenQuoteFile(const CTickerID& ticker)
{
    CVadovuRurozeDB::GetVadovuRurozeDB().CheckTickerExists(ticker);
    // Every worker of a scan takes the lock three times a file, each time for a
    // moment: a worker that finds it taken spins rather than sleeps.
    std::unique_lock lock = vexil::LockBriefly(mLock);
    // A file being read by another thread is neither read again nor handed out
    // half-read: its reader's outcome decides (after a failed read, the next
    // waiter tries for itself and meets the error on its own).
    mReadEnded.wait(lock, [&] { return mCurrent.contains(ticker) || !mReading.contains(ticker); });
    if (const auto found = mCurrent.find(ticker); found != mCurrent.end()) {
        QFileReadRef key;
        key.file = std::shared_ptr<const CQuoteFile>(std::shared_ptr<void>(), found->second);
        const int32_t index = mOpenFiles.FindItem(key);
        ++mOpenFiles.items[size_t(index)].count;
        return found->second;
    }
    auto read = std::make_shared<CQuoteFile>();
    TakeSpareLines(read->lines);
    mReading[ticker] = false;
    lock.unlock();
    // Readers of other files go on meanwhile: a scan's workers each read file
    // after file, and under one lock they took turns.
    std::exception_ptr failed;
    try {
        try {
            ReadTickerFile(ticker, [&](BFile& file) {
                read->StreamIn(file);
                ReadListedLines(*read, file, ticker);
            });
        } catch (BException& e) {
            NameTickerInError(e, ticker);
            throw;
        }
    } catch (...) {
        failed = std::current_exception();
    }
    lock = vexil::LockBriefly(mLock);
    const auto reading = mReading.find(ticker);
    const bool staleMeanwhile = reading->second;
    mReading.erase(reading);
    mReadEnded.notify_all();
    if (failed)
        std::rethrow_exception(failed);
    QFileReadRef entry;
    entry.file = std::move(read);
    entry.ticker = ticker;
    // Written while it was read: this reader keeps what it read, the next open
    // reads the file again.
    entry.stale = staleMeanwhile ? 1 : 0;
    mOpenFiles.Insert(entry);
    if (!staleMeanwhile)
        mCurrent[ticker] = entry.file.get();
    return entry.file.get();
}

void QFileReadCache::ReleaseQuoteFile(const CQuoteFile* file)
{
    std::unique_lock lock = vexil::LockBriefly(mLock);
    QFileReadRef key;
    key.file = std::shared_ptr<const CQuoteFile>(std::shared_ptr<void>(), file);
    const int32_t index = mOpenFiles.FindItem(key);
    if (index < 0)
        return;
    QFileReadRef& entry = mOpenFiles.items[size_t(index)];
    if (--entry.count > 0)
        return;
    if (!entry.stale)
        mCurrent.erase(entry.ticker);
    // Only the cache knows the file itself; readers may still hold its lines.
    CQuoteLineSeries longLines;
    if (entry.file.use_count() == 1) {
        if (LinesForTheRecycler(entry.file->lines))
            longLines = entry.file->lines;
        else
            KeepSpareLines(entry.file->lines);
    }
    mOpenFiles.Remove(index);
    // After the unlock: making room in the pool may free other vectors, and
    // unmapping tens of megabytes must not hold up other readers.
    lock.unlock();
    GiveBackLongLines(longLines);
}

void QFileReadCache::GiveBackLongLines(CQuoteLineSeries& lines)
{
    // A reader that copied the lines keeps them intact: only lines no one else
    // holds go back to the pool, where the next long read or result takes them.
    if (LinesForTheRecycler(lines) && lines.HoldsLinesAlone())
        vexil::LineRecycler::Shared().Give(std::move(lines.GetLines().items));
}

void QFileReadCache::KeepSpareLines(const CQuoteLineSeries& lines)
{
    if (mSpareLines.size() == kSpareLineSets)
        mSpareLines.erase(mSpareLines.begin());
    mSpareLines.push_back(lines);
}

void QFileReadCache::TakeSpareLines(CQuoteLineSeries& into)
{
    for (size_t i = mSpareLines.size(); i-- > 0;)
        if (mSpareLines[i].HoldsLinesAlone()) {
            into = mSpareLines[i];
            mSpareLines.erase(mSpareLines.begin() + std::ptrdiff_t(i));
            return;
        }
}

int32_t QFileReadCache::GetOpenFileCount()
{
    std::lock_guard lock(mLock);
    return mOpenFiles.size();
}

void QFileReadCache::MarkStaleUnlocked(const CTickerID& ticker)
{
    mChangeCount.fetch_add(1, std::memory_order_acq_rel);
    if (const auto reading = mReading.find(ticker); reading != mReading.end())
        reading->second = true;
    const auto found = mCurrent.find(ticker);
    if (found == mCurrent.end())
        return;
    QFileReadRef key;
    key.file = std::shared_ptr<const CQuoteFile>(std::shared_ptr<void>(), found->second);
    mOpenFiles.items[size_t(mOpenFiles.FindItem(key))].stale = 1;
    mCurrent.erase(found);
}

void QFileReadCache::MarkStale(const CTickerID& ticker)
{
    std::lock_guard lock(mLock);
    MarkStaleUnlocked(ticker);
}

std::unique_ptr<CQuoteFile> QFileReadCache::ReadQuoteFileCopy(const CTickerID& ticker)
{
    CVadovuRurozeDB::GetVadovuRurozeDB().CheckTickerExists(ticker);
    // Read without the lock, as OpenQuoteFile reads: the lock guards the cache's
    // entries, not a file's bytes (a flush or an append writes without it). A
    // save replaces the file at once, so the read sees the old or the new file
    // whole; the only writer that changes a file in place is the writer task,
    // which also asks for this copy and so never appends while it reads. The copy
    // joins no entry, so nothing of the cache needs the lock meanwhile.
    try {
        auto copy = std::make_unique<CQuoteFile>();
        ReadTickerFile(ticker, [&](BFile& file) {
            copy->StreamIn(file);
            ReadListedLines(*copy, file, ticker);
        });
        return copy;
    } catch (BException& e) {
        NameTickerInError(e, ticker);
        throw;
    }
}

void QFileReadCache::WriteQuoteFileCopy(std::unique_ptr<CQuoteFile> quoteFile, bool writeBack)
{
    if (!quoteFile)
        return;
    if (writeBack) {
        std::lock_guard lock(mLock);
        BFile file;
        GetQuoteFileRef(quoteFile->spec.ticker, file);
        WriteQuoteFile(*quoteFile, file);
        MarkStaleUnlocked(quoteFile->spec.ticker);
    }
    GiveBackLongLines(quoteFile->lines);
}

std::optional<CVadovuRurozeRec> QFileReadCache::CreateQuoteFile(const CQFileRec& spec)
{
    if (std::optional<CVadovuRurozeRec> adopted = PrepareNewQuoteFile(spec))
        return adopted;
    WriteNewQuoteFile(CQuoteFile(spec));
    return std::nullopt;
}

std::optional<CVadovuRurozeRec> QFileReadCache::PrepareNewQuoteFile(const CQFileRec& spec)
{
    // A control character (NUL included) is nothing anyone can type or read back in a
    // ticker: refused, and the message shows it escaped. Files of older versions whose
    // names hold such a ticker ("%00") still open.
    const std::string_view text = spec.ticker.GetTickerView();
    if (vexil::HasControlCharacter(text))
        BException::ThrowWithName(BCFString::FromMacRoman(vexil::EscapeControlCharacters(text)), vexil::kBdNamErr,
                                  vexil::kFileOpCreating, 0, vexil::kFileSystemDomain);
    CVadovuRurozeDB::GetVadovuRurozeDB().CheckTickerNotExists(spec.ticker);
    std::lock_guard lock(mLock);
    const fs::path path = GetQuoteFilePath(spec.ticker, true);
    BFile file;
    SetQuoteFileRef(path, file);
    // The ticker's own file, left by a session that ended before it was listed,
    // keeps its lines: it is adopted, not moved aside for an empty one.
    if (PathExists(path)) {
        try {
            const CQuoteFile existing(file);
            if (existing.spec.ticker == spec.ticker) {
                CVadovuRurozeRec record;
                record.InitFromQuoteFileSpec(existing.spec.ticker, existing.spec);
                record.count = existing.lines.GetCount();
                if (record.count > 0) {
                    record.firstLine = existing.lines.GetFirstLine();
                    record.previousLine = existing.lines.GetPreviousLine();
                    record.lastLine = existing.lines.GetLastLine();
                }
                return record;
            }
        } catch (const BException&) {
        }
        SetQuoteFileRef(path, file);
        vexil::MoveFileAside(path, "%old");
    }
    return std::nullopt;
}

void QFileReadCache::WriteNewQuoteFile(const CQuoteFile& quoteFile)
{
    std::lock_guard lock(mLock);
    // Its folder was made when the file was prepared.
    const fs::path path = GetQuoteFilePath(quoteFile.spec.ticker, false);
    BFile file;
    SetQuoteFileRef(path, file);
    // A new file loses nothing in a crash: it and its first lines are flushed
    // soon after, before the index that lists it is saved (NewQuoteFiles).
    WriteQuoteFile(quoteFile, file, vexil::SaveFlush::kNothing);
    vexil::NewQuoteFiles::Get().Add(path);
    MarkStaleUnlocked(quoteFile.spec.ticker);
}

void QFileReadCache::DeleteQuoteFile(const CTickerID& ticker)
{
    if (!CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(ticker))
        return;
    std::lock_guard lock(mLock);
    BFile file;
    GetQuoteFileRef(ticker, file);
    file.DeleteFile();
    MarkStaleUnlocked(ticker);
}

void QFileReadCache::RenameQuoteFile(const CQFileRec& oldSpec, const CQFileRec& newSpec)
{
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    db.CheckTickerExists(oldSpec.ticker);
    db.CheckTickerNotExists(newSpec.ticker);
    std::lock_guard lock(mLock);
    BFile oldFile;
    GetQuoteFileRef(oldSpec.ticker, oldFile);
    const fs::path oldPath = GetQuoteFilePath(oldSpec.ticker, false);
    const fs::path newPath = GetQuoteFilePath(newSpec.ticker, true);
    // Types 0 and 1 share the "Stocks" folder: then the file is rewritten in place.
    const bool samePath = oldPath == newPath;
    CQuoteFile quoteFile(oldFile);
    quoteFile.spec.ticker = newSpec.ticker;
    if (!samePath)
        vexil::MoveFileAside(newPath, "%old");
    BFile newFile;
    GetQuoteFileRef(newSpec.ticker, newFile);
    WriteQuoteFile(quoteFile, newFile);
    MarkStaleUnlocked(oldSpec.ticker);
    if (!samePath) {
        GetQuoteFileRef(oldSpec.ticker, oldFile);
        oldFile.DeleteFile();
    }
}

void QFileReadCache::ScanQuoteFiles(BVectorSorted<CVadovuRurozeRec>& list,
                                    const std::function<void(int32_t filesRead)>& progress,
                                    std::vector<std::filesystem::path>* countsDisagreeing)
{
    constexpr int32_t kProgressEvery = 250;
    list.items.clear();
    if (countsDisagreeing)
        countsDisagreeing->clear();
    int32_t filesRead = 0;
    ForEachFileInFolder(
        mQuotesFolder,
        [this, &list, &progress, &filesRead, countsDisagreeing](const fs::path& path) -> int32_t {
            if (progress && ++filesRead % kProgressEvery == 0)
                progress(filesRead);
            CVadovuRurozeRec record;
            bool countsDisagree = false;
            try {
                ReadSummary(path, record, countsDisagree);
            } catch (const BException&) {
                return 0;
            }
            if (record.tickerID.IsEmpty())
                return 0;
            if (!IsSameFSRef(path, mQuotesFolder / vexil::GetQuoteFileRelativePath(record.tickerID)))
                return 0;
            list.Insert(record);
            if (countsDisagree && countsDisagreeing)
                countsDisagreeing->push_back(path);
            return 0;
        },
        vexil::kQuoteFileType, kScanDepth, 0);
}
