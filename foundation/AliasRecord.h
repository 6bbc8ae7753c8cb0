#pragma once
// Our durable reference to a file or folder, kept where alias data is kept:
// the path relative to a root folder, the absolute path, the device and inode,
// the file type and the fingerprint. Bytes that are not such a record (for
// example old platform alias data) resolve to nothing.
//
// Byte form, big-endian: 'VXLk' magic, int32 version (1), uint32 type,
// uint64 fingerprint, uint64 device, uint64 inode, the absolute path as int32
// byte count and UTF-8 bytes, int32 number of relative components, then each
// component as int32 byte count and UTF-8 bytes.

#include "foundation/Handles.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class BCFString;

namespace vexil
{
struct AliasRecord
{
    static constexpr OSType kMagic = FourCharCode("VXLk");
    static constexpr int32_t kVersion = 1;

    std::string absolutePath;              // UTF-8, as it was when the record was made
    std::vector<std::string> relativePath; // components below the root, the target's name last
    uint64_t device = 0;
    uint64_t inode = 0;
    OSType fileType = 0;
    uint64_t fingerprint = 0;

    // The record of an existing object; relative to root when root is given and
    // the object lies inside it. Nothing when the object does not exist.
    static std::optional<AliasRecord> Make(const std::filesystem::path& target,
                                           const std::filesystem::path* root);
    // Parses bytes; nothing for bytes that are not a whole, well-formed record
    // (a relative component that is empty, ".", ".." or holds '/' or NUL is refused).
    static std::optional<AliasRecord> FromBytes(const uint8_t* bytes, int32_t size);
    std::vector<uint8_t> ToBytes() const;

    // Finds the object: the absolute path when it still names the same device
    // and inode, then the relative path under root (kept inside root), then
    // the absolute path whatever it now names. Nothing when none exists.
    std::optional<std::filesystem::path> Resolve(const std::filesystem::path* root) const;
};

// The record of a handle's bytes (nothing for a null handle or foreign bytes).
std::optional<AliasRecord> ReadAliasRecord(Handle alias);
// A new handle holding the record of target, or null when it does not exist.
Handle NewAliasRecordHandle(const std::filesystem::path& target, const std::filesystem::path* root = nullptr);
} // namespace vexil

// The target's name as the record stores it, without resolving; "" on failure.
BCFString GetAliasTargetName(Handle alias);
// The target's absolute path as the record stores it; "" on failure.
BCFString GetAliasTargetPath(Handle alias);
// Resolves an alias record; the empty path when it cannot be resolved.
// wasChanged is set false (records are never rewritten); status receives 0 or -43.
std::filesystem::path ResolveAliasToFSRef(Handle alias, bool allowInteraction = false, bool* wasChanged = nullptr,
                                          const std::filesystem::path* relativeTo = nullptr,
                                          OSStatus* status = nullptr);
