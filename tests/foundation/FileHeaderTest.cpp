/*
 * Checks the header at the start of the program's files: creator, type and version in 12 bytes,
 * with an 8-byte fingerprint after them in the long form. Headers built byte by byte are compared
 * with what the code writes or fed to what it reads, through memory streams and real files. Memory
 * streams show the plain error, a file adds its name to it. The other tests check when a
 * fingerprint is kept, drawn anew or replaced, and how a file's type is told.
 */
#include "foundation/BFileHeader.h"

#include "FileTestTools.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BVectorStream.h"
#include "foundation/StOpenForRead.h"
#include "tests/foundation/StreamTestSupport.h"

namespace fs = std::filesystem;
using vexil::test::Bytes;

namespace
{
class FileHeaderTest : public vexil::test::FileTest
{
};

// The array reference lets just four-character literals compile. The version is shifted as
// unsigned, so -5 is stored as FF FF FF FB, high byte first.
Bytes ShortHeader(const char (&type)[5], int32_t version)
{
    const uint32_t v = uint32_t(version);
    return {'V', 'X', 'L', 'a', uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3]),
            uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}
} // namespace

TEST_F(FileHeaderTest, WriteShortBytes)
{
    BVectorStream s;
    BFileHeader::WriteShort(s, FourCharCode("VXLq"), 1000000);
    const Bytes expected = {'V', 'X', 'L', 'a',        // our creator
                            'V', 'X', 'L', 'q',        // the type
                            0x00, 0x0F, 0x42, 0x40};   // version 1000000
    EXPECT_EQ(vexil::test::BytesOf(s), expected);
}

TEST_F(FileHeaderTest, CheckedReadAcceptsOlderAndSlightlyNewerVersions)
{
    // The reader's version is 1000000 and files up to 800 above it are accepted, so 1000800 passes
    // and 1000801 gives 900002. There is no lower limit, and even -5 passes as older. A wrong type
    // gives 900001.
    const struct
    {
        Bytes stored;
        int32_t expectedCode;
    } cases[] = {
        {ShortHeader("VXLq", 1000800), 0},
        {ShortHeader("VXLq", 1000801), 900002},
        {ShortHeader("VXLh", 1000000), 900001},
        {ShortHeader("VXLq", -5), 0},
        {ShortHeader("VXLq", INT32_MAX), 900002},
    };
    for (const auto& c : cases)
    {
        BVectorStream s = vexil::test::StreamOf(c.stored);
        int32_t code = 0;
        try
        {
            BFileHeader::ReadShortChecked(s, FourCharCode("VXLq"), 1000000);
        }
        catch (const BException& e)
        {
            code = e.code;
            EXPECT_EQ(e.domain, 0);
        }
        EXPECT_EQ(code, c.expectedCode);
    }
}

TEST_F(FileHeaderTest, ErrorFromAFileNamesTheFile)
{
    BFile file(Put("Old.dbscan", ShortHeader("VXLq", 1)));
    StOpenForRead open(file);
    try
    {
        BFileHeader::ReadShortChecked(file, FourCharCode("VXLd"), 1);
        FAIL();
    }
    catch (const BException& e)
    {
        EXPECT_EQ(e.code, 900001);
        // The same failure has domain 0 from a memory stream; read from a file it gets domain 9999
        // and the file's name, which the error texts need to name the file.
        EXPECT_EQ(e.domain, 9999);
        EXPECT_TRUE(e.subjectName == BCFString("Old.dbscan"));
    }
}

TEST_F(FileHeaderTest, WriteKeepingFingerprintKeepsOrDraws)
{
    BVectorStream fresh;
    BFileHeader::WriteKeepingFingerprint(fresh, FourCharCode("VXLs"), 1);
    const Bytes drawn = vexil::test::BytesOf(fresh);
    // An empty stream has no fingerprint to keep, so one is drawn: 12 bytes of short header and 8
    // of fingerprint.
    ASSERT_EQ(drawn.size(), 20u);
    EXPECT_EQ(drawn[12] & 0x80, 0); // both 31-bit halves
    EXPECT_EQ(drawn[16] & 0x80, 0);

    // An old header of another type still gives its fingerprint.
    BVectorStream old = vexil::test::StreamOf(LongHeader("VXLc", 0x11223344'55667788));
    // Type and version are replaced in place, the fingerprint stays, and the stream is still 20
    // bytes long.
    BFileHeader::WriteKeepingFingerprint(old, FourCharCode("VXLs"), 3);
    const Bytes expected = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 's', 0, 0, 0, 3,
                            0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    EXPECT_EQ(vexil::test::BytesOf(old), expected);
}

TEST_F(FileHeaderTest, NewFingerprintsDiffer)
{
    const uint64_t a = BFileHeader::NewFingerprint();
    const uint64_t b = BFileHeader::NewFingerprint();
    EXPECT_NE(a, b);
    // Joining both values with "or" lets one check find a set top bit in either half of either
    // value.
    EXPECT_EQ((a | b) & 0x80000000'80000000ull, 0u);
}

TEST_F(FileHeaderTest, RestampTouchesOnlyTheFingerprint)
{
    Bytes short23 = LongHeader("VXLp", 1);
    short23.resize(23, 0xEE);
    Bytes long24 = LongHeader("VXLp", 1);
    long24.resize(24, 0xEE);
    // A file below 24 bytes is left alone even though its 20-byte header is complete: at 23 bytes
    // the fingerprint must stay, at 24 it must change. The bytes around it, 0 to 11 and from 20
    // on, stay the same in both.
    for (const Bytes& before : {short23, long24})
    {
        const fs::path p = Put("doc", before);
        BFile file(p);
        BFileHeader::RestampFingerprint(file);
        const Bytes after = Get(p);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + 12, before.begin()));
        EXPECT_TRUE(std::equal(after.begin() + 20, after.end(), before.begin() + 20));
        EXPECT_EQ(std::equal(after.begin() + 12, after.begin() + 20, before.begin() + 12), before.size() < 24);
    }
}

TEST_F(FileHeaderTest, FileHasTypeAndKind)
{
    // The name BRK.B says nothing about the type, so the header decides. An empty file has no type
    // and gives false, not an exception; FileIsOfKind then still accepts it by its extension.
    BFile quotes(Put("BRK.B", ShortHeader("VXLq", 1)));
    BFile empty(Put("empty"));
    BFile named(Put("x.portfolio"));
    EXPECT_TRUE(BFileHeader::FileHasType(quotes, FourCharCode("VXLq"), 1));
    EXPECT_FALSE(BFileHeader::FileHasType(empty, FourCharCode("VXLq"), 1));
    EXPECT_TRUE(BFileHeader::FileIsOfKind(named, FourCharCode("VXLp"), 1, BCFString("portfolio")));
    EXPECT_FALSE(BFileHeader::FileIsOfKind(empty, FourCharCode("VXLp"), 1, BCFString("portfolio")));
}
