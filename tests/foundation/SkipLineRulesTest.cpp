#include "foundation/BSkipLineRules.h"

#include "StreamTestSupport.h"
#include "foundation/BVectorStream.h"
#include "foundation/LStr255.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using vexil::test::Bytes;

namespace {

BSkipLineRules Rules(std::vector<std::pair<int16_t, const char*>> textRules)
{
    BSkipLineRules r;
    for (const auto& [kind, text] : textRules)
        r.rules.Insert(BSkipLineRec(kind, BCFString::FromUTF8(text)));
    return r;
}

} // namespace

TEST(SkipLineRec, EqualityAndOrder)
{
    struct Case
    {
        BSkipLineRec a, b;
        bool equal, less, greater;
    };
    const Case cases[] = {
        {{0, "abc"}, {0, "ABC"}, true, false, false},
        {{1, "a"}, {0, "z"}, false, false, true},
        {{-1, "z"}, {0, "a"}, false, true, false},
        {{3, "a"}, {3, "B"}, false, true, false},
        {{5, "x"}, {3, "x"}, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.kind << c.a.text.ToUTF8();
        EXPECT_EQ(c.a < c.b, c.less) << c.a.kind << c.a.text.ToUTF8();
        EXPECT_EQ(c.b < c.a, c.greater) << c.a.kind << c.a.text.ToUTF8();
    }
    const BSkipLineRec fresh;
    EXPECT_EQ(fresh.kind, 3);
    EXPECT_TRUE(fresh.text.View().empty());

    // The sorted list holds one rule per kind and text ignoring case.
    const BSkipLineRules r = Rules({{3, "Date"}, {0, "z"}, {3, "DATE"}, {-2, "q"}});
    ASSERT_EQ(r.rules.GetCount(), 3);
    EXPECT_EQ(r.rules[0].kind, -2);
    EXPECT_EQ(r.rules[1].kind, 0);
    EXPECT_EQ(r.rules[2].text.ToUTF8(), "DATE");
}

TEST(SkipLineRules, ShouldSkip)
{
    BSkipLineRules shorter5;
    shorter5.skipShorter = true;
    shorter5.skipShorterLength = 5;
    BSkipLineRules longer3AndOf2;
    longer3AndOf2.skipLonger = true;
    longer3AndOf2.skipLongerLength = 3;
    longer3AndOf2.skipOfLength = true;
    longer3AndOf2.skipOfLengthLength = 2;
    BSkipLineRules lengthsOff = shorter5;
    lengthsOff.skipShorter = false;

    struct Case
    {
        const char* line;
        BSkipLineRules rules;
        bool skip;
    };
    const Case cases[] = {
        {"Date,Open,High", Rules({{3, "Date"}}), true},
        {"01/02/07,Date", Rules({{3, "Date"}}), true},
        {"01/02/07,1.5", Rules({{3, "Date"}}), false},
        {"anything", Rules({{3, ""}}), true},
        {"anything", Rules({{0, ""}}), true},
        {"anything", Rules({{1, ""}}), true},
        {"anything", Rules({{5, ""}}), false},
        {"a", Rules({{2, "a"}, {4, "a"}, {2, ""}, {4, ""}}), false},
        // A text with no Mac Roman form counts as empty.
        {"anything", Rules({{3, "\xE4\xB8\xAD"}}), true},
        {"#note", Rules({{0, "#"}}), true},
        {"a#", Rules({{0, "#"}}), false},
        {"total;", Rules({{1, ";"}}), true},
        {";total", Rules({{1, ";"}}), false},
        {"END", Rules({{5, "END"}}), true},
        {"ENDS", Rules({{5, "END"}}), false},
        {"xENDx", Rules({{0, "x"}, {5, "END"}}), true},
        {"abc", shorter5, true},
        {"abcd", shorter5, true},
        {"abcde", shorter5, false},
        {"abc", lengthsOff, false},
        {"abcd", longer3AndOf2, true},
        {"abc", longer3AndOf2, false},
        {"ab", longer3AndOf2, true},
        {"a", longer3AndOf2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rules.ShouldSkip(LStr255(c.line)), c.skip) << c.line;
}

TEST(SkipLineRules, ActiveEqualAndClear)
{
    BSkipLineRules r;
    EXPECT_FALSE(r.IsActive());
    for (bool BSkipLineRules::*flag : {&BSkipLineRules::skipShorter, &BSkipLineRules::skipLonger,
                                        &BSkipLineRules::skipOfLength}) {
        BSkipLineRules on;
        on.*flag = true;
        EXPECT_TRUE(on.IsActive());
        EXPECT_FALSE(on.IsEqual(r));
    }
    r = Rules({{3, "date"}});
    EXPECT_TRUE(r.IsActive());
    EXPECT_TRUE(r.IsEqual(Rules({{3, "DATE"}})));
    EXPECT_FALSE(r.IsEqual(Rules({{0, "date"}})));
    EXPECT_FALSE(r.IsEqual(Rules({{3, "date"}, {3, "x"}})));
    BSkipLineRules longer = r;
    longer.skipLongerLength = 9;
    EXPECT_FALSE(r.IsEqual(longer));

    r.skipShorter = true;
    r.skipShorterLength = 4;
    r.Clear();
    EXPECT_FALSE(r.IsActive());
    EXPECT_TRUE(r.IsEqual(BSkipLineRules()));
    EXPECT_EQ(r.skipShorterLength, 0);
}

TEST(SkipLineRules, StreamForm)
{
    BSkipLineRules head;
    head.skipShorter = true;
    head.skipShorterLength = 5;
    head.skipLongerLength = 300;
    head.skipOfLength = true;
    head.skipOfLengthLength = -1;
    BSkipLineRules twoRules = Rules({{3, "Date"}, {0, "#"}});
    twoRules.skipLonger = true;
    twoRules.skipLongerLength = 2;

    struct Case
    {
        const char* name;
        BSkipLineRules rules;
        Bytes bytes;
    };
    const Case cases[] = {
        {"no rules: 13 bytes", head,
         {
             0x01, 0x00, 0x05,       // skipShorter on, length 5
             0x00, 0x01, 0x2C,       // skipLonger off, length 300
             0x01, 0xFF, 0xFF,       // skipOfLength on, length -1
             0x00, 0x00, 0x00, 0x00, // no rules
         }},
        {"rules in sorted order", twoRules,
         {
             0x00, 0x00, 0x00,       // skipShorter off, length 0
             0x01, 0x00, 0x02,       // skipLonger on, length 2
             0x00, 0x00, 0x00,       // skipOfLength off, length 0
             0x00, 0x00, 0x00, 0x02, // two rules
             0x00, 0x00,             // kind 0 (begins with)
             0x00, 0x00, 0x00, 0x01, // one UTF-8 byte
             0x23,                   // "#"
             0x00, 0x03,             // kind 3 (contains)
             0x00, 0x00, 0x00, 0x04, // four UTF-8 bytes
             0x44, 0x61, 0x74, 0x65, // "Date"
         }},
    };
    for (const Case& c : cases) {
        BVectorStream out;
        c.rules.StreamOut(out);
        EXPECT_EQ(vexil::test::BytesOf(out), c.bytes) << c.name;

        BVectorStream in = vexil::test::StreamOf(c.bytes);
        BSkipLineRules read;
        read.StreamIn(in);
        EXPECT_TRUE(read.IsEqual(c.rules)) << c.name;
        EXPECT_EQ(in.GetBytesLeft(), 0) << c.name;
    }
}

TEST(SkipLineRules, RoundTrip)
{
    BSkipLineRules r = Rules({{5, "caf\xC3\xA9"}, {-7, ""}, {1, ";"}, {300, "odd kind"}});
    r.skipShorter = true;
    r.skipShorterLength = 32767;
    BVectorStream out;
    r.StreamOut(out);
    out.Rewind();
    BSkipLineRules back;
    back.StreamIn(out);
    EXPECT_TRUE(back.IsEqual(r));
    ASSERT_EQ(back.rules.GetCount(), 4);
    EXPECT_EQ(back.rules[2].text.ToUTF8(), "caf\xC3\xA9");
}

TEST(SkipLineRules, StreamInRefusesAndAdds)
{
    const Bytes lengths = {0x01, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const auto withCount = [&](Bytes tail) {
        Bytes b = lengths;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    struct Case
    {
        const char* name;
        Bytes bytes;
        int32_t code;      // of the BException, 0 when none
        int32_t rules;     // rules afterwards (the record starts with one)
        bool shorterOn;    // skipShorter afterwards
    };
    const Case cases[] = {
        {"count beyond the bytes left", withCount({0x7F, 0xFF, 0xFF, 0xFF}), vexil::kReadErr, 1, false},
        {"negative count reads as none", withCount({0xFF, 0xFF, 0xFF, 0xFF}), 0, 1, true},
        {"rule text cut short", withCount({0, 0, 0, 1, 0, 0, 0, 0, 0, 9, 'a'}), vexil::kReadErr, 1, false},
        {"rules read are added", withCount({0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 'a'}), 0, 2, true},
        {"head cut short", {0x01, 0x00}, vexil::kReadErr, 1, false},
    };
    for (const Case& c : cases) {
        BSkipLineRules r = Rules({{3, "kept"}});
        BVectorStream in = vexil::test::StreamOf(c.bytes);
        EXPECT_EQ(vexil::test::ThrownCode([&] { r.StreamIn(in); }), c.code) << c.name;
        EXPECT_EQ(r.rules.GetCount(), c.rules) << c.name;
        EXPECT_EQ(r.skipShorter, c.shorterOn) << c.name;
    }
}
