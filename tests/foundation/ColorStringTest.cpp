/*
 * Checks a string whose text is covered by colour runs, a run being a count of UTF-16 units and a
 * colour. One sample, held both as stream bytes and as a string built by appends, drives the write
 * and read tests, and damaged copies of its bytes drive the refusal test. The later tests append,
 * cut, recolour and replace strings and compare the runs with the text. The last ones cover the
 * colour record's arithmetic and its loading from preferences.
 */
#include "foundation/BColorString.h"

#include "foundation/BUPrefs.h"
#include "foundation/PrefValue.h"
#include "tests/foundation/StreamTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexil::test {
namespace {

constexpr BRGBAColorRec kRed{1, 0, 0, 1};
constexpr BRGBAColorRec kHalfGreen{0, 0.5f, 0, 1};

// "Hi" in red, then U+00E9 in half green.
const Bytes kTwoRuns = {
    0x00, 0x00, 0x00, 0x04,   // text: UTF-8 byte count 4
    0x48, 0x69, 0xC3, 0xA9,   // "H", "i", U+00E9 as two UTF-8 bytes
    0x00, 0x00, 0x00, 0x02,   // two runs
    0x00, 0x00, 0x00, 0x02,   // run 1: 2 UTF-16 units
    0x3F, 0x80, 0x00, 0x00,   //   red 1.0
    0x00, 0x00, 0x00, 0x00,   //   green 0.0
    0x00, 0x00, 0x00, 0x00,   //   blue 0.0
    0x3F, 0x80, 0x00, 0x00,   //   alpha 1.0
    0x00, 0x00, 0x00, 0x01,   // run 2: 1 UTF-16 unit
    0x00, 0x00, 0x00, 0x00,   //   red 0.0
    0x3F, 0x00, 0x00, 0x00,   //   green 0.5
    0x00, 0x00, 0x00, 0x00,   //   blue 0.0
    0x3F, 0x80, 0x00, 0x00,   //   alpha 1.0
};

// Builds by appends the value that kTwoRuns spells in bytes. U+00E9 is one UTF-16 unit but two
// UTF-8 bytes, so the stream counts 4 bytes of text while the runs add up to 3.
BColorString TwoRuns()
{
    BColorString s;
    s.AppendColored(BCFString("Hi"), kRed);
    const UniChar eAcute = 0x00E9;
    s.AppendColored(BCFString(&eAcute, 1), kHalfGreen);
    return s;
}

TEST(ColorStringTest, StreamFormIsByteExactAndRoundTrips)
{
    BVectorStream out;
    TwoRuns().StreamOut(out);
    EXPECT_EQ(BytesOf(out), kTwoRuns);

    BVectorStream in = StreamOf(kTwoRuns);
    BColorString read;
    read.StreamIn(in);
    EXPECT_EQ(read, TwoRuns());
    EXPECT_EQ(in.GetBytesLeft(), 0);
}

TEST(ColorStringTest, StreamInRefusesRunsThatDoNotCoverTheText)
{
    // One byte of a big-endian count is replaced. Offsets 35, 15 and 11 are the low bytes of run
    // 2's length, run 1's length and the run count; 12 is the high byte of run 1's length, where
    // 0xFF makes it negative. Nine runs of 20 bytes need 180 bytes, but 40 are left.
    struct Case { const char* what; size_t offset; uint8_t byte; };
    const Case cases[] = {
        {"runs cover 4 of 3 units", 35, 0x02},
        {"runs cover 2 of 3 units", 15, 0x01},
        {"zero-length run", 35, 0x00},
        {"negative run", 12, 0xFF},
        {"count beyond the bytes", 11, 0x09},
    };
    for (const Case& c : cases) {
        Bytes bytes = kTwoRuns;
        bytes[c.offset] = c.byte;
        BVectorStream in = StreamOf(bytes);
        BColorString kept = TwoRuns();
        // The "!" makes the old value differ from the stream's, so a read that stored the text
        // before checking the runs would show below.
        kept.Append(BCFString("!"));
        const BColorString before = kept;
        EXPECT_THROW(kept.StreamIn(in), BException) << c.what;
        EXPECT_EQ(kept, before) << c.what;
    }
}

TEST(ColorStringTest, AppendingKeepsRunsAndText)
{
    BColorString s;
    s.Append(BCFString("ab"));
    ASSERT_EQ(s.GetRuns().size(), 1u);
    EXPECT_EQ(s.GetRuns()[0], (BColorStringRec{2, kOpaqueBlack}));

    s.Append(BCFString());
    s.AppendColored(BCFString(), kRed);
    EXPECT_EQ(s.GetRuns().size(), 1u);

    s.AppendColored(BCFString("c"), kRed);
    s.Append(BCFString("de"));   // takes the last run's colour
    EXPECT_EQ(s.GetRuns().back(), (BColorStringRec{2, kRed}));

    // Source and target are one object, so the append must not run on into what it has just added:
    // 3 runs become 6. "c" and "de" count as two runs although both are red.
    s.AppendColorString(s);
    EXPECT_EQ(s.GetText().ToUTF8(), "abcdeabcde");
    EXPECT_EQ(s.GetRuns().size(), 6u);

    s.SetColor(kHalfGreen);
    for (const BColorStringRec& run : s.GetRuns())
        EXPECT_EQ(run.color, kHalfGreen);

    BColorString::SetColored(s, BCFString("x"), kRed);
    EXPECT_EQ(s, BColorString(BCFString("x"), kRed));
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(s.GetRuns().empty());
}

TEST(ColorStringTest, MidKeepsEachUnitsColour)
{
    BColorString s(BCFString("ab"), kRed);
    s.AppendColored(BCFString("cde"), kHalfGreen);   // "ab" red, "cde" half green
    // The range is clipped to the text, not shifted: start -3 with count 4 covers units -3 to 0,
    // which leaves "a". A cut across the boundary at unit 2 splits both runs.
    struct Case { int32_t start, n; const char* text; std::vector<BColorStringRec> runs; };
    const Case cases[] = {
        {0, 5, "abcde", {{2, kRed}, {3, kHalfGreen}}},
        {1, 2, "bc", {{1, kRed}, {1, kHalfGreen}}},
        {2, 99, "cde", {{3, kHalfGreen}}},
        {0, 1, "a", {{1, kRed}}},
        {-3, 4, "a", {{1, kRed}}},
        {5, 1, "", {}},
        {1, 0, "", {}},
    };
    for (const Case& c : cases) {
        const BColorString part = s.Mid(c.start, c.n);
        EXPECT_EQ(part.GetText().ToUTF8(), c.text) << c.start << "," << c.n;
        EXPECT_EQ(part.GetRuns(), c.runs) << c.start << "," << c.n;
    }
}

TEST(ColorStringTest, ColourArithmetic)
{
    constexpr BRGBAColorRec black{0, 0, 0, 1};
    constexpr BRGBAColorRec white{1, 1, 1, 1};
    const RGBColor full = BRGBAColorRec{1, 0.5f, 0, 1}.ToRGBColor();
    EXPECT_EQ(full.red, 65535);
    // 0.5 * 65535 is 32767.5; the fraction is dropped.
    EXPECT_EQ(full.green, 32767);
    EXPECT_EQ(full.blue, 0);
    // Weight 1 gives the even mean, not the second colour; weight 0 gives the first colour
    // unchanged.
    EXPECT_EQ(BRGBAColorRec::Mix(black, white, 1), (BRGBAColorRec{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(BRGBAColorRec::Mix(black, white, 0), black);
    EXPECT_EQ(BRGBAColorRec::InverseTranslucent(kRed), (BRGBAColorRec{0, 1, 1, 0.15f}));
    EXPECT_EQ(BRGBAColorRec::Blend(black, BRGBAColorRec{1, 0, 0.5f, 0}), (BRGBAColorRec{0.5f, 0, 0.25f, 0.5f}));
    EXPECT_EQ(BRGBAColorRec::Gray(BRGBAColorRec{0.3f, 0.6f, 0.0f, 0.5f}).green, (0.3f + 0.6f + 0.0f) / 3);
}

class ColorPrefsTest : public TestEnvironment
{
};

TEST_F(ColorPrefsTest, LoadFromPreferencesTakesThePresentComponents)
{
    vexil::PrefValue onlyRed;
    onlyRed.Set(BCFString("Red"), vexil::PrefValue(1.0));
    BUPrefs::SaveValue(BCFString("LineColor"), onlyRed);

    BRGBAColorRec color{0.2f, 0.2f, 0.2f, 0.2f};
    EXPECT_TRUE(color.LoadFromPreferences(BCFString("LineColor")));
    // Green and blue, missing from the stored value, become 0 and alpha becomes 1; the earlier 0.2
    // does not survive.
    EXPECT_EQ(color, kRed);

    color = BRGBAColorRec{0.2f, 0.2f, 0.2f, 0.2f};
    EXPECT_FALSE(color.LoadFromPreferences(BCFString("Absent")));
    EXPECT_EQ(color, kOpaqueBlack);
}

} // namespace
} // namespace vexil::test
