/*
 * Exercises the 1-based typed array and the cursor that walks it while it changes. Two helpers
 * fill an array through AppendItem and read it back through FetchItemAt, so the checks can compare
 * plain vectors. The cursor tests change or destroy the array in mid-walk and pin which items are
 * still visited. The remaining tests cover index edges, locking, sorted insertion, the search
 * after items are placed by index, moves, and the comparator chosen by element type.
 */
#include "foundation/LArrayCursor.h"
#include "foundation/LLongComparator.h"
#include "foundation/TArray.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

TArray<int32_t>* Fill(TArray<int32_t>& array, std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        array.AppendItem(v);
    return &array;
}

std::vector<int32_t> ArrayItems(const TArray<int32_t>& array)
{
    std::vector<int32_t> out;
    int32_t v = 0;
    // Indexes start at 1, and the loop ends at the first index FetchItemAt refuses, so an empty
    // array gives an empty vector.
    for (int32_t i = 1; array.FetchItemAt(i, v); ++i)
        out.push_back(v);
    return out;
}

TEST(HandleArray, CursorSurvivesChangesDuringAForwardLoop)
{
    // At the item valued "at", the step changes the array; the loop must then visit "expected".
    struct Case
    {
        const char* name;
        int32_t at;
        void (*step)(TArray<int32_t>&, LArrayCursor&);
        std::vector<int32_t> visited;
    };
    // Removing the item under the cursor must not skip its successor: once 20 at index 2 is gone,
    // 30 takes index 2 and Next must still return it. An insert before the cursor shifts the other
    // way, and 20 must not be visited twice.
    const Case cases[] = {
        {"remove the current item", 20,
         [](TArray<int32_t>& a, LArrayCursor& c) { a.RemoveItemsAt(1, c.GetCurrentIndex()); }, {10, 20, 30, 40}},
        {"remove an earlier item", 20, [](TArray<int32_t>& a, LArrayCursor&) { a.RemoveItemsAt(1, 1); },
         {10, 20, 30, 40}},
        {"remove the current and the next", 20,
         [](TArray<int32_t>& a, LArrayCursor& c) { a.RemoveItemsAt(2, c.GetCurrentIndex()); }, {10, 20, 40}},
        {"remove the current, then the one after it", 20,
         [](TArray<int32_t>& a, LArrayCursor&) {
             // Both calls name index 2: when 20 goes, 30 slides into its place and the second call
             // removes that, so the walk continues with 40.
             a.RemoveItemsAt(1, 2);
             a.RemoveItemsAt(1, 2);
         },
         {10, 20, 40}},
        {"append while walking", 40, [](TArray<int32_t>& a, LArrayCursor&) { a.AppendItem(50); },
         {10, 20, 30, 40, 50}},
        {"insert before the current item", 20,
         [](TArray<int32_t>& a, LArrayCursor&) { a.InsertItemsAt(1, 1, int32_t(5)); }, {10, 20, 30, 40}},
        {"remove the last item while on it", 40,
         [](TArray<int32_t>& a, LArrayCursor& c) { a.RemoveItemsAt(1, c.GetCurrentIndex()); }, {10, 20, 30, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TArray<int32_t> array;
        Fill(array, {10, 20, 30, 40});
        LArrayCursor cursor(array);
        std::vector<int32_t> visited;
        int32_t v = 0;
        // The end of the walk is not fixed when the cursor is made: 50, appended while 40 is
        // current, is still visited.
        while (cursor.Next(&v))
        {
            visited.push_back(v);
            if (v == c.at)
                c.step(array, cursor);
        }
        EXPECT_EQ(visited, c.visited);
    }
}

TEST(HandleArray, BackwardLoopFromTheEnd)
{
    TArray<int32_t> array;
    Fill(array, {1, 2, 3});
    // The cursor starts past the last item, so the first Previous yields 3 and not 2.
    LArrayCursor cursor(array, LArrayCursor::kFromEnd);
    std::vector<int32_t> visited;
    int32_t v = 0;
    while (cursor.Previous(&v))
        visited.push_back(v);
    EXPECT_EQ(visited, (std::vector<int32_t>{3, 2, 1}));
}

TEST(HandleArray, CursorOutlivedByNothing)
{
    int32_t v = 0;
    auto array = std::make_unique<TArray<int32_t>>();
    Fill(*array, {1});
    LArrayCursor cursor(*array);
    // Destroying the array detaches the cursor that still refers to it; after that both directions
    // return false.
    array.reset();
    EXPECT_EQ(cursor.GetCurrentIndex(), LArrayCursor::kDetached);
    EXPECT_FALSE(cursor.Next(&v));
    EXPECT_FALSE(cursor.Previous(&v));
}

TEST(HandleArray, IndexEdges)
{
    TArray<int32_t> array;
    Fill(array, {1, 2, 3});
    int32_t v = 0;
    // Valid indexes run from 1 to the count, here 3, so 0 and 4 fail, while kIndexLast stands for
    // the last item.
    EXPECT_FALSE(array.FetchItemAt(0, v));
    EXPECT_FALSE(array.FetchItemAt(4, v));
    EXPECT_TRUE(array.FetchItemAt(LArray::kIndexLast, v));
    EXPECT_EQ(v, 3);

    // An index past the end is brought back to the end: 99 becomes 4, which is returned as the
    // place of the first new item, and the value 7 is repeated for both.
    EXPECT_EQ(array.InsertItemsAt(2, 99, int32_t(7)), 4);
    EXPECT_EQ(ArrayItems(array), (std::vector<int32_t>{1, 2, 3, 7, 7}));

    array.Lock();
    // While the array is locked, an append returns 0, which is no valid index, and a removal
    // returns false; the count of 5 below shows that neither took effect.
    EXPECT_EQ(array.AppendItem(8), 0);
    EXPECT_FALSE(array.RemoveItem(int32_t(1)));
    array.Unlock();
    EXPECT_EQ(array.GetCount(), 5);
}

TEST(HandleArray, KeepSortedInsertsInOrder)
{
    // With true as the second argument, appended items go to their sorted place and not to the
    // end.
    TArray<int32_t> array(nullptr, true);
    Fill(array, {5, 1, 3});
    EXPECT_EQ(ArrayItems(array), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(array.IndexOfItem(5), 3);
    EXPECT_EQ(array.InsertItemsAt(1, 1, nullptr), 0);
}

TEST(HandleArray, InsertingByIndexEndsBisection)
{
    // A fresh array counts as sorted; items placed by index out of order must not
    // leave it searching by bisection.
    TArray<int32_t> array;
    array.InsertItemsAt(1, 1, int32_t(7));
    array.InsertItemsAt(1, 1, int32_t(9));
    // The array now holds 9, 7. A bisection that looked at 9 first would turn to the lower half
    // and miss the 7.
    EXPECT_EQ(array.IndexOfItem(7), 2);
    array.Sort();
    EXPECT_EQ(ArrayItems(array), (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(array.IndexOfItem(9), 2);
}

TEST(HandleArray, ShellSortOverTheLongGapSequence)
{
    TArray<int32_t> array;
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 200; ++i)
    {
        // 37 and 200 share no factor, so this gives each value from 0 to 199 exactly once in
        // scattered order: 0, 37, 74, 111, 148, 185, 22 and so on.
        array.AppendItem((i * 37) % 200);
        expected.push_back(i);
    }
    array.Sort();
    EXPECT_EQ(ArrayItems(array), expected);
    EXPECT_EQ(array.IndexOfItem(123), 124);
}

TEST(HandleArray, MoveSwapAndAssign)
{
    TArray<int32_t> array;
    Fill(array, {1, 2, 3, 4});
    // The moved item ends at the target index: 1 goes from index 1 to 3, while 2 and 3 each slide
    // down by one.
    array.MoveItem(1, 3);
    EXPECT_EQ(ArrayItems(array), (std::vector<int32_t>{2, 3, 1, 4}));
    array.SwapItems(1, LArray::kIndexLast);
    EXPECT_EQ(ArrayItems(array), (std::vector<int32_t>{4, 3, 1, 2}));
    const int32_t zero = 0;
    // Nine items from index 3 are asked for, but only 3 and 4 exist, so the count is cut and the
    // array does not grow.
    EXPECT_EQ(array.AssignItemsAt(9, 3, &zero), 3);
    EXPECT_EQ(ArrayItems(array), (std::vector<int32_t>{4, 3, 0, 0}));
}

TEST(HandleArray, Comparators)
{
    // The shared bytes are equal, so the lengths decide: 2 against 3 gives -1.
    EXPECT_EQ(LComparator::CompareBytes("ab", "abc", 2, 3), -1);
    // Bytes compare as unsigned and the result is their difference, 255 - 97 = 158; as a signed
    // char, 0xff would sort below 'a'.
    EXPECT_EQ(LComparator::CompareBytes("\xff", "a", 1, 1), 0xff - 'a');
    const int32_t a = 5, b = 9;
    EXPECT_LT(LLongComparator::SharedInstance()->Compare(&a, &b, 4, 4), 0);
    // The element type chooses the default comparator: int32_t gets the integer one, int64_t the
    // general one.
    EXPECT_EQ(TArray<int32_t>().GetComparator(), LLongComparator::SharedInstance());
    EXPECT_EQ(TArray<int64_t>().GetComparator(), LComparator::SharedInstance());
}

} // namespace
