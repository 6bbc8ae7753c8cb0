/*
 * Makes, stores and resolves a link to a document below a root folder. The setters narrow down
 * from alias to path to open file and end in SetFile, which fills the fields. Locate goes the
 * other way and turns the fields back into a path, trying the stronger evidence first; the alias
 * and name getters are built on it. It is const, so finding a moved file does not update the
 * reference.
 */
#include "foundation/BFingerprintedFileRef.h"

#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BStream.h"
#include "foundation/FolderWalk.h"
#include "foundation/StOpenForRead.h"
#include "foundation/VectorStreamForms.h"

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// stat follows symbolic links, so a link to a regular file passes, while folders and missing paths
// fail.
bool IsRegularFile(const fs::path& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty list passes: it stands for a file directly in the root.
bool AllSafe(const BVector<BCFString>& parts)
{
    for (const BCFString& part : parts)
        if (!vexil::IsSafeComponent(part))
            return false;
    return true;
}
} // namespace

BFingerprintedFileRef::BFingerprintedFileRef()
{
    Clear();
}

BFingerprintedFileRef::BFingerprintedFileRef(Handle aliasData, const fs::path& root)
{
    // The result is dropped here; after an alias that does not resolve, IsEmpty is true.
    SetFromAliasHandle(aliasData, root);
}

void BFingerprintedFileRef::Clear()
{
    header = BFileHeader();
    header.creator = 0;
    header.fileType = 0;
    alias.Adopt(nullptr);
    fileName = BCFString();
    path.clear();
    dates[0] = dates[1] = 0;
}

bool BFingerprintedFileRef::IsEmpty() const
{
    // The header does not count: a fingerprint without alias, name or path is still empty.
    return alias.IsNull() && fileName.GetLength() == 0 && path.empty();
}

bool BFingerprintedFileRef::SetFile(BFile& file, const fs::path& root)
{
    Clear();
    fs::path target;
    try
    {
        StOpenForRead open(file);
        header.StreamIn(file);
        target = file.GetFSRef();
    }
    catch (const BException&)
    {
        Clear();
        return false;
    }
    // Alias and name are set before the root is examined, so they are there even when the result
    // is false.
    alias.Adopt(vexil::NewAliasRecordHandle(target, &root));
    fileName = file.GetName(false);
    if (!IsFolderRef(root))
        return false;
    std::error_code ec;
    // Both paths are made canonical so that symbolic links and ".." do not disturb the climb
    // through the parent folders.
    fs::path folder = fs::weakly_canonical(target, ec).parent_path();
    const fs::path top = fs::weakly_canonical(root, ec);
    if (ec)
        return false;
    while (!IsSameFSRef(folder, top))
    {
        // The parent of the topmost folder is that folder again, so without this test a file
        // outside the root would keep the loop running for ever.
        if (folder == folder.root_path() || folder.empty())
            return false;
        // The climb meets the innermost folder first, hence the insertion at the front. For root
        // /R and file /R/A/B/doc it adds B, then A before it, and stops at /R with {A, B}.
        path.InsertAt(0, vexil::NameFromPath(folder));
        folder = folder.parent_path();
    }
    return true;
}

bool BFingerprintedFileRef::SetFromAlias(const StHandle& aliasRecord, const fs::path& root)
{
    return SetFromAliasHandle(aliasRecord.Get(), root);
}

bool BFingerprintedFileRef::SetFromAliasHandle(Handle aliasRecord, const fs::path& root)
{
    OSStatus status = vexil::kNoErr;
    const fs::path target = ResolveAliasToFSRef(aliasRecord, false, nullptr, &root, &status);
    if (status != vexil::kNoErr)
    {
        // Whatever the reference held before is dropped too, so a failed call cannot leave the old
        // target in place.
        Clear();
        return false;
    }
    return SetFromFSRef(target, root);
}

bool BFingerprintedFileRef::SetFromFSRef(const fs::path& file, const fs::path& root)
{
    // Covers constructing the BFile as well as anything SetFile throws outside its own try block.
    try
    {
        BFile f(file);
        return SetFile(f, root);
    }
    catch (const BException&)
    {
        Clear();
        return false;
    }
}

fs::path BFingerprintedFileRef::Locate(const fs::path& root, int32_t mode) const
{
    // An unknown mode finds nothing, just like an empty reference.
    if (IsEmpty() || (mode != kLocateSearch && mode != kLocateAliasOnly))
        return {};
    // Every candidate must be a file inside the root, whatever led to it.
    const auto accept = [&](const fs::path& p, bool checkFingerprint) {
        // The tests on the path come first, so a header is read only for a regular file inside the
        // root.
        if (p.empty() || !IsRegularFile(p) || !vexil::IsPathInside(p, root, false))
            return false;
        return !checkFingerprint || vexil::ReadHeaderFingerprint(p) == header.fingerprint;
    };
    const fs::path aliasTarget = ResolveAliasToFSRef(alias.Get(), false, nullptr, &root, nullptr);
    // The fingerprint is not compared in this mode: the alias alone decides, even if another
    // document now stands at its target.
    if (mode == kLocateAliasOnly)
        return accept(aliasTarget, false) ? aliasTarget : fs::path();

    // The fields are public and need not have come through StreamIn, so the components are tested
    // again. If one fails, the stored path stays empty and accept turns it down.
    const bool storedPathSafe = AllSafe(path) && vexil::IsSafeComponent(fileName);
    fs::path folder = root;
    for (const BCFString& part : path)
        folder /= vexil::PathFromName(part);
    const fs::path stored = storedPathSafe ? folder / vexil::PathFromName(fileName) : fs::path();
    if (accept(stored, true))
        return stored;
    if (accept(aliasTarget, true))
        return aliasTarget;

    // One walk serves the three tree searches: it stops at the first file
    // matching by name and fingerprint, and meanwhile notes the files matching
    // by fingerprint only and the first matching by name only.
    fs::path both;
    std::vector<fs::path> matches;
    fs::path firstNamed;
    ForEachFileInFolder(
        root,
        [&](const fs::path& p) {
            if (!accept(p, false))
                return int32_t(0);
            const bool named = vexil::NameFromPath(p).IsEqual(fileName, false);
            if (vexil::ReadHeaderFingerprint(p) == header.fingerprint)
            {
                if (named)
                {
                    both = p;
                    return int32_t(1);
                }
                // Right fingerprint under another name: a renamed file or a renamed copy.
                matches.push_back(p);
            }
            else if (named && firstNamed.empty())
                firstNamed = p;
            return int32_t(0);
        },
        header.fileType, kSearchDepth, 0);
    if (!both.empty())
        return both;
    if (matches.size() == 1)
        return matches.front();
    // Several files carry the fingerprint, as after copying a document. One in the stored folder
    // is preferred, otherwise the first the walk met. The folder is compared only if its
    // components passed the test above.
    if (!matches.empty())
    {
        for (const fs::path& p : matches)
            if (storedPathSafe && IsSameFSRef(p.parent_path(), folder))
                return p;
        return matches.front();
    }
    // No file matched by fingerprint, so the name has to do. This still finds a document whose
    // number was changed by RestampFingerprint: first at its stored place, then the first of that
    // name in the tree.
    if (accept(stored, false))
        return stored;
    if (accept(firstNamed, false))
        return firstNamed;
    return {};
}

StHandle BFingerprintedFileRef::GetAlias(const fs::path& root, int32_t mode) const
{
    const fs::path located = Locate(root, mode);
    return StHandle(located.empty() ? nullptr : vexil::NewAliasRecordHandle(located, &root), false);
}

Handle BFingerprintedFileRef::GetAliasHandle(const fs::path& root, int32_t mode) const
{
    // Release takes the handle out of the temporary, so ownership passes to the caller.
    return GetAlias(root, mode).Release();
}

BCFString BFingerprintedFileRef::GetLocatedName(const fs::path& root, int32_t mode) const
{
    const fs::path located = Locate(root, mode);
    return located.empty() ? BCFString() : vexil::NameFromPath(located);
}

BCFString BFingerprintedFileRef::GetLocatedNameOr(const fs::path& root, const BCFString& fallback,
                                                  int32_t mode) const
{
    const BCFString name = GetLocatedName(root, mode);
    return name.GetLength() > 0 ? name : fallback;
}

void BFingerprintedFileRef::StreamOut(BStream& stream) const
{
    // StreamIn reads the fields in this same order; a change here needs the same change there.
    header.StreamOut(stream);
    alias.StreamOut(stream);
    fileName.StreamOut(stream);
    StreamOutItems(path, stream);
    stream.WriteULong(dates[0]);
    stream.WriteULong(dates[1]);
}

void BFingerprintedFileRef::StreamIn(BStream& stream)
{
    // Everything is read into a local first, so a throw halfway leaves this reference as it was.
    // An empty file name is accepted because a cleared reference is written with one.
    BFingerprintedFileRef read;
    read.header.StreamIn(stream);
    read.alias.StreamIn(stream);
    read.fileName.StreamIn(stream);
    StreamInItems(read.path, stream);
    read.dates[0] = stream.ReadULong();
    read.dates[1] = stream.ReadULong();
    // A stored name or folder must stay one component, or the link could
    // lead outside its root.
    if (!AllSafe(read.path) || (read.fileName.GetLength() > 0 && !vexil::IsSafeComponent(read.fileName)))
        BException::Throw(vexil::kBdNamErr);
    *this = std::move(read);
}

Handle BFingerprintedFileRef::ReadAndLocate(BStream& stream, const fs::path& root, int32_t mode)
{
    BFingerprintedFileRef ref;
    ref.StreamIn(stream);
    return ref.GetAliasHandle(root, mode);
}

void BFingerprintedFileRef::ConvertFlattenedToStream(Handle aliasData, BStream& stream, const fs::path& root)
{
    // A reference is written even when the alias does not resolve. It is then a cleared one, so
    // the reader still finds a complete record.
    BFingerprintedFileRef(aliasData, root).StreamOut(stream);
}
