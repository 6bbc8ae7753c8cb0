#include "foundation/BStream.h"

#include "foundation/BException.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Reserved runs are written from and skipped into these blocks, so neither
// allocates. The zero block is only ever read; the skip block is only ever
// written, so sharing them between threads is harmless.
const char gZeroBlock[vexil::kMaxZeroRun] = {};
char gSkipBlock[vexil::kMaxZeroRun];

void PutBigEndian(uint8_t* out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out[i] = uint8_t(value);
        value >>= 8;
    }
}

uint64_t GetBigEndian(const uint8_t* in, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | in[i];
    return value;
}

// One unsigned number, most significant byte first, in one transfer.
template <class U>
void WriteNumber(BStream& s, U value)
{
    uint8_t b[sizeof(U)];
    PutBigEndian(b, value, int(sizeof(U)));
    s.WriteBytes(b, int32_t(sizeof(U)));
}

template <class U>
U ReadNumber(BStream& s)
{
    uint8_t b[sizeof(U)];
    s.ReadBytes(b, int32_t(sizeof(U)));
    return U(GetBigEndian(b, int(sizeof(U))));
}

} // namespace

void BStream::Seek(int32_t offset, int32_t mode)
{
    int64_t position = mPosition;
    if (mode == vexil::kSeekFromStart)
        position = offset;
    else if (mode == vexil::kSeekFromEnd)
        position = int64_t(mLength) - offset;
    else if (mode == vexil::kSeekFromCurrent)
        position = int64_t(mPosition) + offset;
    mPosition = int32_t(std::clamp<int64_t>(position, 0, mLength));
}

void BStream::SetLength(int32_t length)
{
    mLength = std::max(length, int32_t(0));
    if (mPosition > mLength)
        mPosition = mLength;
}

int32_t BStream::ReadSome(void* dst, int32_t count)
{
    GetBytes(dst, &count);
    return count;
}

int32_t BStream::GetBytesLeft() const
{
    return std::max(GetLength() - GetPosition(), int32_t(0));
}

void BStream::CheckCount(int32_t count, int32_t minItemSize) const
{
    if (count > 0 && int64_t(count) * int64_t(std::max(minItemSize, int32_t(1))) > GetBytesLeft())
        BException::Throw(ShortReadStatus());
}

int32_t BStream::Available(int32_t count) const
{
    if (count <= 0)
        return 0;
    return int32_t(std::min<int64_t>(count, int64_t(mLength) - mPosition));
}

OSStatus BStream::CopyFromBlock(const char* block, void* dst, int32_t* count)
{
    const int32_t asked = *count > 0 ? *count : 0;
    const int32_t n = block ? Available(asked) : 0;
    if (n > 0)
        std::memcpy(dst, block + mPosition, size_t(n));
    mPosition += n;
    *count = n;
    return n == asked ? 0 : ShortReadStatus();
}

void BStream::WriteBytes(const void* src, int32_t n)
{
    BException::ThrowIfOSErr(PutBytes(src, &n));
}

void BStream::ReadBytes(void* dst, int32_t n)
{
    BException::ThrowIfOSErr(GetBytes(dst, &n));
}

void BStream::WriteZeros(int32_t n)
{
    WriteBytes(gZeroBlock, std::min(n, vexil::kMaxZeroRun));
}

void BStream::SkipBytes(int32_t n)
{
    ReadBytes(gSkipBlock, std::min(n, vexil::kMaxZeroRun));
}

void BStream::WriteShort(int16_t value)
{
    WriteUShort(uint16_t(value));
}

int16_t BStream::ReadShort()
{
    return int16_t(ReadUShort());
}

void BStream::WriteUShort(uint16_t value)
{
    WriteNumber(*this, value);
}

uint16_t BStream::ReadUShort()
{
    return ReadNumber<uint16_t>(*this);
}

void BStream::WriteLong(int32_t value)
{
    WriteULong(uint32_t(value));
}

int32_t BStream::ReadLong()
{
    return int32_t(ReadULong());
}

void BStream::WriteULong(uint32_t value)
{
    WriteNumber(*this, value);
}

uint32_t BStream::ReadULong()
{
    return ReadNumber<uint32_t>(*this);
}

void BStream::WriteLongLong(int64_t value)
{
    WriteNumber(*this, uint64_t(value));
}

int64_t BStream::ReadLongLong()
{
    return int64_t(ReadNumber<uint64_t>(*this));
}

void BStream::WriteFloat(float value)
{
    WriteULong(std::bit_cast<uint32_t>(value));
}

float BStream::ReadFloat()
{
    return std::bit_cast<float>(ReadULong());
}

void BStream::WriteDouble(double value)
{
    WriteLongLong(std::bit_cast<int64_t>(value));
}

double BStream::ReadDouble()
{
    return std::bit_cast<double>(ReadLongLong());
}

void BStream::WriteRect(const Rect& r)
{
    uint8_t b[8];
    PutBigEndian(b, uint16_t(r.top), 2);
    PutBigEndian(b + 2, uint16_t(r.left), 2);
    PutBigEndian(b + 4, uint16_t(r.bottom), 2);
    PutBigEndian(b + 6, uint16_t(r.right), 2);
    WriteBytes(b, 8);
}

void BStream::ReadRect(Rect& r)
{
    uint8_t b[8];
    ReadBytes(b, 8);
    r.top = int16_t(GetBigEndian(b, 2));
    r.left = int16_t(GetBigEndian(b + 2, 2));
    r.bottom = int16_t(GetBigEndian(b + 4, 2));
    r.right = int16_t(GetBigEndian(b + 6, 2));
}

void BStream::ReadPoint(Point& p)
{
    uint8_t b[4];
    ReadBytes(b, 4);
    p.v = int16_t(GetBigEndian(b, 2));
    p.h = int16_t(GetBigEndian(b + 2, 2));
}

void BStream::WriteOSTypePair(OSType creator, OSType fileType)
{
    uint8_t b[8];
    PutBigEndian(b, creator, 4);
    PutBigEndian(b + 4, fileType, 4);
    WriteBytes(b, 8);
}

void BStream::ReadOSTypePair(OSType& creator, OSType& fileType)
{
    uint8_t b[8];
    ReadBytes(b, 8);
    creator = OSType(GetBigEndian(b, 4));
    fileType = OSType(GetBigEndian(b + 4, 4));
}

int32_t BStream::WriteHandle(Handle h)
{
    if (!h) {
        WriteLong(-1);
        return 4;
    }
    const int32_t size = GetHandleSize(h);
    WriteLong(size);
    StLockedHandle lock(h);
    WriteBytes(HandleBytes(h), size);
    return 4 + size;
}

int32_t BStream::ReadHandle(Handle* h)
{
    *h = nullptr;
    const int32_t size = ReadLong();
    if (size == -1)
        return 4;
    if (size < -1)
        BException::Throw(ShortReadStatus());
    CheckCount(size, 1);
    StHandleHolder holder(size, true);
    {
        StLockedHandle lock(holder.Get());
        ReadBytes(HandleBytes(holder.Get()), size);
    }
    *h = holder.Release();
    return 4 + size;
}
