/*
 * Pins down the byte form in which BCFString is written to and read from a stream: a four-byte
 * big-endian count followed by UTF-8 bytes, or the bytes alone when the caller asks for no count.
 * One table checks writing, one checks reading along with the final stream position, and one
 * checks that a read asking for more bytes than remain throws and leaves the string as it was.
 */
#include "foundation/BCFString.h"

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using StringBytes = std::vector<unsigned char>;

StringBytes Written(const BCFString& s, bool omitLength)
{
    BVectorStream stream;
    s.StreamOut(stream, omitLength);
    const auto& items = stream.GetData().items;
    return StringBytes(items.begin(), items.end());
}

TEST(BCFStringStream, WriteFixtures)
{
    BCFString null;
    // A default string is empty but not null; releasing its reference is what makes it null.
    null.ReleaseRef();
    struct Case
    {
        BCFString text;
        bool omitLength;
        StringBytes expected;
    };
    const Case cases[] = {
        {BCFString("Abc"), false,
         {0x00, 0x00, 0x00, 0x03,   // byte count 3, big-endian
          0x41, 0x62, 0x63}},       // "Abc"
        {BCFString(), false, {0x00, 0x00, 0x00, 0x00}},   // empty: count 0, no bytes
        {null, false, {0x00, 0x00, 0x00, 0x00}},          // null writes as empty
        {null, true, {}},
        {BCFString("Abc"), true, {0x41, 0x62, 0x63}},     // bytes only
        {BCFString::FromUTF8("\xC3\xA9"), false,
         {0x00, 0x00, 0x00, 0x02,   // two UTF-8 bytes
          0xC3, 0xA9}},             // U+00E9
        {BCFString(std::u16string(u"\xD800")), false,
         {0x00, 0x00, 0x00, 0x03,   // the lone surrogate still gets a count
          0xEF, 0xBF, 0xBD}},       // U+FFFD in its place
    };
    // c refers to the array element itself, so the pointer difference is the index of the failing
    // case.
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.text, c.omitLength), c.expected) << "case " << (&c - cases);
}

TEST(BCFStringStream, ReadFixtures)
{
    struct Case
    {
        StringBytes bytes;
        bool wholeStream;
        std::u16string expected;
        // Shows how much was consumed: a count of 0 stops at 4 and leaves the fifth byte unread.
        int32_t endPosition;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x03, 0x41, 0x62, 0x63}, false, u"Abc", 7},
        {{0x00, 0x00, 0x00, 0x00, 0x41}, false, u"", 4},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x41}, false, u"", 4},   // count -1: empty, only the count read
        {{0x48, 0xC3, 0xA9, 0x21, 0x21}, true, u"H\u00E9!!", 5},   // all 5 bytes are the text
        {{0x00, 0x00, 0x00, 0x02, 0x41, 0xFF}, false, u"A\uFFFD", 6},   // invalid UTF-8 byte
    };
    for (const Case& c : cases) {
        BDataStream stream;
        stream.SetReadOnlyBuffer(c.bytes.data(), int32_t(c.bytes.size()));
        // Starts with text so that a read which should give an empty string has to replace it.
        BCFString s("old");
        s.StreamIn(stream, c.wholeStream);
        EXPECT_FALSE(s.IsNull());
        EXPECT_EQ(std::u16string(s.View()), c.expected) << "case " << (&c - cases);
        EXPECT_EQ(stream.GetPosition(), c.endPosition) << "case " << (&c - cases);
    }
}

TEST(BCFStringStream, ShortCountsAreRefusedBeforeReading)
{
    struct Case
    {
        StringBytes bytes;
        int32_t startPosition;
        bool wholeStream;
    };
    // In the first case position 4 plus the count no longer fits an int32_t, so a bounds test that
    // added the two would overflow.
    const Case cases[] = {
        {{0x7F, 0xFF, 0xFF, 0xFF, 0x41}, 0, false},   // count 2^31 - 1, one byte there
        {{0x00, 0x00, 0x00, 0x05, 0x41, 0x42}, 0, false},
        {{0x41, 0x42, 0x43, 0x44, 0x45}, 2, true},     // whole length, but 3 bytes left
    };
    for (const Case& c : cases) {
        BDataStream stream;
        stream.SetReadOnlyBuffer(c.bytes.data(), int32_t(c.bytes.size()));
        stream.SetPosition(c.startPosition);
        BCFString s("old");
        try {
            s.StreamIn(stream, c.wholeStream);
            // Records the failure without leaving the test, so the check of the old text below
            // still runs.
            ADD_FAILURE() << "case " << (&c - cases) << " was read";
        } catch (const BException& e) {
            EXPECT_EQ(e.GetCode(), stream.ShortReadStatus());
        }
        // The refusal must come before the string is touched, so the old text has to survive.
        EXPECT_EQ(std::u16string(s.View()), u"old") << "case " << (&c - cases);
    }
}

} // namespace
