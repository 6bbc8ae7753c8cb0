#pragma once
// BFileHeader: the first bytes of every file of ours. Short form (12 bytes):
// creator, file type, int32 version. Long form (20 bytes): the same, then the
// 64-bit fingerprint, high 32 bits first. All big-endian.

#include "foundation/MacTypes.h"

#include <cstdint>

class BStream;
class BFile;
class BCFString;

namespace vexil
{
// The creator code of every file this application writes.
constexpr OSType kApplicationCreator = FourCharCode("VXLa");
// A stored version may be this much above the expected one and still be read.
constexpr int32_t kVersionTolerance = 800;
} // namespace vexil

class BFileHeader
{
public:
    static constexpr int32_t kShortSize = 12;
    static constexpr int32_t kLongSize = 20;

    OSType creator;
    OSType fileType;
    int32_t version = 0;
    uint64_t fingerprint = 0;

    // Creator and type '????', version 0, fingerprint 0.
    BFileHeader();

    // Writes the short form with our creator.
    static void WriteShort(BStream& stream, OSType type, int32_t version);
    // Reads and checks a short form: 900001 when the type differs, 900002 when
    // the version is above version + 800 (a BFile stamps its name on them).
    static void ReadShortChecked(BStream& stream, OSType type, int32_t version);
    // Reads creator, type and version into this header and checks them.
    void StreamInChecked(BStream& stream, OSType type, int32_t version);
    // Writes the long form.
    void StreamOut(BStream& stream) const;
    // Reads the long form without checks; returns the fingerprint.
    uint64_t StreamIn(BStream& stream);
    // Writes the long form at the position with our creator, type and version,
    // keeping the fingerprint of a long header already there, else a new one.
    static void WriteKeepingFingerprint(BStream& stream, OSType type, int32_t version);
    // StreamInChecked, then the fingerprint, which is returned.
    static uint64_t ReadChecked(BStream& stream, OSType type, int32_t version);
    // The fingerprint of a long header at the position (position restored), or
    // a new one when none can be read.
    static uint64_t PeekFingerprint(BStream& stream);
    // Two draws of 31 bits from a generator seeded once per process from
    // std::random_device: the first is the low word, the second the high word.
    static uint64_t NewFingerprint();
    // Rewrites only bytes 12..19 of a file of 24 bytes or more with a new
    // fingerprint; a shorter file is left as it is.
    static void RestampFingerprint(BFile& file);
    // True when the file can be opened and its short header passes the check.
    static bool FileHasType(BFile& file, OSType type, int32_t version);
    // True when the file's type or extension (ignoring case) matches, else FileHasType.
    static bool FileIsOfKind(BFile& file, OSType type, int32_t version, const BCFString& extension);
};
