#pragma once
// Quote files appended to in place whose count fields may not be on the disk yet.
// An append flushes its new lines, then writes the count fields without a flush,
// so a power cut can still take the count fields. The index on disk must never
// list a count that a file's count fields on disk do not hold: until the writer
// task flushes the waiting files (together, when it idles a moment, when many or
// old ones wait, and before it ends; never on the main thread), each index save
// lists for such a file the record it had before its first unflushed append.

#include "quotes/CVadovuRurozeRec.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexil {

class AppendedQuoteFiles
{
public:
    // The set of the current process context (made on first use).
    static AppendedQuoteFiles& Get();
    // The set, or nullptr when none was made.
    static AppendedQuoteFiles* Find();
    // Flushes what waits and ends the set; nothing when none was made.
    static void Dispose();

    // The file's count fields were just written without a flush; listed is the
    // ticker's index record as it stood before (the one its flushed fields hold).
    // A file already waiting keeps the record of its first append.
    void Add(const std::filesystem::path& file, const CVadovuRurozeRec& listed);
    // The file's count fields need no more waiting: it was saved whole and
    // flushed, or deleted.
    void Forget(const std::filesystem::path& file);
    // For each waiting file, the record its flushed count fields hold.
    std::vector<CVadovuRurozeRec> FlushedRecords();
    bool Any();
    // Whether the waiting files should be flushed without waiting for an idle
    // moment: many wait, or one has waited longer than an index save interval.
    bool ShouldFlushNow();
    // Flushes every waiting file that is still there; a file appended to again
    // meanwhile keeps waiting. Failures are ignored: the file keeps waiting.
    void Flush();

private:
    struct Waiting
    {
        CVadovuRurozeRec listed;
        uint64_t serial = 0;
    };

    std::mutex mLock;
    std::unordered_map<std::string, Waiting> mEntries;
    uint64_t mSerial = 0;
    std::chrono::steady_clock::time_point mOldest;
};

} // namespace vexil
