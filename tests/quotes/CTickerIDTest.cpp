/*
 * Pins down how a ticker identity is made from text, compared, streamed, described and kept in the
 * preferences, and how security type codes map to names, letters and bits. The first test fixes
 * the upper-casing and type inference of MakeTickerIDFromText, which the later tests rely on to
 * build the ids they expect. The preferences test comes back to the same inference from the other
 * side, by loading stored values that are out of range.
 */
#include "quotes/CTickerID.h"

#include "foundation/BUPrefs.h"
#include "quotes/CSecurityType.h"
#include "tests/foundation/StreamTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using vexil::test::Bytes;
using TickerTest = vexil::test::TestEnvironment;

TEST_F(TickerTest, TextAndTypeInference)
{
    // Month/day/year ordering (the default date preferences).
    struct Case { const char* text; int16_t type; const char* ticker; int16_t expected; };
    // Type 0 asks for inference, and so does 9, which is outside 1 to 7; a valid type such as 4 is
    // kept. In XYZ081220C50 the digits read as month 08, day 12, year 20 and give type 5, while
    // 991399 has no month 99 and stays a stock. A1234567 fails likewise on day 34. The 18-letter
    // text exceeds the 17 characters a ticker holds and gives an empty one. The split literal
    // keeps the c out of the hex escape.
    const Case cases[] = {
        {"ABC", 0, "ABC", 1},
        {"abc", 0, "ABC", 1},
        {"a\xA7" "c", 0, "A\xA7" "C", 1},   // "aßc" keeps its ß: another ticker than "ASC"
        {"$XYZ", 0, "$XYZ", 3},
        {"ABCDX", 0, "ABCDX", 2},
        {"abcdx", 0, "ABCDX", 2},
        {"ABCDXY", 0, "ABCDXY", 1},
        {"XYZ081220C50", 0, "XYZ081220C50", 5},
        {"XYZ991399C50", 0, "XYZ991399C50", 1},
        {"A1234567", 0, "A1234567", 1},
        {"A0812201", 0, "A0812201", 5},
        {"123456789", 0, "123456789", 1},
        {"ABCDEFGHIJKLMNOPQR", 0, "", 1},
        {"", 0, "", 1},
        {"ABC", 9, "ABC", 1},
        {"ABC", 4, "ABC", 4},
    };
    for (const Case& c : cases)
    {
        const CTickerID id = MakeTickerIDFromText(BCFString(c.text), c.type);
        EXPECT_EQ(id.GetTicker(), BCFString(c.ticker)) << c.text;
        EXPECT_TRUE(id.GetTicker().IsEqual(BCFString(c.ticker), true)) << c.text;
        EXPECT_EQ(id.GetSecType(), c.expected) << c.text;
    }
}

TEST_F(TickerTest, StreamFormIsTwentyBytes)
{
    // The text field takes 18 bytes, a length and 17 characters, and the type 2 more. The Z in the
    // last text byte lies beyond the counted length of 3.
    const Bytes fixture = {
        0x03, 'S', 'P', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'Z',   // length, text, rest carried as is
        0x00, 0x03,                                                          // type 3, int16
    };
    auto in = vexil::test::StreamOf(fixture);
    CTickerID id;
    id.StreamIn(in);
    // Equality looks at the counted characters and the type, so the stray Z makes no difference
    // here, yet it must come back out when streamed.
    EXPECT_EQ(id, MakeTickerIDFromText(BCFString("SPX"), 3));
    BVectorStream out;
    id.StreamOut(out);
    EXPECT_EQ(vexil::test::BytesOf(out), fixture);
}

TEST_F(TickerTest, OrderAndEquality)
{
    const CTickerID stock = MakeTickerIDFromText(BCFString("ABC"), 1);
    const CTickerID index = MakeTickerIDFromText(BCFString("ABC"), 3);
    EXPECT_NE(stock, index);
    // With equal texts the lower type code sorts first.
    EXPECT_TRUE(stock < index);
    EXPECT_FALSE(index < stock);
    // Shorter and alphabetically earlier texts sort first.
    EXPECT_TRUE(MakeTickerIDFromText(BCFString("AZ"), 1) < MakeTickerIDFromText(BCFString("B"), 1));
    // A text that is the beginning of another sorts before it. Length alone does not decide, since
    // AZ comes before B above.
    EXPECT_TRUE(MakeTickerIDFromText(BCFString("A"), 1) < MakeTickerIDFromText(BCFString("AA"), 1));
    // Lower-case bytes stored directly stay distinct from their upper-case form.
    vexil::TickerBytes lower{3, 'a', 'b', 'c'};
    CTickerID raw;
    // Set takes the bytes as given, without the upper-casing of MakeTickerIDFromText. Lower-case a
    // (0x61) is above A (0x41), so raw sorts after stock.
    raw.Set(lower, 1);
    EXPECT_NE(raw, stock);
    EXPECT_TRUE(stock < raw);
}

TEST_F(TickerTest, TextsAndTypeNames)
{
    const CTickerID id = MakeTickerIDFromText(BCFString("ABC"), 1);
    EXPECT_EQ(id.GetDescription(), BCFString("ABC (Stock)"));
    EXPECT_EQ(id.GetTickerWithSecTypeLetter(':'), BCFString("ABC:S"));
    EXPECT_EQ(CSecurityType::GetSecTypeName(6, false, true, false), BCFString("Misc"));
    EXPECT_TRUE(CSecurityType::GetSecTypeName(7, true, false, true).IsEqual(BCFString("DATA"), true));
    EXPECT_EQ(CSecurityType::GetSecTypeName(2, false, false, false), BCFString("Mutual Fund"));
    EXPECT_EQ(CSecurityType::GetSecTypeName(0, false, false, false), BCFString());
    // The defaults were written to the preferences on first use; a renamed type follows them.
    BCFString stored;
    // Nothing in this test saves the key, so it is found only because the name lookups above
    // stored their defaults.
    EXPECT_TRUE(BUPrefs::LoadString(BCFString("SecTypeNameforMarketData(Short)"), stored));
    EXPECT_EQ(stored, BCFString("Data"));
}

TEST_F(TickerTest, TypeLettersAndBits)
{
    for (int16_t type = 1; type <= 7; ++type)
    {
        const char letter = vexil::kSecTypeLetters[type - 1];
        EXPECT_EQ(CSecurityType::GetSecTypeLetter(type), letter);
        EXPECT_EQ(CSecurityType::GetSecTypeFromLetter(letter), type);
        // Adding 32 turns an ASCII capital into its lower-case letter, so letters are accepted in
        // either case.
        EXPECT_EQ(CSecurityType::GetSecTypeFromLetter(letter + 32), type);
        // Type 1 gives bit value 1 and type 7 gives 64.
        EXPECT_EQ(CSecurityType::GetSecTypeBit(type), 1 << (type - 1));
    }
    // Unknown letters and types outside 1 to 7 give 0 and do not throw.
    EXPECT_EQ(CSecurityType::GetSecTypeFromLetter('X'), 0);
    EXPECT_EQ(CSecurityType::GetSecTypeLetter(8), 0);
    EXPECT_EQ(CSecurityType::MakeSecType(-1), 0);
    EXPECT_EQ(CSecurityType::GetOlderFormatTypeCodes(4), (std::array<int16_t, 3>{5, 3, 191}));
    EXPECT_EQ(CSecurityType::GetOlderFormatTypeCodes(0), (std::array<int16_t, 3>{5, 3, 31}));
}

TEST_F(TickerTest, PreferencesForm)
{
    CTickerID id = MakeTickerIDFromText(BCFString("XYZ"), 3);
    EXPECT_FALSE(id.LoadFromPrefs(BCFString("Missing")));
    // A failed load must leave the id as it was.
    EXPECT_EQ(id, MakeTickerIDFromText(BCFString("XYZ"), 3));

    MakeTickerIDFromText(BCFString("QQQ"), 2).SaveToPrefs(BCFString("Last"));
    EXPECT_TRUE(id.LoadFromPrefs(BCFString("Last")));
    EXPECT_EQ(id, MakeTickerIDFromText(BCFString("QQQ"), 2));

    // An id is stored under two keys, the given prefix followed by Ticker and by SecType. Type 12
    // is out of range, so loading infers 3 from the leading $ and also upper-cases the text.
    BUPrefs::SaveString(BCFString("OddTicker"), BCFString("$abc"));
    BUPrefs::SaveShort(BCFString("OddSecType"), 12);
    EXPECT_TRUE(id.LoadFromPrefs(BCFString("Odd")));
    EXPECT_EQ(id, MakeTickerIDFromText(BCFString("$ABC"), 3));
}

} // namespace
