#pragma once
// Telling a damaged file of ours from one that could not be read at all, and the
// count check every reader of our own file formats makes.

#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/FolderWalk.h"

#include <cstdint>
#include <filesystem>
#include <optional>

class BFile;

namespace vexil {

// A document whose password verifier does not read (an iteration count out of
// range, a salt or hash of the wrong size): its lock is damaged, so it is refused.
inline constexpr int32_t kPasswordLockDamaged = 900005;

// A record count of one of our files, read just before its records: negative, or
// 0 while bytes follow, is damage (kFileDamaged), never an empty list. The
// generic list forms inside records keep reading a count below 1 as empty.
inline void CheckStoredRecordCount(const BStream& stream, int32_t count)
{
    if (count < 0 || (count == 0 && stream.GetBytesLeft() > 0))
        BException::Throw(kFileDamaged);
}

// The records covered by a count and a byte size stored side by side before
// records of recordSize bytes each, with bytesAfter bytes following the two
// fields. When they agree, the count (its other checks are the caller's). When
// they disagree (an older writer could stop between the two), the one that
// covers exactly the bytes after them, if only one does and it covers at least
// one record of a positive count; nothing otherwise: the file is damaged.
inline std::optional<int32_t> AgreedRecordCount(int32_t count, int32_t bytes, int32_t recordSize, int64_t bytesAfter)
{
    if (int64_t(count) * recordSize == int64_t(bytes))
        return count;
    if (count <= 0)
        return std::nullopt;
    const bool countFits = int64_t(count) * recordSize == bytesAfter;
    const bool sizeFits = bytes > 0 && bytes % recordSize == 0 && int64_t(bytes) == bytesAfter;
    if (countFits == sizeFits)
        return std::nullopt;
    return countFits ? count : bytes / recordSize;
}

// Whether the error says the file's bytes were read but do not parse (short,
// wrong type, newer version, damaged counts), as against a file that could not be
// opened or read (permissions, I/O), which is no reason to set it aside.
inline bool IsDamageError(const BException& e)
{
    switch (e.code) {
    case kReadErr:
    case kEofErr:
    case kImproperFileType:
    case kFileFromNewerVersion:
    case kFileDamaged:
    case kPasswordLockDamaged:
        return true;
    default:
        return false;
    }
}

// Stamps an error met while working on file: file domain, the operation (unless
// the file already named one), and the file's whole path as the subject (its
// name when it has no path yet), so a message says which file of which folder
// is meant.
void StampReadError(BException& e, BFile& file, int32_t operation = kFileOpReading);
// The same for a path: the error's subject becomes the path.
void StampPathError(BException& e, const std::filesystem::path& path, int32_t operation = kFileOpReading);

} // namespace vexil
