/*
 * Checks the character filters, key classes, number parsing and Pascal string helpers against
 * tables of expected results. Filters and key classes are run over a whole probe or code range, so
 * a character wrongly accepted fails just as one wrongly rejected does. Strings are mostly
 * compared through a helper that strips the length byte.
 */
#include "foundation/CharacterFilters.h"

#include "foundation/BCFString.h"
#include "foundation/LStr255.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string FilteredText(const LString& s)
{
    // Byte 0 holds the length, so the text starts one byte further on.
    return std::string(reinterpret_cast<const char*>(s.ConstTextPtr()) + 1, s.Length());
}

TEST(CharacterFilters, Filters)
{
    const std::u16string probe = u"05 ',-./:e\u00E9";
    struct Case
    {
        UniChar (*filter)(UniChar);
        std::u16string accepted;
    };
    const Case cases[] = {
        {FilterAnyChar, probe},
        {FilterDigits, u"05"},
        {FilterSignedDigits, u"05-"},
        {FilterNoColon, u"05 ',-./e\u00E9"},
        {FilterDateChars, u"05-/"},
        {FilterNumberChars, u"05 ',-."},
        {FilterUnsignedNumberChars, u"05 ',."},
    };
    for (const Case& c : cases) {
        std::u16string accepted;
        for (char16_t ch : probe) {
            const UniChar r = c.filter(ch);
            // A filter returns either the character unchanged or the reject value. Accepted
            // characters are collected in probe order, so the expected strings must use that order
            // too.
            if (r != vexil::kFilterReject) {
                EXPECT_EQ(r, ch);
                accepted.push_back(ch);
            }
        }
        EXPECT_EQ(accepted, c.accepted) << "filter " << (&c - cases);
    }
    // The loop knows the reject value only by name; this pins the number itself.
    EXPECT_EQ(FilterNumberChars(u'e'), 0xD687);
}

TEST(CharacterFilters, KeyClasses)
{
    using Codes = std::set<uint16_t>;
    const Codes editing = {1, 4, 8, 9, 11, 12, 27, 28, 29, 30, 31, 127};
    Codes editingOrEnter = editing;
    editingOrEnter.insert({3, 13});
    struct Case
    {
        bool (*keyClass)(uint16_t);
        Codes expected;
    };
    const Case cases[] = {
        {IsDigitChar, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
        {IsEditingKey, editing},
        {IsEditingOrEnterKey, editingOrEnter},
        {IsEscapeOrDelete, {8, 27, 127}},
        {IsDialogKey, {3, 9, 13, 27}},
    };
    for (const Case& c : cases) {
        Codes got;
        // Going past 0xFF catches a class that looks only at the low byte: 0x130 must not count as
        // the digit 0x30.
        for (uint16_t code = 0; code < 0x200; ++code)
            if (c.keyClass(code))
                got.insert(code);
        EXPECT_EQ(got, c.expected) << "key class " << (&c - cases);
    }
}

TEST(CharacterFilters, ParseInteger)
{
    struct Case
    {
        std::string text;
        int32_t value;
    };
    // Spaces are skipped wherever they stand, and a minus counts only before the digits. Any other
    // character makes the whole result 0, so "12a" is not 12. Values too large stop at the 32-bit
    // limit. The lowest value is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {" 1 234", 1234}, {"12a", 0},  {"", 0},   {"   ", 0},         {"-12", -12}, {"- 5", -5},
        {"1-2", 0},       {"-", 0},    {"007", 7}, {"99999999999", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseInteger(reinterpret_cast<const uint8_t*>(c.text.data()), int32_t(c.text.size())), c.value)
            << '"' << c.text << '"';
        // The string class must give the same answers as the plain function.
        EXPECT_EQ(LStr255(c.text.c_str()).ToNumber(), c.value) << '"' << c.text << '"';
    }
}

TEST(CharacterFilters, LStringEdits)
{
    struct Case
    {
        const char* start;
        void (*edit)(LStr255&);
        const char* expected;
    };
    // Trimming removes the whole run at an end but leaves inner matches alone. Text made only of
    // the trimmed character becomes empty.
    const Case cases[] = {
        {"--a-b--", [](LStr255& s) { s.Trim('-'); }, "a-b"},
        {"--a-b--", [](LStr255& s) { s.TrimLeading('-'); }, "a-b--"},
        {"--a-b--", [](LStr255& s) { s.TrimTrailing('-'); }, "--a-b"},
        {"----", [](LStr255& s) { s.Trim('-'); }, ""},
        {"", [](LStr255& s) { s.Trim('-'); }, ""},
        {"  a b  ", [](LStr255& s) { s.TrimSpaces(); }, "a b"},
        {"--a-b--", [](LStr255& s) { s.RemoveAllChar('-'); }, "ab"},
        {"a.b.c", [](LStr255& s) { s.ReplaceChar('.', ','); }, "a,b,c"},
        // Mac Roman: e-acute 0x8E becomes E-acute 0x83; y-diaeresis 0xD8 becomes 0xD9;
        // sharp s 0xA7 has no single capital and stays.
        {"ab\x8E\xD8\xA7", [](LStr255& s) { s.Uppercase(); }, "AB\x83\xD9\xA7"},
    };
    for (const Case& c : cases) {
        LStr255 s(c.start);
        c.edit(s);
        EXPECT_EQ(FilteredText(s), c.expected) << "edit case " << (&c - cases);
    }
}

TEST(CharacterFilters, Str255Pieces)
{
    const unsigned char abcdef[] = {6, 'A', 'B', 'C', 'D', 'E', 'F'};
    // Positions count from 1. A start past the end gives an empty string, and a count that is too
    // large is cut to what is there.
    EXPECT_EQ(FilteredText(MidStr255(abcdef, 2, 3)), "BCD");
    EXPECT_EQ(FilteredText(MidStr255(abcdef, 7, 1)), "");
    EXPECT_EQ(FilteredText(MidStr255(abcdef, 5, 9)), "EF");
    EXPECT_EQ(FilteredText(LeftStr255(abcdef, 2)), "AB");
    EXPECT_EQ(FilteredText(LeftStr255(abcdef, 99)), "ABCDEF");

    unsigned char buf[4] = {9, 9, 9, 9};
    CopyStr255To(abcdef, buf, 4);
    // Four bytes hold the length and three characters, so the stored length becomes 3, not 6. The
    // literal is split because the hex escape would otherwise swallow the letters A to C.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "\x03" "ABC");

    EXPECT_EQ(FilteredText(CFStringToLStr255(BCFString::FromUTF8("\xC3\xA9t\xC3\xA9"))), "\x8Et\x8E");
    // 256 characters exceed the 255 a length byte can express, and the result is empty rather than
    // cut short.
    EXPECT_EQ(FilteredText(CFStringToLStr255(BCFString(std::u16string(256, u'a')))), "");

    const unsigned char lower[] = {3, 'a', 'b', 'c'};
    const unsigned char upper[] = {3, 'A', 'B', 'C'};
    const unsigned char abd[] = {3, 'a', 'b', 'd'};
    EXPECT_TRUE(Str255Equal(lower, lower));
    // Equality is case-sensitive, although ordering folds case first. By plain byte values "ABC"
    // would sort before "abd" anyway.
    EXPECT_TRUE(Str255Differ(lower, upper));
    EXPECT_TRUE(Str255Less(upper, abd));   // letters compare folded first
    EXPECT_FALSE(Str255Less(abd, upper));

    EXPECT_EQ(UppercaseUniChar(u'a'), u'A');
    EXPECT_EQ(UppercaseUniChar(0x00E9), 0x00C9);
    EXPECT_EQ(UppercaseUniChar(u'5'), u'5');
    // No single-unit upper case: unchanged, never the first unit of "SS" or "FI".
    EXPECT_EQ(UppercaseUniChar(0x00DF), 0x00DF);
    EXPECT_EQ(UppercaseUniChar(0xFB01), 0xFB01);
}

} // namespace
