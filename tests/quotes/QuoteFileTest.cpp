/*
 * Checks reading and writing of quote files against bytes laid out by hand. There are two ways in,
 * field by field from a stream and the whole-file read from a BFile, and many tests demand the
 * same lines and error codes from both. Further tests read into an object that already has lines,
 * which may be reused in place only while no copy shares them. Others cover failed writes, the
 * defaults of a specification and what an exception says about a file that cannot be opened.
 */
#include "quotes/CQuoteFile.h"

#include "foundation/BDataStream.h"
#include "foundation/BDate.h"
#include "foundation/BFile.h"
#include "foundation/CommonStrings.h"
#include "foundation/StOpenForRead.h"
#include "quotes/LineRecycler.h"
#include "tests/foundation/StreamTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using vexil::test::Bytes;
using QuoteFileTest = vexil::test::TestEnvironment;

void Append(Bytes& bytes, std::initializer_list<uint8_t> more)
{
    bytes.insert(bytes.end(), more);
}

void Zeros(Bytes& bytes, size_t n)
{
    bytes.insert(bytes.end(), n, 0);
}

// A quote file of ABC (stock), no name, 999 decimals, column bits 0, and the lines
// given (each 56 bytes) under the count n.
Bytes QuoteFileBytes(int32_t version, uint32_t n, const std::vector<Bytes>& lines, OSType type = FourCharCode("VXLq"))
{
    // The head is 253 bytes long. The count n is written as given and not taken from lines, so
    // that a test can announce more or fewer lines than follow.
    Bytes b;
    Append(b, {'V', 'X', 'L', 'a'});                                   // creator
    Append(b, {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)});   // file type
    Append(b, {uint8_t(version >> 24), uint8_t(version >> 16), uint8_t(version >> 8), uint8_t(version)});
    Append(b, {3, 'A', 'B', 'C'});                                     // ticker: length, text
    Zeros(b, 14);                                                      //   rest of the 18 bytes
    Append(b, {0x00, 0x01});                                           // security type 1
    Zeros(b, 50);                                                      // name: empty
    Append(b, {0x00, 0x00});                                           // named-field count
    Append(b, {0x03, 0xE7});                                           // decimal places 999
    Append(b, {0x00, 0x00});                                           // column bits
    Zeros(b, 6 * 26);                                                  // six field names
    Append(b, {0x00});                                                 // duplicates flag
    Append(b, {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});              // N
    // For the largest count used here, 0x7FFFFFFF / 56 = 38347922, the product is 2147483632 and
    // still fits in a signed 32-bit number.
    const uint32_t size = n * 56;
    Append(b, {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});  // N x 56
    for (const Bytes& line : lines)
        b.insert(b.end(), line.begin(), line.end());
    return b;
}

// A line with the date's four bytes and a close of 12.5 (1250000 scaled).
Bytes LineBytes(std::initializer_list<uint8_t> date)
{
    // Prices are stored as doubles of value x 100000 with the high byte first.
    Bytes b(date);
    Zeros(b, 4);                                                       // second word
    Zeros(b, 3 * 8);                                                   // Open, High, Low
    Append(b, {0x41, 0x33, 0x12, 0xD0, 0, 0, 0, 0});                   // Close 12.5
    Zeros(b, 2 * 8);                                                   // Volume, Open Interest
    return b;
}

const Bytes kJan3 = LineBytes({0xBD, 0xFE, 0x3B, 0x80});   // 2005-01-03
const Bytes kJan4 = LineBytes({0xBD, 0xFF, 0x8D, 0x00});   // 2005-01-04

// Reads through the stream overload, from memory. The stream works on the caller's buffer, and an
// exception from StreamIn passes on to the caller.
CQuoteFile Read(const Bytes& bytes)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    CQuoteFile file;
    file.StreamIn(stream);
    return file;
}

Bytes FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(QuoteFileTest, HandMadeFileReadsAndRoundTrips)
{
    const Bytes fixture = QuoteFileBytes(1000000, 1, {kJan3});
    // Guards the fixture itself: a field of the wrong width would otherwise show up as a puzzling
    // read error.
    ASSERT_EQ(fixture.size(), 253u + 56u);
    const CQuoteFile file = Read(fixture);
    EXPECT_EQ(file.spec.ticker, MakeTickerIDFromText(BCFString("ABC"), 1));
    EXPECT_EQ(file.spec.decimalPlaces, 999);
    ASSERT_EQ(file.lines.GetCount(), 1);
    BDate jan3;
    jan3.SetDate(2005, 1, 3);
    EXPECT_EQ(file.lines[0].date, jan3.GetSeconds());
    EXPECT_EQ(file.lines[0].close.GetScaled(), 1250000.0);

    const std::filesystem::path path = Environment().Root() / "ABC";
    BFile target(Environment().Root(), BCFString("ABC"));
    WriteQuoteFile(file, target);
    // Byte for byte, so the writer must also keep 999 and the zero column bits as they are instead
    // of writing the values they resolve to.
    EXPECT_EQ(FileBytes(path), fixture);
    BFile again(path);
    EXPECT_EQ(CQuoteFile(again).lines.GetLastLine().date, jan3.GetSeconds());

    // A count of 0 is a valid file and raises no error.
    EXPECT_EQ(Read(QuoteFileBytes(1000000, 0, {})).lines.GetCount(), 0);
}

TEST_F(QuoteFileTest, HeaderChecksAndDamage)
{
    struct Case { const char* what; Bytes bytes; int32_t code; int32_t lines; };
    Bytes trailing = QuoteFileBytes(1000000, 1, {kJan3});
    Zeros(trailing, 30);
    // Versions up to 1000800 are accepted, and one more gives 900002. Bytes after the counted
    // lines are ignored, while a count that promises more than is there gives -19. Lines out of
    // order are no damage: of Jan 4, Jan 3 and Jan 4 again, two remain, one for each date.
    const Case cases[] = {
        {"newer within range", QuoteFileBytes(1000800, 1, {kJan3}), 0, 1},
        {"too new", QuoteFileBytes(1000801, 1, {kJan3}), 900002, 0},
        {"other type", QuoteFileBytes(1000000, 1, {kJan3}, FourCharCode("VXLt")), 900001, 0},
        {"trailing bytes", trailing, 0, 1},
        {"huge count", QuoteFileBytes(1000000, 0x7FFFFFFF / 56, {kJan3}), -19, 0},
        {"short block", QuoteFileBytes(1000000, 2, {kJan3}), -19, 0},
        {"out of order", QuoteFileBytes(1000000, 3, {kJan4, kJan3, kJan4}), 0, 2},
    };
    for (const Case& c : cases)
    {
        // Stays 0 when Read throws, since the assignment inside the lambda is then not reached.
        int32_t lines = 0;
        EXPECT_EQ(vexil::test::ThrownCode([&] { lines = Read(c.bytes).lines.GetCount(); }), c.code) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
    const CQuoteFile sorted = Read(QuoteFileBytes(1000000, 3, {kJan4, kJan3, kJan4}));
    EXPECT_LT(sorted.lines[0].date, sorted.lines[1].date);
}

// Read from a file on disk (the whole-file path), with the thrown code.
CQuoteFile ReadFile(const std::filesystem::path& path, const Bytes& bytes, int32_t& code)
{
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the file is opened for reading.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Declared outside the lambda so that the caller sees what a failed read left in the object.
    CQuoteFile file;
    BFile source(path);
    code = vexil::test::ThrownCode([&] { file.StreamIn(source); });
    return file;
}

TEST_F(QuoteFileTest, FilesOnDiskReadLikeStreams)
{
    // Three lines: a pair and a single one are decoded apart. Each: date, second
    // word 7, Close 12.5, Volume 100.0 (0x4059000000000000 unscaled bits).
    const auto line = [](std::initializer_list<uint8_t> date) {
        Bytes b(date);
        // A value other than 0 shows that the second word is carried over and not just cleared.
        Append(b, {0, 0, 0, 7});                                       // second word
        Zeros(b, 3 * 8);                                               // Open, High, Low
        Append(b, {0x41, 0x33, 0x12, 0xD0, 0, 0, 0, 0});               // Close 12.5
        // The raw bits of 100.0 are stored without the factor 100000, so the check below expects a
        // scaled value of 100.
        Append(b, {0x40, 0x59, 0, 0, 0, 0, 0, 0});                     // Volume (raw 100.0)
        Zeros(b, 8);                                                   // Open Interest
        return b;
    };
    const Bytes full = QuoteFileBytes(1000000, 3,
                                      {line({0xBD, 0xFE, 0x3B, 0x80}), line({0xBD, 0xFF, 0x8D, 0x00}),
                                       line({0xBE, 0x00, 0xDE, 0x80})});   // 2005-01-03, 04, 05
    // Starts at -1 so that the 0 checked below must come from ReadFile.
    int32_t code = -1;
    const CQuoteFile file = ReadFile(Environment().Root() / "ABC", full, code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(file.lines.GetCount(), 3);
    BDate jan3;
    jan3.SetDate(2005, 1, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(file.lines[i].date, jan3.GetSeconds() + uint32_t(i) * 86400u);
        EXPECT_EQ(file.lines[i].secondWord, 7);
        EXPECT_EQ(file.lines[i].open.GetScaled(), 0.0);
        EXPECT_EQ(file.lines[i].close.GetScaled(), 1250000.0);
        EXPECT_EQ(file.lines[i].volume.GetScaled(), 100.0);
        EXPECT_EQ(file.lines[i].openInterest.GetScaled(), 0.0);
    }
    EXPECT_EQ(file.spec.decimalPlaces, 999);

    // Damage gives the file's own codes, as when read field by field.
    Bytes trailing = QuoteFileBytes(1000000, 1, {kJan3});
    Zeros(trailing, 30);
    // 100 bytes end within the six field names, which take up bytes 88 to 243, so the count is not
    // reached at all.
    const Bytes headOnly(full.begin(), full.begin() + 100);
    struct Case { const char* what; Bytes bytes; int32_t lines; };
    // The number is the count of lines left in the object afterwards. It is 0 for each file that
    // fails, so a failed read must not leave a part of the lines behind.
    const Case cases[] = {
        {"too new", QuoteFileBytes(1000801, 1, {kJan3}), 0},
        {"other type", QuoteFileBytes(1000000, 1, {kJan3}, FourCharCode("VXLt")), 0},
        {"trailing bytes", trailing, 1},
        {"a whole line after the count", QuoteFileBytes(1000000, 1, {kJan3, kJan4}), 1},
        {"huge count", QuoteFileBytes(1000000, 0x7FFFFFFF / 56, {kJan3}), 0},
        {"short block", QuoteFileBytes(1000000, 2, {kJan3}), 0},
        {"cut in the head", headOnly, 0},
        {"out of order", QuoteFileBytes(1000000, 3, {kJan4, kJan3, kJan4}), 2},
        {"no lines", QuoteFileBytes(1000000, 0, {}), 0},
    };
    for (const Case& c : cases) {
        int32_t streamCode = 0;
        const std::filesystem::path path = Environment().Root() / "DAMAGED";
        // A file's short read has its own code: compare with the field-by-field read of the same file.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        // The cast to BStream picks the overload that reads field by field. Without it the BFile
        // overload would be called and the whole-file read would be compared with itself. The
        // stream overload also needs the file to be open already, while the other one is called on
        // a closed file.
        BFile byFields(path);
        streamCode = vexil::test::ThrownCode([&] {
            StOpenForRead open(byFields);
            CQuoteFile quotes;
            quotes.StreamIn(static_cast<BStream&>(byFields));
        });
        int32_t fileCode = 0;
        const CQuoteFile read = ReadFile(path, c.bytes, fileCode);
        EXPECT_EQ(fileCode, streamCode) << c.what;
        EXPECT_EQ(read.lines.GetCount(), c.lines) << c.what;
    }
}

TEST_F(QuoteFileTest, ReadingAgainOverwritesOnlyLinesNoOneElseHolds)
{
    const Bytes kJan5 = LineBytes({0xBE, 0x00, 0xDE, 0x80});   // 2005-01-05
    int32_t code = -1;
    // ReadFile serves only to put the files on disk here, and its results are dropped.
    ReadFile(Environment().Root() / "THREE", QuoteFileBytes(1000000, 3, {kJan3, kJan4, kJan5}), code);
    ReadFile(Environment().Root() / "ONE", QuoteFileBytes(1000000, 1, {kJan5}), code);
    BDate jan3;
    jan3.SetDate(2005, 1, 3);
    // Reads into an object that may already have lines, which is the case under test.
    const auto read = [&](CQuoteFile& into, const char* name) {
        BFile file(Environment().Root() / name);
        into.StreamIn(file);
    };

    CQuoteFile quotes;
    read(quotes, "THREE");
    // The copy shares its lines with quotes. The next read must therefore go to other storage, or
    // it would change what held sees.
    const CQuoteLineSeries held = quotes.lines;
    read(quotes, "THREE");
    EXPECT_FALSE(quotes.lines.SharesLinesWith(held));
    ASSERT_EQ(held.GetCount(), 3);
    EXPECT_EQ(held[2].date, jan3.GetSeconds() + 2 * 86400u);

    // Its own lines are read over in place, a shorter file leaving no stale lines.
    const CQuoteLineRec* storage = &quotes.lines[0];
    read(quotes, "ONE");
    ASSERT_EQ(quotes.lines.GetCount(), 1);
    EXPECT_EQ(&quotes.lines[0], storage);
    // ONE starts with Jan 5 where THREE started with Jan 3, so the date shows that the first line
    // was really overwritten and not just cut off from the rest.
    EXPECT_EQ(quotes.lines[0].date, jan3.GetSeconds() + 2 * 86400u);
    EXPECT_EQ(quotes.lines[0].close.GetScaled(), 1250000.0);
    EXPECT_EQ(held[0].date, jan3.GetSeconds());

    // A damaged file read over its own lines leaves none, not its raw bytes.
    ReadFile(Environment().Root() / "OTHER", QuoteFileBytes(1000000, 1, {kJan3}, FourCharCode("VXLt")), code);
    EXPECT_EQ(vexil::test::ThrownCode([&] { read(quotes, "OTHER"); }), 900001);
    // The earlier lines must be gone as well, since their storage may already have been read over
    // when the wrong type was noticed.
    EXPECT_EQ(quotes.lines.GetCount(), 0);
}

TEST_F(QuoteFileTest, FailedWriteLeavesTheOldFile)
{
    const Bytes fixture = QuoteFileBytes(1000000, 1, {kJan3});
    const std::filesystem::path folder = Environment().Root() / "locked";
    std::filesystem::create_directory(folder);
    const std::filesystem::path path = folder / "ABC";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(fixture.data()), std::streamsize(fixture.size()));
    CQuoteFile file = Read(fixture);
    // The file to be written now differs from the one on disk, so a write that got through in
    // spite of the permissions would show in the bytes.
    file.lines.Clear();
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    BFile target(path);
    // Asks for some error and not for a certain code. What counts is that the old content is
    // complete afterwards.
    EXPECT_NE(vexil::test::ThrownCode([&] { WriteQuoteFile(file, target); }), 0);
    EXPECT_EQ(FileBytes(path), fixture);
}

TEST_F(QuoteFileTest, SpecificationDefaultsAndDescription)
{
    CQFileRec spec;
    spec.ticker = MakeTickerIDFromText(BCFString("ES"), 4);
    EXPECT_EQ(spec.GetDecimalPlaces(), 4);
    EXPECT_EQ(spec.GetColumnBits(), 126);
    // The defaults are worked out when asked for and not stored: the same object gives 4 decimals
    // for type 4 and 3 for type 0. A number set explicitly then takes precedence.
    spec.ticker.SetSecType(0);
    EXPECT_EQ(spec.GetDecimalPlaces(), 3);
    EXPECT_EQ(spec.GetColumnBits(), 126);
    spec.SetDecimalPlaces(1);
    EXPECT_EQ(spec.GetDecimalPlaces(), 1);

    CQFileRec other = spec;
    other.SetName(BCFString("Another Name"));
    // The name does not take part in the comparison.
    EXPECT_TRUE(spec.SpecsEqual(other));
    // The name field has room for 49 characters. A name of 50 is not cut to fit but leaves the
    // name empty, while 49 are kept whole.
    other.SetName(BCFString("12345678901234567890123456789012345678901234567890"));
    EXPECT_EQ(other.GetName(), BCFString());
    other.SetName(BCFString("1234567890123456789012345678901234567890123456789"));
    EXPECT_EQ(other.GetName().GetLength(), 49);

    CQuoteFile file;
    file.spec.ticker = MakeTickerIDFromText(BCFString("ABC"), 1);
    CQuoteLineRec line;
    line.date = Read(QuoteFileBytes(1000000, 1, {kJan3})).lines[0].date;
    file.lines.InsertLine(line);
    const BCFString one = file.GetDescription(false, false, true);
    // The word after the count has a form of its own for a single line: string 110022 goes with 1,
    // string 110023 with 2.
    EXPECT_EQ(one, BCFString("ABC (Stock)  1 ") + GetCommonString(110022));
    line.date += 86400;
    file.lines.InsertLine(line);
    EXPECT_EQ(file.GetDescription(false, false, true), BCFString("ABC (Stock)  2 ") + GetCommonString(110023));
}

} // namespace

namespace {

// n lines a day apart from 2005-01-03.
std::vector<Bytes> DailyLines(uint32_t n)
{
    std::vector<Bytes> lines;
    for (uint32_t k = 0; k < n; ++k) {
        // Adding in unsigned seconds is enough, as a day here is always 86400 of them.
        const uint32_t date = 0xBDFE3B80u + k * 86400u;
        lines.push_back(LineBytes({uint8_t(date >> 24), uint8_t(date >> 16), uint8_t(date >> 8), uint8_t(date)}));
    }
    return lines;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

TEST_F(QuoteFileTest, ReadingOverHeldLinesGivesWhatTheStreamGives)
{
    // The file's read takes as many lines at once as the object holds alone, so
    // every file is read over fewer, as many and more lines than it has, and over
    // lines someone else holds, against a fresh read field by field.
    std::vector<Bytes> cut = DailyLines(3);
    // The last line keeps 20 of its 56 bytes, so the data end after the date, the second word and
    // one and a half prices.
    cut.back().resize(20);
    std::vector<Bytes> disordered = DailyLines(4);
    // The dates now run Jan 6, 4, 5, 3, so both ends have to move when the lines are sorted.
    std::swap(disordered[0], disordered[3]);
    const struct {
        const char* what;
        Bytes bytes;
    } files[] = {
        {"three", QuoteFileBytes(1000000, 3, DailyLines(3))},
        {"seven", QuoteFileBytes(1000000, 7, DailyLines(7))},
        {"counted fewer", QuoteFileBytes(1000000, 2, DailyLines(5))},
        {"counted more", QuoteFileBytes(1000000, 5, DailyLines(3))},
        {"cut in a line", QuoteFileBytes(1000000, 3, cut)},
        {"huge count", QuoteFileBytes(1000000, 0x7FFFFFFF / 56, DailyLines(3))},
        {"no lines", QuoteFileBytes(1000000, 0, {})},
        {"no lines, bytes after", QuoteFileBytes(1000000, 0, DailyLines(1))},
        {"other type", QuoteFileBytes(1000000, 3, DailyLines(3), FourCharCode("VXLt"))},
        {"out of order", QuoteFileBytes(1000000, 4, disordered)},
    };
    const std::filesystem::path path = Environment().Root() / "READ";
    const std::filesystem::path before = Environment().Root() / "BEFORE";
    for (const auto& f : files) {
        WriteBytes(path, f.bytes);
        // The result and code of the field-by-field read are the yardstick for all ten ways in
        // which this file is read below.
        CQuoteFile expected;
        BFile byFields(path);
        const int32_t expectedCode = vexil::test::ThrownCode([&] {
            StOpenForRead open(byFields);
            expected.StreamIn(static_cast<BStream&>(byFields));
        });
        // Chosen around the files' own counts: a file of three lines meets fewer, equally many and
        // more lines held, and 9 is more than any file here has.
        for (const int32_t held : {0, 1, 3, 4, 9}) {
            for (const bool shared : {false, true}) {
                CQuoteFile quotes;
                WriteBytes(before, QuoteFileBytes(1000000, uint32_t(held), DailyLines(uint32_t(held))));
                BFile first(before);
                quotes.StreamIn(first);
                CQuoteLineSeries other;
                // With a second holder the read may not touch the storage in place and has to take
                // the other path.
                if (shared)
                    other = quotes.lines;
                BFile file(path);
                const int32_t code = vexil::test::ThrownCode([&] { quotes.StreamIn(file); });
                const std::string where = std::string(f.what) + " over " + std::to_string(held) + (shared ? " shared" : "");
                EXPECT_EQ(code, expectedCode) << where;
                if (code == 0) {
                    ASSERT_EQ(quotes.lines.GetCount(), expected.lines.GetCount()) << where;
                    for (int32_t i = 0; i < expected.lines.GetCount(); ++i)
                        EXPECT_EQ(std::memcmp(&quotes.lines[i], &expected.lines[i], sizeof(CQuoteLineRec)), 0)
                            << where << " line " << i;
                }
                if (shared) {
                    // Checked even when the read failed: a damaged file must not harm the lines of
                    // the other holder either. The last line is the one to look at, as it shows
                    // both the count and the content.
                    ASSERT_EQ(other.GetCount(), held) << where;
                    if (held > 0)
                    {
                        EXPECT_EQ(other[held - 1].date, 0xBDFE3B80u + uint32_t(held - 1) * 86400u) << where;
                    }
                }
            }
        }
    }
}

TEST_F(QuoteFileTest, ALongFileReadOverHeldLinesKeepsThemWhenItsRoomComesFromThePool)
{
    // A file longer than the lines held is read in two parts: its first lines over
    // the held ones, the rest once room is made. Room from the shared line pool
    // must carry the first part over.
    constexpr uint32_t kLong = 20'000;
    // Goes back 20000 days, so the long file ends on 2005-01-02, one day before the first of the
    // nine lines held. None of its dates occurs among them, and a held line left behind would be
    // noticed.
    const uint32_t firstDate = 0xBDFE3B80u - kLong * 86400u;
    std::vector<Bytes> longLines;
    for (uint32_t k = 0; k < kLong; ++k) {
        const uint32_t date = firstDate + k * 86400u;
        longLines.push_back(LineBytes({uint8_t(date >> 24), uint8_t(date >> 16), uint8_t(date >> 8), uint8_t(date)}));
    }
    const std::filesystem::path path = Environment().Root() / "LONG";
    WriteBytes(path, QuoteFileBytes(1000000, kLong, longLines));
    // Read before the pool is filled and its reuses are counted, so that this read can neither
    // take the room nor change the number.
    CQuoteFile expected;
    {
        BFile byFields(path);
        StOpenForRead open(byFields);
        expected.StreamIn(static_cast<BStream&>(byFields));
    }
    const std::filesystem::path before = Environment().Root() / "BEFORE";
    WriteBytes(before, QuoteFileBytes(1000000, 9, DailyLines(9)));
    CQuoteFile quotes;
    BFile first(before);
    quotes.StreamIn(first);

    vexil::LineRecycler& pool = vexil::LineRecycler::Shared();
    // Offers room for 100 lines more than the file has, enough to serve the request that the long
    // read will make.
    pool.Give(vexil::LineRecycler::Lines(kLong + 100));
    if (pool.GetHeldBytes() == 0)
        GTEST_SKIP() << "the line pool keeps nothing while memory is short";
    // The pool is shared by the whole process and other tests may have used it, so only the
    // difference counts.
    const int64_t reuses = pool.GetReuseCount();
    BFile file(path);
    quotes.StreamIn(file);
    // Proves that the room did come from the pool. Without this check the lines could match
    // although the path under test was not taken.
    EXPECT_EQ(pool.GetReuseCount(), reuses + 1);
    ASSERT_EQ(quotes.lines.GetCount(), expected.lines.GetCount());
    // Asserts instead of expecting, so that a broken read stops at the first wrong line and does
    // not report up to 20000 of them.
    for (int32_t i = 0; i < expected.lines.GetCount(); ++i)
        ASSERT_EQ(std::memcmp(&quotes.lines[i], &expected.lines[i], sizeof(CQuoteLineRec)), 0) << "line " << i;
}

TEST_F(QuoteFileTest, FilesThatCannotBeOpenedNameThemselves)
{
    const std::filesystem::path folder = Environment().Root() / "FOLDER";
    std::filesystem::create_directory(folder);
    const std::filesystem::path missing = Environment().Root() / "MISSING";
    const struct {
        std::filesystem::path path;
        bool pending;
        int32_t code;
        std::string subject;
    } cases[] = {
        {missing, false, -43, ""},         // named by a path that leads nowhere: nothing to name
        {missing, true, -43, "MISSING"},   // a name in a folder, as the read cache names files
        {folder, false, -1302, folder.native()},
        {folder, true, -1302, folder.native()},
    };
    for (const auto& c : cases) {
        // With pending set the file is given as a folder and a name in it, otherwise as one path.
        // The two differ in the subject for a missing file, but not for a folder, which is named
        // by its full path both times.
        BFile file = c.pending ? BFile(c.path.parent_path(), BCFString::FromUTF8(c.path.filename().native()))
                               : BFile(c.path);
        CQuoteFile quotes;
        // Kept outside the handler for the checks below. ThrownCode would give the code alone, but
        // the operation, the domain and the subject matter here as well.
        BException caught;
        try {
            quotes.StreamIn(file);
        } catch (const BException& e) {
            caught = e;
        }
        EXPECT_EQ(caught.code, c.code) << c.path << " " << c.pending;
        EXPECT_EQ(caught.operation, vexil::kFileOpOpening) << c.path << " " << c.pending;
        EXPECT_EQ(caught.domain, vexil::kFileSystemDomain) << c.path;
        EXPECT_EQ(caught.subjectName.ToUTF8(), c.subject) << c.path << " " << c.pending;
    }
}
