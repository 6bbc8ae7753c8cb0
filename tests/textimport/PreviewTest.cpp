/*
 * Checks reading a text file for preview: a limited number of leading bytes is decoded and shown,
 * while the line count covers the whole file. Real files are written below the test environment's
 * root, then read back. Failures are checked as the message made from the thrown exception.
 */
#include "textimport/UTIPreview.h"

#include "foundation/BException.h"
#include "foundation/ErrorTexts.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace vexil::test {
namespace {

class PreviewTest : public TestEnvironment
{
protected:
    // Binary mode keeps CR and LF as given. The temporary stream closes at the end of its
    // statement, so the bytes are on file before they are read.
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
        // CR LF is one line end, and a line end at the close of the file adds no further line:
        // "a\n\nb\n" has 3.
        int64_t lines;
    } cases[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\r\nb", 2}, {"a\rb\r", 2}, {"a\n\nb\n", 3}, {"\r\n\r\n", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.bytes).lineCount, c.lines) << c.bytes;
}

TEST_F(PreviewTest, ShowsTheFirstBytesDecodedAndCountsTheWhole)
{
    // 0x8A is a-umlaut in the 8-bit Roman encoding.
    const UTIPreview preview = Read("\x8A\nxyz\nlast", 5);
    // Five bytes are 0x8A, the line end and "xyz"; the third line, "last", lies beyond them but is
    // still counted.
    EXPECT_EQ(preview.text, u"\u00E4\nxyz");
    EXPECT_TRUE(preview.cut);
    EXPECT_EQ(preview.lineCount, 3);
    EXPECT_FALSE(Read("ab").cut);
}

// The error the window shows as one line in place of the text.
std::string MessageOfReading(const std::filesystem::path& file)
{
    try
    {
        ReadUTIPreview(file);
    }
    catch (const BException& e)
    {
        return GetErrorMessage(e).ToUTF8();
    }
    return "no error";
}

TEST_F(PreviewTest, AMissingFileIsNamedAsNotFound)
{
    EXPECT_EQ(MessageOfReading(Environment().Root() / "none.txt"),
              "An error occurred opening the file none.txt: File not found.");
}

TEST_F(PreviewTest, AFileWithoutReadRightsIsNamedWithThatReason)
{
    // Root ignores the file mode, so the expected error would not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000";
    const auto file = Environment().Root() / "locked.csv";
    std::ofstream(file) << "1/2/2001,1,2,3,4\n";
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    EXPECT_EQ(MessageOfReading(file),
              "An error occurred opening the file locked.csv: Permissions error (or the file may be locked).");
}

} // namespace
} // namespace vexil::test
