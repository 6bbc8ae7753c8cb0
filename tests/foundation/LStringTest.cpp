/*
 * Checks the string class that keeps its length in the first byte and so holds at most 255 bytes
 * of text, together with the free functions on counted strings and the exception messages built
 * from them. Tables drive the edits and searches: each case makes a fresh string with Str, applies
 * one call and compares the outcome. The cases centre on the edges, where long text is cut,
 * positions count from 1 and null text counts as empty.
 */
#include "foundation/LStr255.h"

#include "foundation/LException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

std::string LStringText(const LString& s)
{
    // Byte 0 is the length, so the text begins one byte in; passing the length keeps zero bytes
    // inside the text.
    return std::string(reinterpret_cast<const char*>(s.ConstTextPtr()) + 1, s.Length());
}

LStr255 Str(const std::string& text)
{
    // The size has to fit one byte, as 256 would wrap to 0; the callers here pass at most 255.
    return LStr255(text.data(), uint8_t(text.size()));
}

} // namespace

TEST(LString, Edits)
{
    const std::string a250(250, 'a');
    const std::string a255(255, 'a');
    struct Case
    {
        const char* name;
        std::string start;
        std::function<void(LString&)> edit;
        std::string expected;
    };
    // Appending keeps what fits: 250 bytes take only 5 of 10 more. Inserting into 252 bytes cuts
    // the new text to 3 bytes and keeps the old text whole. Position 0 acts as 1 for Insert and
    // Remove, and an insert at 99 goes to the end. CopySubstring takes start and count, so 3 and 2
    // in "abcdef" give "cd"; a start beyond the text gives an empty string.
    const Case cases[] = {
        {"append past capacity", a250, [](LString& s) { s.Append("bcdefghijk", 10); }, a250 + "bcdef"},
        {"append char when full", a255, [](LString& s) { s.AppendChar('z'); }, a255},
        {"append char", "ab", [](LString& s) { s.AppendChar('c'); }, "abc"},
        {"insert at 0", "abc", [](LString& s) { s.Insert("xy", 2, 0); }, "xyabc"},
        {"insert at 2", "abc", [](LString& s) { s.Insert("xy", 2, 2); }, "axybc"},
        {"insert at 99", "abc", [](LString& s) { s.Insert("xy", 2, 99); }, "abcxy"},
        {"insert when nearly full", a250 + "bc", [](LString& s) { s.Insert("1234", 4, 1); }, "123" + a250 + "bc"},
        {"remove to the end", "abc", [](LString& s) { s.Remove(2, 10); }, "a"},
        {"remove beyond", "abc", [](LString& s) { s.Remove(5, 1); }, "abc"},
        {"remove at 0", "abc", [](LString& s) { s.Remove(0, 1); }, "bc"},
        {"replace", "abcd", [](LString& s) { s.Replace(2, 2, "XYZ", 3); }, "aXYZd"},
        {"assign null", "abc", [](LString& s) { s.Assign(nullptr); }, ""},
        {"assign number", "", [](LString& s) { s.AssignNumber(INT32_MIN); }, "-2147483648"},
        {"substring", "", [](LString& s) { s.CopySubstring(Str("abcdef"), 3, 2); }, "cd"},
        {"substring cut", "", [](LString& s) { s.CopySubstring(Str("abcdef"), 5, 9); }, "ef"},
        {"substring beyond", "x", [](LString& s) { s.CopySubstring(Str("abc"), 4, 1); }, ""},
        {"substring count 0", "x", [](LString& s) { s.CopySubstring(Str("abc"), 1, 0); }, ""},
    };
    for (const Case& c : cases) {
        LStr255 s = Str(c.start);
        c.edit(s);
        EXPECT_EQ(LStringText(s), c.expected) << c.name;
    }
}

TEST(LString, SearchesUseTheCompareFunction)
{
    struct Case
    {
        std::string text, pattern;
        int32_t start, found;
    };
    // The result is a 1-based position in the whole text, not counted from start, and 0 means not
    // found: "bc" sought from 3 in "abcbc" is at 4. A start of 0 acts as 1. An empty pattern
    // matches at start up to one past the end, so 4 works in "abc" and 5 does not.
    const Case cases[] = {
        {"abcbc", "bc", 3, 4}, {"abcbc", "bc", 5, 0}, {"abcbc", "bc", 0, 2}, {"abc", "", 4, 4},
        {"abc", "", 5, 0},     {"ab", "abc", 1, 0},   {"aBc", "bc", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(c.text).Find(c.pattern.data(), int32_t(c.pattern.size()), c.start), c.found)
            << c.text << " " << c.pattern << " " << c.start;

    const LStr255 s("abcd");
    EXPECT_TRUE(s.BeginsWith("ab", 2));
    EXPECT_TRUE(s.EndsWith("cd", 2));
    EXPECT_TRUE(s.EndsWith("", 0));
    EXPECT_FALSE(s.BeginsWith("abcde", 5));

    LStr255 folded("ABCD");
    // Returns 0 for equal and 1 for anything else, which is enough for searching but gives no
    // order. The lengths are compared first, so strncasecmp runs only on texts of equal length.
    folded.SetCompareFunc([](const void* a, const void* b, uint8_t n1, uint8_t n2) -> int16_t {
        return n1 == n2 && strncasecmp(static_cast<const char*>(a), static_cast<const char*>(b), n1) == 0 ? 0 : 1;
    });
    EXPECT_EQ(folded.Find("cd", 2), 3);
    const LStr255 copy(folded);
    // A copy takes over the compare function along with the text, so it searches by the same rule.
    EXPECT_EQ(copy.GetCompareFunc(), folded.GetCompareFunc());
}

TEST(LString, DefaultOrderFoldsAsciiThenBreaksTiesByBytes)
{
    struct Case
    {
        std::string a, b;
        int sign;
    };
    // "abc" and "ABC" are equal once case is folded, so the raw bytes decide, and 'a' (97) over
    // 'A' (65) makes the first one greater. A text that is a prefix of the other sorts first.
    const Case cases[] = {
        {"abc", "abc", 0}, {"ABC", "abd", -1}, {"abc", "ABC", 1}, {"ab", "abc", -1}, {"b", "A", 1},
    };
    for (const Case& c : cases) {
        const int16_t r = vexil::CompareTextDefault(c.a.data(), c.b.data(), uint8_t(c.a.size()), uint8_t(c.b.size()));
        // Only the sign matters, so the result is reduced to -1, 0 or 1 before comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

TEST(LString, Constructors)
{
    const std::string long300(300, 'q');
    EXPECT_EQ(LStringText(LStr255(long300.c_str())), std::string(255, 'q'));
    // The casts pick the constructor; a bare nullptr would fit both pointer types and be
    // ambiguous.
    EXPECT_EQ(LStringText(LStr255(static_cast<const char*>(nullptr))), "");
    EXPECT_EQ(LStringText(LStr255(static_cast<ConstStringPtr>(nullptr))), "");
    EXPECT_EQ(LStringText(LStr255('x')), "x");
    EXPECT_EQ(LStringText(LStr255(int32_t(-42))), "-42");
    const unsigned char pascal[] = {3, 'a', 'b', 'c'};
    // A pointer to unsigned char is read as a counted string: the leading 3 is the length and not
    // text.
    EXPECT_EQ(LStringText(LStr255(pascal)), "abc");

    LStr255 target("zz");
    target = LStr255("abc");
    EXPECT_EQ(LStringText(target), "abc");
    EXPECT_EQ(target.ConstTextPtr(), static_cast<ConstStringPtr>(target)); // its own buffer, not the source's
}

TEST(LString, CountedStringFunctions)
{
    EXPECT_EQ(CStringLength255(nullptr), 0);
    EXPECT_EQ(CStringLength255(std::string(300, 'x').c_str()), 255);
    EXPECT_EQ(CStringLength255("ab\0c"), 2);

    const unsigned char source[] = {5, 'h', 'e', 'l', 'l', 'o'};
    unsigned char dest[4] = {9, 9, 9, 9};
    // The last argument is the size of the whole destination with its length byte: 4 leaves room
    // for 3 characters, so the stored length becomes 3 and not 5.
    CopyCountedString(source, dest, 4);
    EXPECT_EQ(std::memcmp(dest, "\x03hel", 4), 0);
    CopyCountedString(nullptr, dest, 4);
    EXPECT_EQ(dest[0], 0);

    unsigned char counted[] = {3, 'a', 'b', 'c'};
    EXPECT_STREQ(CountedToCString(counted), "abc");
    EXPECT_EQ(CountedToCString(nullptr), nullptr);
}

TEST(LString, ExceptionMessages)
{
    Str255 full;
    full[0] = 255;
    std::memset(full + 1, 'm', 255);
    // A message of the full 255 characters loses its last one in what(), which returns 254.
    EXPECT_EQ(std::string(LException(1, full).what()), std::string(254, 'm'));
    const unsigned char shortMessage[] = {2, 'o', 'k'};
    EXPECT_STREQ(LException(1, shortMessage).what(), "ok");
    try {
        ThrowLException(FourCharCode("nilP"));
        // Reached only if nothing was thrown; without it the test would then pass unnoticed.
        FAIL();
    } catch (const LException& e) {
        EXPECT_EQ(e.GetErrorCode(), int32_t(FourCharCode("nilP")));
        EXPECT_STREQ(e.what(), "");
    }
}
