#pragma once
// A stream over a caller's fixed memory block; the block is never freed here.

#include "foundation/BStream.h"

class BDataStream : public BStream
{
public:
    // Position 0, length 0, no block.
    BDataStream() = default;

    // Points the stream at a writable block of length bytes, then SetLength(length).
    void SetBuffer(void* block, int32_t length);
    // Points the stream at a read-only block; writes then move nothing (status -20).
    void SetReadOnlyBuffer(const void* block, int32_t length);
    // The writable block, or null when none or read-only.
    void* GetBuffer() const { return mBlock; }

    // Copies what fits before the length; -20 when not all fitted.
    OSStatus PutBytes(const void* src, int32_t* count) override;
    // Copies what is there; -19 when fewer bytes remained than asked.
    OSStatus GetBytes(void* dst, int32_t* count) override;

private:
    char* mBlock = nullptr;
    const char* mReadBlock = nullptr;
};
