#pragma once
// Telling a damaged file of ours from one that could not be read at all, and the
// count check every reader of our own file formats makes.

#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/FolderWalk.h"

#include <cstdint>
#include <filesystem>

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
