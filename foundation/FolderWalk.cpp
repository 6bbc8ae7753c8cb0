/*
 * Maps path-based catalog calls onto POSIX and std::filesystem, turning errno values and error
 * codes into the OSStatus numbers that callers test or that get thrown. Path and name helpers come
 * first, then reference lookups, then the code that lists, empties, deletes and walks folders.
 * Deleting and walking share ListFolder and KindOf, so both work on a complete, sorted list of
 * entries and treat a symbolic link as neither file nor folder. The lookups built on stat do
 * follow links, so the choice between stat and lstat in a function is part of its contract. No
 * state is kept between calls.
 */
#include "foundation/FolderWalk.h"

#include "foundation/BCFString.h"
#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace vexil
{
// The mapping loses detail: several errno values share one status, so the result cannot be turned
// back into an errno. Callers must pass errno before another system call can overwrite it.
OSStatus OSErrFromErrno(int err)
{
    switch (err)
    {
    case 0:
        return kNoErr;
    case ENOENT:
        return kFnfErr;
    case EEXIST:
        return kDupFNErr;
    case EACCES:
    case EPERM:
        return kPermErr;
    case EROFS:
        return kWPrErr;
    case ENOSPC:
    case EDQUOT:
        return kDskFulErr;
    case ENOTDIR:
        return kDirNFErr;
    case EISDIR:
        return kNotAFileErr;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return kBdNamErr;
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
        return kFBsyErr;
    case EXDEV:
        return kDiffVolErr;
    case ENOMEM:
        return kMemFullErr;
    case EBADF:
        return kRfNumErr;
    case EMFILE:
    case ENFILE:
        return -42; // too many files open
    case EFBIG:
        return kFileBoundsErr;
    default:
        return kIoErr;
    }
}

OSStatus OSErrFromErrorCode(const std::error_code& ec)
{
    if (!ec)
        return kNoErr;
    // An error value means an errno only within these two categories. The same number from another
    // category would be translated into an unrelated status, so it becomes the general I/O
    // failure.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return OSErrFromErrno(ec.value());
    return kIoErr;
}

OSType FileTypeForExtension(const BCFString& extension)
{
    struct Entry
    {
        const char* extension;
        OSType type;
    };
    static constexpr Entry kDocumentTypes[] = {
        {"chartsuite", FourCharCode("VXLc")},    {"charttemplate", FourCharCode("VXLe")},
        {"portfolio", FourCharCode("VXLp")},     {"portfolioview", FourCharCode("VXLv")},
        {"custind", FourCharCode("VXLf")},       {"dbscan", FourCharCode("VXLd")},
        {"tradingsystem", FourCharCode("VXLs")}, {"systest", FourCharCode("VXLr")},
    };
    // The table holds extensions without their dot, so the caller strips it first. The answer 0
    // means "no type of ours", and PassesFilter reads a filter of 0 as "accept every file".
    if (extension.GetLength() == 0)
        return 0;
    for (const Entry& e : kDocumentTypes)
        if (extension.IsEqual(BCFString(e.extension), false))
            return e.type;
    return 0;
}

OSType FileTypeForFileName(const fs::path& file)
{
    const std::string extension = file.extension().native();
    // extension() keeps the dot, so "a.portfolio" gives ".portfolio" and substr(1) leaves
    // "portfolio". A name ending in a bare dot gives just ".", of size 1, and counts as having no
    // extension. A name such as ".portfolio" has none either, since a leading dot does not start
    // one.
    return extension.size() > 1 ? FileTypeForExtension(BCFString::FromUTF8(extension.substr(1))) : 0;
}

OSType ReadFileType(const fs::path& file)
{
    // A known extension decides without opening the file, so a renamed document is typed by its
    // new name whatever its header says.
    if (const OSType byExtension = FileTypeForFileName(file))
        return byExtension;
    // The status can be dropped because ReadHeaderFileType sets type to 0 before anything can
    // fail.
    OSType type = 0;
    (void)ReadHeaderFileType(file, type);
    return type;
}

OSStatus ReadHeaderFileType(const fs::path& file, OSType& type)
{
    type = 0;
    // With O_NOFOLLOW a final symbolic link makes the open fail with ELOOP, which comes back as
    // kBdNamErr.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return OSErrFromErrno(errno);
    uint8_t bytes[8];
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    // errno is saved here because close may change it before it is translated.
    const int readError = n < 0 ? errno : 0;
    ::close(fd);
    if (n < 0)
        return OSErrFromErrno(readError);
    // A file too short for creator and type was still read without error, so the status is success
    // and type stays 0.
    if (n != ssize_t(sizeof bytes))
        return kNoErr;
    // Joins four bytes with the most significant first, whatever the machine's byte order: 01 02
    // 03 04 gives 0x01020304. The creator is at offset 0, the type at offset 4.
    const auto word = [&](int at) {
        return (OSType(bytes[at]) << 24) | (OSType(bytes[at + 1]) << 16) | (OSType(bytes[at + 2]) << 8) |
               OSType(bytes[at + 3]);
    };
    if (word(0) == kApplicationCreator)
        type = word(4);
    return kNoErr;
}

std::optional<uint64_t> ReadHeaderFingerprint(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    uint8_t b[BFileHeader::kLongSize];
    // The order of the tests matters: a folder can be opened read-only too, so S_ISREG turns it
    // away before pread. A short read fails the size comparison, so b is used below only when
    // completely filled.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, b, sizeof b, 0) == ssize_t(sizeof b);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    uint64_t v = 0;
    // Bytes 12 to 19 form a 64-bit number, most significant first: six zero bytes followed by 01
    // 02 give 258.
    for (int i = 12; i < 20; ++i)
        v = (v << 8) | b[i];
    return v;
}

bool IsLockedPath(const fs::path& p)
{
    struct stat st;
    // A missing object and a symbolic link both count as not locked, so false does not prove that
    // the path exists.
    if (::lstat(p.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    return IsLockedMode(st.st_mode);
}

bool IsLockedMode(uint32_t mode)
{
    return (mode & S_IWUSR) == 0;
}

void UnlockPath(const fs::path& p)
{
    struct stat st;
    // chmod follows links, so without the S_ISLNK test the permissions of the link's target would
    // change. The mask 07777 drops the file-type bits and keeps the rest: a regular file of mode
    // 0444 becomes 0644.
    if (::lstat(p.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
        ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

bool IsSafeComponent(const BCFString& name)
{
    const std::u16string_view v = name.View();
    if (v.empty() || v == u"." || v == u"..")
        return false;
    // A '/' would make the name reach into another folder, and a NUL would end the path early once
    // it is passed as a C string. Dots inside a longer name, as in "a..b", are allowed.
    return v.find(u'/') == std::u16string_view::npos && v.find(u'\0') == std::u16string_view::npos;
}

fs::path PathFromName(const BCFString& name)
{
    // Nothing is checked here. Names from outside should pass IsSafeComponent first: joining a
    // name that starts with '/' to a parent discards the parent.
    return fs::path(name.ToUTF8());
}

BCFString NameFromPath(const fs::path& p)
{
    return BCFString::FromUTF8(p.filename().native());
}

bool IsPathInside(const fs::path& p, const fs::path& folder, bool includeSelf)
{
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and accepts a missing
    // tail, so a destination not yet created can be tested. An error in either path answers false,
    // which therefore also covers "could not tell".
    const fs::path a = fs::weakly_canonical(p, ec);
    if (ec)
        return false;
    const fs::path b = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    auto ai = a.begin();
    // Comparing whole components rather than characters keeps "/a/bc" from counting as inside
    // "/a/b": the second components, "bc" and "b", differ.
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai)
    {
        if (bi->empty() && std::next(bi) == b.end())
            break; // a trailing separator
        if (ai == a.end() || *ai != *bi)
            return false;
    }
    // All of folder matched and p has nothing left, or just the empty component of a trailing
    // separator, so both are the same place.
    if (ai == a.end() || (ai->empty() && std::next(ai) == a.end()))
        return includeSelf;
    return true;
}
} // namespace vexil

void ClearFSRef(fs::path& ref)
{
    ref.clear();
}

void ZeroFSRef(fs::path& ref)
{
    ref.clear();
}

bool IsSameFSRef(const fs::path& a, const fs::path& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat sa, sb;
    // stat follows links, so a link and its target are the same object here. Two equal paths to
    // something missing are not.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    // Inode numbers are unique only within one device, so both fields must match.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

OSStatus GetCatalogNodeInfo(const fs::path& ref, uint64_t* nodeId, bool* isFolder)
{
    if (ref.empty())
        return vexil::kParamErr;
    struct stat st;
    if (::stat(ref.c_str(), &st) != 0)
        return vexil::OSErrFromErrno(errno);
    if (nodeId)
        *nodeId = uint64_t(st.st_ino);
    if (isFolder)
        *isFolder = S_ISDIR(st.st_mode);
    return vexil::kNoErr;
}

bool IsFolderRef(const fs::path& ref)
{
    bool folder = false;
    return GetCatalogNodeInfo(ref, nullptr, &folder) == vexil::kNoErr && folder;
}

BCFString GetFSRefName(const fs::path& ref)
{
    if (ref.empty())
        return BCFString();
    return vexil::NameFromPath(ref);
}

fs::path MakeChildRef(const fs::path& parent, const BCFString& name)
{
    if (!vexil::IsSafeComponent(name))
        ThrowErrorLogged(vexil::kBdNamErr);
    const fs::path child = parent / vexil::PathFromName(name);
    struct stat st;
    // The empty parent is tested first, since the child would otherwise be looked up in the
    // current directory. lstat accepts a link whose target is missing as an existing child.
    if (parent.empty() || ::lstat(child.c_str(), &st) != 0)
        ThrowErrorLogged(parent.empty() ? vexil::kParamErr : vexil::OSErrFromErrno(errno));
    return child;
}

fs::path MakeSubfolderRef(const fs::path& parent, const BCFString& name, bool create)
{
    if (!vexil::IsSafeComponent(name))
        ThrowErrorLogged(vexil::kBdNamErr);
    const fs::path child = parent / vexil::PathFromName(name);
    struct stat st;
    // stat follows links, so a link to a folder is accepted as the subfolder.
    if (::stat(child.c_str(), &st) == 0)
    {
        if (!S_ISDIR(st.st_mode))
            BException::Throw(vexil::kDupFNErr);
        return child;
    }
    // Translated at once, before the calls below can alter errno.
    const OSStatus lookup = vexil::OSErrFromErrno(errno);
    if (!create)
        BException::Throw(lookup);
    // Any failed lookup leads here when create is set, and mkdir then reports the real obstacle. A
    // link with a missing target, for instance, fails the lookup but still holds the name, giving
    // kDupFNErr.
    if (::mkdir(child.c_str(), vexil::NewFolderMode(child)) != 0)
        ThrowErrorLogged(vexil::OSErrFromErrno(errno));
    return child;
}

fs::path GetBundleResourceRef(const BCFString& name, const BCFString& extension)
{
    fs::path folder;
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("VEXIL_RESOURCES"); env && *env)
        folder = env;
    else
    {
        GetApplicationBundleRef(folder);
        folder /= "resources";
    }
    BCFString file = name;
    if (extension.GetLength() > 0)
        file = name + BCFString(".") + extension;
    std::error_code ec;
    const fs::path p = folder / vexil::PathFromName(file);
    // The joined name is checked, so a '/' in either the name or the extension is refused, and the
    // disk is not consulted for such a name.
    if (folder.empty() || !vexil::IsSafeComponent(file) || !fs::exists(p, ec))
        BException::Throw(vexil::kFnfErr);
    return p;
}

void GetApplicationBundleRef(fs::path& ref)
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        ref = exe.parent_path();
}

OSStatus ResolveAliasFileRef(fs::path& ref, bool, bool followChains, bool* wasAlias)
{
    if (wasAlias)
        *wasAlias = false;
    std::error_code ec;
    fs::path p = ref;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(p, ec)); ++hops)
    {
        // Forty links are followed and a forty-first is refused, which ends a cycle of links. The
        // status is the one ELOOP maps to.
        if (hops == 40)
            return vexil::kBdNamErr;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec)
            return vexil::OSErrFromErrorCode(ec);
        // A relative target is relative to the folder holding the link, not to the current
        // directory: "/a/link" pointing to "b" becomes "/a/b".
        p = target.is_absolute() ? target : p.parent_path() / target;
        if (wasAlias)
            *wasAlias = true;
        if (!followChains)
            break;
    }
    // The link itself is examined, not its target, so with followChains off a result that is
    // another link still succeeds. ref is assigned only after this test, which keeps it unchanged
    // on failure.
    if (!fs::exists(fs::symlink_status(p, ec)))
        return vexil::kFnfErr;
    ref = p.lexically_normal();
    return vexil::kNoErr;
}

OSStatus FSBumpContentModDate(const fs::path& ref)
{
    struct stat st;
    if (ref.empty())
        return vexil::kParamErr;
    if (::lstat(ref.c_str(), &st) != 0)
        return vexil::OSErrFromErrno(errno);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    time_t seconds = time_t(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    // Times are stored in whole seconds, so a second bump within the same second would leave the
    // date as it was. With 1000 stored and the clock at 1000, 1001 is written.
    if (st.st_mtim.tv_sec == seconds && st.st_mtim.tv_nsec == 0)
        ++seconds;
    // UTIME_OMIT leaves the access time alone.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ::utimensat(AT_FDCWD, ref.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return vexil::kNoErr;
}

OSStatus SetFileCreatorAndType(const fs::path& file, OSType, OSType)
{
    bool folder = false;
    if (const OSStatus status = GetCatalogNodeInfo(file, nullptr, &folder); status != vexil::kNoErr)
        return status;
    if (folder)
        return vexil::kNotAFileErr;
    FSBumpContentModDate(file.parent_path());
    return vexil::kNoErr;
}

namespace
{
// The entries of a folder in name order, so that walks and searches repeat.
OSStatus ListFolder(const fs::path& folder, std::vector<fs::directory_entry>& out)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return vexil::OSErrFromErrorCode(ec);
    for (; it != fs::directory_iterator(); it.increment(ec))
    {
        if (ec)
            return vexil::OSErrFromErrorCode(ec);
        out.push_back(*it);
    }
    // Paths compare by the bytes of their names, so "B" comes before "a" and "10" before "9".
    std::sort(out.begin(), out.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return vexil::kNoErr;
}

// The folder-walk kind of an entry without following a symbolic link.
enum class NodeKind
{
    kFolder,
    kFile,
    kOther,
};

NodeKind KindOf(const fs::directory_entry& e)
{
    std::error_code ec;
    const fs::file_status st = e.symlink_status(ec);
    // An entry whose status cannot be read is kOther, so walks pass over it and FSEmptyFolder
    // tries to remove it without descending.
    if (ec)
        return NodeKind::kOther;
    if (fs::is_directory(st))
        return NodeKind::kFolder;
    return fs::is_regular_file(st) ? NodeKind::kFile : NodeKind::kOther;
}

bool PassesFilter(const fs::path& file, OSType filter)
{
    // The zero test comes first, so an unfiltered walk does not open files to read their headers.
    return filter == 0 || vexil::ReadFileType(file) == filter;
}
} // namespace

void FSEmptyFolder(const fs::path& folder, OSStatus& status)
{
    std::vector<fs::directory_entry> entries;
    // The listing is complete before anything is removed, so deletions cannot disturb a running
    // directory iteration.
    status = ListFolder(folder, entries);
    for (size_t i = 0; status == vexil::kNoErr && i < entries.size(); ++i)
    {
        const fs::path& p = entries[i].path();
        if (KindOf(entries[i]) == NodeKind::kFolder)
        {
            FSEmptyFolder(p, status);
            if (status != vexil::kNoErr)
                break;
        }
        if (vexil::IsLockedPath(p))
            vexil::UnlockPath(p);
        std::error_code ec;
        // remove takes a folder only when it is empty, hence the recursion above. An entry that
        // has already vanished is not an error for remove, so the loop goes on.
        fs::remove(p, ec);
        status = vexil::OSErrFromErrorCode(ec);
    }
}

OSStatus FSDeleteFolderTree(const fs::path& folder)
{
    // A symbolic link is never taken for the folder it points to.
    struct stat st;
    if (folder.empty())
        return vexil::kParamErr;
    if (::lstat(folder.c_str(), &st) != 0)
        return vexil::OSErrFromErrno(errno);
    if (!S_ISDIR(st.st_mode))
        return vexil::kDirNFErr;
    OSStatus status = vexil::kNoErr;
    // The contents must go first, and a failure there returns before the folder itself is touched.
    // Items deleted up to that point stay deleted.
    FSEmptyFolder(folder, status);
    if (status != vexil::kNoErr)
        return status;
    if (vexil::IsLockedPath(folder))
        vexil::UnlockPath(folder);
    std::error_code ec;
    fs::remove(folder, ec);
    return vexil::OSErrFromErrorCode(ec);
}

int32_t CountFilesInFolder(const fs::path& folder, OSType fileTypeFilter, int32_t maxDepth, int32_t currentDepth)
{
    int32_t count = 0;
    // The callback answers 0 throughout, so the walk is not cut short. The walk's own result is
    // dropped, which is why a folder that cannot be listed counts as 0.
    ForEachFileInFolder(
        folder,
        [&](const fs::path&) {
            ++count;
            return 0;
        },
        fileTypeFilter, maxDepth, currentDepth);
    return count;
}

namespace
{
// Walks one folder; a subfolder that cannot be listed is passed over. Answers
// the first non-zero result of proc, else 0.
int32_t WalkFolder(const std::vector<fs::directory_entry>& entries, const ForEachFileProc& proc,
                   OSType fileTypeFilter, int32_t maxDepth, int32_t currentDepth)
{
    for (const fs::directory_entry& e : entries)
    {
        const NodeKind kind = KindOf(e);
        int32_t result = 0;
        // With currentDepth 0 and maxDepth 1, files in the starting folder and its direct
        // subfolders are visited, but nothing deeper. With maxDepth 0 no subfolder is entered.
        if (kind == NodeKind::kFolder && currentDepth < maxDepth)
        {
            std::vector<fs::directory_entry> inner;
            if (ListFolder(e.path(), inner) == vexil::kNoErr)
                result = WalkFolder(inner, proc, fileTypeFilter, maxDepth, currentDepth + 1);
        }
        else if (kind == NodeKind::kFile && PassesFilter(e.path(), fileTypeFilter))
            result = proc(e.path());
        // Each level of the recursion returns the value in turn, so one non-zero answer ends the
        // whole walk.
        if (result != 0)
            return result;
    }
    return 0;
}
} // namespace

int32_t ForEachFileInFolder(const fs::path& folder, const ForEachFileProc& proc, OSType fileTypeFilter,
                            int32_t maxDepth, int32_t currentDepth)
{
    if (!IsFolderRef(folder))
        return vexil::kNotAFolderWalk;
    std::vector<fs::directory_entry> entries;
    // Failing to list the starting folder is reported, unlike a subfolder's failure. Statuses and
    // proc's answers share one return value, so a proc that stops the walk should use values its
    // caller can tell from these codes.
    if (const OSStatus status = ListFolder(folder, entries); status != vexil::kNoErr)
        return status;
    return WalkFolder(entries, proc, fileTypeFilter, maxDepth, currentDepth);
}
