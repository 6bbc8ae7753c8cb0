/*
 * Runs the stream classes through seeking, growing, typed reads and writes, short transfers and
 * nested forms. Most tests build a stream in memory, act on it, then check position, length and
 * raw bytes. A fixed-buffer stream stands in where a write has to run out of room, since the
 * vector stream grows as it is written. Expected bytes are spelled out by hand, so reading and
 * writing cannot agree on a wrong layout unnoticed. Failures are compared by thrown code: -19 for
 * reads, -20 for writes.
 */
#include "foundation/BStream.h"

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"

#include "tests/foundation/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace vexil::test {

TEST(BStream, SeekClampsToTheStream)
{
    struct Case
    {
        int32_t length, start, offset, mode, expected;
    };
    // Mode 1 counts from the start, 2 back from the end, 3 from the current position. With length
    // 10, offset -12 in mode 2 gives 10 + 12 = 22, which is cut to 10. The two extreme offsets
    // give sums that do not fit 32 bits, so the clamp has to hold there too.
    const Case cases[] = {
        {3, 0, 5, 1, 3},          // past the end stops at the length
        {10, 0, 2, 2, 8},         // from the end counts back
        {10, 0, -1, 3, 0},        // before the start stops at 0
        {10, 4, 7, 0, 4},         // unknown mode keeps the position
        {10, 4, 3, 3, 7},         // relative
        {10, 4, -12, 2, 10},      // a negative offset from the end still stops at the length
        {10, 4, INT32_MAX, 3, 10}, // no overflow past the end
        {10, 4, INT32_MIN, 2, 10},
    };
    for (const Case& c : cases) {
        BVectorStream s;
        s.SetLength(c.length);
        s.SetPosition(c.start);
        s.Seek(c.offset, c.mode);
        EXPECT_EQ(s.GetPosition(), c.expected) << c.offset << " mode " << c.mode;
    }
}

TEST(BStream, VectorStreamGrowsOnlyByWriting)
{
    BVectorStream s;
    // Setting a position past the end of an empty stream leaves it at 0. The next write therefore
    // makes the length 4, not 14.
    s.SetPosition(10);
    EXPECT_EQ(s.GetPosition(), 0);
    s.WriteLong(0);
    EXPECT_EQ(s.GetLength(), 4);

    s.SetLength(10);
    s.SetPosition(5);
    // Shrinking below the position pulls the position back to the new end, from 5 to 2, and the
    // stored bytes shrink with it.
    s.SetLength(2);
    EXPECT_EQ(s.GetPosition(), 2);
    EXPECT_EQ(s.GetData().items.size(), 2u);
}

// Room made ahead changes neither length, position nor bytes; writes then fill it
// without moving it, and the bytes are those written without it, large ones included.
TEST(BStream, VectorStreamRoomAheadKeepsWhatIsWritten)
{
    // The second size is 5 MiB, to cover large writes as well as small ones.
    for (const int32_t size : {100, 5 << 20})
    {
        std::vector<char> bytes(static_cast<size_t>(size));
        // Since 7 is odd, the pattern runs through 256 different values before repeating, so a
        // block shifted by a few bytes would not compare equal.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + 3);
        BVectorStream plain;
        plain.WriteBytes(bytes.data(), 10);
        plain.WriteBytes(bytes.data() + 10, size - 10);

        BVectorStream ahead;
        ahead.WriteBytes(bytes.data(), 10);
        ahead.ReserveAhead(size - 10);
        EXPECT_EQ(ahead.GetLength(), 10);
        EXPECT_EQ(ahead.GetPosition(), 10);
        EXPECT_GE(ahead.GetData().items.capacity(), size_t(size));
        // The address has to be taken after the reserve and before the write. If it is the same
        // afterwards, the write did not reallocate.
        const char* const room = ahead.GetData().items.data();
        ahead.WriteBytes(bytes.data() + 10, size - 10);
        EXPECT_EQ(ahead.GetData().items.data(), room);
        EXPECT_EQ(ahead.GetData().items, plain.GetData().items);
        EXPECT_EQ(plain.GetData().items, bytes);
    }
}

TEST(BStream, TypedOperationsAreBigEndian)
{
    BVectorStream s;
    s.WriteShort(-2);
    s.WriteUShort(0xABCD);
    // This is 0xFEFDFCFB. Its four bytes all differ, so any wrong byte order shows.
    s.WriteLong(-16909061);
    s.WriteULong(FourCharCode("VXLa"));
    s.WriteLongLong(0x0102030405060708);
    s.WriteFloat(1.5f);
    s.WriteDouble(1.0);
    s.WriteRect(Rect{1, 2, -3, 0x0405});
    s.WriteOSTypePair(FourCharCode("VXLa"), FourCharCode("TEXT"));
    const Bytes expected = {
        0xFF, 0xFE,                                     // short -2
        0xAB, 0xCD,                                     // unsigned short
        0xFE, 0xFD, 0xFC, 0xFB,                         // long -16909061
        'V', 'X', 'L', 'a',                             // four-character code
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // long long, high half first
        0x3F, 0xC0, 0x00, 0x00,                         // float 1.5
        0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // double 1.0
        0x00, 0x01, 0x00, 0x02, 0xFF, 0xFD, 0x04, 0x05, // rect top, left, bottom, right
        'V', 'X', 'L', 'a', 'T', 'E', 'X', 'T',         // creator, file type
    };
    EXPECT_EQ(BytesOf(s), expected);

    // The writes left the position at the end, so reading needs a rewind and must follow the order
    // of writing. The values take 48 bytes together, and nothing may be left after the last read.
    s.Rewind();
    EXPECT_EQ(s.ReadShort(), -2);
    EXPECT_EQ(s.ReadUShort(), 0xABCD);
    EXPECT_EQ(s.ReadLong(), -16909061);
    EXPECT_EQ(s.ReadULong(), FourCharCode("VXLa"));
    EXPECT_EQ(s.ReadLongLong(), 0x0102030405060708);
    EXPECT_EQ(s.ReadFloat(), 1.5f);
    EXPECT_EQ(s.ReadDouble(), 1.0);
    Rect r;
    s.ReadRect(r);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, -3);
    EXPECT_EQ(r.right, 0x0405);
    OSType creator = 0, type = 0;
    s.ReadOSTypePair(creator, type);
    EXPECT_EQ(creator, FourCharCode("VXLa"));
    EXPECT_EQ(type, FourCharCode("TEXT"));
    EXPECT_EQ(s.GetBytesLeft(), 0);

    BVectorStream p = StreamOf({0x00, 0x07, 0xFF, 0xF8}); // v 7, h -8
    Point pt;
    p.ReadPoint(pt);
    EXPECT_EQ(pt.v, 7);
    EXPECT_EQ(pt.h, -8);
}

TEST(BStream, ShortTransfersThrowTheStreamStatusAfterMovingWhatFits)
{
    BVectorStream r = StreamOf({1, 2});
    // Only two of the four bytes exist. They are consumed before the throw, so the position ends
    // at 2 and not back at 0.
    EXPECT_EQ(ThrownCode([&] { r.ReadLong(); }), -19);
    EXPECT_EQ(r.GetPosition(), 2);

    char block[2] = {};
    BDataStream d;
    d.SetBuffer(block, 2);
    // The buffer takes the high bytes 1 and 2, then the write throws with the position at 2.
    EXPECT_EQ(ThrownCode([&] { d.WriteLong(0x01020304); }), -20);
    EXPECT_EQ(d.GetPosition(), 2);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[1], 2);

    d.Rewind();
    EXPECT_EQ(ThrownCode([&] { d.ReadLong(); }), -19);

    const char text[] = "abcdefg";
    BDataStream ro;
    ro.SetReadOnlyBuffer(text, 7);
    char out[100];
    // Unlike the typed reads, ReadSome does not throw on a short read but returns the number of
    // bytes it moved, here 7 of 100.
    EXPECT_EQ(ro.ReadSome(out, 100), 7);
    EXPECT_EQ(std::memcmp(out, text, 7), 0);
    ro.Rewind();
    // A read-only buffer takes no bytes at all, so here the position stays at 0 when the write
    // throws.
    EXPECT_EQ(ThrownCode([&] { ro.WriteLong(1); }), -20);
    EXPECT_EQ(ro.GetPosition(), 0);
}

TEST(BStream, NegativeCountsMoveNothing)
{
    BVectorStream s = StreamOf({1, 2, 3, 4});
    // Starting in the middle lets a wrong move in either direction show.
    s.SetPosition(2);
    char buffer[4] = {};
    int32_t count = -2;
    EXPECT_EQ(s.GetBytes(buffer, &count), 0);
    EXPECT_EQ(count, 0);
    // The count is also an output and was set to 0 by the read, so it must be made negative again
    // for the write.
    count = -2;
    EXPECT_EQ(s.PutBytes(buffer, &count), 0);
    EXPECT_EQ(count, 0);
    s.WriteBytes(buffer, -3);
    s.ReadBytes(buffer, -3);
    s.WriteZeros(-5);
    s.SkipBytes(-5);
    EXPECT_EQ(s.ReadSome(buffer, -1), 0);
    EXPECT_EQ(s.GetPosition(), 2);
    EXPECT_EQ(s.GetLength(), 4);
}

TEST(BStream, ZeroRunsStopAtTenThousand)
{
    BVectorStream s;
    s.WriteZeros(20000);
    EXPECT_EQ(s.GetLength(), 10000);
    // One call handles at most 10000 bytes. The three extra zeros bring the length to 10003, so
    // the skip below stops because of that limit and not because the stream ends.
    s.WriteZeros(3);
    s.Rewind();
    s.SkipBytes(20000);
    EXPECT_EQ(s.GetPosition(), 10000);
}

TEST(BStream, HandleForm)
{
    BVectorStream s;
    EXPECT_EQ(s.WriteHandle(nullptr), 4);
    Handle h = NewHandle(3);
    std::memcpy(HandleBytes(h), "xyz", 3);
    // The result counts the four size bytes too: 4 + 3 = 7, and 4 alone for a null handle.
    EXPECT_EQ(s.WriteHandle(h), 7);
    EXPECT_EQ(HGetState(h), 0); // unlocked again after the write
    DisposeHandle(h);
    const Bytes expected = {
        0xFF, 0xFF, 0xFF, 0xFF, // null handle: size -1, no bytes
        0x00, 0x00, 0x00, 0x03, // size 3
        'x', 'y', 'z',
    };
    EXPECT_EQ(BytesOf(s), expected);

    s.Rewind();
    Handle in = NewHandle(1);
    // Reading replaces the handle variable without disposing of the old handle, so the test keeps
    // a copy to dispose of itself.
    Handle before = in;
    EXPECT_EQ(s.ReadHandle(&in), 4);
    EXPECT_EQ(in, nullptr);
    DisposeHandle(before);
    EXPECT_EQ(s.ReadHandle(&in), 7);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(GetHandleSize(in), 3);
    EXPECT_EQ(std::memcmp(HandleBytes(in), "xyz", 3), 0);
    EXPECT_EQ(HGetState(in), 0);
    DisposeHandle(in);
}

TEST(BStream, StoredSizesBeyondTheBytesLeftAreRefusedBeforeAllocating)
{
    struct Case
    {
        Bytes bytes;
        int32_t position; // where the refusal leaves the stream
    };
    const Case handleCases[] = {
        {{0x7F, 0xFF, 0xFF, 0xFF}, 4},       // 2 GB claimed, nothing follows
        {{0x00, 0x00, 0x00, 0x04, 1, 2}, 4}, // 4 claimed, 2 follow
        {{0xFF, 0xFF, 0xFF, 0xFE}, 4},       // -2 is no size
    };
    // Only the four size bytes are consumed before each refusal, and the handle variable stays
    // null. A size of -1 stands for a null handle, but -2 is an error.
    for (const Case& c : handleCases) {
        BVectorStream s = StreamOf(c.bytes);
        Handle h = nullptr;
        EXPECT_EQ(ThrownCode([&] { s.ReadHandle(&h); }), -19);
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(s.GetPosition(), c.position);
    }

    char block[4] = {0x7F, char(0xFF), char(0xFF), char(0xFF)};
    BDataStream d;
    d.SetBuffer(block, 4);
    BVectorStream nested = StreamOf({9});
    // The claimed count is checked against what the source has left before the target changes, so
    // its single byte survives.
    EXPECT_EQ(ThrownCode([&] { nested.StreamIn(d); }), -19);
    EXPECT_EQ(nested.GetLength(), 1); // unchanged
}

TEST(BStream, VectorStreamNests)
{
    BVectorStream inner = StreamOf({0xAA, 0xBB});
    BVectorStream outer;
    inner.StreamOut(outer);
    EXPECT_EQ(BytesOf(outer), (Bytes{0x00, 0x00, 0x00, 0x02, 0xAA, 0xBB})); // count 2, the bytes

    outer.Rewind();
    BVectorStream back;
    // Old content shows that streaming in replaces the bytes rather than appending to them, and
    // that the position returns to 0.
    back.WriteLong(77);
    back.StreamIn(outer);
    EXPECT_EQ(BytesOf(back), (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(back.GetPosition(), 0);

    // A count of zero or below empties the target without an error and consumes just the count.
    const Bytes empties[] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFD}}; // count 0, count -3
    for (const Bytes& e : empties) {
        BVectorStream from = StreamOf(e);
        back.StreamIn(from);
        EXPECT_EQ(back.GetLength(), 0);
        EXPECT_EQ(back.GetPosition(), 0);
        EXPECT_EQ(from.GetPosition(), 4);
    }
}

} // namespace vexil::test
