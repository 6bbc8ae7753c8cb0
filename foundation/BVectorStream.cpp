/*
 * Keeps a stream's content in a growable byte vector whose size goes together with the base
 * class's length. Writes overlay existing bytes and append the rest, StreamOut and StreamIn nest
 * the whole content in another stream behind a count, and SetData replaces it and rewinds.
 */
#include "foundation/BVectorStream.h"

#include "foundation/BException.h"
#include "foundation/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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
    // The bytes go into a local vector first, so this stream keeps its old content until the read
    // has returned.
    BVector<char> data(1);
    if (n > 0) {
        data.items.resize(size_t(n));
        from.ReadBytes(data.items.data(), n);
    }
    SetData(data);
}

void BVectorStream::SetLength(int32_t length)
{
    const size_t wanted = size_t(std::max(length, int32_t(0)));
    std::vector<char>& items = mData.items;
    // Doubling the room keeps many small extensions from copying the content each time: with room
    // for 100, a length of 101 reserves 200.
    if (wanted > items.capacity())
        vexil::ReserveAdvised(items, std::max(wanted, 2 * items.capacity()));
    items.resize(wanted);
    BStream::SetLength(length);
}

void BVectorStream::ReserveAhead(int64_t bytes)
{
    const int64_t end = std::min<int64_t>(int64_t(mPosition) + std::max<int64_t>(bytes, 0), INT32_MAX);
    vexil::ReserveAdvised(mData.items, size_t(end));
}

OSStatus BVectorStream::PutBytes(const void* src, int32_t* count)
{
    if (*count <= 0) {
        *count = 0;
        return 0;
    }
    OSStatus status = 0;
    int64_t end = int64_t(mPosition) + *count;
    // A write past the int32 range is shortened, not dropped: what fits is stored and count
    // reports it.
    if (end > INT32_MAX) {
        end = INT32_MAX;
        status = vexil::kWritErr;
    }
    const int32_t n = int32_t(end - mPosition);
    // Bytes over the old ones are copied in place; bytes past the end are appended as
    // they are copied, never cleared first (a long write into a fresh stream would
    // otherwise pass over its bytes twice).
    const int32_t over = std::max(std::min(mLength - mPosition, n), int32_t(0));
    // With length 10, position 8 and count 5, over is 2 and the other 3 bytes are appended, giving
    // length 13.
    if (over > 0)
        std::memcpy(mData.items.data() + mPosition, src, size_t(over));
    if (n > over) {
        std::vector<char>& items = mData.items;
        if (size_t(end) > items.capacity())
            vexil::ReserveAdvised(items, std::max(size_t(end), 2 * items.capacity()));
        const char* const from = static_cast<const char*>(src);
        items.insert(items.end(), from + over, from + n);
        BStream::SetLength(int32_t(end));
    }
    mPosition += n;
    *count = n;
    return status;
}

OSStatus BVectorStream::GetBytes(void* dst, int32_t* count)
{
    return CopyFromBlock(mData.items.data(), dst, count);
}
