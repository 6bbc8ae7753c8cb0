#pragma once
// The writer task's private copy of one quote file that remembers how the file
// stood on disk. A change that only adds lines after the last line of a file that
// was read back clean, with its specification unchanged, is written in place (the new lines first, then the count
// fields, so a crash in between leaves the old lines readable); every other change
// replaces the whole file atomically. Nothing is written unless Commit is called.

#include "quotes/CQuoteFile.h"
#include "quotes/CTickerID.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class BStream;
class CVadovuRurozeRec;

class QFileAppendHandle
{
public:
    // How Commit wrote the copy.
    enum class Written
    {
        kNothing,   // the copy equals the clean file on disk
        kAppended,  // only the added lines and the count fields were written
        kSaved,     // the whole file was saved atomically
    };

    // Reads a private copy of the listed ticker's file (2000101 when unlisted; read
    // errors pass). The file counts as clean when its lines were stored in strictly
    // ascending date order with no date 0, so reading changed nothing.
    explicit QFileAppendHandle(const CTickerID& ticker);
    QFileAppendHandle(const QFileAppendHandle&) = delete;
    QFileAppendHandle& operator=(const QFileAppendHandle&) = delete;
    // Drops the copy; nothing is written that Commit did not write.
    ~QFileAppendHandle();

    // The private copy, free to change.
    CQuoteFile& GetFile() { return *mFile; }
    // Lines of the file as read.
    int32_t GetOriginalCount() const { return mOriginal.GetCount(); }
    bool WasReadClean() const { return mClean; }

    // Writes the copy and marks the ticker stale in the read cache (unless nothing
    // was written). A file just made and not flushed yet (NewQuoteFiles) is written
    // the same way without any flush: NewQuoteFiles flushes it later. A write error
    // passes; the file then still holds its old lines.
    Written Commit();

    // Appends count lines after the oldCount lines of the quote file in stream:
    // writes the lines, calls sync, then writes the two count fields in one write
    // (as durable as the rename of an atomic save: a crash before they reach the
    // disk loses the new lines, never the old ones).
    // Answers false, writing nothing, when the stream's count fields or length do
    // not match oldCount, and for a file without lines (oldCount 0), which is saved
    // whole instead. A failing write throws and leaves the count fields as
    // they were.
    static bool AppendLines(BStream& stream, int32_t oldCount, const CQuoteLineRec* lines, int32_t count,
                            const std::function<void()>& sync);
    // A quote file whose count and byte size disagree while one of them covers the
    // lines the file holds (vexil::AgreedRecordCount) gets both written anew to
    // match that one: true. Any other file is left as it is: false.
    static bool RepairCountFields(BStream& stream);
    // Writes the line count and the byte size (count x 56) of a quote file in one
    // write of their 8 bytes, so no stop in between can part them.
    static void WriteCountFields(BStream& stream, int32_t count);
    // A file read with fewer lines than its index record lists, whose bytes after
    // them hold the listed lines (in date order, the last one the record's last
    // line), left by an append whose count fields a power cut took after the
    // index had listed them: the lines are added to file as the record counts
    // them (true). Anything else leaves file as it is (false). stream is open
    // over the file's bytes.
    static bool ReadListedLines(CQuoteFile& file, BStream& stream, const CVadovuRurozeRec& listed);
    // The same for the file on disk, whose count fields are then written anew and
    // flushed: true when it was repaired.
    static bool RepairCountFieldsBehind(const std::filesystem::path& path, const CVadovuRurozeRec& listed);

private:
    // The ticker whose file was read: the one written, whatever ticker the file's own
    // header names.
    CTickerID mTicker;
    std::unique_ptr<CQuoteFile> mFile;
    CQuoteLineSeries mOriginal;   // the lines as read, not shared with the copy
    CQFileRec mOriginalSpec;
    bool mClean = false;
};
