/*
 * Turns an existing file or folder into a byte record and finds the object again from those bytes
 * later. Make gathers the facts with stat, ToBytes and FromBytes carry them in one fixed field
 * order, and Resolve tries the recorded paths against the disk. The functions that take a handle
 * parse it afresh through ReadAliasRecord, so no parsed record is kept between calls, and those
 * that resolve answer alike for unreadable bytes and a missing target.
 */
#include "foundation/AliasRecord.h"

#include "foundation/BCFString.h"
#include "foundation/BFileHeader.h"
#include "foundation/FolderWalk.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vexil
{
namespace
{
// A path component stored in a record must stay one component.
bool IsSafeUtf8Component(const std::string& c)
{
    // Resolve appends components with the path operator /=, where one starting with a slash would
    // replace the root altogether and ".." would climb out of it.
    return !c.empty() && c != "." && c != ".." && c.find('/') == std::string::npos &&
           c.find('\0') == std::string::npos;
}

class ByteWriter
{
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : mOut(out) {}
    void U32(uint32_t v)
    {
        // Shifts of 24, 16, 8 and 0 put the high byte first whatever the machine's own byte order:
        // 0x01020304 becomes 01 02 03 04.
        for (int shift = 24; shift >= 0; shift -= 8)
            mOut.push_back(uint8_t(v >> shift));
    }
    void U64(uint64_t v)
    {
        U32(uint32_t(v >> 32));
        U32(uint32_t(v));
    }
    void Text(const std::string& s)
    {
        U32(uint32_t(s.size()));
        mOut.insert(mOut.end(), s.begin(), s.end());
    }

private:
    std::vector<uint8_t>& mOut;
};

// Reads what a ByteWriter wrote; every read is checked against what remains.
class ByteReader
{
public:
    // A negative size counts as nothing left, so the first read fails instead of the cast giving a
    // huge length.
    ByteReader(const uint8_t* p, int32_t size) : mP(p), mLeft(size < 0 ? 0 : size_t(size)) {}
    bool U32(uint32_t& v)
    {
        if (mLeft < 4)
            return false;
        // Widening before the shift matters: a byte of 0x80 or more, shifted by 24 as a plain int,
        // would not fit.
        v = (uint32_t(mP[0]) << 24) | (uint32_t(mP[1]) << 16) | (uint32_t(mP[2]) << 8) | uint32_t(mP[3]);
        mP += 4;
        mLeft -= 4;
        return true;
    }
    bool U64(uint64_t& v)
    {
        uint32_t hi = 0, lo = 0;
        if (!U32(hi) || !U32(lo))
            return false;
        v = (uint64_t(hi) << 32) | lo;
        return true;
    }
    bool Text(std::string& s)
    {
        uint32_t n = 0;
        // The length is compared after its own 4 bytes are consumed: with 10 bytes left, a text of
        // up to 6 passes.
        if (!U32(n) || n > mLeft)
            return false;
        s.assign(reinterpret_cast<const char*>(mP), n);
        mP += n;
        mLeft -= n;
        return true;
    }
    size_t Left() const { return mLeft; }

private:
    const uint8_t* mP;
    size_t mLeft;
};

} // namespace

std::optional<AliasRecord> AliasRecord::Make(const fs::path& target, const fs::path* root)
{
    struct stat st;
    std::error_code ec;
    const fs::path absolute = fs::absolute(target, ec);
    if (ec || ::stat(absolute.c_str(), &st) != 0)
        return std::nullopt;
    AliasRecord r;
    r.absolutePath = absolute.lexically_normal().native();
    r.device = uint64_t(st.st_dev);
    r.inode = uint64_t(st.st_ino);
    if (S_ISREG(st.st_mode))
    {
        r.fileType = ReadFileType(absolute);
        r.fingerprint = ReadHeaderFingerprint(absolute).value_or(0);
    }
    if (root && IsPathInside(absolute, *root, false))
    {
        // Both sides are canonicalised first, so that a symbolic link in just one of them does not
        // lead to ".." parts, which FromBytes refuses.
        const fs::path rel = fs::weakly_canonical(absolute, ec).lexically_relative(fs::weakly_canonical(*root, ec));
        if (!ec)
            for (const fs::path& part : rel)
                r.relativePath.push_back(part.native());
    }
    return r;
}

std::optional<AliasRecord> AliasRecord::FromBytes(const uint8_t* bytes, int32_t size)
{
    ByteReader in(bytes, size);
    uint32_t magic = 0, version = 0, count = 0;
    AliasRecord r;
    // The chain stops at the first read that fails. Each component needs at least its 4-byte
    // length, so count is held to a quarter of what remains: with 12 bytes left, a count of 4 is
    // refused before the loop starts.
    if (!in.U32(magic) || magic != kMagic || !in.U32(version) || int32_t(version) != kVersion ||
        !in.U32(r.fileType) || !in.U64(r.fingerprint) || !in.U64(r.device) || !in.U64(r.inode) ||
        !in.Text(r.absolutePath) || !in.U32(count) || count > in.Left() / 4)
        return std::nullopt;
    if (r.absolutePath.find('\0') != std::string::npos)
        return std::nullopt;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string part;
        if (!in.Text(part) || !IsSafeUtf8Component(part))
            return std::nullopt;
        r.relativePath.push_back(std::move(part));
    }
    return r;
}

std::vector<uint8_t> AliasRecord::ToBytes() const
{
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U32(kMagic);
    w.U32(uint32_t(kVersion));
    w.U32(fileType);
    w.U64(fingerprint);
    w.U64(device);
    w.U64(inode);
    w.Text(absolutePath);
    w.U32(uint32_t(relativePath.size()));
    for (const std::string& part : relativePath)
        w.Text(part);
    return out;
}

std::optional<fs::path> AliasRecord::Resolve(const fs::path* root) const
{
    struct stat st;
    const fs::path absolute(absolutePath);
    // Kept as a flag because the stat of the relative path overwrites st.
    const bool absoluteExists = !absolutePath.empty() && ::stat(absolute.c_str(), &st) == 0;
    if (absoluteExists && uint64_t(st.st_dev) == device && uint64_t(st.st_ino) == inode)
        return absolute;
    if (root && !relativePath.empty())
    {
        fs::path p = *root;
        for (const std::string& part : relativePath)
            p /= part;
        // An object that exists but fails the inside check is passed over, and the search goes on
        // to the absolute path.
        if (::stat(p.c_str(), &st) == 0 && IsPathInside(p, *root, false))
            return p;
    }
    // Reached when, say, a file was replaced by a new one of the same name: the inode differs, but
    // the path still leads somewhere.
    if (absoluteExists)
        return absolute;
    return std::nullopt;
}

std::optional<AliasRecord> ReadAliasRecord(Handle alias)
{
    if (!alias)
        return std::nullopt;
    return AliasRecord::FromBytes(reinterpret_cast<const uint8_t*>(HandleBytes(alias)), GetHandleSize(alias));
}

Handle NewAliasRecordHandle(const fs::path& target, const fs::path* root)
{
    const std::optional<AliasRecord> r = AliasRecord::Make(target, root);
    if (!r)
        return nullptr;
    const std::vector<uint8_t> bytes = r->ToBytes();
    Handle h = NewHandle(Size(bytes.size()));
    if (h)
        std::memcpy(HandleBytes(h), bytes.data(), bytes.size());
    return h;
}
} // namespace vexil

BCFString GetAliasTargetName(Handle alias)
{
    const std::optional<vexil::AliasRecord> r = ReadAliasRecord(alias);
    if (!r)
        return BCFString();
    return vexil::NameFromPath(fs::path(r->absolutePath));
}

BCFString GetAliasTargetPath(Handle alias)
{
    const std::optional<vexil::AliasRecord> r = ReadAliasRecord(alias);
    return r ? BCFString::FromUTF8(r->absolutePath) : BCFString();
}

fs::path ResolveAliasToFSRef(Handle alias, bool, bool* wasChanged, const fs::path* relativeTo, OSStatus* status)
{
    if (wasChanged)
        *wasChanged = false;
    std::optional<fs::path> found;
    if (const std::optional<vexil::AliasRecord> r = ReadAliasRecord(alias))
        found = r->Resolve(relativeTo);
    if (status)
        *status = found ? vexil::kNoErr : vexil::kFnfErr;
    return found ? *found : fs::path();
}

BCFString GetAliasFileName(Handle alias, bool allowInteraction, const fs::path* relativeTo)
{
    const fs::path p = ResolveAliasToFSRef(alias, allowInteraction, nullptr, relativeTo, nullptr);
    return p.empty() ? BCFString() : vexil::NameFromPath(p);
}

bool IsSameAlias(Handle a, Handle b)
{
    // No root is passed, so relative components are not tried here. The test for an empty path
    // makes two unresolvable aliases differ, even a handle compared with itself.
    const fs::path pa = ResolveAliasToFSRef(a);
    const fs::path pb = ResolveAliasToFSRef(b);
    return !pa.empty() && IsSameFSRef(pa, pb);
}

bool AliasTargetExists(Handle alias)
{
    return !ResolveAliasToFSRef(alias).empty();
}
