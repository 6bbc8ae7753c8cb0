#include "textimport/UTIPreview.h"

#include "foundation/BException.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vexil::test {
namespace {

class PreviewTest : public TestEnvironment
{
protected:
    UTIPreview Read(const std::string& bytes, size_t maxBytes = kUTIPreviewBytes)
    {
        const auto path = Environment().Root() / "preview.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        return ReadUTIPreview(path, maxBytes);
    }
};

TEST_F(PreviewTest, LinesEndAtCRLFOrBoth)
{
    const struct
    {
        std::string bytes;
        int64_t lines;
    } cases[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\r\nb", 2}, {"a\rb\r", 2}, {"a\n\nb\n", 3}, {"\r\n\r\n", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.bytes).lineCount, c.lines) << c.bytes;
}

TEST_F(PreviewTest, ShowsTheFirstBytesDecodedAndCountsTheWhole)
{
    // 0x8A is a-umlaut in the 8-bit Roman encoding.
    const UTIPreview preview = Read("\x8A\nxyz\nlast", 5);
    EXPECT_EQ(preview.text, u"\u00E4\nxyz");
    EXPECT_TRUE(preview.cut);
    EXPECT_EQ(preview.lineCount, 3);
    EXPECT_FALSE(Read("ab").cut);
}

TEST_F(PreviewTest, MissingFileThrows)
{
    EXPECT_THROW(ReadUTIPreview(Environment().Root() / "none.txt"), BException);
}

} // namespace
} // namespace vexil::test
