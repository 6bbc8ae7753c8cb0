/*
 * Points an object at a file or folder, answers questions about it, and creates, deletes, renames,
 * moves or copies it on disk. The state is mRef plus two flags: while mPending is set, mRef is the
 * parent folder and mPendingName the child, and while mUnchecked is set, nobody has yet asked
 * whether mRef exists. The pointing methods start from ResetFields, which also closes an open
 * fork, and the reading methods settle or resolve the reference before they trust it. Code that
 * uses mRef directly must therefore first make sure it is not pending. Most failures leave as a
 * BException stamped with the kind of object and the operation tried.
 */
#include "foundation/BFile.h"

#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/FileCopy.h"
#include "foundation/FileNameLimits.h"
#include "foundation/FolderWalk.h"
#include "foundation/StHandle.h"
#include "foundation/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vexil;

namespace
{
constexpr OSType kUnknownFileCode = FourCharCode("????");
// Seconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kEpochOffset1904 = 2082844800;

// Runs f; a BException on the way out is stamped with what was attempted.
template <class F>
auto StampedFileOp(BFile& file, int32_t kind, int32_t operation, F&& f)
{
    try
    {
        return f();
    }
    catch (BException& e)
    {
        // The exception is caught by reference, so the bare rethrow carries the stamp along. When
        // stamped operations nest, the outer one overwrites the stamp of the inner.
        file.AnnotateException(e, kind, operation);
        throw;
    }
}

// Works on the text of the path only: "/a/x/../b" becomes "/a/b" without a look at the disk, and
// symbolic links stay unresolved. If no absolute form can be had, the path is kept as given,
// merely normalized.
fs::path Absolute(const fs::path& p)
{
    std::error_code ec;
    const fs::path a = fs::absolute(p, ec);
    return (ec ? p : a).lexically_normal();
}

// Uses lstat, so a symbolic link whose target is gone still counts as existing. An empty path does
// not.
bool ExistsNoFollow(const fs::path& p)
{
    struct stat st;
    return !p.empty() && ::lstat(p.c_str(), &st) == 0;
}
} // namespace

// mCreator and mType have no initializers in the class, so the constructors taking a path or a
// parent delegate here first.
BFile::BFile() : mCreator(kUnknownFileCode), mType(kUnknownFileCode) {}

BFile::BFile(const BCFString& path) : BFile()
{
    SetPath(path);
}

BFile::BFile(const fs::path& path) : BFile()
{
    SetPath(BCFString::FromUTF8(path.native()));
}

BFile::BFile(const fs::path& parent, const BCFString& name) : BFile()
{
    SetParentAndName(parent, name);
}

BFile::BFile(const fs::path& parent, const BCFString& name, OSType creator, OSType type) : BFile()
{
    SetParentNameAndTypes(parent, name, creator, type);
}

// The descriptor, position and write buffer stay behind, since two objects owning one descriptor
// would both close it. An unchecked path is copied as unchecked, and each object then asks for
// itself.
BFile::BFile(const BFile& other)
    : BStream(), mRef(other.mRef), mPendingName(other.mPendingName), mPending(other.mPending),
      mUnchecked(other.mUnchecked), mCreator(other.mCreator), mType(other.mType)
{
}

BFile& BFile::operator=(const BFile& other)
{
    // Without this test, assigning an object to itself would clear the very fields about to be
    // copied.
    if (this != &other)
    {
        ResetFields();
        mRef = other.mRef;
        mPendingName = other.mPendingName;
        mPending = other.mPending;
        mUnchecked = other.mUnchecked;
        mCreator = other.mCreator;
        mType = other.mType;
    }
    return *this;
}

BFile::~BFile()
{
    CloseQuietly();
}

void BFile::CloseQuietly()
{
    // The buffer goes first and its unwritten bytes are lost; a caller that needs them on disk
    // must go through CloseDataFork. Setting mFd to -1 afterwards makes a second call harmless.
    DropWriteBuffer();
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

void BFile::ResetFields()
{
    // Pointing elsewhere must not leak the descriptor of the old object.
    CloseQuietly();
    // A setter reads its arguments after this point, so they must not be references to this
    // object's own mRef or mPendingName: they would arrive empty.
    mRef.clear();
    mPendingName = BCFString();
    mPending = false;
    mUnchecked = false;
    mWrittenEnd = 0;
    mLengthUnknown = false;
    mCreator = kUnknownFileCode;
    mType = kUnknownFileCode;
    mPosition = 0;
    mForkLength = 0;
}

void BFile::Clear()
{
    ResetFields();
}

void BFile::SetFSRef(const fs::path& ref)
{
    // Existence is not asked here and mUnchecked stays false, so a nonempty reference set this way
    // counts as resolved even if nothing is there.
    ResetFields();
    if (!ref.empty())
        mRef = Absolute(ref);
}

void BFile::SetFSRefAndTypes(const fs::path& ref, OSType creator, OSType type)
{
    SetFSRef(ref);
    mCreator = creator;
    mType = type;
}

void BFile::SetParentAndName(const fs::path& parent, const BCFString& name)
{
    ResetFields();
    mRef = Absolute(parent);
    mPendingName = name;
    mPending = true;
}

void BFile::SetParentNameAndTypes(const fs::path& parent, const BCFString& name, OSType creator, OSType type)
{
    SetParentAndName(parent, name);
    mCreator = creator;
    mType = type;
}

void BFile::SetPath(const BCFString& path)
{
    ResetFields();
    const fs::path p(path.ToUTF8());
    if (p.empty())
        return;
    // A file is most often named to be opened at once, and the opening tells
    // whether it is there: asking first would cost a system call per file read.
    mRef = Absolute(p);
    mUnchecked = true;
}

void BFile::SettlePath()
{
    if (!mUnchecked)
        return;
    // Cleared before the test, so the disk is asked once per SetPath. If the object was missing
    // then, the reference stays empty even when the file appears later.
    mUnchecked = false;
    if (!ExistsNoFollow(mRef))
        mRef.clear();
}

OSStatus BFile::SetFromAlias(Handle alias, bool throwOnFail, bool allowInteraction)
{
    ResetFields();
    OSStatus status = kNoErr;
    mRef = ResolveAliasToFSRef(alias, allowInteraction, nullptr, nullptr, &status);
    // Thrown inside the helper just to get the stamp. By now the object has been reset, so the old
    // reference is gone on failure too.
    if (status != kNoErr && throwOnFail)
        StampedFileOp(*this, kKindFile, 0, [&] { BException::Throw(status); });
    return status;
}

void BFile::ResolveAliasFile(bool allowInteraction)
{
    if (!IsAliasFile())
        return;
    // Resolved in a copy, so a failure leaves the object pointing at the link. Success goes
    // through SetFSRef, which also resets the types.
    fs::path target = mRef;
    if (ResolveAliasFileRef(target, allowInteraction, true) == kNoErr)
        SetFSRef(target);
}

void BFile::SetToApplicationSupport(const BCFString& subfolderName)
{
    StampedFileOp(*this, kKindFolder, kFileOpCreating, [&] {
        fs::path base;
        // A relative XDG_DATA_HOME is ignored. With it unset and HOME at /home/u, the folder is
        // /home/u/.local/share/Vexil; with neither usable, kFnfErr is thrown.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
            base = xdg;
        else if (const char* home = std::getenv("HOME"); home && *home)
            base = fs::path(home) / ".local" / "share";
        else
            BException::Throw(kFnfErr);
        std::error_code ec;
        if (!MakeFolders(base / "Vexil", ec))
            ThrowErrorLogged(OSErrFromErrorCode(ec));
        SetFSRef(base / "Vexil");
    });
    if (subfolderName.GetLength() > 0)
        SetToSubfolder(subfolderName, true);
}

void BFile::SetToSubfolder(const BCFString& name, bool create)
{
    StampedFileOp(*this, kKindFolder, kFileOpCreating, [&] {
        const fs::path sub = MakeSubfolderRef(GetFSRef(), name, create);
        SetFSRef(sub);
    });
}

OSStatus BFile::SetToChild(const BCFString& name)
{
    if (TryResolvePendingRef() != kNoErr || !IsFolderRef(mRef))
        return kDirNFErr;
    // A refused name returns before any reset, so the object still points at the folder.
    if (!IsSafeComponent(name) || !FitsNameLimit(name))
        return kBdNamErr;
    const fs::path child = mRef / PathFromName(name);
    struct stat st;
    if (::lstat(child.c_str(), &st) == 0)
    {
        SetFSRef(child);
        return kNoErr;
    }
    const OSStatus status = OSErrFromErrno(errno);
    // The explicit copy of mRef matters: SetParentAndName takes a reference and clears mRef before
    // reading it.
    SetParentAndName(fs::path(mRef), name);
    return int16_t(status);
}

void BFile::SetToParent()
{
    StampedFileOp(*this, kKindFolder, 0, [&] {
        const fs::path parent = GetParentFSRef();
        SetFSRef(parent);
    });
}

void BFile::ResolvePendingRef()
{
    if (const OSStatus status = TryResolvePendingRef(); status != kNoErr)
        ThrowErrorLogged(status);
}

OSStatus BFile::TryResolvePendingRef()
{
    SettlePath();
    // A reference that is not pending succeeds on being nonempty alone, so an object deleted in
    // the meantime still resolves and fails at its next use.
    if (!mPending)
        return mRef.empty() ? kFnfErr : kNoErr;
    if (!IsSafeComponent(mPendingName) || !FitsNameLimit(mPendingName))
        return kBdNamErr;
    const fs::path child = mRef / PathFromName(mPendingName);
    struct stat st;
    if (::lstat(child.c_str(), &st) != 0)
        return OSErrFromErrno(errno);
    // The switch happens only after lstat has found the child. On any failure above, the object
    // stays pending, and Create can still make it.
    mRef = child;
    mPending = false;
    mPendingName = BCFString();
    return kNoErr;
}

fs::path BFile::GetFSRef()
{
    ResolvePendingRef();
    return mRef;
}

fs::path BFile::GetFSRefOrZero()
{
    return TryResolvePendingRef() == kNoErr ? mRef : fs::path();
}

Handle BFile::NewAlias()
{
    const fs::path ref = GetFSRefOrZero();
    return ref.empty() ? nullptr : NewAliasRecordHandle(ref, nullptr);
}

StHandle BFile::NewAliasHandle()
{
    return StHandle(NewAlias(), false);
}

fs::path BFile::GetParentFSRef()
{
    SettlePath();
    if (mPending)
        return mRef;
    // The root has no parent and gives kDirNFErr, while an empty reference gives kFnfErr.
    if (mRef.empty() || mRef == mRef.root_path())
        ThrowErrorLogged(mRef.empty() ? kFnfErr : kDirNFErr);
    return mRef.parent_path();
}

BCFString BFile::GetName(bool removeExtension)
{
    SettlePath();
    const BCFString name = mPending ? mPendingName : GetFSRefName(mRef);
    // The extra 1 is the dot: "report.txt" has 10 characters and an extension of 3, so the first 6
    // remain. A name without an extension is returned whole.
    if (removeExtension)
        if (const int32_t n = GetExtension().GetLength(); n > 0)
            return name.Left(name.GetLength() - n - 1);
    return name;
}

BCFString BFile::GetExtension()
{
    SettlePath();
    const BCFString name = mPending ? mPendingName : GetFSRefName(mRef);
    const std::u16string_view v = name.View();
    const size_t dot = v.rfind(u'.');
    // ".profile" and "notes." have no extension. In "a.tar.gz" the last dot is at 5 of 8
    // characters, so 2 characters from index 6 give "gz".
    if (dot == std::u16string_view::npos || dot == 0 || dot + 1 == v.size())
        return BCFString();
    return name.Mid(int32_t(dot + 1), int32_t(v.size() - dot - 1));
}

BCFString BFile::GetPath(bool hfsStyle)
{
    const fs::path ref = GetFSRefOrZero();
    if (!ExistsNoFollow(ref))
        return BCFString();
    if (!hfsStyle)
        return BCFString::FromUTF8(ref.native());
    std::string hfs;
    // The root is left out, so /home/docs/a.txt becomes "home:docs:a.txt".
    for (const fs::path& part : ref.relative_path())
        hfs += (hfs.empty() ? "" : ":") + part.native();
    return BCFString::FromUTF8(hfs);
}

OSType BFile::GetFileType()
{
    const fs::path ref = GetFSRef();
    if (IsFolderRef(ref))
        return 0;
    return ReadFileType(ref);
}

bool BFile::IsTextFile()
{
    static const char* const kTextExtensions[] = {"txt", "text", "asc", "prn", "csv"};
    // The extension decides before the type is looked at, so a pending "a.txt" counts as text
    // before it exists.
    const BCFString extension = GetExtension();
    for (const char* e : kTextExtensions)
        if (extension.IsEqual(BCFString(e), false))
            return true;
    try
    {
        return GetFileType() == FourCharCode("TEXT");
    }
    catch (const BException&)
    {
        return false;
    }
}

bool BFile::IsOfKind(OSType type, const BCFString& extension)
{
    if (extension.GetLength() > 0 && GetExtension().IsEqual(extension, false))
        return true;
    try
    {
        // Type 0 is excluded because GetFileType gives 0 for folders, which would otherwise match.
        return type != 0 && GetFileType() == type;
    }
    catch (const BException&)
    {
        return false;
    }
}

uint32_t BFile::GetModificationDate()
{
    const fs::path ref = GetFSRef();
    struct stat st;
    // stat follows links, so a link with a missing target throws here, and Exists, built on this
    // call, answers false for it.
    if (::stat(ref.c_str(), &st) != 0)
        ThrowErrorLogged(OSErrFromErrno(errno));
    const time_t t = st.st_mtim.tv_sec;
    struct tm local;
    localtime_r(&t, &local);
    // tm_gmtoff is the zone's offset in force at that moment, daylight saving included. One hour
    // east of UTC, a time of 0 gives 2082844800 + 3600 = 2082848400.
    return uint32_t(int64_t(t) + kEpochOffset1904 + local.tm_gmtoff);
}

bool BFile::Exists()
{
    try
    {
        GetModificationDate();
        return true;
    }
    catch (const BException&)
    {
        return false;
    }
}

bool BFile::IsFolder()
{
    SettlePath();
    // While pending, mRef is the parent folder, so testing it would answer for the wrong object.
    // The pending child is not looked up here.
    return !mPending && IsFolderRef(mRef);
}

bool BFile::IsFile()
{
    // The order matters: Exists resolves a pending reference, and IsFolder answers false for a
    // pending one. Swapped, an existing folder still pending would pass as a file.
    return Exists() && !IsFolder();
}

bool BFile::IsAliasFile()
{
    const fs::path ref = GetFSRefOrZero();
    std::error_code ec;
    return !ref.empty() && fs::is_symlink(fs::symlink_status(ref, ec));
}

bool BFile::IsSameFile(BFile& other)
{
    try
    {
        return IsSameFSRef(GetFSRef(), other.GetFSRef());
    }
    catch (const BException&)
    {
        return false;
    }
}

bool BFile::IsInFolder(const fs::path& folder, bool includeSelf)
{
    if (!IsFolderRef(folder) || TryResolvePendingRef() != kNoErr)
        return false;
    return IsPathInside(mRef, folder, includeSelf);
}

int32_t BFile::KindForStamp()
{
    return IsFolder() ? kKindFolder : kKindFile;
}

void BFile::AnnotateException(BException& e, int32_t objectKind, int32_t operation)
{
    e.operation = operation;
    e.objectKind = objectKind;
    e.domain = kFileSystemDomain;
    e.subjectName = GetName(false);
}

OSStatus BFile::Create()
{
    StampedFileOp(*this, kKindFile, kFileOpCreating, [&] {
        if (!mPending)
            BException::Throw(kBdNamErr);
        if (!IsSafeComponent(mPendingName) || !FitsNameLimit(mPendingName))
            ThrowErrorLogged(kBdNamErr);
        const fs::path child = mRef / PathFromName(mPendingName);
        // O_EXCL makes the opening fail when the name is taken, even by a link, so an existing
        // file is never emptied or reused.
        const int fd = ::open(child.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode(child));
        if (fd < 0)
            ThrowErrorLogged(OSErrFromErrno(errno));
        ::close(fd);
        mRef = child;
        mPending = false;
        mPendingName = BCFString();
    });
    // Runs after the file exists and outside the stamping: a failure to store the types is
    // returned, and the new file stays.
    return SetFileCreatorAndType(mRef, mCreator, mType);
}

void BFile::Delete()
{
    std::error_code ec;
    // A link to a folder takes the DeleteFile route, which removes the link itself and leaves the
    // folder's contents alone.
    if (IsFolder() && !fs::is_symlink(fs::symlink_status(mRef, ec)))
        DeleteFolder();
    else
        DeleteFile();
}

void BFile::DeleteFolder()
{
    // This test also protects the parent: IsFolder is false while pending, when mRef would name
    // the folder around the object.
    if (!IsFolder())
        return;
    StampedFileOp(*this, kKindFolder, kFileOpDeleting, [&] {
        if (const OSStatus status = FSDeleteFolderTree(mRef); status != kNoErr)
            ThrowErrorLogged(status);
    });
}

void BFile::DeleteFile()
{
    // Resolves a pending reference as well as testing for the object. Below this line mRef is the
    // object itself; without the call, remove could be handed the parent folder.
    if (!ExistsNoFollow(GetFSRefOrZero()))
        return;
    StampedFileOp(*this, KindForStamp(), kFileOpDeleting, [&] {
        // Asked separately because remove goes by the permissions of the enclosing folder, not by
        // those of the file.
        if (IsLockedPath(mRef))
            BException::Throw(kFLckdErr);
        if (::remove(mRef.c_str()) != 0)
            BException::Throw(OSErrFromErrno(errno));
    });
}

void BFile::Rename(const BCFString& newName)
{
    StampedFileOp(*this, KindForStamp(), kFileOpRenaming, [&] {
        const fs::path from = GetFSRef();
        if (!IsSafeComponent(newName))
            BException::Throw(kBdNamErr);
        const fs::path to = from.parent_path() / PathFromName(newName);
        // Only a change of case may land on the object itself.
        if (ExistsNoFollow(to) && !IsSameFSRef(from, to))
            BException::Throw(kDupFNErr);
        // rename silently replaces an existing file, which is why the target was tested first.
        if (::rename(from.c_str(), to.c_str()) != 0)
            BException::Throw(OSErrFromErrno(errno));
        SetFSRef(to);
    });
}

void BFile::MoveTo(const fs::path& folder)
{
    StampedFileOp(*this, KindForStamp(), kFileOpMoving, [&] {
        const fs::path from = GetFSRef();
        if (!IsFolderRef(folder))
            BException::Throw(kDirNFErr);
        const fs::path to = Absolute(folder) / from.filename();
        // Moving an object into the folder it is already in ends here too, since the target is
        // then the object itself.
        if (ExistsNoFollow(to))
            BException::Throw(kDupFNErr);
        if (::rename(from.c_str(), to.c_str()) != 0)
            BException::Throw(OSErrFromErrno(errno));
        SetFSRef(to);
    });
}

void BFile::Duplicate(int32_t duplicateAction, bool follow)
{
    StampedFileOp(*this, KindForStamp(), kFileOpCopying, [&] {
        const fs::path from = GetFSRef();
        fs::path copy;
        const OSStatus status = FSCopyObject(from, from.parent_path(), 0, DuplicateAction(duplicateAction), &copy,
                                             &std::cout);
        if (status != kNoErr)
            ThrowErrorLogged(status);
        // The copy's name is chosen during the copying and comes back in copy. Only when following
        // does the object change, which also closes its open fork and resets its types.
        if (follow)
            SetFSRef(copy);
    });
}
