/*
 * Pins down the bytes the vector stream functions write and what they accept when reading them
 * back. The item forms write a count and then each element through its own StreamOut, with a byte
 * size between them on request; the flipped and bulk forms write count, byte size and data. Most
 * tests are tables of lambdas, each run on a fresh stream, and compare the whole output, the
 * position reached or the code thrown.
 */
#include "foundation/VectorStreamForms.h"

#include "foundation/BVectorStream.h"

#include "tests/foundation/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {


// A record with its own stream form: an int16 then a one-byte tag.
struct TestRec
{
    // Two bytes of value and one of tag make three bytes in the stream, whatever padding the
    // struct has in memory. StreamIn must read them in the order StreamOut writes them.
    int16_t value = 0;
    uint8_t tag = 0;
    void StreamOut(BStream& s) const
    {
        s.WriteShort(value);
        s.WriteBytes(&tag, 1);
    }
    void StreamIn(BStream& s)
    {
        value = s.ReadShort();
        s.ReadBytes(&tag, 1);
    }
};

// A raw record for the bulk form.
struct BulkRec
{
    // An array of single bytes has no padding and no byte order, so a record is exactly 6 bytes
    // and can be written as one block.
    uint8_t bytes[6];
};

} // namespace

// This specialization and the next must come before the first use that would instantiate the
// general template, so they stand ahead of the tests. The 3 is the int16 plus the tag, the least a
// TestRec can take in a stream.
template <>
struct vexil::StreamMinSize<TestRec>
{
    static constexpr int32_t value = 3;
};
template <>
struct vexil::StreamRecordSize<TestRec>
{
    // Matches neither the 3 streamed bytes nor the size in memory, so the 40 expected for two
    // records can only come from this value.
    static constexpr int32_t value = 20;
};

namespace vexil::test {

TEST(VectorStreamForms, WrittenBytes)
{
    struct Case
    {
        const char* name;
        std::function<void(BStream&)> write;
        Bytes expected;
    };
    // Numbers are expected high byte first: 258 is 0x0102 and ends in 1, 2, while -2 as a short is
    // FF FE. Single bytes such as 255 have nothing to flip. The trailing 1 passed to
    // StreamOutItems adds the byte size after the count.
    const Case cases[] = {
        {"longs flipped", [](BStream& s) { StreamOutFlipped(std::vector<int32_t>{1, 258}, s); },
         {0, 0, 0, 2,     // count
          0, 0, 0, 8,     // byte size
          0, 0, 0, 1,     // 1
          0, 0, 1, 2}},   // 258
        {"unsigned chars flipped", [](BStream& s) { StreamOutFlipped(std::vector<uint8_t>{7, 255}, s); },
         {0, 0, 0, 2,     // count
          0, 0, 0, 2,     // byte size
          0x07, 0xFF}},
        {"shorts flipped", [](BStream& s) { StreamOutFlipped(std::vector<int16_t>{-2}, s); },
         {0, 0, 0, 1,     // count
          0, 0, 0, 2,     // byte size
          0xFF, 0xFE}},
        {"empty items", [](BStream& s) { StreamOutItems(std::vector<TestRec>{}, s); },
         {0, 0, 0, 0}},   // count only
        {"empty items with size", [](BStream& s) { StreamOutItems(std::vector<TestRec>{}, s, 1); },
         {0, 0, 0, 0,     // count
          0, 0, 0, 0}},   // byte size
        {"empty flipped", [](BStream& s) { StreamOutFlipped(std::vector<int32_t>{}, s); },
         {0, 0, 0, 0, 0, 0, 0, 0}}, // count, byte size
        {"empty bulk", [](BStream& s) { StreamOutBulk(std::vector<BulkRec>{}, s); },
         {0, 0, 0, 0, 0, 0, 0, 0}}, // count, byte size, no block
        {"items with size", [](BStream& s) { StreamOutItems(std::vector<TestRec>{{1, 'a'}, {-1, 'b'}}, s, 1); },
         {0, 0, 0, 2,     // count
          0, 0, 0, 40,    // byte size: 2 x record size 20
          0, 1, 'a',      // item 0
          0xFF, 0xFF, 'b'}}, // item 1
        {"bulk", [](BStream& s) { StreamOutBulk(std::vector<BulkRec>{{{1, 2, 3, 4, 5, 6}}}, s); },
         {0, 0, 0, 1,     // count
          0, 0, 0, 6,     // byte size
          1, 2, 3, 4, 5, 6}}, // the record as it is held
        {"pointer items",
         [](BStream& s) { StreamOutPointerItems(std::vector<std::shared_ptr<TestRec>>{std::make_shared<TestRec>(TestRec{3, 'z'})}, s); },
         {0, 0, 0, 1,     // count
          0, 3, 'z'}},    // item 0
    };
    for (const Case& c : cases) {
        BVectorStream s;
        c.write(s);
        // Compares everything written, so a surplus byte at the end fails as well as a wrong one.
        EXPECT_EQ(BytesOf(s), c.expected) << c.name;
    }
}

TEST(VectorStreamForms, ReadsReplaceAndRoundTrip)
{
    BVectorStream s = StreamOf({0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 1, 2});
    // The vector starts longer than the stream's count, so appended or left-over elements would
    // show up as extra nines.
    std::vector<int32_t> longs{9, 9, 9};
    StreamInFlipped(longs, s);
    EXPECT_EQ(longs, (std::vector<int32_t>{1, 258}));

    s = StreamOf({0, 0, 0, 2, 0, 0, 0, 2, 0x07, 0xFF});
    // The same call also takes a BVector, whose elements sit in its items member.
    BVector<uint8_t> chars;
    chars.items = {1};
    StreamInFlipped(chars, s);
    EXPECT_EQ(chars.items, (std::vector<uint8_t>{7, 255}));

    // The byte size says 40 but just 6 bytes of records follow: the item form is read by its
    // count, and the size need not match what is there.
    s = StreamOf({0, 0, 0, 2, 0, 0, 0, 40, 0, 1, 'a', 0xFF, 0xFF, 'b'});
    std::vector<TestRec> recs(5);
    StreamInItems(recs, s, 1);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].value, -1);
    EXPECT_EQ(recs[1].tag, 'b');

    s = StreamOf({0, 0, 0, 1, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6});
    std::vector<BulkRec> bulk(3);
    StreamInBulk(bulk, s);
    ASSERT_EQ(bulk.size(), 1u);
    // The last byte of the record, which is right only if the whole block was copied.
    EXPECT_EQ(bulk[0].bytes[5], 6);
}

TEST(VectorStreamForms, CountsBelowOneReadAsEmpty)
{
    struct Case
    {
        const char* name;
        std::function<size_t(BStream&)> read; // returns the item count read
        Bytes bytes;
        // Position after the read: 4 when there is just a count, 8 when a byte size follows it.
        // The byte size is consumed even though the count already means empty, so that whatever
        // comes next in the stream is read from the right place.
        int32_t consumed;
    };
    // Most vectors start with two elements, so a result of 0 shows that the read emptied them. FF
    // FF FF FD is -3 as an int32. The trailing EE stands for the data that follows and must be
    // left unread.
    const Case cases[] = {
        {"items -3", [](BStream& s) { std::vector<TestRec> v(2); StreamInItems(v, s); return v.size(); },
         {0xFF, 0xFF, 0xFF, 0xFD, 0xEE}, 4},
        {"items -3 with size", [](BStream& s) { std::vector<TestRec> v(2); StreamInItems(v, s, 1); return v.size(); },
         {0xFF, 0xFF, 0xFF, 0xFD, 0, 0, 0, 0, 0xEE}, 8},
        {"flipped -1", [](BStream& s) { std::vector<int32_t> v(2); StreamInFlipped(v, s); return v.size(); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xEE}, 8},
        {"bulk -1", [](BStream& s) { std::vector<BulkRec> v(2); StreamInBulk(v, s); return v.size(); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFA, 0xEE}, 8},
        {"bulk 0", [](BStream& s) { std::vector<BulkRec> v(2); StreamInBulk(v, s, 5); return v.size(); },
         {0, 0, 0, 0, 0, 0, 0, 0}, 8},
        {"pointer items 0", [](BStream& s) { std::vector<std::shared_ptr<TestRec>> v(2); StreamInSharedPointerItems(v, s); return v.size(); },
         {0, 0, 0, 0, 0xEE}, 4},
        {"pointer items with flag",
         [](BStream& s) {
             std::vector<std::shared_ptr<TestRec>> v;
             uint8_t flag = 0;
             // With a flag pointer the read takes one byte ahead of the count, so 1 + 4 = 5 bytes
             // are consumed.
             StreamInSharedPointerItems(v, s, &flag);
             EXPECT_EQ(flag, 1);
             return v.size();
         },
         {0x01, 0, 0, 0, 0, 0xEE}, 5}, // flag byte, then count 0
    };
    for (const Case& c : cases) {
        BVectorStream s = StreamOf(c.bytes);
        EXPECT_EQ(c.read(s), 0u) << c.name;
        EXPECT_EQ(s.GetPosition(), c.consumed) << c.name;
    }
}

TEST(VectorStreamForms, CountsBeyondTheBytesLeftAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(BStream&)> read;
        Bytes bytes;
    };
    // A count is checked against the bytes that remain. Two TestRecs need 2 x 3 = 6 bytes and 5
    // follow, so that row is refused. In the wrapping row 2147483647 x 6 is 12884901882, which cut
    // to 32 bits is -6, or FF FF FF FA: the claimed size would agree with a product computed in
    // int32.
    const Case cases[] = {
        {"items", [](BStream& s) { std::vector<TestRec> v; StreamInItems(v, s); }, {0x7F, 0xFF, 0xFF, 0xFF}},
        {"items, 2 x 3 bytes needed", [](BStream& s) { std::vector<TestRec> v; StreamInItems(v, s); },
         {0, 0, 0, 2, 0, 1, 'a', 0, 2}},
        {"flipped", [](BStream& s) { std::vector<int32_t> v; StreamInFlipped(v, s); },
         {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC}},
        {"bulk", [](BStream& s) { std::vector<BulkRec> v; StreamInBulk(v, s); },
         {0x15, 0x55, 0x55, 0x55, 0x7F, 0xFF, 0xFF, 0xFE}}, // 357913941 x 6 = 2147483646 bytes claimed
        {"bulk size mismatch", [](BStream& s) { std::vector<BulkRec> v; StreamInBulk(v, s); },
         {0, 0, 0, 1, 0, 0, 0, 5, 1, 2, 3, 4, 5, 6}},
        {"bulk size wraps", [](BStream& s) { std::vector<BulkRec> v; StreamInBulk(v, s); },
         {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFA}}, // count x 6 truncated to int32
        {"pointer items", [](BStream& s) { std::vector<std::shared_ptr<TestRec>> v; StreamInSharedPointerItems(v, s); },
         {0x7F, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        BVectorStream s = StreamOf(c.bytes);
        // Each kind of refusal gives the same code, whether the count is too large or the byte
        // size disagrees with it.
        EXPECT_EQ(ThrownCode([&] { c.read(s); }), -19) << c.name;
    }
}

} // namespace vexil::test
