/*
 * Picks the folder that one running program may claim, then claims it with an flock on a file
 * inside it. The constructor leaves either the resolved folder or, on a failure it reports, the
 * text of the problem; TryTake opens the lock file and keeps its descriptor for later tries. The
 * same file carries the holder's socket path: RecordSocket writes it and needs the lock, while
 * RecordedSocket reads it through the descriptor, so a start that was refused the lock can still
 * find the holder. TryTake must therefore come before either of them.
 */
#include "app/DataFolderLock.h"

#include "foundation/UserFolders.h"
#include "quotes/CDataFoldersRec.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace vexil {

namespace {

// A record whose newline does not lie within this many bytes is read as no record.
constexpr size_t kMaxRecordBytes = 4096;

std::string Quoted(const fs::path& path) { return "\"" + path.native() + "\""; }

std::string ErrorText(int error) { return std::strerror(error); }

// Makes root whole (0700, holding "Workspaces") in one rename, so that another start
// looking at the same instant sees either nothing or a complete, valid data folder.
// An empty text when root is there afterwards (made by us or by such a start).
std::string MakeFreshDataFolder(const fs::path& home, const fs::path& root)
{
    std::error_code ec;
    if (!MakeFolders(home, ec))
        return "Vexil cannot make the folder " + Quoted(home) + " for its data (" + ec.message() +
               "). Check that you may write in its parent folder, then start Vexil again.";
    // The temporary folder stands beside root, in home, because a rename cannot cross file
    // systems. mkdtemp writes the name it chose into pattern and makes the folder with mode 0700.
    std::string pattern = (home / ".Vexil-new-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr)
        return "Vexil cannot make its data folder in " + Quoted(home) + " (" + ErrorText(errno) +
               "). Check that you may write in that folder, then start Vexil again.";
    const fs::path fresh(pattern);
    const fs::path workspaces = fresh / "Workspaces";
    int error = 0;
    if (::mkdir(workspaces.c_str(), NewFolderMode(root / "Workspaces")) != 0)
        error = errno;
    else if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, root.c_str(), RENAME_NOREPLACE) != 0)
    {
        // Kept at once, as the calls that follow may change errno.
        error = errno;
        // A file system without the no-replace rename: a plain rename still never
        // replaces a folder that holds anything.
        if ((error == EINVAL || error == ENOSYS) && ::rename(fresh.c_str(), root.c_str()) == 0)
            error = 0;
        else if (error == EINVAL || error == ENOSYS)
            error = errno;
    }
    if (error == 0)
        return {};
    fs::remove_all(fresh, ec);
    // Another start put its folder there first. That is as good as having made it here, so no
    // problem is reported and the caller looks again.
    if (error == EEXIST || error == ENOTEMPTY)
        return {};
    return "Vexil cannot make its data folder " + Quoted(root) + " (" + ErrorText(error) +
           "). Check that you may write in " + Quoted(home) + ", then start Vexil again.";
}

} // namespace

// On a first start, pass one finds nothing and makes the folder, and pass two finds it and
// resolves it. A folder that is already there needs one pass. The loop ends as soon as a folder or
// a problem is set.
DataFolderLock::DataFolderLock(const fs::path& dataHome)
{
    const fs::path item = FindChildIgnoringCase(dataHome, kDataRootName);
    // Twice at most: a folder made by another start between the look and the making.
    for (int attempt = 0; attempt < 2 && mFolder.empty() && mProblem.empty(); ++attempt)
    {
        std::error_code ec;
        const fs::file_status own = fs::symlink_status(item, ec);
        // A missing item may come with an error code as well, so the type tells it apart from an
        // item that cannot be read.
        if (ec && own.type() != fs::file_type::not_found)
        {
            mProblem = "Vexil cannot read its data folder " + Quoted(item) + " (" + ec.message() +
                       "). Check that the folder is yours and that you may open it, then start Vexil again.";
            break;
        }
        if (own.type() == fs::file_type::not_found)
        {
            mProblem = MakeFreshDataFolder(dataHome, item);
            continue;
        }
        // Links are followed here, unlike in the look above: a link that leads nowhere counts as
        // present but is no folder, so the lock goes to the data home.
        if (fs::is_directory(fs::status(item, ec)))
            mFolder = fs::canonical(item, ec);
        else
            mFolder = fs::canonical(dataHome, ec);
        if (ec)
        {
            // An empty folder is what makes TryTake answer kUnusable, with the problem set here.
            mFolder.clear();
            mProblem = "Vexil cannot find its data folder " + Quoted(item) + " (" + ec.message() +
                       "). Check that the folder is yours and that you may open it, then start Vexil again.";
        }
    }
}

DataFolderLock::~DataFolderLock()
{
    if (mFd >= 0)
        ::close(mFd);   // ends the lock
}

fs::path DataFolderLock::LockFile() const { return mFolder.empty() ? fs::path() : mFolder / kDataFolderLockName; }

// May be called repeatedly: the descriptor stays open after a refusal, so the next call only asks
// flock again.
DataFolderLock::State DataFolderLock::TryTake()
{
    if (mHeld)
        return State::kHeld;
    if (mFolder.empty())
        return State::kUnusable;
    const fs::path file = LockFile();
    if (mFd < 0)
    {
        // No link is followed and nothing blocks on a named pipe put in its place.
        mFd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, NewFileMode(file));
        struct stat st {};
        // Checks the opened descriptor, not the path, so the answer holds for the very file that
        // will be locked.
        if (mFd >= 0 && (::fstat(mFd, &st) != 0 || !S_ISREG(st.st_mode)))
        {
            ::close(mFd);
            mFd = -1;
            // An fstat that succeeds on something other than a regular file sets no errno, yet the
            // message below prints one.
            errno = EINVAL;
        }
        if (mFd < 0)
        {
            mProblem = "Vexil cannot open the file " + Quoted(file) + " that marks its data folder in use (" +
                       ErrorText(errno) + "). Check that the folder " + Quoted(mFolder) +
                       " is yours and that you may write in it, then start Vexil again.";
            return State::kUnusable;
        }
    }
    if (::flock(mFd, LOCK_EX | LOCK_NB) == 0)
    {
        mHeld = true;
        return State::kHeld;
    }
    // An interrupted call is counted as a refusal too; ClaimDataFolder asks again until its time
    // is up.
    if (errno == EWOULDBLOCK || errno == EINTR)
        return State::kHeldByAnother;
    mProblem = "Vexil cannot mark its data folder " + Quoted(mFolder) + " as in use (" + ErrorText(errno) +
               "). Keep the data folder on a disk that allows this, then start Vexil again.";
    return State::kUnusable;
}

bool DataFolderLock::RecordSocket(const std::string& socketPath)
{
    if (!mHeld)
        return false;
    const std::string record = socketPath + "\n";
    // Emptied first, so a shorter path leaves no tail of a longer one. A reader that comes between
    // the two calls finds no newline and takes the record as not yet written.
    return ::ftruncate(mFd, 0) == 0 &&
           ::pwrite(mFd, record.data(), record.size(), 0) == static_cast<ssize_t>(record.size());
}

std::string DataFolderLock::RecordedSocket() const
{
    if (mFd < 0)
        return {};
    std::string bytes(kMaxRecordBytes, '\0');
    const ssize_t read = ::pread(mFd, bytes.data(), bytes.size(), 0);
    const size_t end = read > 0 ? bytes.find('\n') : std::string::npos;
    // The buffer is longer than what was read, so the newline must lie within the bytes read. For
    // "/run/a" and its newline, read is 7 and end is 6, and the newline is cut off below.
    if (end == std::string::npos || end >= static_cast<size_t>(read) || bytes.front() != '/')
        return {};
    bytes.resize(end);
    // Only a socket of this user's: the files named travel to whoever listens there.
    struct stat st {};
    // lstat does not follow links, so a link to a socket is refused as well. The record may
    // outlast the holder that wrote it; passing this test does not mean that anyone listens.
    if (::lstat(bytes.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    return bytes;
}

} // namespace vexil
