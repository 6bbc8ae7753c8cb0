/*
 * Reads, checks and writes the header at the start of a document, and makes the random number kept
 * in its long form. Apart from RestampFingerprint, which seeks by itself, the header code works at
 * the stream's current position, so the caller has to place the stream first. Failures travel as
 * BException; PeekFingerprint and FileHasType turn them into an ordinary answer.
 */
#include "foundation/BFileHeader.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BStream.h"
#include "foundation/StOpenForRead.h"

#include <mutex>
#include <random>

namespace
{
constexpr OSType kUnknownHeaderCode = FourCharCode("????");
// Restamping leaves files shorter than a long header plus a little content alone.
constexpr int32_t kRestampMinLength = 24;
// Creator, type and version take 4 bytes each, so the fingerprint starts at 4 + 4 + 4 = 12.
constexpr int32_t kFingerprintOffset = 12;

// Stamps a header error with the file when the stream is one.
[[noreturn]] void ThrowHeaderError(BStream& stream, int32_t code)
{
    BException e(code);
    // The cast gives null for a stream that is no file; the error then leaves with its code alone.
    if (auto* file = dynamic_cast<BFile*>(&stream))
        file->AnnotateException(e, BFile::kKindFile, 0);
    throw e;
}
} // namespace

BFileHeader::BFileHeader() : creator(kUnknownHeaderCode), fileType(kUnknownHeaderCode) {}

void BFileHeader::WriteShort(BStream& stream, OSType type, int32_t version)
{
    stream.WriteOSTypePair(vexil::kApplicationCreator, type);
    stream.WriteLong(version);
}

void BFileHeader::ReadShortChecked(BStream& stream, OSType type, int32_t version)
{
    BFileHeader header;
    header.StreamInChecked(stream, type, version);
}

void BFileHeader::StreamInChecked(BStream& stream, OSType type, int32_t expectedVersion)
{
    stream.ReadOSTypePair(creator, fileType);
    version = stream.ReadLong();
    // The type is tested first, so a foreign file reports the wrong type whatever its version
    // field holds. The creator is read but not compared.
    if (fileType != type)
        ThrowHeaderError(stream, vexil::kImproperFileType);
    // Widened to 64 bits so that a large expected version cannot overflow. With 1000 expected,
    // 1800 passes and 1801 throws; there is no lower limit.
    if (int64_t(version) > int64_t(expectedVersion) + vexil::kVersionTolerance)
        ThrowHeaderError(stream, vexil::kFileFromNewerVersion);
}

void BFileHeader::StreamOut(BStream& stream) const
{
    stream.WriteOSTypePair(creator, fileType);
    stream.WriteLong(version);
    stream.WriteULong(uint32_t(fingerprint >> 32));
    stream.WriteULong(uint32_t(fingerprint));
}

uint64_t BFileHeader::StreamIn(BStream& stream)
{
    stream.ReadOSTypePair(creator, fileType);
    version = stream.ReadLong();
    const uint64_t high = stream.ReadULong();
    // The high word is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated. Words 1 and 2 give 0x0000000100000002.
    fingerprint = (high << 32) | stream.ReadULong();
    return fingerprint;
}

void BFileHeader::WriteKeepingFingerprint(BStream& stream, OSType type, int32_t version)
{
    BFileHeader header;
    header.creator = vexil::kApplicationCreator;
    header.fileType = type;
    header.version = version;
    // Must come before StreamOut, which overwrites the old number. The peek puts the position
    // back, so the new header lands on the old one.
    header.fingerprint = PeekFingerprint(stream);
    header.StreamOut(stream);
}

uint64_t BFileHeader::ReadChecked(BStream& stream, OSType type, int32_t version)
{
    BFileHeader header;
    header.StreamInChecked(stream, type, version);
    const uint64_t high = stream.ReadULong();
    return (high << 32) | stream.ReadULong();
}

uint64_t BFileHeader::PeekFingerprint(BStream& stream)
{
    uint64_t fingerprint = NewFingerprint();
    const int32_t position = stream.GetPosition();
    try
    {
        BFileHeader old;
        fingerprint = old.StreamIn(stream);
    }
    catch (const BException&)
    {
        // No readable header there: the new fingerprint stands.
    }
    try
    {
        stream.SetPosition(position);
    }
    catch (const BException&)
    {
    }
    return fingerprint;
}

uint64_t BFileHeader::NewFingerprint()
{
    // Seeded from the system's entropy so that two runs started in the same
    // second never share a sequence.
    static std::mutex lock;
    static std::mt19937 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937(seed);
    }();
    std::uniform_int_distribution<uint32_t> draw(0, 0x7FFFFFFF);
    // Initialising the static generator is thread-safe in itself, but each draw changes its state
    // and needs the lock.
    std::lock_guard<std::mutex> guard(lock);
    const uint64_t low = draw(generator);
    const uint64_t high = draw(generator);
    // Each draw stays below 2^31, so bits 31 and 63 of the result are always 0.
    return (high << 32) | low;
}

void BFileHeader::RestampFingerprint(BFile& file)
{
    // Only the eight fingerprint bytes change, in place: a crash midway still
    // leaves a whole, readable document.
    StOpenForReadWrite open(file);
    if (file.GetLength() < kRestampMinLength)
        return;
    const uint64_t fingerprint = NewFingerprint();
    file.SetPosition(kFingerprintOffset);
    file.WriteULong(uint32_t(fingerprint >> 32));
    file.WriteULong(uint32_t(fingerprint));
}

bool BFileHeader::FileHasType(BFile& file, OSType type, int32_t version)
{
    try
    {
        StOpenForRead open(file);
        ReadShortChecked(file, type, version);
        return true;
    }
    catch (const BException&)
    {
        return false;
    }
}

bool BFileHeader::FileIsOfKind(BFile& file, OSType type, int32_t version, const BCFString& extension)
{
    // The header is read only when IsOfKind says no.
    return file.IsOfKind(type, extension) || FileHasType(file, type, version);
}
