#pragma once
// Quote files just made empty by the writer and not yet flushed to the disk. An
// import makes a ticker's file and merges its lines right after: flushing the
// empty file first would cost the step two more flushes for nothing. So the new
// file waits here until the first whole save of its ticker writes it durably, or
// until MakeDurable flushes it: when the writer has been idle a moment, before
// the VadovuRuroze is saved (so the index on disk never lists a file that might
// not be there after a crash), and when the quote database ends.

#include <filesystem>
#include <mutex>
#include <vector>

namespace vexil {

class NewQuoteFiles
{
public:
    // The set of the current process context (made on first use).
    static NewQuoteFiles& Get();
    // Flushes what is left and ends the set; nothing when none was made.
    static void Dispose();
    // MakeDurable on the set when one was made.
    static void MakeDurableIfAny();

    void Add(const std::filesystem::path& file);
    bool Contains(const std::filesystem::path& file);
    // The file was saved whole (durably) or deleted.
    void Forget(const std::filesystem::path& file);
    bool Any();
    // Flushes each file still there, then each of their folders; the set is empty
    // afterwards. Failures are ignored: the file stays what the writer wrote.
    void MakeDurable();

private:
    // Taken alone: no other lock of the quote database is taken under it.
    std::mutex mLock;
    std::vector<std::filesystem::path> mFiles;
};

} // namespace vexil
