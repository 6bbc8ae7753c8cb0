#include "foundation/StSafeSave.h"

#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/FileDamage.h"
#include "foundation/FolderWalk.h"
#include "foundation/LeftoverSaveFiles.h"
#include "foundation/StOpenForRead.h"
#include "foundation/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vexil
{
namespace
{
// The permissions a newly created file gets from the process's umask.
mode_t DefaultFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0644;
}

template <class F>
void StampedSaveOp(BFile& file, int32_t operation, F&& f)
{
    try
    {
        f();
    }
    catch (BException& e)
    {
        file.AnnotateException(e, BFile::kKindFile, operation);
        throw;
    }
}
} // namespace

StSafeSave::StSafeSave(BFile& target) : mTarget(target)
{
    StampedSaveOp(target, kFileOpCreating, [&] {
        if (target.TryResolvePendingRef() == kNoErr)
            mTargetPath = target.GetFSRef();
        else if (target.IsPending() && IsSafeComponent(target.GetPendingName()))
            mTargetPath = target.GetParentFSRef() / PathFromName(target.GetPendingName());
        else
            BException::Throw(kBdNamErr);
        // One look at the target answers what a save asks of it, unless it is a
        // link: saving through a symbolic link replaces its target, not the link.
        struct stat st;
        const bool found = ::lstat(mTargetPath.c_str(), &st) == 0;
        if (found && S_ISLNK(st.st_mode))
        {
            ResolveAliasFileRef(mTargetPath, false, true);
            if (IsLockedPath(mTargetPath))
                BException::Throw(kFLckdErr);
        }
        else
        {
            if (found && IsLockedMode(st.st_mode))
                BException::Throw(kFLckdErr);
            mTargetKnown = true;
            mTargetIsFile = found && !S_ISDIR(st.st_mode);
            if (found)
                mTargetMode = st.st_mode & 07777;
        }
        // A short name of its own, so that a target of the longest name a folder
        // takes still has a temporary beside it.
        std::string pattern = mTargetPath.parent_path() / (std::string(kSafeSaveTempPrefix) + "XXXXXX");
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            BException::Throw(OSErrFromErrno(errno));
        ::close(fd);
        mTemp.SetFSRef(fs::path(pattern));
    });
    try
    {
        mTemp.OpenDataFork(BFile::kPermReadWrite);
        // Seed the new file with the old header so that a writer keeping the
        // fingerprint finds the document's own one.
        // Asked without an exception: most saves of new files have no old one.
        bool oldFile = mTargetIsFile;
        if (!mTargetKnown)
        {
            std::error_code absent;
            const fs::file_status status = fs::status(mTargetPath, absent);
            oldFile = fs::exists(status) && !fs::is_directory(status);
        }
        if (oldFile)
        {
            BFile old(mTargetPath);
            StOpenForRead open(old);
            BVector<char> head;
            old.ReadUpTo(head, BFileHeader::kLongSize);
            if (head.size() == BFileHeader::kLongSize)
            {
                mTemp.WriteBytes(head.data(), head.size());
                mTemp.SetPosition(0);
                mTemp.ResetWrittenEnd();
            }
        }
        // A document streams itself field by field: gathered, its bytes reach the file
        // in a few large writes, through memory kept from one save to the next.
        mTemp.BufferWrites();
    }
    catch (...)
    {
        const fs::path temp = mTemp.GetFSRefOrZero();
        mTemp.Clear();
        ::unlink(temp.c_str());
        throw;
    }
}

StSafeSave::~StSafeSave()
{
    if (mCommitted)
        return;
    const fs::path temp = mTemp.GetFSRefOrZero();
    mTemp.Clear();
    if (!temp.empty())
        ::unlink(temp.c_str());
}

void StSafeSave::Commit(SaveFlush flush)
{
    const fs::path temp = mTemp.GetFSRef();
    // The last buffered bytes fail as a write of them would have, before anything
    // else is done to the file.
    BException::ThrowIfOSErr(mTemp.WriteBufferedBytes());
    mTemp.SetLength(mTemp.GetWrittenEnd());
    if (flush != SaveFlush::kNothing)
        mTemp.Flush();
    StampedSaveOp(mTarget, kFileOpWriting, [&] {
        // The umask is read once: the program never changes it, and a thousand new
        // files of one import would read /proc a thousand times.
        static const mode_t defaultMode = DefaultFileMode();
        mode_t mode = defaultMode;
        struct stat st;
        if (mTargetKnown && mTargetMode)
            mode = *mTargetMode;
        else if (!mTargetKnown && ::stat(mTargetPath.c_str(), &st) == 0)
            mode = st.st_mode & 07777;
        else if (IsInUsersOwnFolders(mTargetPath))
            mode = S_IRUSR | S_IWUSR;
        if (::chmod(temp.c_str(), mode) != 0)
            BException::Throw(OSErrFromErrno(errno));
        mTemp.CloseDataFork();
        if (::rename(temp.c_str(), mTargetPath.c_str()) != 0)
            BException::Throw(OSErrFromErrno(errno));
        mCommitted = true;
        if (flush != SaveFlush::kFileAndFolder)
            return;
        // The rename itself must reach the disk too.
        const int dir = ::open(mTargetPath.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0)
        {
            ::fsync(dir);
            ::close(dir);
        }
    });
    mTarget.SetFSRef(mTargetPath);
}

void StSafeSave::Save(BFile& target, const std::function<void(BStream&)>& write, SaveFlush flush)
{
    try
    {
        StSafeSave save(target);
        write(save.GetStream());
        save.Commit(flush);
    }
    catch (BException& e)
    {
        // A write that fails on the hidden temporary (a full disk) is a failed save of
        // the target: the message names the file the user knows, with its folder.
        StampReadError(e, target, kFileOpWriting);
        throw;
    }
}
} // namespace vexil
