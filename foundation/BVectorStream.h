#pragma once
// A stream over a growable byte vector that it owns; writing at the end grows it.
// Snapshots of records are kept in one and nested into other streams.

#include "containers/BVector.h"
#include "foundation/BStream.h"

class BVectorStream : public BStream
{
public:
    // Position 0, length 0, an empty vector that allows duplicates.
    BVectorStream();

    // The vector becomes a copy of data (with its duplicates flag); position 0.
    void SetData(const BVector<char>& data);
    // The bytes, exactly length of them.
    const BVector<char>& GetData() const { return mData; }

    // Writes an int32 byte count, then all bytes, into another stream.
    void StreamOut(BStream& to) const;
    // Reads an int32 byte count n (n <= 0 gives no bytes; n beyond the bytes
    // left in from is refused before allocating), takes the n bytes as its data
    // and rewinds.
    void StreamIn(BStream& from);

    // Resizes the vector (new bytes 0), then the base. Growth beyond the room made
    // takes at least twice the room, fresh and advised for huge pages.
    void SetLength(int32_t length) override;
    // Makes room for position + bytes (up to the int32 range) at once.
    void ReserveAhead(int64_t bytes) override;
    // Grows the stream when writing past its end; always status 0, except -20
    // when the length would pass the int32 range.
    OSStatus PutBytes(const void* src, int32_t* count) override;
    // Copies what is there; -19 when fewer bytes remained than asked.
    OSStatus GetBytes(void* dst, int32_t* count) override;

private:
    BVector<char> mData;
};
