#include "foundation/BVectorStream.h"

#include "foundation/BException.h"

#include <algorithm>
#include <cstring>

BVectorStream::BVectorStream() : mData(1)
{
}

void BVectorStream::SetData(const BVector<char>& data)
{
    mData = data;
    mLength = int32_t(mData.items.size());
    mPosition = 0;
}

void BVectorStream::StreamOut(BStream& to) const
{
    to.WriteLong(mLength);
    to.WriteBytes(mData.items.data(), mLength);
}

void BVectorStream::StreamIn(BStream& from)
{
    const int32_t n = from.ReadLong();
    from.CheckCount(n, 1);
    BVector<char> data(1);
    if (n > 0) {
        data.items.resize(size_t(n));
        from.ReadBytes(data.items.data(), n);
    }
    SetData(data);
}

void BVectorStream::SetLength(int32_t length)
{
    mData.items.resize(size_t(std::max(length, int32_t(0))));
    BStream::SetLength(length);
}

OSStatus BVectorStream::PutBytes(const void* src, int32_t* count)
{
    if (*count <= 0) {
        *count = 0;
        return 0;
    }
    OSStatus status = 0;
    int64_t end = int64_t(mPosition) + *count;
    if (end > INT32_MAX) {
        end = INT32_MAX;
        status = vexil::kWritErr;
    }
    if (end > mLength)
        SetLength(int32_t(end));
    const int32_t n = int32_t(end - mPosition);
    if (n > 0)
        std::memcpy(mData.items.data() + mPosition, src, size_t(n));
    mPosition += n;
    *count = n;
    return status;
}

OSStatus BVectorStream::GetBytes(void* dst, int32_t* count)
{
    return CopyFromBlock(mData.items.data(), dst, count);
}
