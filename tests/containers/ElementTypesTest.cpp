// How lists of the plain and pointer element types compare their items.

#include "containers/BVector.h"
#include "containers/BVectorSorted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

TEST(ElementTypes, CharsOrderBySignedValue)
{
    BVector<char> v({'a', char(0xE9), '\0', char(0x80)}, 0);
    v.Sort();
    // As signed values the bytes are -128, -23, 0 and 97, so those above 0x7F come before the zero
    // byte.
    EXPECT_EQ(v.items, (std::vector<char>{char(0x80), char(0xE9), '\0', 'a'}));
}

TEST(ElementTypes, FloatNaNEqualsNothingAndSortsLast)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    BVector<float> v(0, 0);
    v.Insert(nan);
    v.Insert(2.0f);
    v.Insert(nan);
    v.Insert(-1.0f);
    // NaN == NaN is false, so the second insert finds no match to replace and appends.
    EXPECT_EQ(v.size(), 4) << "a NaN never replaces another";
    EXPECT_EQ(v.FindItem(nan), -1);
    EXPECT_FALSE(v.ItemExists(nan));
    EXPECT_EQ(v.FindItem(2.0f), 1);

    // Plain < is not a valid sort order once NaN is present, because NaN would seem equivalent to
    // every number. The comparison has to rank NaN after the numbers.
    v.Sort();
    EXPECT_EQ(v[0], -1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_TRUE(std::isnan(v[2]) && std::isnan(v[3]));
}

TEST(ElementTypes, PointersCompareByAddressNotPointee)
{
    int a = 5, b = 5;
    BVector<int*> v(0, 0);
    v.Insert(&a);
    v.Insert(&b);
    v.Insert(&a);
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v.FindItem(&b), 1);
    v.Sort();
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // does not promise.
    EXPECT_TRUE(std::less<int*>()(v[0], v[1]));
}

TEST(ElementTypes, SharedPointersCompareByIdentityAndKeepRecordsAlive)
{
    auto a = std::make_shared<int>(5);
    auto b = std::make_shared<int>(5);
    std::weak_ptr<int> watch = a;

    BVectorSorted<std::shared_ptr<int>> sorted(0, 0);
    sorted.Insert(a);
    sorted.Insert(b);
    sorted.Insert(a);
    EXPECT_EQ(sorted.size(), 2) << "equal contents, different objects: both held";
    EXPECT_NE(sorted.FindItem(b), -1);
    EXPECT_EQ(sorted.FindItem(std::make_shared<int>(5)), -1);

    BVector<std::shared_ptr<int>> plain(sorted.items, 0);
    EXPECT_EQ(plain.FindItem(sorted[1]), 1);
    // Also drops this list's reference to the first object. Otherwise it would still be alive
    // after the sorted list is cleared, and the final check would fail.
    plain.RemoveItem(a);
    EXPECT_EQ(plain.size(), 1);

    a.reset();
    EXPECT_FALSE(watch.expired()) << "the sorted list still owns it";
    sorted.clear();
    EXPECT_TRUE(watch.expired());
}

} // namespace
