/*
 * Exercises the immutable string BCFString and its editable counterpart BCFStringMut: comparing,
 * slicing, splitting, scrambling, laying out columns, converting encodings, searching and editing.
 * The tests are largely tables of inputs and expected results, with the case index or inputs added
 * to the failure message. U builds a string from UTF-16 literals and Units turns one back into a
 * standard string. Expected texts are compared in that standard form because BCFString's own
 * equality ignores case and would let a wrong case pass.
 */
#include "foundation/BCFString.h"

#include "containers/BVector.h"
#include "foundation/BCFStringFold.h"
#include "foundation/BCFStringMut.h"
#include "foundation/XXPlaceholder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// The text ends at its first zero unit, so a string with an embedded zero cannot be built this
// way.
BCFString U(const char16_t* text)
{
    return BCFString(std::u16string(text));
}

std::u16string Units(const BCFString& s)
{
    return std::u16string(s.View());
}

TEST(BCFString, DefaultIsEmptyNotNull)
{
    BCFString s;
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_FALSE(s.IsNull());
    s.ReleaseRef();
    EXPECT_TRUE(s.IsNull());
    // Null and empty both have length 0, so only IsNull tells them apart.
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(BCFString, Compare)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        bool caseSensitive;
        bool numeric;
        // Compare has to return exactly -1, 0 or 1; a result with merely the right sign fails.
        int expected;
    };
    // With numeric set, "a9" sorts before "a10" because 9 < 10; without it '9' is compared with
    // '1' and the order turns round. The 21-digit run is too large for a 64-bit integer, so digit
    // runs of that length must still be ordered by value.
    const Case cases[] = {
        {u"abc", u"ABC", false, false, 0},
        {u"abc", u"ABC", true, false, 1},
        {u"a9", u"a10", false, true, -1},
        {u"a9", u"a10", false, false, 1},
        {u"File9", u"file10", false, true, -1},
        {u"x123456789012345678901", u"x99", true, true, 1},
        {u"a", u"ab", false, false, -1},
        {u"", u"", false, false, 0},
        // Folding goes to lower case: '_' (0x5F) sorts before 'b', on the ASCII
        // path and on the general one alike.
        {u"a_", u"aB", false, false, -1},
        {u"\u00E9_", u"\u00C9B", false, false, -1},
        {u"\u00C9cole", u"\u00E9COLE", false, false, 0},
        // A supplementary letter folds through its surrogate pair.
        {u"\U00010400", u"\U00010428", false, false, 0},
        {u"\U00010400", u"\U00010428", true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(U(c.a).Compare(U(c.b), c.caseSensitive, c.numeric), c.expected);
        // Swapping the operands must turn the sign, which catches a comparison that treats its two
        // sides differently.
        EXPECT_EQ(U(c.b).Compare(U(c.a), c.caseSensitive, c.numeric), -c.expected);
        // Folded keys compared as plain units order as the case-ignoring compare.
        if (!c.caseSensitive && !c.numeric) {
            // Numeric cases are left out because plain unit order puts "a10" before "a9".
            const int keys = FoldedKey(U(c.a)).compare(FoldedKey(U(c.b)));
            // Reduces the result to -1, 0 or 1, since compare may return other magnitudes.
            EXPECT_EQ((keys > 0) - (keys < 0), c.expected);
        }
    }
    // The operators ignore case, so "abc" and "ABC" are equal and neither is less than the other;
    // case counts only when asked for.
    EXPECT_TRUE(BCFString("abc") == BCFString("ABC"));
    EXPECT_FALSE(BCFString("abc") < BCFString("ABC"));
    EXPECT_FALSE(BCFString("ABC") < BCFString("abc"));
    EXPECT_FALSE(BCFString("abc").IsEqual("ABC", true));
    EXPECT_TRUE(BCFString("a9").IsLessThan("a10", false, true));
}

TEST(BCFString, Pieces)
{
    struct Case
    {
        char op;
        // A count for 'L' and 'R', but the start index for 'M'; b is the length and matters for
        // 'M' alone.
        int32_t a;
        int32_t b;
        const char16_t* expected;
    };
    // Counts that are too large are cut to the text and negative ones give an empty string. A
    // negative start for 'M' moves to 0 without shortening the length: -1 with length 2 gives
    // "ab", not "a".
    const Case cases[] = {
        {'L', -3, 0, u""}, {'L', 99, 0, u"abc"}, {'L', 2, 0, u"ab"}, {'R', 0, 0, u""},
        {'R', 2, 0, u"bc"}, {'R', 99, 0, u"abc"}, {'M', 1, 99, u"bc"}, {'M', 3, 1, u""},
        {'M', 0, 0, u""},  {'M', -1, 2, u"ab"},
    };
    const BCFString abc("abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << " " << c.a << " " << c.b);
        const BCFString r = c.op == 'L' ? abc.Left(c.a) : c.op == 'R' ? abc.Right(c.a) : abc.Mid(c.a, c.b);
        EXPECT_EQ(Units(r), c.expected);
    }
}

TEST(BCFString, Split)
{
    struct Case
    {
        const char16_t* text;
        std::vector<std::u16string> expected;
    };
    // There is always one part more than there are separators: the three commas of "a,,b," give
    // four parts, and an empty text gives one empty part.
    const Case cases[] = {
        {u"abc", {u"abc"}},
        {u"", {u""}},
        {u",a", {u"", u"a"}},
        {u"a,", {u"a", u""}},
        {u"a,,b,", {u"a", u"", u"b", u""}},
    };
    for (const Case& c : cases) {
        const BVector<BCFString> parts = U(c.text).Split(u',');
        std::vector<std::u16string> got;
        for (const BCFString& p : parts.items)
            got.push_back(Units(p));
        EXPECT_EQ(got, c.expected) << "splitting case " << (&c - cases);
        // Equal parts must be kept, such as the two empty ones from "a,,b,"; a vector that dropped
        // duplicates would shift the later fields.
        EXPECT_TRUE(parts.allowDuplicates);
    }
}

TEST(BCFString, GetField)
{
    struct Case
    {
        const char16_t* text;
        int32_t n;
        const char16_t* expected;
    };
    // Fields count from 0. A field past the last gives an empty string, just like a field that is
    // there but empty, so the result alone does not tell which it was.
    const Case cases[] = {
        {u"abc", 0, u"abc"}, {u"a,b,c", 1, u"b"}, {u"a,b,c", 2, u"c"}, {u"a,b,c", 3, u""},
        {u"a,b,c", 0, u"a"}, {u"a,,c", 1, u""},   {u"a,b,", 2, u""},   {u",a", 0, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Units(U(c.text).GetField(c.n, u',')), c.expected) << "field " << c.n << " of case "
                                                                     << (&c - cases);
}

// Each clear unit becomes three, the third being the unit plus 21: 'a' is 97 and gives 118, 'b' is
// 98 and gives 119. The other two units of each group are held only to the range 32 to 63, not to
// exact values.
TEST(BCFString, ScrambleFormAndRoundTrip)
{
    const BCFString s = BCFString("ab").Scramble();
    ASSERT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s[2], 118);
    EXPECT_EQ(s[5], 119);
    for (CFIndex i : {0, 1, 3, 4}) {
        EXPECT_GE(s[i], 32);
        EXPECT_LE(s[i], 63);
    }
    // The last text makes the addition wrap: 0xFFF0 + 21 is 0x10005, which keeps only 0x0005 in 16
    // bits, so unscrambling has to wrap back the same way.
    for (const char16_t* clear : {u"", u"pass word", u"\u00E9\uFFF0\uFFFF"})
        EXPECT_EQ(Units(U(clear).Scramble().Unscramble()), clear);
    // Every third unit from index 2, minus 21; the trailing pair is dropped.
    EXPECT_EQ(Units(U(u"12345").Unscramble()), std::u16string(1, char16_t('3' - 21)));
}

TEST(BCFString, FormatColumns)
{
    using Rows = std::vector<std::vector<BCFString>>;
    struct Case
    {
        Rows rows;
        std::vector<int32_t> alignments;
        // Positions count from 1, so position 3 puts two spaces before "a". There must be one for
        // each alignment, because the number of alignments is passed as the column count.
        std::vector<int32_t> positions;
        bool spaceBetween;
        const char16_t* expected;
    };
    // Cells beyond the column count, such as "zzz", are dropped, and a row without cells still
    // gives its "\r". When "abc" already runs past position 2, "d" follows directly, or after a
    // single space if spaceBetween is set.
    const Case cases[] = {
        {{{"ab", "c"}}, {0, 2}, {1, 6}, false, u"ab   c\r"},
        {{{"ab", "c", "zzz"}}, {0, 2}, {1, 6}, false, u"ab   c\r"},
        // Centred: unit 1 of "abc" lands on index 5.
        {{{"abc"}}, {1}, {5}, false, u"    abc\r"},
        {{{"abc", "d"}}, {0, 0}, {1, 2}, true, u"abc d\r"},
        {{{"abc", "d"}}, {0, 0}, {1, 2}, false, u"abcd\r"},
        {{{"a"}, {}}, {0}, {3}, true, u"  a\r\r"},
        {{}, {0}, {1}, false, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Units(BCFString::FormatColumns(c.rows, int32_t(c.alignments.size()), c.alignments.data(),
                                                 c.positions.data(), c.spaceBetween)),
                  c.expected)
            << "case " << (&c - cases);
}

// Separators stand only between cells, while every row ends in "\r", even an empty one. In the
// last check 0xA5 read as a signed byte is -91, which widens to the unit 0xFFA5.
TEST(BCFString, JoinRows)
{
    EXPECT_EQ(Units(BCFString::JoinRows({{"a", "b"}, {}, {"c"}}, '\t')), u"a\tb\r\rc\r");
    EXPECT_EQ(Units(BCFString::JoinRows({}, ',')), u"");
    // The separator is an 8-bit code, sign-extended.
    EXPECT_EQ(Units(BCFString::JoinRows({{"a", "b"}}, char(0xA5))), u"a\uFFA5b\r");
}

TEST(BCFString, Conversions)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
    // one.
    EXPECT_EQ(Units(BCFString::FromUTF8("a\xFF" "b")), u"a\uFFFDb");
    // A lead byte with nothing after it is malformed, yet the result must not be null.
    EXPECT_FALSE(BCFString::FromUTF8("\xC3").IsNull());
    EXPECT_EQ(BCFString::FromUTF8("\xC3\xA9").ToUTF8(), "\xC3\xA9");
    EXPECT_EQ(U(u"\xD800x").ToUTF8(), "\xEF\xBF\xBDx");
    // Plain 8-bit text is read as Mac Roman, where 0x8E is U+00E9 and 0xDB is the euro sign.
    EXPECT_EQ(Units(BCFString("\x8E\xDB")), u"\u00E9\u20AC");
    EXPECT_EQ(U(u"\u00E9\u20AC\u0436").ToMacRoman(), "\x8E\xDB?");
    // The first byte is the length, so no terminating zero is needed after the three characters.
    const unsigned char str255[] = {3, 'A', 0x80, 'z'};
    EXPECT_EQ(Units(BCFString(str255)), u"A\u00C4z");

    struct IntCase
    {
        const char16_t* text;
        int32_t value;
    };
    // Leading spaces and a sign are accepted, parsing stops at the first other character ("+7x"
    // gives 7), no digits give 0, and values out of range stick at INT_MAX or INT_MIN.
    const IntCase ints[] = {{u"  -42", -42}, {u"+7x", 7},           {u"abc", 0},
                            {u"", 0},        {u"99999999999", INT_MAX}, {u"-99999999999", INT_MIN}};
    for (const IntCase& c : ints)
        EXPECT_EQ(U(c.text).GetIntValue(), c.value) << "int case " << (&c - ints);
    // INT_MIN has no positive counterpart in int, so formatting by negating first would overflow.
    EXPECT_EQ(Units(BCFString::FromInteger(INT_MIN)), u"-2147483648");
    BCFString n;
    // A literal 0 can also convert to a null pointer; the expected "0" shows that it must be taken
    // as an integer.
    n = 0;
    EXPECT_EQ(Units(n), u"0");
}

TEST(BCFString, EightBitBuffers)
{
    // Filled with 9 so that bytes which were never written show up.
    unsigned char buf[4] = {9, 9, 9, 9};
    // Fits exactly: one length byte and three characters fill the four bytes.
    BCFString("abc").GetStr255(buf, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "\x03" "abc");
    BCFString("abcd").GetStr255(buf, 4);   // does not fit
    EXPECT_EQ(buf[0], 0);
    U(u"\u0436").GetStr255(buf, 4);   // no Mac Roman byte
    EXPECT_EQ(buf[0], 0);

    char c[3] = {9, 9, 9};
    U(u"\u00E9").GetCString(c, 3, kCFStringEncodingUTF8);
    EXPECT_STREQ(c, "\xC3\xA9");
    // Two UTF-8 bytes and the terminator need 3, so a size of 2 gives an empty string rather than
    // half a character.
    U(u"\u00E9").GetCString(c, 2, kCFStringEncodingUTF8);
    EXPECT_STREQ(c, "");
    U(u"\u00E9").GetCString(c, 3, kCFStringEncodingASCII);
    EXPECT_STREQ(c, "");

    // A unit without a Mac Roman byte becomes '?', not a run of zero bytes.
    BVector<char> v;
    // Unlike the fixed buffers above, which come back empty, the vector keeps the rest of the
    // text. It holds two bytes here, with no terminator.
    U(u"\u00E9\u0436").GetCStringVector(v);
    EXPECT_EQ(std::string(v.items.begin(), v.items.end()), "\x8E?");
}

// Searching respects case, unlike the equality operator. Find reports the first of the two "bc"
// runs, at 1 rather than 3, and an empty search text is not found.
TEST(BCFString, Searches)
{
    const BCFString s("abcbc");
    EXPECT_EQ(s.Find("bc").location, 1);
    EXPECT_EQ(s.Find("BC").location, kCFNotFound);
    EXPECT_EQ(s.Find("").location, kCFNotFound);
    EXPECT_TRUE(s.HasPrefix("ab"));
    EXPECT_FALSE(s.HasPrefix("AB"));
    EXPECT_TRUE(s.HasSuffix("bc"));
    EXPECT_TRUE(s.ContainsCharacter(u'c'));
    EXPECT_FALSE(s.ContainsCharacter(u'C'));
}

// Each case edits its own fresh string. For AppendTabSeparated a null pointer stands for a tab,
// and strings are joined without one: b, null, d gives "b\td". ReplaceXXYY replaces xx first and
// then looks for yy in the outcome, so "xx" with "yy" and "z" ends as "z".
TEST(BCFStringMut, Edits)
{
    const BCFString b("b");
    const BCFString d("d");
    struct Case
    {
        const char16_t* start;
        // The lambdas that use b and d hold references to them, so both must outlive the table.
        std::function<void(BCFStringMut&)> edit;
        const char16_t* expected;
    };
    // Replace and SetXXPlaceholder change only the first match. Ranges reaching past the end are
    // cut and an insert at 99 goes to the end, but ReplaceRange with length 0 does nothing instead
    // of inserting. RemoveSpaces also takes out the no-break space U+00A0. Appending m twice to
    // itself gives four times "ab" more than once over: the first append makes "abab", and the
    // second doubles that. Uppercasing may lengthen the text, as U+00DF becomes "SS".
    const Case cases[] = {
        {u"", [&](BCFStringMut& m) { m.AppendTabSeparated(nullptr, &b, nullptr, &d); }, u"\tb\td"},
        {u"", [&](BCFStringMut& m) { m.AppendTabSeparated(&b, nullptr, &d); }, u"b\td"},
        {u"abc", [](BCFStringMut& m) { m.PadLeft(5); }, u"  abc"},
        {u"abcdef", [](BCFStringMut& m) { m.PadLeft(5); }, u"abcdef"},
        {u"Page xx of yy", [](BCFStringMut& m) { m.ReplaceXXYY("3", "7"); }, u"Page 3 of 7"},
        {u"xx", [](BCFStringMut& m) { m.ReplaceXXYY("yy", "z"); }, u"z"},
        {u"none", [](BCFStringMut& m) { m.ReplaceXXYY("1", "2"); }, u"none"},
        {u"Show xx Quotes File xx", [](BCFStringMut& m) { SetXXPlaceholder(m, "IBM"); }, u"Show IBM Quotes File xx"},
        {u"Show Quotes File", [](BCFStringMut& m) { SetXXPlaceholder(m, "IBM"); }, u"Show Quotes File"},
        {u"a-b-c", [](BCFStringMut& m) { m.Replace("-", "+"); }, u"a+b-c"},
        {u"a b\u00A0c ", [](BCFStringMut& m) { m.RemoveSpaces(); }, u"abc"},
        {u"abc", [](BCFStringMut& m) { m.DeleteRight(2); }, u"a"},
        {u"abc", [](BCFStringMut& m) { m.DeleteRight(9); }, u""},
        {u"abc", [](BCFStringMut& m) { m.Delete({1, 99}); }, u"a"},
        {u"abc", [](BCFStringMut& m) { m.ReplaceRange(1, 0, "x"); }, u"abc"},
        {u"abc", [](BCFStringMut& m) { m.ReplaceRange(1, 1, "xy"); }, u"axyc"},
        {u"abc", [](BCFStringMut& m) { m.Insert(99, "d"); }, u"abcd"},
        {u"abca", [](BCFStringMut& m) { m.RemoveCharacter(u'a'); }, u"bc"},
        {u"ab", [](BCFStringMut& m) { m.Append(m, &m); }, u"abababab"},   // appends run in turn
        {u"a", [](BCFStringMut& m) { m.AppendLine("b"); }, u"ab\r"},
        {u"a", [](BCFStringMut& m) { m.AppendParagraph("b"); }, u"ab\r\r"},
        {u"a", [](BCFStringMut& m) { m.AppendChar(char(0xA5)); }, u"a\uFFA5"},
        {u"stra\u00DFe", [](BCFStringMut& m) { m.Uppercase(); }, u"STRASSE"},
        {u"\u00C0B", [](BCFStringMut& m) { m.Lowercase(); }, u"\u00E0b"},
    };
    for (const Case& c : cases) {
        BCFStringMut m(U(c.start));
        c.edit(m);
        EXPECT_EQ(Units(m), c.expected) << "edit case " << (&c - cases);
    }
}

// Takes one copy as an immutable string and one as an editable string, then edits the source and
// the second copy. Each must keep its own text, so storage shared between them may not be changed
// in place.
TEST(BCFStringMut, CopiesAreSnapshots)
{
    BCFStringMut m("ab");
    const BCFString snapshot = m;
    BCFStringMut other = m;
    m.Append("c");
    other.Uppercase();
    EXPECT_EQ(Units(snapshot), u"ab");
    EXPECT_EQ(Units(m), u"abc");
    EXPECT_EQ(Units(other), u"AB");
}

} // namespace
