/*
 * Exercises the unsorted BVector: inserting, removing, comparing, copying, sorting and searching.
 * The flag passed at construction decides what an insert does with an item equal to one already
 * held: when zero the old one gives way, otherwise both stay. Many cases use KeyedRec, whose
 * equality ignores the tag, so a tag of 99 marks where the new record ended up. The last test
 * checks that a vector of raw pointers does not own what they point to.
 */
#include "containers/BVector.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/containers/KeyedRec.h"

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// Records with keys 0..n-1, each tagged with its key.
std::vector<KeyedRec> Numbered(int32_t n)
{
    std::vector<KeyedRec> v;
    for (int32_t k = 0; k < n; ++k)
        v.push_back({k, k});
    return v;
}

TEST(BVector, EmptyVectorSearchesFindNothingAndInsertGivesZero)
{
    BVector<KeyedRec> v;
    EXPECT_EQ(v.FindItem({1, 0}), -1);
    EXPECT_FALSE(v.ItemExists({1, 0}));
    EXPECT_EQ(v.SortedFindItem({1, 0}), -1);
    EXPECT_EQ(v.Insert({1, 0}), 0);
}

TEST(BVector, Insert)
{
    struct Case
    {
        const char* name;
        uint8_t allowDuplicates;
        KeyedRec x;
        int32_t expectedIndex;
        Pairs expected;
    };
    // Without duplicates, key 3 overwrites the record at index 3 and the size stays 5. An item
    // that is absent, or any item when duplicates are allowed, goes to the end and returns the old
    // size.
    const Case cases[] = {
        {"equal item replaced in place", 0, {3, 99}, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 99}, {4, 4}}},
        {"new item appended", 0, {7, 99}, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 99}}},
        {"duplicate appended", 1, {3, 99}, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {3, 99}}},
    };
    for (const Case& c : cases) {
        BVector<KeyedRec> v(Numbered(5), c.allowDuplicates);
        EXPECT_EQ(v.Insert(c.x), c.expectedIndex) << c.name;
        EXPECT_EQ(KeysAndTags(v), c.expected) << c.name;
    }
}

TEST(BVector, InsertingTheSameItemTwiceWithDuplicatesReturnsTheLastIndexes)
{
    BVector<int32_t> v(1, 0);
    v.Insert(5);
    EXPECT_EQ(v.Insert(8), 1);
    EXPECT_EQ(v.Insert(8), 2);
    EXPECT_EQ(v.items, (std::vector<int32_t>{5, 8, 8}));
}

TEST(BVector, InsertAt)
{
    struct Case
    {
        const char* name;
        int32_t count;
        uint8_t allowDuplicates;
        int32_t index;
        KeyedRec x;
        int32_t expectedIndex;
        Pairs expected;
    };
    // Without duplicates the equal item is removed before the index is applied. Inserting key 1 at
    // 4 into keys 0 to 5 first leaves 0, 2, 3, 4, 5, so the new record lands between 4 and 5.
    // Inserting key 2 at 3 into three records leaves two, so the index drops to 2.
    const Case cases[] = {
        {"far beyond the end appends", 3, 0, 8, {9, 99}, 3, {{0, 0}, {1, 1}, {2, 2}, {9, 99}}},
        {"at the front", 3, 0, 0, {9, 99}, 0, {{9, 99}, {0, 0}, {1, 1}, {2, 2}}},
        {"equal item removed first, index not adjusted", 6, 0, 4, {1, 99}, 4,
         {{0, 0}, {2, 2}, {3, 3}, {4, 4}, {1, 99}, {5, 5}}},
        {"equal item kept with duplicates", 6, 1, 4, {1, 99}, 4,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {1, 99}, {4, 4}, {5, 5}}},
        {"equal item at the end removed, index clamps to the shorter list", 3, 0, 3, {2, 99}, 2,
         {{0, 0}, {1, 1}, {2, 99}}},
    };
    for (const Case& c : cases) {
        BVector<KeyedRec> v(Numbered(c.count), c.allowDuplicates);
        EXPECT_EQ(v.InsertAt(c.index, c.x), c.expectedIndex) << c.name;
        EXPECT_EQ(KeysAndTags(v), c.expected) << c.name;
    }
}

TEST(BVector, Removals)
{
    BVector<int32_t> v({4, 7, 4, 1, 4}, 1);
    // RemoveItem takes a value and drops each match, here three 4s, while the rest keep their
    // order. A value that is absent changes nothing.
    v.RemoveItem(4);
    EXPECT_EQ(v.items, (std::vector<int32_t>{7, 1}));
    v.RemoveItem(3);
    EXPECT_EQ(v.items, (std::vector<int32_t>{7, 1}));
    // Remove takes an index, not a value: 0 drops the 7 at the front.
    v.Remove(0);
    EXPECT_EQ(v.items, (std::vector<int32_t>{1}));
    v.RemoveLastItem();
    // The previous call took the last item, so this one runs on an empty vector and must leave it
    // empty.
    v.RemoveLastItem();
    EXPECT_TRUE(v.empty());
}

TEST(BVector, IsEqual)
{
    struct Case
    {
        const char* name;
        std::vector<KeyedRec> a, b;
        bool expected;
    };
    // Equality is decided by count, then item by item in position, using the item's own
    // operator==. That is why differing tags still compare equal but a swapped order does not.
    const Case cases[] = {
        {"both empty", {}, {}, true},
        {"different counts", {{1, 0}, {2, 0}}, {{1, 0}}, false},
        {"same items in another order", {{1, 0}, {2, 0}}, {{2, 0}, {1, 0}}, false},
        {"items equal by key, other fields differ", {{1, 5}, {2, 6}}, {{1, 7}, {2, 8}}, true},
    };
    for (const Case& c : cases) {
        // The flags differ on purpose: they are not compared.
        EXPECT_EQ(BVector<KeyedRec>(c.a, 0).IsEqual(BVector<KeyedRec>(c.b, 1)), c.expected) << c.name;
    }
}

TEST(BVector, ConstructionFromArrayKeepsEveryItemAndCopyKeepsTheFlag)
{
    // The zero flag governs inserts, not construction, so both 2s are kept.
    BVector<int32_t> v({2, 2, 1}, 0);
    EXPECT_EQ(v.items, (std::vector<int32_t>{2, 2, 1}));
    // Starts with the flag set to 1, so reading 0 after the assignment shows that the flag was
    // copied along with the items.
    BVector<int32_t> copy(1, 0);
    copy = v;
    EXPECT_EQ(copy.items, v.items);
    EXPECT_EQ(copy.allowDuplicates, 0);
}

TEST(BVector, ShrinkToFitEmptiesAndReleasesWhateverTheFlag)
{
    for (uint8_t clear : {uint8_t(0), uint8_t(1)}) {
        BVector<int32_t> v({1, 2, 3}, 0);
        v.ShrinkToFit(clear);
        EXPECT_TRUE(v.empty());
        // Emptying a std::vector normally keeps its buffer, so the capacity is checked as well as
        // the size.
        EXPECT_EQ(v.items.capacity(), 0u);
    }
}

TEST(BVector, SortOrdersAscendingAndStableSortKeepsEqualsInOrder)
{
    // Enough items that the library's sorts go past their small-range paths.
    std::vector<KeyedRec> recs;
    // Keys cycle through 0, 1, 2 while tags rise, so each key has over thirty equal records whose
    // relative order can be checked.
    for (int32_t i = 0; i < 100; ++i)
        recs.push_back({(i * 7) % 3, i});

    BVector<KeyedRec> stable(recs, 1);
    stable.StableSort();
    EXPECT_TRUE(IsStablySorted(stable));

    BVector<KeyedRec> plain(recs, 1);
    plain.Sort();
    // Only key order is checked here, since Sort makes no promise about the order of equal
    // records.
    EXPECT_TRUE(std::is_sorted(plain.begin(), plain.end()));
    EXPECT_EQ(plain.size(), 100);

    BVector<KeyedRec> none;
    none.Sort();
    none.StableSort();
    EXPECT_TRUE(none.empty());
}

TEST(BVector, SortedFindItemFindsTheFirstOfARun)
{
    // The items must already be ascending for this search. The run of 3s fills indexes 1 to 3 and
    // the answer is 1; 5 would fall between 3 and 8, so it gives -1.
    const BVector<int32_t> v({1, 3, 3, 3, 8}, 1);
    struct Case
    {
        int32_t x, expected;
    };
    for (const Case& c : {Case{3, 1}, Case{1, 0}, Case{8, 4}, Case{0, -1}, Case{5, -1}, Case{9, -1}})
        EXPECT_EQ(v.SortedFindItem(c.x), c.expected) << c.x;
}

// Counts destructions through an outside integer, which outlives the objects and can still be read
// after they are gone.
struct Pointee
{
    int* destroyed;
    ~Pointee() { ++*destroyed; }
};

TEST(BVector, DestroyingAPointerVectorLeavesThePointeesAlive)
{
    int destroyed = 0;
    {
        Pointee a{&destroyed}, b{&destroyed};
        auto v = std::make_unique<BVector<Pointee*>>(0, 2);
        v->Insert(&a);
        v->Insert(&b);
        // The same address is already held and duplicates are off, so this replaces the first
        // entry and the size stays 2.
        v->Insert(&a);
        EXPECT_EQ(v->size(), 2);
        v.reset();
        EXPECT_EQ(destroyed, 0);
    }
    // Both objects are locals of the block above, so they are destroyed once each when it ends,
    // not when the vector goes.
    EXPECT_EQ(destroyed, 2);
}

} // namespace
