#pragma once
// Quote files the writer has just made, not yet flushed to the disk. An import
// makes a ticker's empty file and merges its lines right after: flushing the
// empty file and its folder first would cost the step two more flushes for
// nothing. So the new file waits here: its ticker's first whole save flushes the
// file alone, and its folder is flushed later together with the others made
// meanwhile. MakeDurable flushes whatever waits: when the writer has been idle a
// moment, before the VadovuRuroze is saved (so the index on disk never lists a
// file a crash could still take), and when the quote database ends.

#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vexil {

class NewQuoteFiles
{
public:
    // The set of the current process context (made on first use).
    static NewQuoteFiles& Get();
    // Flushes what waits and ends the set; nothing when none was made.
    static void Dispose();
    // MakeDurable on the set when one was made.
    static void MakeDurableIfAny();

    // A file just written without any flush.
    void Add(const std::filesystem::path& file);
    // Whether the file was added and not flushed since.
    bool IsUnflushed(const std::filesystem::path& file);
    // The file was saved again with a flush of itself; its folder still waits.
    void FileFlushed(const std::filesystem::path& file);
    // Whether anything waits.
    bool Any();
    // Flushes each waiting file that is still there, then each of their folders;
    // nothing waits afterwards. Failures are ignored: the files stay as written.
    void MakeDurable();

private:
    // Taken alone: no other lock of the quote database is taken under it.
    std::mutex mLock;
    // Each waiting file's path, and whether the file itself was flushed since. Keyed
    // by the path's text: an import makes a thousand files before the writer idles,
    // and each is looked up as its lines come.
    std::unordered_map<std::string, bool> mEntries;
};

} // namespace vexil
