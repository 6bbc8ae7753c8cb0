#pragma once
// Catalog functions over file-system references: equality and kind of a
// reference, child and subfolder lookup, alias files, catalog changes, the
// deletion of a folder tree and the two folder-tree walks. A reference is a
// path; the empty path stands for no object and is never valid for a call.

#include "foundation/Handles.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

class BCFString;

namespace vexil
{
// File-system statuses, in the codes the error texts know.
constexpr OSStatus kNoErr = 0;
constexpr OSStatus kDskFulErr = -34;     // disk full
constexpr OSStatus kIoErr = -36;         // other I/O failure
constexpr OSStatus kBdNamErr = -37;      // bad name, or creating an object that exists
constexpr OSStatus kEofErr = -39;        // read past the end of a file
constexpr OSStatus kFnfErr = -43;        // not found
constexpr OSStatus kWPrErr = -44;        // read-only volume
constexpr OSStatus kFLckdErr = -45;      // locked file
constexpr OSStatus kDupFNErr = -48;      // name taken
constexpr OSStatus kParamErr = -50;      // missing argument
constexpr OSStatus kRfNumErr = -51;      // no open fork
constexpr OSStatus kPermErr = -54;       // permission denied
constexpr OSStatus kDirNFErr = -120;     // folder not found / not a folder
constexpr OSStatus kFBsyErr = -47;       // folder not empty or busy
constexpr OSStatus kNotAFileErr = -1302; // a folder where a file was wanted
constexpr OSStatus kDiffVolErr = -1303;  // other volume
constexpr OSStatus kFileBoundsErr = -1309; // a file grown past the size it may have
constexpr OSStatus kErrFSNotAFolder = -1407;
constexpr OSStatus kDestInsideSourceErr = -1234;
constexpr OSStatus kNotAFolderWalk = -9999; // a walk given something not a folder

// The File Manager status for a POSIX errno value (unknown values give -36).
OSStatus OSErrFromErrno(int err);
// The same for a std::error_code from std::filesystem (0 when no error).
OSStatus OSErrFromErrorCode(const std::error_code& ec);

// Our own document extensions type a file by name; any other file is typed
// by the creator and type (first 8 bytes) of its header. Answers 0 when the
// extension is not one of ours.
OSType FileTypeForExtension(const BCFString& extension);
// The type a file's name gives by its extension; 0 when it has none of ours.
OSType FileTypeForFileName(const std::filesystem::path& file);
// The file type of a file: by extension, else the header's type when the
// header carries our creator, else 0. Never throws.
OSType ReadFileType(const std::filesystem::path& file);
// The header's type, as ReadFileType reads it (0 for a file too short or not ours),
// and whether the header could be read at all: the error of the open or the read
// (a link is not followed), 0 when it was read.
OSStatus ReadHeaderFileType(const std::filesystem::path& file, OSType& type);
// The fingerprint of the long header a regular file starts with; nothing
// when the file cannot be read or holds fewer than 20 bytes.
std::optional<uint64_t> ReadHeaderFingerprint(const std::filesystem::path& file);
// A file is locked when its owner-write permission bit is off.
bool IsLockedPath(const std::filesystem::path& p);
// The same rule for the permission bits of a file already looked at.
bool IsLockedMode(uint32_t mode);
// Turns the owner-write bit on; errors are ignored.
void UnlockPath(const std::filesystem::path& p);
// True when a name may be stored or typed: not empty, not "." or "..", and
// free of '/' and NUL.
bool IsSafeComponent(const BCFString& name);
// The path of a UTF-16 name (UTF-8 on disk).
std::filesystem::path PathFromName(const BCFString& name);
// The name of the last component of a path as text.
BCFString NameFromPath(const std::filesystem::path& p);
// True when p lies inside folder (at any depth) after both are made
// canonical; with includeSelf also when they are the same object.
bool IsPathInside(const std::filesystem::path& p, const std::filesystem::path& folder, bool includeSelf);
} // namespace vexil

// Empties a reference.
void ClearFSRef(std::filesystem::path& ref);
void ZeroFSRef(std::filesystem::path& ref);
// True when both name the same existing object (same device and inode).
bool IsSameFSRef(const std::filesystem::path& a, const std::filesystem::path& b);
// Reads the inode and the folder flag of the object (a final symbolic link is
// followed); outputs are written only on success; returns the status.
OSStatus GetCatalogNodeInfo(const std::filesystem::path& ref, uint64_t* nodeId, bool* isFolder);
// The folder flag; false when the catalog cannot be read.
bool IsFolderRef(const std::filesystem::path& ref);
// The object's name; the empty text for an empty reference.
BCFString GetFSRefName(const std::filesystem::path& ref);
// The reference of an existing child; throws BException -43 when missing,
// -37 for a name that is not a single component.
std::filesystem::path MakeChildRef(const std::filesystem::path& parent, const BCFString& name);
// The named subfolder, created when missing and asked; throws -48 when the name
// is held by a file, else the lookup's or the creation's status.
std::filesystem::path MakeSubfolderRef(const std::filesystem::path& parent, const BCFString& name, bool create);
// A resource file shipped with the application ($VEXIL_RESOURCES, else the
// "resources" folder beside the executable); throws -43 when missing.
std::filesystem::path GetBundleResourceRef(const BCFString& name, const BCFString& extension);
// The folder that holds the running executable; ref is left as it was on failure.
void GetApplicationBundleRef(std::filesystem::path& ref);
// An alias file is a symbolic link: replaces ref by its target (all links of a
// chain when followChains). Returns the status; ref unchanged on failure.
OSStatus ResolveAliasFileRef(std::filesystem::path& ref, bool allowInteraction, bool followChains,
                             bool* wasAlias = nullptr);

// The target's name of an alias record (extension kept); "" on any failure.
BCFString GetAliasFileName(Handle alias, bool allowInteraction = false,
                           const std::filesystem::path* relativeTo = nullptr);
// True when both alias records resolve to the same object.
bool IsSameAlias(Handle a, Handle b);
// True when the alias record resolves to an existing object.
bool AliasTargetExists(Handle alias);

// Sets the content modification time to now (one second later when that is
// what is stored). Returns the status of the first failing read, else 0.
OSStatus FSBumpContentModDate(const std::filesystem::path& ref);
// Types live in headers and extensions, so only the checks remain: a folder
// gives -1302, a missing object its status; then the parent's date is bumped.
OSStatus SetFileCreatorAndType(const std::filesystem::path& file, OSType creator, OSType type);
// Deletes everything inside a folder, depth first, unlocking locked items just
// before they go; symbolic links are deleted, never followed. Stops at the
// first failure; status receives the result.
void FSEmptyFolder(const std::filesystem::path& folder, OSStatus& status);
// Deletes a folder and everything in it; -120 for something not a folder
// (a symbolic link to a folder included).
OSStatus FSDeleteFolderTree(const std::filesystem::path& folder);

// Receives one file of a walk; a non-zero result stops the walk.
using ForEachFileProc = std::function<int32_t(const std::filesystem::path& file)>;
// The number of files in the tree (folders not counted) whose type equals the
// filter (0: every file). A subfolder met at depth d is entered when
// d < maxDepth. Symbolic links are neither counted nor followed. 0 when the
// folder cannot be listed.
int32_t CountFilesInFolder(const std::filesystem::path& folder, OSType fileTypeFilter, int32_t maxDepth,
                           int32_t currentDepth);
// Calls proc for each file of the tree (filter and depth as above) until one
// answers non-zero, and returns that value; 0 when all were visited, -9999 when
// folder is not a folder, or the status of a folder that cannot be listed.
// Items of a folder are visited in name order so that searches are repeatable.
int32_t ForEachFileInFolder(const std::filesystem::path& folder, const ForEachFileProc& proc,
                            OSType fileTypeFilter, int32_t maxDepth, int32_t currentDepth);
