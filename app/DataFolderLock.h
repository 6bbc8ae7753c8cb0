#pragma once
// One running program per data folder. The program holds an advisory lock (flock, so
// no other close of the file drops it) on a file in its data folder for its whole
// life; a later start that finds the lock held hands its files to the holder, whose
// socket the holder records in that file, instead of opening the data a second time.
// The lock ends with the process (or this object), so a restart after an end starts
// cleanly.

#include <filesystem>
#include <string>

namespace vexil {

class DataFolderLock
{
public:
    enum class State
    {
        kHeld,            // this object holds the lock: this process is the running program
        kHeldByAnother,   // another process holds it
        kUnusable,        // the lock file cannot be opened or locked: Problem() says why
    };

    // Finds the data folder of dataHome: "Vexil" there (any case), or the folder a
    // link of that name leads to. When nothing has the name, a fresh data folder is
    // made (0700, with its "Workspaces", appearing whole so that a start at the same
    // instant never takes it for an unusable one). When something that is no folder
    // has the name, start-up replaces or asks about it later; meanwhile the lock is
    // taken in the data home itself. Nothing else is read or written.
    explicit DataFolderLock(const std::filesystem::path& dataHome);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The folder whose lock is asked for, links resolved (empty when it cannot be
    // found or made: Problem() says why).
    const std::filesystem::path& Folder() const { return mFolder; }
    std::filesystem::path LockFile() const;
    const std::string& Problem() const { return mProblem; }

    // Asks for the lock once, without waiting; kHeld again once held.
    State TryTake();

    // The holder records where its socket listens, for later starts.
    bool RecordSocket(const std::string& socketPath);
    // What the holder recorded: an absolute path, or empty while nothing is recorded.
    std::string RecordedSocket() const;

private:
    std::filesystem::path mFolder;
    std::string mProblem;
    int mFd = -1;
    bool mHeld = false;
};

// The name of the lock file in the data folder.
inline constexpr const char* kDataFolderLockName = ".vexil.lock";

} // namespace vexil
