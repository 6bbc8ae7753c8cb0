/*
 * Checks how tickers become relative paths of quote files and how file names are turned back into
 * tickers. A path is the type's folder, a folder for the first character of the encoded name, and
 * that name.
 */
#include "quotes/QuoteFileNames.h"

#include "foundation/BCFString.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using QuoteFileNamesTest = vexil::test::TestEnvironment;

TEST_F(QuoteFileNamesTest, EncodingRoundTripsAndStaysInItsFolder)
{
    struct Case { const char* ticker; int16_t type; const char* path; };
    // A slash becomes a colon, so a real colon needs %3A. Only a leading dot is encoded.
    const Case cases[] = {
        {"ABC", 1, "Stocks/A/ABC"},
        {"$XYZ", 3, "Indexes/$/$XYZ"},
        {"BRK/A", 1, "Stocks/B/BRK:A"},
        {"BRK.B", 1, "Stocks/B/BRK.B"},
        {".", 6, "Misc/%/%2E"},
        {"..", 6, "Misc/%/%2E."},
        {"A:B", 1, "Stocks/A/A%3AB"},
        {"50%", 1, "Stocks/5/50%25"},
        {"/", 1, "Stocks/:/:"},
    };
    for (const Case& c : cases)
    {
        const CTickerID id = MakeTickerIDFromText(BCFString(c.ticker), c.type);
        const std::filesystem::path path = vexil::GetQuoteFileRelativePath(id);
        EXPECT_EQ(path.generic_string(), c.path) << c.ticker;
        EXPECT_EQ(std::distance(path.begin(), path.end()), 3) << c.ticker;
        // A part "." or ".." would vanish here and make the paths differ.
        EXPECT_EQ(path.lexically_normal(), path) << c.ticker;
        EXPECT_EQ(vexil::DecodeTickerFileName(path.filename().string()), std::string(c.ticker)) << c.ticker;
    }
    // The length is given because the text would otherwise end at the zero byte.
    EXPECT_EQ(vexil::EncodeTickerFileName(std::string("A\0B", 3)), "A%00B");
    EXPECT_EQ(vexil::EncodeTickerFileName("\x80"), "\xC3\x84");   // Mac Roman 0x80 is U+00C4
    EXPECT_EQ(vexil::GetQuoteFileRelativePath(CTickerID()).generic_string(), "Stocks");
}

TEST_F(QuoteFileNamesTest, OnlyTheEncodersSpellingDecodes)
{
    // Includes needless escapes, cut escapes and an 18-character name.
    for (const char* name : {"%2e", "%41", ".hidden", "A%", "A%3", "A%zz", "", "ABCDEFGHIJKLMNOPQR"})
        EXPECT_EQ(vexil::DecodeTickerFileName(name), std::nullopt) << name;
}

} // namespace
