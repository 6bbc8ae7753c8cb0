#pragma once
// Quote files the writer has just made, not yet flushed to the disk. Until
// MakeDurable no crash can be trusted to keep such a file: its folder entry is
// not flushed, and the index on disk does not list it (the index is saved only
// after MakeDurable). So a flush of the file alone buys nothing before then: an
// import makes a ticker's empty file and writes its lines right after, and
// every write of a waiting file goes without a flush; MakeDurable then flushes
// each file once, all together, and their folders. It runs when the writer has
// been idle a moment, before the VadovuRuroze is saved, and when the quote
// database ends.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace vexil {

// Flushes the files, each once, with every file's write-back of a batch started
// before the batch's first flush: the disk takes them together and each flush
// mostly waits for data already on its way. Answers the files that could not be
// flushed; a file that is gone is no failure.
std::vector<std::string> FlushFilesTogether(const std::vector<std::string>& files);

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
    // When the file waits, runs write (a write of it without any flush) so that no
    // MakeDurable runs meanwhile, and answers true: the next MakeDurable flushes
    // what it wrote. Otherwise answers false and runs nothing. write runs under
    // the set's lock and may take no lock of the quote database.
    bool WriteWhileWaiting(const std::filesystem::path& file, const std::function<void()>& write);
    // Whether anything waits.
    bool Any();
    // How many files wait.
    size_t Count();
    // Flushes each waiting file that is still there, then each of their folders;
    // nothing waits afterwards. Failures are ignored: the files stay as written.
    void MakeDurable();

private:
    // Taken alone: no other lock of the quote database is taken under it.
    std::mutex mLock;
    // The waiting files' paths. Keyed by the text: an import makes a thousand files
    // before the writer idles, and each is looked up as its lines come.
    std::unordered_set<std::string> mEntries;
};

} // namespace vexil
