#include "textimport/UTILinePath.h"

#include "foundation/BPrice.h"
#include "textimport/UTILineReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vexil::test {
namespace {

// The fast path must give the very bits of the general parser.
TEST(LinePathTest, NumbersReadAsTheGeneralParserReadsThem)
{
    const char* texts[] = {"0",         "-0",       "654.3",       "0.00001",  "12345678901.2345", "123456789012345",
                           "1234567890123456", "1.234567", "1.", ".5",       "-.5",     "1,234.5",
                           "1.234,5",   "1'234.5",  "1 234,5",     "abc",      "",         "-",
                           "1e5",       "+3",       "99999.99999", "1..2",     "00012.50000", "-0.000001",
                           "123456789012345.6", "--1", "1.-2",    "7-"};
    for (int16_t style : {0, 2, 3, 4})
        for (const char* text : texts)
        {
            const double fast = ParseImportedNumber(text, style).GetScaled();
            const double general = BPrice::ParseBytesWithStyle(text, style).GetScaled();
            EXPECT_EQ(std::memcmp(&fast, &general, sizeof fast), 0) << text << " style " << style;
        }
}

TEST(LinePathTest, ReaderCutsLinesAndFields)
{
    UTILineReader reader("a, \"b\" ,c\r\n\r\n\n x\rlast,", nullptr, ',');
    ASSERT_TRUE(reader.NextLine());
    reader.SplitFields();
    ASSERT_EQ(reader.FieldCount(), 3);
    EXPECT_EQ(reader.Field(2), "b");
    EXPECT_EQ(reader.Field(4), "");
    ASSERT_TRUE(reader.NextLine());
    EXPECT_EQ(reader.Line(), " x");
    ASSERT_TRUE(reader.NextLine());
    reader.SplitFields();
    EXPECT_EQ(reader.FieldCount(), 2);   // a line ending with the delimiter has a last empty field
    EXPECT_FALSE(reader.NextLine());
    EXPECT_EQ(reader.LinesAccepted(), 3);

    BSkipLineRules skip;
    skip.skipShorter = true;
    skip.skipShorterLength = 3;
    UTILineReader skipping("ab\nabcd\n", &skip, ',');
    ASSERT_TRUE(skipping.NextLine());
    EXPECT_EQ(skipping.Line(), "abcd");
    EXPECT_EQ(skipping.LinesSkipped(), 1);
    EXPECT_EQ(UTILineReader::CountLines(std::string(300, 'x') + "\n", nullptr, '\t'), 1);
}

// A field that begins with a double quote runs to its closing quote; one whose quote
// never closes, and every other field, is cut at the next delimiter as before.
TEST(LinePathTest, AQuotedFieldHoldsItsDelimiters)
{
    struct Case
    {
        const char* line;
        char delimiter;
        std::vector<std::string_view> fields;
    };
    const Case cases[] = {
        {"A,\"1,460,499\",2", ',', {"A", "1,460,499", "2"}},
        {" \"a, b\" ,\"\",\"say \"\"hi\"\"\"", ',', {"a, b", "", "say \"hi\""}},
        {"\"x\"y,z", ',', {"xy", "z"}},
        {"\"a,b", ',', {"a", "b"}},
        {"a\"b,c\"", ',', {"a\"b", "c"}},
        {"\"a,b\",", ',', {"a,b", ""}},
        {"\"Acme Corp\" 12.5", ' ', {"Acme Corp", "12.5"}},
        {"\"a\tb\"\t\"c", '\t', {"a\tb", "c"}},
        // A line whose only quoted field lies past its first sixteen bytes, and one whose
        // only quoted field is its last.
        {"ABCDEFGHIJKLMNOP,\"1,2\"", ',', {"ABCDEFGHIJKLMNOP", "1,2"}},
        {"a,\"\"\"hi\"\"\"", ',', {"a", "\"hi\""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        UTILineReader reader(c.line, nullptr, c.delimiter);
        ASSERT_TRUE(reader.NextLine());
        reader.SplitFields();
        ASSERT_EQ(reader.FieldCount(), int32_t(c.fields.size()));
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(reader.Field(int32_t(i + 1)), c.fields[i]) << i;
    }
}

// Read in pieces of any size, a text gives the lines and fields it gives read at once:
// line ends split between pieces, lines longer than the cut and than a piece.
TEST(LinePathTest, ReaderInPiecesGivesTheLinesOfTheWholeText)
{
    const std::string texts[] = {
        "a, \"b\" ,c\r\n\r\n\n x\r" + std::string(300, 'x') + ",y\n,,\r\n" + std::string(600, 'z') + "\nlast,",
        "", "\r\n\n", "one", std::string(256, 'q') + "\r"};
    for (const std::string& text : texts)
        for (const size_t piece : {1, 2, 3, 64, 255, 256, 257, 4096})
        {
            SCOPED_TRACE(::testing::Message() << text.size() << " bytes in pieces of " << piece);
            size_t at = 0;
            const auto source = [&text, &at](char* into, size_t size) {
                const size_t n = std::min(size, text.size() - at);
                std::memcpy(into, text.data() + at, n);
                at += n;
                return n;
            };
            UTILineReader whole(text, nullptr, ',');
            UTILineReader pieces(source, piece, nullptr, ',');
            while (whole.NextLine())
            {
                ASSERT_TRUE(pieces.NextLine());
                ASSERT_EQ(pieces.Line(), whole.Line());
                whole.SplitFields();
                pieces.SplitFields();
                ASSERT_EQ(pieces.FieldCount(), whole.FieldCount());
                for (int32_t i = 1; i <= whole.FieldCount(); ++i)
                    EXPECT_EQ(pieces.Field(i), whole.Field(i));
            }
            EXPECT_FALSE(pieces.NextLine());
            EXPECT_EQ(pieces.LinesAccepted(), whole.LinesAccepted());
            at = 0;
            EXPECT_EQ(UTILineReader::CountLines(source, piece, nullptr, ','), whole.LinesAccepted());
        }
}

// Fields are cut at every delimiter wherever it stands in the line (the reader looks
// at several bytes at once), with bytes that differ from the delimiter in one bit
// beside it, up to the longest line and its 255 fields.
TEST(LinePathTest, FieldsAreCutAtEveryDelimiterWhereverItStands)
{
    // No blanks or quotes among the bytes, so fields are not trimmed.
    const auto reference = [](std::string_view line, char delimiter) {
        std::vector<std::string_view> fields;
        for (size_t at = line.find(delimiter); at != std::string_view::npos; at = line.find(delimiter))
        {
            fields.push_back(line.substr(0, at));
            line.remove_prefix(at + 1);
        }
        fields.push_back(line);
        return fields;
    };
    std::mt19937 generator(11);
    for (const char delimiter : {',', '\t', ';', ' '})
    {
        const char alphabet[] = {delimiter, char(delimiter ^ 0x01), char(delimiter ^ 0x80), char(delimiter + 1),
                                 'x', '-', '7', char(0xff)};
        for (int32_t round = 0; round < 2000; ++round)
        {
            const size_t length = round < 255 ? size_t(round % 40 + 1) : size_t(1 + generator() % 255);
            std::string line(length, 'x');
            for (char& c : line)
                c = alphabet[generator() % std::size(alphabet)];
            line.front() = 'x';   // not skipped as a line of delimiters
            SCOPED_TRACE(line);
            UTILineReader reader(line, nullptr, delimiter);
            ASSERT_TRUE(reader.NextLine());
            reader.SplitFields();
            const std::vector<std::string_view> expected = reference(reader.Line(), delimiter);
            ASSERT_EQ(reader.FieldCount(), int32_t(expected.size()));
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(reader.Field(int32_t(i + 1)), expected[i]) << i;
        }
    }
    const std::string longest = "x" + std::string(254, ',');
    UTILineReader full(longest, nullptr, ',');
    ASSERT_TRUE(full.NextLine());
    full.SplitFields();
    EXPECT_EQ(full.FieldCount(), 255);   // a line of delimiters only would vanish
    EXPECT_EQ(full.Field(1), "x");
    EXPECT_EQ(full.Field(255), "");
}

} // namespace
} // namespace vexil::test
