/*
 * Reads and writes memory that the caller owns and must keep alive while the stream uses it. Reads
 * go through mReadBlock for both kinds of block; writes need mBlock, which is null for a read-only
 * one.
 */
#include "foundation/BDataStream.h"

#include <cstring>

void BDataStream::SetBuffer(void* block, int32_t length)
{
    mBlock = static_cast<char*>(block);
    mReadBlock = mBlock;
    SetLength(length);
}

void BDataStream::SetReadOnlyBuffer(const void* block, int32_t length)
{
    mBlock = nullptr;
    mReadBlock = static_cast<const char*>(block);
    SetLength(length);
}

OSStatus BDataStream::PutBytes(const void* src, int32_t* count)
{
    // A negative request counts as 0 and so succeeds without moving anything.
    const int32_t asked = *count > 0 ? *count : 0;
    const int32_t n = mBlock ? Available(asked) : 0;
    if (n > 0)
        std::memcpy(mBlock + mPosition, src, size_t(n));
    mPosition += n;
    *count = n;
    return n == asked ? 0 : vexil::kWritErr;
}

OSStatus BDataStream::GetBytes(void* dst, int32_t* count)
{
    return CopyFromBlock(mReadBlock, dst, count);
}
