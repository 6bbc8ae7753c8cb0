#pragma once
// The one way to the quote files of the current workspace. It maps a ticker to its
// file ("Quotes"/<type folder>/<first character>/<file name>), hands every reader of
// a ticker the same shared quote file, and carries out the file operations of the
// writer task. After a write the cached copy of that ticker turns stale: its
// readers keep the old lines, and the next open reads the file again.
// Every ticker must be listed in the VadovuRuroze before its file is touched.

#include "containers/BVectorSorted.h"
#include "quotes/CQFileRec.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeRec.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BFile;

// One open quote file: the shared file, the ticker it was opened for, its readers
// and whether the file on disk has changed since it was read. Ordered and equal by
// the file's address.
class QFileReadRef
{
public:
    std::shared_ptr<const CQuoteFile> file;
    CTickerID ticker;
    int32_t count = 1;    // readers holding it; the entry goes at 0
    uint8_t stale = 0;    // 1 once the file was rewritten, moved or deleted
};

bool operator<(const QFileReadRef& a, const QFileReadRef& b);
bool operator==(const QFileReadRef& a, const QFileReadRef& b);

class QFileReadCache
{
public:
    // The cache of the current process context; the first call takes the "Quotes"
    // folder of the workspace and creates the seven type folders when missing.
    static QFileReadCache& GetQFileReadCache();
    // Ends the cache and every cached file; nothing when none exists.
    static void DisposeQFileReadCache();

    QFileReadCache(const QFileReadCache&) = delete;
    QFileReadCache& operator=(const QFileReadCache&) = delete;
    ~QFileReadCache();

    const std::filesystem::path& GetQuotesFolder() const { return mQuotesFolder; }
    // The path of the ticker's quote file; the first-character folder is created
    // when missing and createFolder is set. An empty ticker has no file (-37).
    std::filesystem::path GetQuoteFilePath(const CTickerID& ticker, bool createFolder);
    // file set to that path (pending when the file does not exist), with the quote
    // file's creator and type for a later creation.
    void GetQuoteFileRef(const CTickerID& ticker, BFile& file);
    // file set to a quote file's path as GetQuoteFilePath made it, without asking
    // the disk anything.
    static void SetQuoteFileRef(const std::filesystem::path& path, BFile& file);
    // Calls read with the ticker's file, without the lock: the usual file, whose
    // folders exist, costs no look-up; when read throws and the folder is
    // missing, it is made as GetQuoteFileRef makes it, under the lock, and read
    // is called once more with that file. read may be called twice.
    void ReadTickerFile(const CTickerID& ticker, const std::function<void(BFile&)>& read);

    // The shared quote file of a listed ticker (2000101 otherwise), read from disk
    // on the first open or the first open after it turned stale; a read error
    // passes and nothing is cached. Pair every open with ReleaseQuoteFile.
    // The file is read without the cache's lock, so threads reading different
    // files run side by side; a thread opening a file another thread is reading
    // waits for that read and shares its outcome.
    const CQuoteFile* OpenQuoteFile(const CTickerID& ticker);
    // One reader fewer; the file goes with its last reader. Unknown files are ignored.
    void ReleaseQuoteFile(const CQuoteFile* file);
    // Open entries, stale ones included.
    int32_t GetOpenFileCount();

    // A private copy of a listed ticker's file (2000101 otherwise), for the writer;
    // read without the cache's lock.
    std::unique_ptr<CQuoteFile> ReadQuoteFileCopy(const CTickerID& ticker);
    // With writeBack, writes the copy to its ticker's path and marks the ticker
    // stale; the copy goes in every case (long lines no one else holds to the
    // line recycler). A write error passes, nothing turns stale.
    void WriteQuoteFileCopy(std::unique_ptr<CQuoteFile> file, bool writeBack);
    // The cached file of the ticker turns stale (taken under the cache's lock), and
    // so does a read of it under way, which may have begun before the change.
    void MarkStale(const CTickerID& ticker);
    // Grows by one with every write, append, rename or deletion of any quote file
    // made through the cache (counted before it marks the ticker stale), so a reader
    // that keeps something derived from a file can tell it may be outdated.
    uint64_t GetChangeCount() const { return mChangeCount.load(std::memory_order_acquire); }

    // Writes a new empty quote file for an unlisted ticker (2000100 otherwise). A
    // file of that ticker already at its path that reads clean is adopted: kept
    // with its lines, and its record answered. Any other file there is moved aside
    // (renamed "<name>%old<n>"), never deleted.
    std::optional<CVadovuRurozeRec> CreateQuoteFile(const CQFileRec& spec);
    // CreateQuoteFile in two steps, for a file written later with its first lines:
    // the checks, the adoption and the moving aside, without writing anything (an
    // adopted file's record is answered; none when the path is free for the new
    // file); then the new file written whole, without any flush (NewQuoteFiles).
    std::optional<CVadovuRurozeRec> PrepareNewQuoteFile(const CQFileRec& spec);
    void WriteNewQuoteFile(const CQuoteFile& quoteFile);
    // Deletes the file of a listed ticker (a missing file is no error) and marks it
    // stale; an unlisted ticker is left alone without an error.
    void DeleteQuoteFile(const CTickerID& ticker);
    // Moves the old listed ticker's file to the new unlisted ticker's path with the
    // new identity (specification and lines kept); a stray file at the new path is
    // moved aside. A change of type alone moves the file to another type folder.
    void RenameQuoteFile(const CQFileRec& oldSpec, const CQFileRec& newSpec);

    // Empties list, then adds a record for every readable quote file of the
    // "Quotes" tree that lies at its own ticker's path; others are skipped. Reads
    // only each file's specification and its first and last two lines, without
    // the cache's lock.
    // progress, when set, is called every few hundred files with the count read so far.
    // countsDisagreeing, when set, receives the paths of the files added whose count
    // and byte size disagree (read as CQuoteFile reads them), for a repair.
    void ScanQuoteFiles(BVectorSorted<CVadovuRurozeRec>& list, const std::function<void(int32_t filesRead)>& progress = {},
                        std::vector<std::filesystem::path>* countsDisagreeing = nullptr);

private:
    QFileReadCache() = default;
    void SetUpFolders();

    // Unlocked helpers, called with the lock held.
    void MarkStaleUnlocked(const CTickerID& ticker);
    // Keeps the lines of a file that has just gone for a later read to overwrite;
    // lines long enough for the line recycler go there instead, never here.
    void KeepSpareLines(const CQuoteLineSeries& lines);
    // Moves into `into` spare lines that no reader holds any more; nothing when none.
    void TakeSpareLines(CQuoteLineSeries& into);
    // Without the lock: lines too long for the spare sets go to LineRecycler::Shared()
    // when lines is their only holder; otherwise they stay with their holders.
    static void GiveBackLongLines(CQuoteLineSeries& lines);

    std::mutex mLock;
    std::atomic<uint64_t> mChangeCount{0};
    std::filesystem::path mQuotesFolder;
    BVectorSorted<QFileReadRef> mOpenFiles;
    // The entry that is not stale of each open ticker.
    std::map<CTickerID, const CQuoteFile*> mCurrent;
    // Tickers whose file a thread is reading outside the lock, each with whether
    // it turned stale meanwhile; the reader announces the end on mReadEnded.
    std::map<CTickerID, bool> mReading;
    std::condition_variable mReadEnded;
    // Lines of files that have gone, newest last: a scan or an export reads file
    // after file, and reading over storage already touched is several times
    // cheaper than a fresh block. Readers that copied the lines keep them; such
    // lines are reused only once their last holder has let go. Longer files are
    // read over, and their lines given back to, the process-wide LineRecycler.
    std::vector<CQuoteLineSeries> mSpareLines;
};
