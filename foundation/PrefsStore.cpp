/*
 * Keeps a dictionary of preferences in memory and carries it to and from one file. The constructor
 * loads the file through LoadUnlocked, and SetAsideUnlocked moves away content that does not parse
 * to a dictionary. Copy, Set and Remove work on memory alone; Synchronize hands changed data to
 * WriteUnlocked, which replaces the file by a rename. One mutex guards all but the constant path:
 * the Unlocked methods expect it to be held already, since it is not recursive. When the file
 * cannot be read or moved away, mWriteBlocked stops later writes.
 */
#include "foundation/PrefsStore.h"

#include "foundation/ErrorTexts.h"
#include "foundation/PlistCodec.h"
#include "foundation/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace vexil {

namespace {

namespace fs = std::filesystem;

// Reads the whole file into out; false with a reason when it cannot.
bool ReadWholeFile(const fs::path& path, std::string& out, std::string& reason)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // The open descriptor is asked, not the path, so type and size belong to the file that is then
    // read.
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok)
        reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
    {
        reason = "not a regular file";
        ok = false;
    }
    else if (uint64_t(info.st_size) > kPlistMaxBytes)
    {
        reason = "the file is too large";
        ok = false;
    }
    else
    {
        out.resize(size_t(info.st_size));
        size_t done = 0;
        // read may return fewer bytes than asked, so the loop adds up the parts until the size
        // from fstat is reached. An empty file skips the loop and succeeds; bytes appended after
        // fstat are not read.
        while (ok && done < out.size())
        {
            ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                reason = n < 0 ? std::strerror(errno) : "the file shrank while it was read";
                ok = false;
            }
            else
                done += size_t(n);
        }
    }
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : mPath(std::move(file))
{
    std::lock_guard lock(mMutex);
    LoadUnlocked();
}

std::optional<PrefValue> PrefsStore::Copy(const BCFString& key) const
{
    std::lock_guard lock(mMutex);
    if (const PrefValue* found = mRoot.Find(key))
        return *found;
    return std::nullopt;
}

void PrefsStore::Set(const BCFString& key, PrefValue value)
{
    std::lock_guard lock(mMutex);
    // Set on the root reports whether the value changed, so storing an equal one causes no later
    // write.
    if (mRoot.Set(key, std::move(value)))
        mDirty = true;
}

void PrefsStore::Remove(const BCFString& key)
{
    std::lock_guard lock(mMutex);
    if (mRoot.Remove(key))
        mDirty = true;
}

bool PrefsStore::Synchronize()
{
    std::lock_guard lock(mMutex);
    // Tested before mDirty, so a blocked store reports failure even when nothing changed.
    if (mWriteBlocked)
    {
        mWriteProblem = mLoadProblem;
        return false;
    }
    if (!mDirty)
        return true;
    if (!WriteUnlocked())
    {
        if (mWriteProblem.empty())
            mWriteProblem = std::strerror(errno);
        return false;
    }
    mWriteProblem.clear();
    mDirty = false;
    return true;
}

std::string PrefsStore::GetWriteProblem() const
{
    std::lock_guard lock(mMutex);
    return mWriteProblem;
}

std::string PrefsStore::GetLoadProblem() const
{
    std::lock_guard lock(mMutex);
    return mLoadProblem;
}

bool PrefsStore::IsDirty() const
{
    std::lock_guard lock(mMutex);
    return mDirty;
}

void PrefsStore::LoadUnlocked()
{
    std::error_code ec;
    fs::file_status status = fs::symlink_status(mPath, ec);
    // symlink_status does not follow a link, so a link to nowhere is not taken for a missing file:
    // reading it fails, which blocks writing.
    if (status.type() == fs::file_type::not_found)
        return;
    std::string bytes, reason;
    if (!ReadWholeFile(mPath, bytes, reason))
    {
        // A file we may not or cannot read is not damaged: it stays where it is, and
        // nothing is written over it, since its content is unknown.
        mWriteBlocked = true;
        mLoadProblem = "The preferences file \"" + mPath.string() + "\" could not be read (" + reason +
                       "); the preferences start empty and changes will not be saved.";
        LogMessage(BCFString::FromUTF8(mLoadProblem + "\n"), false);
        return;
    }
    std::optional<PrefValue> root = ReadPlist(bytes, &reason);
    if (root && root->GetKind() != PrefValue::Kind::Dictionary)
    {
        root.reset();
        reason = "the root is not a dictionary";
    }
    if (!root)
    {
        SetAsideUnlocked(reason);
        return;
    }
    mRoot = std::move(*root);
}

void PrefsStore::SetAsideUnlocked(const std::string& reason)
{
    // A file we cannot read is kept for the user to inspect, never overwritten.
    std::string outcome;
    std::error_code ec;
    const std::string name = mPath.filename().string();
    for (int n = 1; outcome.empty(); ++n)
    {
        fs::path aside = mPath.parent_path() / (name + " (damaged " + std::to_string(n) + ")");
        // A rename replaces an existing file, so taken names are passed over; a link counts as
        // taken even when its target is gone. With (damaged 1) and (damaged 2) present, the file
        // becomes (damaged 3).
        if (fs::exists(fs::symlink_status(aside, ec)))
            continue;
        fs::rename(mPath, aside, ec);
        if (ec)
        {
            mWriteBlocked = true;
            outcome = "could not be moved aside (" + ec.message() + "); changed preferences will not be saved";
        }
        else
            outcome = "was renamed to \"" + aside.filename().string() + "\"";
    }
    mLoadProblem = "The preferences file \"" + mPath.string() + "\" is damaged (" + reason + ") and " + outcome +
                   "; the preferences start empty.";
    LogMessage(BCFString::FromUTF8(mLoadProblem + "\n"), false);
}

bool PrefsStore::WriteUnlocked()
{
    std::error_code ec;
    fs::path folder = mPath.parent_path();
    if (!folder.empty())
        MakeFolders(folder, ec);
    std::string bytes = WritePlist(mRoot);
    // The temporary file lies in the same folder because rename cannot cross file systems. For
    // prefs.plist the template is .prefs.plist.XXXXXX, whose last six letters mkstemp fills in.
    std::string temp = (mPath.parent_path() / ("." + mPath.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // Keep the permissions of the file being replaced.
    struct stat old {};
    if (::stat(mPath.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    // The bytes must reach the disk before the rename; otherwise a crash could leave the real name
    // on an incomplete file.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), mPath.c_str()) == 0;
    if (!ok)
    {
        // unlink may change errno, which Synchronize turns into text.
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace vexil
