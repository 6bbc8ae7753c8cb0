#pragma once
// The abstract byte stream every file format and snapshot is written through.
// Typed operations store every number big-endian and throw BException on any
// non-zero status of the byte operations.

#include "foundation/Handles.h"
#include "foundation/MacTypes.h"

#include <cstdint>

// A rectangle in 16-bit coordinates.
struct Rect
{
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// A point in 16-bit coordinates, vertical first.
struct Point
{
    int16_t v = 0;
    int16_t h = 0;
};

namespace vexil {

// Seek modes.
inline constexpr int32_t kSeekFromStart = 1;
inline constexpr int32_t kSeekFromEnd = 2;      // offset counts back from the length
inline constexpr int32_t kSeekFromCurrent = 3;

// Byte-operation statuses of the memory streams.
inline constexpr OSStatus kReadErr = -19;   // fewer bytes were available than asked
inline constexpr OSStatus kWritErr = -20;   // a fixed block has no room for all bytes

// Largest run WriteZeros writes and SkipBytes skips in one call.
inline constexpr int32_t kMaxZeroRun = 10000;

} // namespace vexil

class BStream
{
public:
    virtual ~BStream() = default;

    // Seek(0, from the start).
    void Rewind() { Seek(0, vexil::kSeekFromStart); }
    // Seek(position, from the start).
    void SetPosition(int32_t position) { Seek(position, vexil::kSeekFromStart); }
    // Mode 1: to offset; 2: to length - offset; 3: position + offset; any other
    // mode keeps the position. The result is clamped to 0..length.
    virtual void Seek(int32_t offset, int32_t mode);
    virtual int32_t GetPosition() const { return mPosition; }
    // Sets the length (a negative one counts as 0); a position beyond it is
    // pulled back to it.
    virtual void SetLength(int32_t length);
    virtual int32_t GetLength() const { return mLength; }
    // A hint before a long write: about bytes more are coming at the position. A
    // stream growing in memory makes room for them at once rather than growing step
    // by step; the others ignore it. Changes neither length nor position.
    virtual void ReserveAhead(int64_t bytes) { (void)bytes; }
    // Writes up to *count bytes at the position, sets *count to the bytes written
    // and advances over them. Returns 0 when all were written. A count <= 0
    // writes nothing (*count becomes 0).
    virtual OSStatus PutBytes(const void* src, int32_t* count) = 0;
    // Reads up to *count bytes, sets *count to the bytes read and advances over
    // them. Returns 0 when all were read, else ShortReadStatus(). A count <= 0
    // reads nothing.
    virtual OSStatus GetBytes(void* dst, int32_t* count) = 0;
    // The status this stream gives for a read past its end (memory streams: -19).
    virtual OSStatus ShortReadStatus() const { return vexil::kReadErr; }

    // Reads up to count bytes; returns how many were read. Never throws.
    int32_t ReadSome(void* dst, int32_t count);
    // Length minus position (never negative).
    int32_t GetBytesLeft() const;
    // Refuses a stored count before anything is allocated: throws BException
    // with ShortReadStatus() when count * minItemSize exceeds the bytes left.
    // Counts <= 0 always pass.
    void CheckCount(int32_t count, int32_t minItemSize) const;

    // n raw bytes; a non-zero status throws BException with it as the code
    // (the bytes available have been moved already). n <= 0 moves nothing.
    void WriteBytes(const void* src, int32_t n);
    void ReadBytes(void* dst, int32_t n);
    // min(n, 10000) zero bytes; n <= 0 writes nothing.
    void WriteZeros(int32_t n);
    // Reads and drops min(n, 10000) bytes.
    void SkipBytes(int32_t n);

    void WriteShort(int16_t value);
    int16_t ReadShort();
    void WriteUShort(uint16_t value);
    uint16_t ReadUShort();
    void WriteLong(int32_t value);
    int32_t ReadLong();
    // Also four-character codes.
    void WriteULong(uint32_t value);
    uint32_t ReadULong();
    // 64-bit integer, high 32 bits first.
    void WriteLongLong(int64_t value);
    int64_t ReadLongLong();
    // IEEE 754 single precision, big-endian.
    void WriteFloat(float value);
    float ReadFloat();
    // IEEE 754 double precision, big-endian.
    void WriteDouble(double value);
    double ReadDouble();
    // Four int16: top, left, bottom, right (8 bytes).
    void WriteRect(const Rect& r);
    void ReadRect(Rect& r);
    // Two int16: v, h (4 bytes).
    void ReadPoint(Point& p);
    // Two uint32: creator code, then file type.
    void WriteOSTypePair(OSType creator, OSType fileType);
    void ReadOSTypePair(OSType& creator, OSType& fileType);
    // int32 size then the bytes; a null handle is size -1 and no bytes. Returns
    // the stream bytes used (4 + size, or 4).
    int32_t WriteHandle(Handle h);
    // Sets *h to null first; size -1 leaves it null; a size below -1 or beyond
    // the bytes left is refused (BException) before allocating. The caller owns
    // the new handle. Returns the stream bytes used.
    int32_t ReadHandle(Handle* h);

protected:
    BStream() = default;
    BStream(const BStream&) = default;
    BStream& operator=(const BStream&) = default;

    // Bytes from position to min(position + count, length) for the memory
    // streams' copies; count <= 0 gives 0.
    int32_t Available(int32_t count) const;
    // GetBytes of the memory streams over their bytes block (null when there is
    // none): copies what is there, advances, and answers ShortReadStatus() when short.
    OSStatus CopyFromBlock(const char* block, void* dst, int32_t* count);

    int32_t mPosition = 0;
    int32_t mLength = 0;
};
