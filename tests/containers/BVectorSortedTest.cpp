/*
 * Exercises BVectorSorted, which keeps its items in comparator order, mostly with records whose
 * key decides the order and whose tag shows which of several equal-key records sits where. Insert
 * and the searches are called through a BVector reference, so virtual dispatch has to reach the
 * sorted versions. Other tests swap in a comparator that counts its calls, look up records by
 * date, and break the order by direct writes before sorting again.
 */
#include "containers/BVectorSorted.h"

#include <gtest/gtest.h>

#include "tests/containers/KeyedRec.h"

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// Keys 1, 2, 3, 4, then a run of three 5s at indexes 4 to 6, then 8; tags are indexes.
const std::vector<KeyedRec> kWithRun = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {5, 5}, {5, 6}, {8, 7}};

TEST(BVectorSorted, Insert)
{
    struct Case
    {
        const char* name;
        std::vector<KeyedRec> start;
        uint8_t allowDuplicates;
        KeyedRec x;
        int32_t expectedIndex;
        Pairs expected;
    };
    // An equivalent item goes to the front of its run. With duplicates, key 5 lands at index 4 and
    // pushes the old 5s to 5 through 7; without them it overwrites index 4 alone, so the other two
    // 5s stay and the size remains 8.
    const Case cases[] = {
        {"into an empty vector", {}, 0, {5, 99}, 0, {{5, 99}}},
        {"greater than the last appends", {{1, 0}, {2, 1}}, 0, {3, 99}, 2, {{1, 0}, {2, 1}, {3, 99}}},
        {"into the middle", {{1, 0}, {3, 1}}, 0, {2, 99}, 1, {{1, 0}, {2, 99}, {3, 1}}},
        {"in front of a run with duplicates", kWithRun, 1, {5, 99}, 4,
         {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 99}, {5, 4}, {5, 5}, {5, 6}, {8, 7}}},
        {"equivalent to the last item goes before it", {{1, 0}, {4, 1}, {4, 2}}, 1, {4, 99}, 1,
         {{1, 0}, {4, 99}, {4, 1}, {4, 2}}},
        {"replaces without duplicates", {{1, 0}, {2, 1}, {3, 2}, {4, 3}}, 0, {3, 99}, 2,
         {{1, 0}, {2, 1}, {3, 99}, {4, 3}}},
        {"replaces the first of a run", kWithRun, 0, {5, 99}, 4,
         {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 99}, {5, 5}, {5, 6}, {8, 7}}},
    };
    for (const Case& c : cases) {
        BVectorSorted<KeyedRec> v(c.start, c.allowDuplicates);
        // Through the base interface: the sorted vector's operations answer.
        BVector<KeyedRec>& base = v;
        EXPECT_EQ(base.Insert(c.x), c.expectedIndex) << c.name;
        EXPECT_EQ(KeysAndTags(v), c.expected) << c.name;
    }
}

TEST(BVectorSorted, FindItemAndItemExistsUseEquivalence)
{
    const BVectorSorted<KeyedRec> v(kWithRun, 1);
    const BVector<KeyedRec>& base = v;
    struct Case
    {
        int32_t key, expected;
    };
    // Key 5 gives 4, the first of its run. The misses cover a key below the list (0), one in the
    // gap between 5 and 8 (6), and one past the end (9). The searched tag of -1 matches no record,
    // so a hit rests on the key alone.
    for (const Case& c : {Case{5, 4}, Case{1, 0}, Case{8, 7}, Case{0, -1}, Case{6, -1}, Case{9, -1}}) {
        EXPECT_EQ(base.FindItem({c.key, -1}), c.expected) << c.key;
        EXPECT_EQ(base.ItemExists({c.key, -1}), c.expected != -1) << c.key;
    }
    const BVectorSorted<KeyedRec> empty;
    EXPECT_EQ(empty.FindItem({1, 0}), -1);
    EXPECT_FALSE(empty.ItemExists({1, 0}));
}

TEST(BVectorSorted, ConstructionFromArrayKeepsEquivalentsInTheirOrder)
{
    // The zero flag does not thin out the array: both records with key 1 survive, tag 1 still
    // ahead of tag 3.
    const BVectorSorted<KeyedRec> v({{3, 0}, {1, 1}, {2, 2}, {1, 3}}, 0);
    EXPECT_EQ(KeysAndTags(v), (Pairs{{1, 1}, {1, 3}, {2, 2}, {3, 0}}));
}

// Counts every comparison, searches and sorts included (they use copies).
struct CountingLess : BCompareFunctorOperatorLess<int32_t>
{
    // Held by shared pointer so that copies of the comparator add to the same total; a plain
    // member would lose the calls made on a copy. It also lets the const Compare change the
    // number.
    std::shared_ptr<int64_t> count = std::make_shared<int64_t>(0);
    bool Compare(const int32_t& a, const int32_t& b) const override
    {
        ++*count;
        return a < b;
    }
};

TEST(BVectorSorted, AscendingInsertsCostOneComparisonEach)
{
    BVectorSorted<int32_t, CountingLess> v(0, 100);
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(v.Insert(i * 2), i);
    // The first insert meets an empty vector and compares nothing; each of the other 99 needs one
    // comparison to learn that its value belongs at the end.
    EXPECT_EQ(*v.comparator.count, 99);
}

struct DatedLine
{
    uint32_t date = 0;
    int32_t close = 0;
    bool operator==(const DatedLine& o) const { return date == o.date; }
    bool operator<(const DatedLine& o) const { return date < o.date; }
};

// The lookup returns the index of the last record dated at or before the given date: 6 falls
// between 5 and 9 and gives index 1, while 1 precedes the whole list and gives INT32_MIN.
TEST(BVectorSorted, GetLTOETRecNum)
{
    const auto dateOf = [](const DatedLine& l) { return l.date; };
    const BVectorSorted<DatedLine> lines({{2, 0}, {5, 0}, {9, 0}}, 0);
    struct Case
    {
        uint32_t date;
        int32_t expected;
    };
    for (const Case& c : {Case{5, 1}, Case{6, 1}, Case{1, INT32_MIN}, Case{10, 2}, Case{2, 0}, Case{9, 2}})
        EXPECT_EQ(lines.GetLTOETRecNum({c.date, 0}, dateOf), c.expected) << c.date;
    EXPECT_EQ(BVectorSorted<DatedLine>().GetLTOETRecNum({5, 0}, dateOf), vexil::kNoRecordNumber);
    // Dates past the signed range still order as unsigned values.
    const BVectorSorted<DatedLine> late({{2, 0}, {0x80000001u, 0}}, 0);
    // Read as signed, 0x80000001 would be negative and fall below 2. As unsigned it is the later
    // date and still below 0x90000000, so the answer is index 1.
    EXPECT_EQ(late.GetLTOETRecNum({0x90000000u, 0}, dateOf), 1);
}

TEST(BVectorSorted, SortKeyIsCarriedAndCopiedButNotConsulted)
{
    BVectorSorted<int32_t> v({3, 1, 2}, 0);
    v.comparator.SetSortKey(7);
    EXPECT_EQ(v.comparator.GetSortKey(), 7);
    EXPECT_EQ(v.items, (std::vector<int32_t>{1, 2, 3}));
    const BVectorSorted<int32_t> copy = v;
    EXPECT_EQ(copy.comparator.GetSortKey(), 7);
    EXPECT_EQ(BVectorSorted<int32_t>().comparator.GetSortKey(), 0);
}

TEST(BVectorSorted, SortsRestoreOrderAfterDirectChanges)
{
    BVectorSorted<KeyedRec> v(1, 0);
    // push_back bypasses the ordered Insert, so the keys stand as 0, 3, 2, 1, 0 and so on until a
    // sort is called.
    for (int32_t i = 0; i < 60; ++i)
        v.push_back({(i * 7) % 4, i});
    v.comparator.SortVectorSorted(v);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));

    // Mapping key k to 3 - k turns the ascending list into a descending one, so the next sort has
    // real work to do.
    for (KeyedRec& r : v)
        r.key = 3 - r.key;
    BVector<KeyedRec>& base = v;
    v.comparator.SortVector(base);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));

    // Tags are renumbered by position, which gives the stable sort a known original order to
    // preserve within each key.
    for (int32_t i = 0; i < v.size(); ++i)
        v[i] = {(i * 7) % 4, i};
    base.StableSort();
    EXPECT_TRUE(IsStablySorted(v));
}

} // namespace
