/*
 * Checks an ordered list of sort keys, each a direction (1 ascending, 2 descending) and a column
 * code, with the first key the most important. The list is edited, written to and read from
 * streams and preferences, and finally used to sort rows. Lists that are about to be loaded start
 * with other content, so a load that fails to replace it is noticed. The property list stream
 * form, a length followed by XML text, is tested here as well.
 */
#include "foundation/BBrowserSortKeys.h"

#include "foundation/BUPrefs.h"
#include "foundation/MacTypes.h"
#include "foundation/PrefValue.h"
#include "foundation/PropertyListStream.h"
#include "tests/foundation/StreamTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vexil::PrefArray;
using vexil::PrefRef;
using vexil::PrefValue;
using vexil::test::Bytes;
using vexil::test::BytesOf;
using vexil::test::StreamOf;
using vexil::test::ThrownCode;

namespace {

constexpr uint32_t kColA = FourCharCode("COLA");
constexpr uint32_t kColB = FourCharCode("COLB");
constexpr uint32_t kColC = FourCharCode("COLC");
constexpr uint32_t kColD = FourCharCode("COLD");

BBrowserSortKeys KeysOf(int32_t maximum, const std::vector<BBrowserSortKey>& keys)
{
    // Keys are appended in the given order, so the first one passed is the primary key.
    BBrowserSortKeys result(maximum);
    for (const BBrowserSortKey& key : keys)
        result.push_back(key);
    return result;
}

std::vector<BBrowserSortKey> SortKeyItems(const BBrowserSortKeys& keys) { return keys.items; }

// Tests that save and load preferences run on the shared test environment; the others need no
// fixture.
class BrowserSortKeysPrefsTest : public vexil::test::TestEnvironment
{
};

} // namespace

TEST(BrowserSortKeysTest, SetPrimaryKeyReordersWithinTheMaximum)
{
    const std::vector<BBrowserSortKey> abc{{1, kColA}, {2, kColB}, {1, kColC}};
    struct Case
    {
        int32_t maximum;
        std::vector<BBrowserSortKey> before;
        BBrowserSortKey key;
        bool changed;
        std::vector<BBrowserSortKey> after;
    };
    // A column already in the list moves to the front instead of appearing twice. A new column
    // pushes out the last key once the maximum is reached, so COLD drops COLC. Only setting the
    // exact key that is already first reports no change; a new direction for the same column
    // counts as one.
    const Case cases[] = {
        {3, abc, {2, kColC}, true, {{2, kColC}, {1, kColA}, {2, kColB}}},
        {3, abc, {1, kColD}, true, {{1, kColD}, {1, kColA}, {2, kColB}}},
        {3, abc, {1, kColA}, false, abc},
        {3, abc, {2, kColA}, true, {{2, kColA}, {2, kColB}, {1, kColC}}},
        {3, {}, {2, kColB}, true, {{2, kColB}}},
        // A maximum of 0 read from a damaged document still keeps the new key.
        {0, {}, {1, kColA}, true, {{1, kColA}}},
    };
    for (const Case& c : cases)
    {
        BBrowserSortKeys keys = KeysOf(c.maximum, c.before);
        EXPECT_EQ(keys.SetPrimaryKey(c.key), c.changed);
        EXPECT_EQ(SortKeyItems(keys), c.after);
    }
}

TEST(BrowserSortKeysTest, InvalidIndexesAnswerNothing)
{
    // With two keys, index 2 is the first invalid one. Lookups there give zero or false, a missing
    // column gives -1, and removing at a bad index does nothing.
    BBrowserSortKeys keys = KeysOf(3, {{1, kColA}, {2, kColB}});
    EXPECT_TRUE(keys.IsDescendingAt(1));
    EXPECT_FALSE(keys.IsDescendingAt(2));
    EXPECT_EQ(keys.GetColumnAt(2), 0u);
    EXPECT_EQ(keys.GetKeyAt(-1), (BBrowserSortKey{0, 0}));
    EXPECT_EQ(keys.FindColumn(kColB), 1);
    EXPECT_EQ(keys.FindColumn(kColC), -1);
    keys.RemoveAt(2);
    keys.RemoveAt(-1);
    EXPECT_EQ(keys.GetCount(), 2);
    keys.RemoveAt(0);
    EXPECT_EQ(SortKeyItems(keys), (std::vector<BBrowserSortKey>{{2, kColB}}));
}

TEST(BrowserSortKeysTest, StreamFormIsByteExact)
{
    const Bytes none{
        0x00, 0x00, 0x00, 0x03, // maximum 3
        0x00, 0x00, 0x00, 0x00, // no keys
    };
    const Bytes two{
        0x00, 0x00, 0x00, 0x03, // maximum 3
        0x00, 0x00, 0x00, 0x02, // two keys
        0x00, 0x00, 0x00, 0x02, // key 0: descending
        'C',  'O',  'L',  'C',  //        column 'COLC'
        0x00, 0x00, 0x00, 0x01, // key 1: ascending
        'C',  'O',  'L',  'A',  //        column 'COLA'
    };
    struct Case
    {
        std::vector<BBrowserSortKey> keys;
        // The case refers to the byte arrays above rather than copying them, so they must outlive
        // the table.
        const Bytes& bytes;
    };
    const Case cases[] = {{{}, none}, {{{2, kColC}, {1, kColA}}, two}};
    for (const Case& c : cases)
    {
        BVectorStream out;
        KeysOf(3, c.keys).StreamOut(out);
        EXPECT_EQ(BytesOf(out), c.bytes);

        BVectorStream in = StreamOf(c.bytes);
        // The target starts with maximum 1 and a different key, so both the maximum and the keys
        // must come from the stream.
        BBrowserSortKeys read = KeysOf(1, {{1, kColD}});
        read.StreamIn(in);
        EXPECT_EQ(read.GetMaxKeys(), 3);
        EXPECT_EQ(SortKeyItems(read), c.keys);
    }
}

TEST(BrowserSortKeysTest, StreamInRefusesCountsTheBytesCannotHold)
{
    const Bytes shortData{
        0x00, 0x00, 0x00, 0x03, // maximum 3
        0x00, 0x00, 0x00, 0x02, // two keys announced
        0x00, 0x00, 0x00, 0x01, // key 0: ascending
        'C',  'O',  'L',  'A',  //        column 'COLA'; key 1 missing
    };
    BVectorStream in = StreamOf(shortData);
    BBrowserSortKeys keys = KeysOf(2, {{1, kColD}});
    // Two keys need 16 bytes but only 8 follow. The read throws, and the list ends empty rather
    // than keeping its old key or the one complete key.
    EXPECT_EQ(ThrownCode([&] { keys.StreamIn(in); }), vexil::kReadErr);
    EXPECT_TRUE(keys.empty());

    const Bytes negative{
        0x00, 0x00, 0x00, 0x03, // maximum 3
        0xFF, 0xFF, 0xFF, 0xFF, // count -1
    };
    BVectorStream in2 = StreamOf(negative);
    // A negative count does not throw; it reads as no keys.
    keys.StreamIn(in2);
    EXPECT_TRUE(keys.empty());
}

TEST_F(BrowserSortKeysPrefsTest, PreferenceFormKeepsPairs)
{
    // Five numbers: the odd trailing one is ignored.
    PrefArray five{PrefValue(int32_t(2)), PrefValue(int32_t(kColB)), PrefValue(int32_t(1)),
                   PrefValue(int32_t(kColA)), PrefValue(int32_t(2))};
    // The given name is put in front of "SortKeys" and "MaxSortKeys". The array is flat, direction
    // then column, so five numbers give two pairs with one left over.
    BUPrefs::SaveValue("ListSortKeys", PrefValue(std::move(five)));
    BUPrefs::SaveLong("ListMaxSortKeys", 4);
    BBrowserSortKeys keys = KeysOf(1, {{1, kColD}});
    keys.LoadFromPrefs("List");
    EXPECT_EQ(keys.GetMaxKeys(), 4);
    EXPECT_EQ(SortKeyItems(keys), (std::vector<BBrowserSortKey>{{2, kColB}, {1, kColA}}));

    // Saving no keys writes only the maximum; the earlier keys load again.
    BBrowserSortKeys empty(3);
    empty.SaveToPrefs("List");
    keys.LoadFromPrefs("List");
    EXPECT_EQ(keys.GetMaxKeys(), 3);
    EXPECT_EQ(SortKeyItems(keys), (std::vector<BBrowserSortKey>{{2, kColB}, {1, kColA}}));

    // Absent keys: the maximum stays and the keys are emptied.
    BBrowserSortKeys other = KeysOf(5, {{1, kColC}});
    other.LoadFromPrefs("Other");
    EXPECT_EQ(other.GetMaxKeys(), 5);
    EXPECT_TRUE(other.empty());

    other.SetPrimaryKey({2, kColD});
    other.SaveToPrefs("Other");
    // A default list takes both its maximum and its keys from the preferences, which shows that
    // the save above wrote both.
    BBrowserSortKeys back;
    back.LoadFromPrefs("Other");
    EXPECT_EQ(back.GetMaxKeys(), 5);
    EXPECT_EQ(SortKeyItems(back), (std::vector<BBrowserSortKey>{{2, kColD}}));
}

TEST(BrowserSortKeysTest, PropertyListStreamForm)
{
    BVectorStream none;
    // A null list is written as length 0 with no text, and reads back as null.
    StreamOutPropertyList(none, nullptr);
    EXPECT_EQ(BytesOf(none), (Bytes{0x00, 0x00, 0x00, 0x00}));
    none.Rewind();
    EXPECT_EQ(StreamInPropertyList(none), nullptr);

    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\"><dict><key>SORTDIR</key>"
                            "<array><integer>2</integer><integer>1</integer></array></dict></plist>";
    // The key has no value, so this document is malformed.
    const std::string bad = "<plist version=\"1.0\"><dict><key>A</key></dict></plist>";
    for (const std::string* text : {&xml, &bad})
    {
        // Big-endian length (both documents are under 64 KiB), then the document.
        Bytes bytes{0x00, 0x00, uint8_t(text->size() >> 8), uint8_t(text->size())};
        bytes.insert(bytes.end(), text->begin(), text->end());
        bytes.push_back(0x7E); // a byte after the form stays unread
        BVectorStream in = StreamOf(bytes);
        PrefRef list = StreamInPropertyList(in);
        // Good or bad, exactly the announced length is consumed, so data that follows can still be
        // read. A malformed document gives null and no exception.
        EXPECT_EQ(in.GetBytesLeft(), 1);
        if (text == &bad)
        {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        const PrefValue* dirs = list->Find("SORTDIR");
        ASSERT_NE(dirs, nullptr);
        EXPECT_EQ(*dirs, PrefValue(PrefArray{PrefValue(int32_t(2)), PrefValue(int32_t(1))}));

        BVectorStream out;
        StreamOutPropertyList(out, list);
        out.Rewind();
        const int32_t length = out.ReadLong();
        EXPECT_EQ(length, out.GetBytesLeft());
        // Reading the length moved past it, and the form has to be read from its start.
        out.Rewind();
        PrefRef back = StreamInPropertyList(out);
        ASSERT_NE(back, nullptr);
        // The parsed values are compared, not the text, because the written XML may be laid out
        // differently from the input.
        EXPECT_EQ(*back, *list);
    }

    const Bytes tooLong{0x00, 0x00, 0x10, 0x00, '<', 'p'}; // 4096 bytes announced, 2 present
    BVectorStream in = StreamOf(tooLong);
    // Unlike malformed text, a length larger than the bytes left throws.
    EXPECT_EQ(ThrownCode([&] { StreamInPropertyList(in); }), vexil::kReadErr);
}

TEST(BrowserSortKeysTest, SortByKeysRunsOneStableSortPerKey)
{
    struct Row
    {
        int a;
        int b;
        int tag;
    };
    const std::vector<Row> rows{{1, 1, 0}, {2, 1, 1}, {1, 2, 2}, {2, 2, 3}, {1, 1, 4}, {2, 1, 5}};
    // The comparison is always ascending; the direction comes from the key. Any column other than
    // COLA compares b.
    auto less = [](const Row& x, const Row& y, uint32_t column) {
        return column == kColA ? x.a < y.a : x.b < y.b;
    };
    struct Case
    {
        std::vector<BBrowserSortKey> keys;
        std::vector<int> tags;
    };
    // The first key wins because the stable sorts run from the last key to the first. In the third
    // case, b ascending gives 0, 1, 4, 5, 2, 3, and then a descending gives 1, 5, 3, 0, 4, 2. Rows
    // that tie keep their order even when descending: 1 stays before 5.
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4, 5}},
        {{{1, kColA}}, {0, 2, 4, 1, 3, 5}},
        {{{2, kColA}, {1, kColB}}, {1, 5, 3, 0, 4, 2}},
        {{{1, kColB}, {2, kColA}}, {1, 5, 0, 4, 3, 2}},
    };
    for (const Case& c : cases)
    {
        std::vector<Row> sorted = rows;
        vexil::SortByKeys(sorted, KeysOf(3, c.keys), less);
        std::vector<int> tags;
        for (const Row& r : sorted)
            tags.push_back(r.tag);
        EXPECT_EQ(tags, c.tags);
    }
}
