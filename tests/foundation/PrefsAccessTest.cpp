/*
 * Checks typed loading and saving of preferences through BUPrefs on top of the test environment. A
 * save puts a value under a key; the typed loads tell by their result whether a fitting value was
 * there, and in the cases for missing or unfitting values they leave the caller's variable alone,
 * so it can hold a default beforehand. CopyValue and LoadHandleHolder differ and clear their
 * target when the key is absent. Further tests pin the stored bytes, number conversions, list
 * filling, text encoding and handle ownership.
 */
#include "foundation/BUPrefs.h"

#include "containers/BVector.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "foundation/BStream.h"
#include "foundation/LStr255.h"
#include "foundation/StHandle.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

using vexil::PrefBytes;
using vexil::PrefRef;
using vexil::PrefValue;

namespace {

class PrefsAccessTest : public vexil::test::TestEnvironment
{
};

// Reads the bytes as stored, past the typed loaders. An absent key or a value that is not data
// gives an empty vector, which then fails the caller's comparison.
PrefBytes StoredBytes(const char* key)
{
    PrefRef stored;
    if (!BUPrefs::CopyValue(key, stored) || !stored->GetData())
        return {};
    return *stored->GetData();
}

} // namespace

TEST_F(PrefsAccessTest, AbsentKeysKeepEveryDefault)
{
    int32_t number = -9999;
    Rect rect{-1234, -2345, 13456, 14567};
    BVector<int16_t> nums;
    nums.push_back(7);
    BCFString text("default");
    bool flag = true;
    char buffer[4] = {1, 2, 3, 4};
    PrefRef copied = std::make_shared<const PrefValue>(1);

    EXPECT_FALSE(BUPrefs::LoadLong("Absent", number));
    EXPECT_FALSE(BUPrefs::LoadRect("Absent", rect));
    EXPECT_FALSE(BUPrefs::LoadNums("Absent", nums));
    EXPECT_FALSE(BUPrefs::LoadString("Absent", text));
    EXPECT_FALSE(BUPrefs::LoadBoolean("Absent", flag));
    EXPECT_FALSE(BUPrefs::LoadData("Absent", buffer, 4));
    EXPECT_FALSE(BUPrefs::CopyValueIfPresent("Absent", copied));

    EXPECT_EQ(number, -9999);
    EXPECT_EQ(rect.top, -1234);
    EXPECT_EQ(rect.left, -2345);
    EXPECT_EQ(rect.bottom, 13456);
    EXPECT_EQ(rect.right, 14567);
    ASSERT_EQ(nums.size(), 1);
    EXPECT_EQ(nums[0], 7);
    EXPECT_EQ(text.View(), u"default");
    EXPECT_TRUE(flag);
    EXPECT_EQ(buffer[3], 4);
    EXPECT_TRUE(copied);
    // Unlike CopyValueIfPresent above, CopyValue empties the reference when the key is absent.
    EXPECT_FALSE(BUPrefs::CopyValue("Absent", copied));
    EXPECT_FALSE(copied);
}

TEST_F(PrefsAccessTest, RectIsStoredAsEightBigEndianBytes)
{
    BUPrefs::SaveRect("Bounds", Rect{10, 20, 300, 400});
    // top 10, left 20, bottom 300, right 400, each int16 big-endian
    EXPECT_EQ(StoredBytes("Bounds"), (PrefBytes{0x00, 0x0A, 0x00, 0x14, 0x01, 0x2C, 0x01, 0x90}));

    // Values below zero show that each field comes back signed; 32767 is the largest an int16_t
    // holds.
    BUPrefs::SaveRect("Negative", Rect{-1, -2, -300, 32767});
    Rect back;
    EXPECT_TRUE(BUPrefs::LoadRect("Negative", back));
    EXPECT_EQ(back.top, -1);
    EXPECT_EQ(back.left, -2);
    EXPECT_EQ(back.bottom, -300);
    EXPECT_EQ(back.right, 32767);
}

TEST_F(PrefsAccessTest, NumbersConvertBetweenWidths)
{
    BUPrefs::SaveULong("U", 4294967295u);
    uint32_t u = 0;
    int32_t l = 0;
    EXPECT_TRUE(BUPrefs::LoadULong("U", u));
    EXPECT_TRUE(BUPrefs::LoadLong("U", l));
    EXPECT_EQ(u, 4294967295u);
    // The low 32 bits of 4294967295 are all ones, which an int32_t reads as -1.
    EXPECT_EQ(l, -1);

    // A price is stored as its plain value and not in scaled form: 1250000 / 100000 = 12.5, and
    // LoadPrice scales it up again.
    BUPrefs::SavePrice("P", BPrice::FromScaled(1250000.0));
    double plain = 0;
    EXPECT_TRUE(BUPrefs::LoadDouble("P", plain));
    EXPECT_EQ(plain, 12.5);
    BPrice price;
    EXPECT_TRUE(BUPrefs::LoadPrice("P", price));
    EXPECT_EQ(price.GetScaled(), 1250000.0);

    // These seconds lie above the largest int32_t, so they must come back as unsigned.
    BUPrefs::SaveDate("D", BDate(0xFFFFFFF0u));
    BDate date;
    EXPECT_TRUE(BUPrefs::LoadDate("D", date));
    EXPECT_EQ(date.GetSeconds(), 0xFFFFFFF0u);

    // A real read as an integer truncates and saturates; a wide integer keeps its low bits.
    struct Case
    {
        PrefValue stored;
        int16_t asShort;
        char asChar;
    };
    // -2.9 is cut toward zero to -2, and 1e9 stops at the top of each type, 32767 and 127. NaN
    // gives 0. The integer 0x12345 is not held at a limit but loses its upper bits, leaving 0x2345
    // and 0x45.
    const Case cases[] = {
        {PrefValue(-2.9), -2, -2},
        {PrefValue(1e9), 32767, 127},
        {PrefValue(std::nan("")), 0, 0},
        {PrefValue(int64_t(0x12345)), 0x2345, 0x45},
    };
    for (const Case& c : cases)
    {
        BUPrefs::SaveValue("N", c.stored);
        int16_t s = 0;
        char ch = 0;
        EXPECT_TRUE(BUPrefs::LoadShort("N", s));
        EXPECT_TRUE(BUPrefs::LoadChar("N", ch));
        EXPECT_EQ(s, c.asShort);
        EXPECT_EQ(ch, c.asChar);
    }
}

TEST_F(PrefsAccessTest, ValuesOfAnotherKindCountAsAbsent)
{
    BUPrefs::SaveString("Text", "12");
    BUPrefs::SaveLong("Number", 1);
    BUPrefs::SaveData("Short", "\x01\x02\x03", 3);
    BUPrefs::SaveValue("Mixed", PrefValue(vexil::PrefArray{PrefValue("a"), PrefValue(1)}));
    BUPrefs::SaveString("EmptyText", "");

    int32_t number = -9999;
    bool flag = true;
    BCFString text("default");
    Rect rect{-1234, -2345, 13456, 14567};
    char bytes[4] = {9, 9, 9, 9};
    char c = 'x';
    BVector<BCFString> strings;
    strings.push_back("keep");
    BVector<int16_t> nums;
    nums.push_back(7);

    // Nothing is converted between kinds: the text "12" is not parsed as a number, and the number
    // 1 does not count as true.
    EXPECT_FALSE(BUPrefs::LoadLong("Text", number));
    EXPECT_FALSE(BUPrefs::LoadBoolean("Number", flag));
    EXPECT_FALSE(BUPrefs::LoadString("Number", text));
    // Three bytes are too few for the eight of a rectangle, and also for the four asked for in the
    // next call; neither target is filled in part.
    EXPECT_FALSE(BUPrefs::LoadRect("Short", rect));
    EXPECT_FALSE(BUPrefs::LoadData("Short", bytes, 4));
    // One element of the wrong kind refuses the whole list: the 1 spoils it for texts and the "a"
    // for numbers, and both vectors keep what they held.
    EXPECT_FALSE(BUPrefs::LoadStringArray("Mixed", strings));
    EXPECT_FALSE(BUPrefs::LoadNums("Mixed", nums));
    // An empty text has no first character to give, so it counts as absent.
    EXPECT_FALSE(BUPrefs::LoadCharFromString("EmptyText", c));

    EXPECT_EQ(number, -9999);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text.View(), u"default");
    EXPECT_EQ(rect.top, -1234);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(c, 'x');
    ASSERT_EQ(strings.size(), 1);
    EXPECT_EQ(strings[0].View(), u"keep");
    ASSERT_EQ(nums.size(), 1);

    // Asking for fewer bytes than are stored succeeds: the first two are copied and the third byte
    // of the buffer stays 9.
    EXPECT_TRUE(BUPrefs::LoadData("Short", bytes, 2));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 9);
}

TEST_F(PrefsAccessTest, ListsReplaceTheVectorThroughInsert)
{
    BVector<BCFString> words;
    words.push_back("b");
    words.push_back("a");
    words.push_back("B");
    BUPrefs::SaveStringArray("Words", words);

    // Made with 1, the vector keeps both "b" and "B". The old entry is dropped, and the loaded
    // texts stand in their stored order, unsorted.
    BVector<BCFString> loaded(1);
    loaded.push_back("old");
    EXPECT_TRUE(BUPrefs::LoadStringArray("Words", loaded));
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded[0].View(), u"b");
    EXPECT_EQ(loaded[2].View(), u"B");

    // Without duplicates (equality ignores case) "B" replaces "b" where it stands.
    BVector<BCFStringMut> unique(0);
    EXPECT_TRUE(BUPrefs::LoadStringMutArray("Words", unique));
    ASSERT_EQ(unique.size(), 2);
    EXPECT_EQ(unique[0].View(), u"B");
    EXPECT_EQ(unique[1].View(), u"a");

    // An empty list is stored as a list and not as a missing key, so loading it succeeds and
    // clears the vector.
    BUPrefs::SaveNums("None", BVector<int16_t>());
    BVector<int16_t> nums;
    nums.push_back(7);
    EXPECT_TRUE(BUPrefs::LoadNums("None", nums));
    EXPECT_TRUE(nums.empty());

    BVector<int16_t> some(1);
    some.push_back(-1);
    some.push_back(300);
    BUPrefs::SaveNums("Some", some);
    EXPECT_TRUE(BUPrefs::LoadNums("Some", nums));
    ASSERT_EQ(nums.size(), 2);
    EXPECT_EQ(nums[0], -1);
    EXPECT_EQ(nums[1], 300);
}

TEST_F(PrefsAccessTest, LengthPrefixedTextsTravelAsMacRoman)
{
    // 0x8E is the Mac Roman byte for the accented e. It is stored as Unicode text, U+00E9, and
    // turned back into the same byte when loaded into a length-prefixed string.
    BUPrefs::SaveLStr255("Roman", LStr255("caf\x8E"));
    BCFString text;
    EXPECT_TRUE(BUPrefs::LoadString("Roman", text));
    EXPECT_EQ(text.View(), u"caf\u00E9");

    LStr255 back;
    EXPECT_TRUE(BUPrefs::LoadLStr255("Roman", back));
    ASSERT_EQ(back.Length(), 4);
    EXPECT_EQ(back[4], 0x8E);

    BUPrefs::SaveString("Long", BCFString(std::u16string(300, u'x')));
    Str255 buffer;
    // The 300 characters are cut to the 255 that the length byte can count, and the load still
    // succeeds.
    EXPECT_TRUE(BUPrefs::LoadStr255("Long", buffer));
    EXPECT_EQ(buffer[0], 255);

    BUPrefs::SaveString("Marker", BCFString(u"\u00E9,"));
    char c = 0;
    // Only the first character is taken, as its Mac Roman byte; the cast below is needed because
    // char may be signed.
    EXPECT_TRUE(BUPrefs::LoadCharFromString("Marker", c));
    EXPECT_EQ(uint8_t(c), 0x8E);
}

TEST_F(PrefsAccessTest, HandlesAndRawValues)
{
    BUPrefs::SaveHandle("Null", nullptr);
    PrefRef stored;
    EXPECT_FALSE(BUPrefs::CopyValue("Null", stored));

    StHandleHolder source(Size(3));
    std::memcpy(HandleBytes(source.Get()), "abc", 3);
    BUPrefs::SaveHandleHolder("H", source);

    Handle h = nullptr;
    // The caller owns the loaded handle and has to dispose of it, as done below; the StHandle
    // further down takes that task over.
    EXPECT_TRUE(BUPrefs::LoadHandle("H", h));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 3);
    EXPECT_EQ(std::memcmp(HandleBytes(h), "abc", 3), 0);
    DisposeHandle(h);

    StHandle owner;
    EXPECT_TRUE(BUPrefs::LoadStHandle("H", owner));
    EXPECT_EQ(GetHandleSize(owner.Get()), 3);

    // An absent key empties the holder.
    StHandleHolder holder(Size(5));
    EXPECT_FALSE(BUPrefs::LoadHandleHolder("Absent", holder));
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_TRUE(BUPrefs::LoadHandleHolder("H", holder));
    EXPECT_EQ(GetHandleSize(holder.Get()), 3);

    // Saving null over an existing value removes the key, so null acts as a delete and is not
    // stored.
    BUPrefs::SaveCFType("H", nullptr);
    EXPECT_FALSE(BUPrefs::CopyValue("H", stored));
}
