// Line ends of text for other programs: every CR LF and lone CR becomes one line
// feed, and CR, LF and CR LF each count as one line end.
#include "foundation/LineEnds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LineEndsTest, EveryLineEndBecomesOneLineFeed)
{
    struct Case
    {
        std::string text;
        std::string feeds;
        int64_t ends;
    };
    const Case cases[] = {
        {"", "", 0},
        {"one", "one", 0},
        {"a\rb\r", "a\nb\n", 2},
        {"a\nb\n", "a\nb\n", 2},
        {"a\r\nb\r\n", "a\nb\n", 2},
        {"a\r\rb", "a\n\nb", 2},          // a blank line stays a blank line
        {"a\n\rb", "a\n\nb", 2},          // LF then CR: two ends
        {"a\r\n\r\nb\r", "a\n\nb\n", 3},
        {"\r", "\n", 1},
        {"x\ty\r\n", "x\ty\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(vexil::WithLineFeeds(c.text), c.feeds);
        const BCFString text = BCFString::FromUTF8(c.text);
        EXPECT_EQ(vexil::WithLineFeeds(text).ToUTF8(), c.feeds);
        EXPECT_EQ(vexil::CountLineEnds(text.View()), c.ends);
        EXPECT_EQ(vexil::CountLineEnds(BCFString::FromUTF8(c.feeds).View()), c.ends);
    }
}

} // namespace
