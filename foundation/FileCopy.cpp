/*
 * Copies a file, link or folder tree into a folder and deletes objects, returning Mac-style status
 * codes and writing an optional text trace. FSCopyObject checks both ends, settles the name and
 * the permission mask, then hands over to CopyFolderTree or CopyOneFile. The tree copy works
 * through a list of folders that grows as subfolders are found, and sets folder modes and times
 * only after the contents are made. One buffer serves all the files of a copy, and the mask passes
 * down unchanged to each step.
 */
#include "foundation/FileCopy.h"

#include "foundation/FolderWalk.h"
#include "foundation/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <list>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int32_t kCopyBufferSize = 262144;
constexpr mode_t kOwnerAll = S_IRWXU; // the copier must be able to fill what it makes
constexpr const char* kTraceSource = "BFile/FSCopyObject/FSCopyObject";

// The words go only into the trace. An action that is neither replace nor rename makes
// FSCopyObject refuse a name that is taken.
const char* ActionWord(vexil::DuplicateAction action)
{
    switch (action)
    {
    case vexil::DuplicateAction::kReplace:
        return "replace";
    case vexil::DuplicateAction::kRename:
        return "rename";
    default:
        return "ignore";
    }
}

// Writes the trace line of a failed check.
void Report(std::ostream* trace, const char* function, int line, OSStatus status)
{
    if (!trace || status == vexil::kNoErr)
        return;
    // snprintf cuts the line to the buffer and still ends it with a NUL.
    char text[256];
    std::snprintf(text, sizeof text, "err != noErr in File: %s, Function: %s, Line: %d, Error: %d\n", kTraceSource,
                  function, line, int(status));
    *trace << text << std::flush;
}

void Trace(std::ostream* trace, const std::string& text)
{
    if (trace)
        *trace << text << std::flush;
}

// Looks at a link itself and not at its target, so that a link to a folder is copied or deleted as
// a link and its target is not walked.
OSStatus LStat(const fs::path& p, struct stat& st)
{
    return ::lstat(p.c_str(), &st) == 0 ? vexil::kNoErr : vexil::OSErrFromErrno(errno);
}

// A link whose target is gone still counts as taken, because it occupies the name.
bool Taken(const fs::path& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Sets a link's own times if the path is one. The result is not checked: times that cannot be set
// do not fail the copy.
void CopyTimes(const struct stat& from, int dirFd, const fs::path& to)
{
    const struct timespec times[2] = {from.st_atim, from.st_mtim};
    ::utimensat(dirFd, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Copies one file's bytes and attributes to a new file at to, its permission bits
// limited to keep. A failure removes what was made.
OSStatus CopyRegularFile(const fs::path& from, const struct stat& st, const fs::path& to, std::vector<char>& buffer,
                         mode_t keep)
{
    // The caller has found a regular file here; O_NOFOLLOW makes the open fail if a link has since
    // taken its place.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return vexil::OSErrFromErrno(errno);
    // O_EXCL makes an existing file an error, so nothing is overwritten and the later unlink
    // removes only what this call made. Until the copy is complete, only the owner can open the
    // file.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0)
    {
        const OSStatus status = vexil::OSErrFromErrno(errno);
        ::close(in);
        return status;
    }
    OSStatus status = vexil::kNoErr;
    for (;;)
    {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            status = n < 0 ? vexil::OSErrFromErrno(errno) : vexil::kNoErr;
            break;
        }
        ssize_t done = 0;
        while (done < n)
        {
            // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes counts as an I/O error; going round again could loop for ever.
            if (w <= 0)
            {
                status = w < 0 ? vexil::OSErrFromErrno(errno) : vexil::kIoErr;
                break;
            }
            done += w;
        }
        if (status != vexil::kNoErr)
            break;
    }
    // Set after the data, so a read-only source can still be written, and free of the umask. The
    // mask also strips the file type bits: 0644 with a keep of 0700 becomes 0600.
    if (status == vexil::kNoErr && ::fchmod(out, st.st_mode & keep) != 0)
        status = vexil::OSErrFromErrno(errno);
    if (status == vexil::kNoErr)
    {
        // Comes after the last write, which would otherwise move the modification time to now.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    ::close(in);
    // Some file systems report a failed write only at close, so an error here also fails the copy,
    // unless an earlier error is already held.
    if (::close(out) != 0 && status == vexil::kNoErr)
        status = vexil::OSErrFromErrno(errno);
    if (status != vexil::kNoErr)
        ::unlink(to.c_str());
    return status;
}

// Copies a file or a symbolic link (as a link) to the path to.
OSStatus CopyOneFile(const fs::path& from, const struct stat& st, const fs::path& to, std::vector<char>& buffer,
                     mode_t keep)
{
    if (S_ISLNK(st.st_mode))
    {
        std::error_code ec;
        // The target text is copied as it stands and need not exist; a relative link is then
        // resolved from its new place.
        const fs::path target = fs::read_symlink(from, ec);
        if (!ec)
            fs::create_symlink(target, to, ec);
        return vexil::OSErrFromErrorCode(ec);
    }
    // Pipes, sockets and devices are refused, since they have no contents to copy as a file.
    if (!S_ISREG(st.st_mode))
        return vexil::kNotAFileErr;
    return CopyRegularFile(from, st, to, buffer, keep);
}

// One folder still to be filled; its destination has already been made. The level counts from 0 at
// the top folder.
struct FolderEntry
{
    fs::path source;
    fs::path destination;
    int32_t level = 0;
};

OSStatus CopyFolderTree(const fs::path& source, const struct stat& sourceStat, const fs::path& top,
                        int32_t maxLevels, std::vector<char>& buffer, std::ostream* trace, mode_t keep)
{
    // The owner's bits are added so that the folder can be filled: a 0555 source starts as 0755,
    // or as 0700 under a keep of 0700, less the umask.
    if (::mkdir(top.c_str(), ((sourceStat.st_mode & 07777) | kOwnerAll) & keep) != 0)
        return vexil::OSErrFromErrno(errno);
    // Modes go back once everything inside is made, innermost first, so that a
    // read-only folder can still be filled.
    std::vector<std::pair<fs::path, struct stat>> folders{{top, sourceStat}};
    std::list<FolderEntry> queue{{source, top, 0}};
    OSStatus status = vexil::kNoErr;
    for (auto entry = queue.begin(); entry != queue.end() && status == vexil::kNoErr; ++entry)
    {
        Trace(trace, "\n\nProcessFolderList -- Copying contents of\n\t" + entry->source.native() + "\n");
        Trace(trace, "\t\tto\n\t" + entry->destination.native() + "\n");
        std::error_code ec;
        fs::directory_iterator it(entry->source, ec);
        if (ec)
        {
            status = vexil::OSErrFromErrorCode(ec);
            // The subfolder was made before its turn came, so it stays as an empty copy. The same
            // error on the top folder ends the copy, as there is nothing to fill it from.
            if (status == vexil::kPermErr && entry != queue.begin())
                status = vexil::kNoErr; // an unreadable subfolder is passed over
            Report(trace, "CopyFolder", __LINE__, status);
            continue;
        }
        std::vector<fs::path> items;
        for (; it != fs::directory_iterator(); it.increment(ec))
            items.push_back(it->path());
        // Directory order depends on the file system; sorting makes the copy and its trace run in
        // a fixed order.
        std::sort(items.begin(), items.end());
        if (!items.empty())
            Trace(trace, "CopyFolder -- actualObjects retrieved from FSGetCatalogInfoBulk: " +
                             std::to_string(items.size()) + "\n");
        std::list<FolderEntry> children;
        for (const fs::path& item : items)
        {
            struct stat st;
            const fs::path to = entry->destination / item.filename();
            OSStatus itemStatus = LStat(item, st);
            if (itemStatus == vexil::kNoErr && S_ISDIR(st.st_mode))
            {
                if (::mkdir(to.c_str(), ((st.st_mode & 07777) | kOwnerAll) & keep) != 0)
                    itemStatus = vexil::OSErrFromErrno(errno);
                else
                {
                    folders.emplace_back(to, st);
                    // A limit of 0 means no limit. With 1, the top folder's files are copied and
                    // its subfolders made but left empty; with 2, those subfolders are filled and
                    // the next level is left empty.
                    if (maxLevels == 0 || entry->level + 1 < maxLevels)
                        children.push_back({item, to, entry->level + 1});
                }
                Report(trace, "CreateFolder", __LINE__, itemStatus);
            }
            else if (itemStatus == vexil::kNoErr)
            {
                itemStatus = CopyOneFile(item, st, to, buffer, keep);
                Report(trace, "CopyFile", __LINE__, itemStatus);
            }
        }
        // Putting the children right after their parent makes the walk go depth first. A list
        // keeps the current iterator valid through the splice, which a vector would not.
        queue.splice(std::next(entry), children);
    }
    char text[96];
    // Counts the top folder and the subfolders queued for filling, not those made empty at the
    // level limit.
    std::snprintf(text, sizeof text, "\nFSCopyFolder -- %u folders were found\n", unsigned(queue.size()));
    Trace(trace, text);
    // A parent is always recorded before its children, so going backwards reaches each folder
    // while its parents still have their working modes.
    for (auto f = folders.rbegin(); f != folders.rend(); ++f)
    {
        ::chmod(f->first.c_str(), f->second.st_mode & keep);
        // Filling the folder changed its modification time, so the source's times go on last.
        CopyTimes(f->second, AT_FDCWD, f->first);
    }
    return status;
}
} // namespace

namespace vexil
{
// The name and the result may be the same string, as in FSCopyObject: nothing is written to the
// result between the first assignment and the final one.
OSStatus ResolveNameConflict(const fs::path& folder, const std::string& name, std::string& out)
{
    out = name;
    if (!Taken(folder / name))
        return kNoErr;
    const size_t dot = name.rfind('.');
    // The digit goes before the last dot: "report.txt" becomes "report 1.txt" and "a.tar.gz"
    // becomes "a.tar 1.gz". A leading dot starts no extension, so ".profile" becomes ".profile 1".
    const size_t at = (dot == std::string::npos || dot == 0) ? name.size() : dot;
    for (char digit = '1'; digit <= '9'; ++digit)
    {
        const std::string candidate = name.substr(0, at) + ' ' + digit + name.substr(at);
        if (!Taken(folder / candidate))
        {
            out = candidate;
            return kNoErr;
        }
    }
    // Reached when the plain name and all nine numbered ones are taken; the result then still
    // holds the plain name.
    return kDupFNErr;
}
} // namespace vexil

OSStatus FSCopyObject(const fs::path& source, const fs::path& destFolder, int32_t maxLevels,
                      vexil::DuplicateAction action, fs::path* newObject, std::ostream* trace)
{
    if (source.empty() || destFolder.empty())
        return vexil::kParamErr;
    struct stat sourceStat, destStat;
    OSStatus status = LStat(source, sourceStat);
    const bool isFolder = status == vexil::kNoErr && S_ISDIR(sourceStat.st_mode);
    if (status == vexil::kNoErr)
    {
        // Unlike the source, the destination is followed through links, so a link to a folder will
        // do.
        if (::stat(destFolder.c_str(), &destStat) != 0)
            status = vexil::OSErrFromErrno(errno);
        else if (!S_ISDIR(destStat.st_mode))
            status = vexil::kErrFSNotAFolder;
    }
    char summary[512];
    std::snprintf(summary, sizeof summary,
                  "%s -- err: %d, maxLevels: %u, whichInfo: %08x,\n\t\t\tdupeAction: %s, wantSpec: %s, wantName: %s,\n"
                  "\t\t\tfilterProcPtr: 0x%08x, yourDataPtr: 0x%08x,\n\t\t\tnewObjectRef: 0x%08x, newObjectSpec: "
                  "0x%08x,\n\t\t\tcopyBufferSize: %dkB, isDirectory: %s, isLocal: %s,\n\t\t\tisDropBox: %s, "
                  "PBHCopyFileSync supported: %s\n\n",
                  "FSCopyObject", int(status), unsigned(maxLevels), 0u, ActionWord(action), "no", "no", 0u, 0u,
                  unsigned(uintptr_t(newObject)), 0u, kCopyBufferSize / 1024, isFolder ? "yes" : "no", "yes", "no",
                  "no");
    // Written before the status is acted on, so the trace also shows the arguments of a call that
    // failed its checks.
    Trace(trace, summary);
    if (status != vexil::kNoErr)
    {
        Report(trace, "FSCopyObject", __LINE__, status);
        return status;
    }
    // A copy placed inside its own source would find itself among the items to copy and, without a
    // level limit, go on growing.
    if (isFolder && vexil::IsPathInside(destFolder, source, true))
    {
        Report(trace, "CheckForDestInsideSrc", __LINE__, vexil::kDestInsideSourceErr);
        return vexil::kDestInsideSourceErr;
    }
    std::string name = source.filename().native();
    if (action == vexil::DuplicateAction::kRename)
        status = vexil::ResolveNameConflict(destFolder, name, name);
    else if (Taken(destFolder / name))
        status =
            action == vexil::DuplicateAction::kReplace ? FSDeleteObjects(destFolder / name, trace) : vexil::kDupFNErr;
    const fs::path to = destFolder / name;
    std::vector<char> buffer(kCopyBufferSize);
    // A copy made in the user's own folders is closed to other users as anything the
    // program makes there is, whatever the source allowed.
    const mode_t keep = vexil::IsInUsersOwnFolders(destFolder) ? mode_t(0700) : mode_t(07777);
    if (status == vexil::kNoErr)
        status = isFolder ? CopyFolderTree(source, sourceStat, to, maxLevels, buffer, trace, keep)
                          : CopyOneFile(source, sourceStat, to, buffer, keep);
    Report(trace, isFolder ? "FSCopyFolder" : "FSCopyFile", __LINE__, status);
    // The caller's path is set only on success and is left as it was after a failure.
    if (status == vexil::kNoErr && newObject)
        *newObject = to;
    return status;
}

OSStatus FSDeleteObjects(const fs::path& ref, std::ostream* trace)
{
    Trace(trace, "\nFSDeleteObjects -- Deleting " + ref.native() + "\n");
    struct stat st;
    OSStatus status = ref.empty() ? vexil::kParamErr : LStat(ref, st);
    // The folder has to be emptied first, because fs::remove takes away only an empty one; a
    // failure in there leaves the folder itself in place.
    if (status == vexil::kNoErr && S_ISDIR(st.st_mode))
        FSEmptyFolder(ref, status);
    if (status == vexil::kNoErr)
    {
        // The lock is taken off before the removal, and only once the emptying has succeeded.
        if (vexil::IsLockedPath(ref))
            vexil::UnlockPath(ref);
        std::error_code ec;
        fs::remove(ref, ec);
        status = vexil::OSErrFromErrorCode(ec);
    }
    Report(trace, "FSDeleteObjects", __LINE__, status);
    return status;
}
