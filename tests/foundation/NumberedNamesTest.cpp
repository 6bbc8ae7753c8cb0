/*
 * Checks how a follow-up name is made from an existing one, by raising a trailing number or adding
 * a copy suffix. Both functions change the string in place and hold it within a maximum length by
 * shortening the base, not the suffix.
 */
#include "foundation/NumberedNames.h"

#include "foundation/BCFStringMut.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumberedNames, NextNames)
{
    enum Kind { Numbered, Copy };
    struct Case
    {
        Kind kind;
        const char* name;
        int32_t maxLength;
        const char* expected;
    };
    // "2024" has no base before its digits and "Untitled 0" ends in zero, so both gain " 1";
    // leading zeros drop, so 007 becomes 8. The twenty nines exceed 64 bits and must still count
    // up. Within 7 characters " 100" takes four, which leaves "abc".
    const Case cases[] = {
        {Numbered, "Untitled", 255, "Untitled 1"},
        {Numbered, "Untitled 1", 255, "Untitled 2"},
        {Numbered, "Untitled 9", 255, "Untitled 10"},
        {Numbered, "2024", 255, "2024 1"},
        {Numbered, "Untitled 0", 255, "Untitled 0 1"},
        {Numbered, "Untitled 007", 255, "Untitled 8"},
        {Numbered, "Big 99999999999999999999", 255, "Big 100000000000000000000"},
        {Numbered, "", 255, ""},
        // Exactly maxLength without a number: the base loses two characters for " 1".
        {Numbered, "abcdefgh", 8, "abcdef 1"},
        {Numbered, "abcd 99", 7, "abc 100"},
        {Copy, "Chart", 255, "Chart Copy"},
        {Copy, "Chart Copy", 255, "Chart Copy 1"},
        {Copy, "Chart Copy 1", 255, "Chart Copy 2"},
        {Copy, "Chart copy", 255, "Chart copy 1"},
        {Copy, "Chart 3", 255, "Chart 3 Copy"},
        {Copy, "Chart", 8, "Cha Copy"},
        // The suffix would have to start before the name does: not a copy name.
        {Copy, "Copy 12", 255, "Copy 12 Copy"},
    };
    for (const Case& c : cases) {
        BCFStringMut name(c.name);
        if (c.kind == Numbered)
            MakeNumberedName(name, c.maxLength);
        else
            MakeCopyName(name, c.maxLength);
        EXPECT_EQ(name.ToUTF8(), c.expected) << "from \"" << c.name << "\" within " << c.maxLength;
    }
}

} // namespace
