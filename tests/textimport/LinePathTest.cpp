#include "textimport/UTILinePath.h"

#include "foundation/BPrice.h"
#include "textimport/UTILineReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vexil::test {
namespace {

// The fast path must give the very bits of the general parser.
TEST(LinePathTest, NumbersReadAsTheGeneralParserReadsThem)
{
    const char* texts[] = {"0",         "-0",       "654.3",       "0.00001",  "12345678901.2345", "123456789012345",
                           "1234567890123456", "1.234567", "1.", ".5",       "-.5",     "1,234.5",
                           "1.234,5",   "1'234.5",  "1 234,5",     "abc",      "",         "-",
                           "1e5",       "+3",       "99999.99999", "1..2"};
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

} // namespace
} // namespace vexil::test
