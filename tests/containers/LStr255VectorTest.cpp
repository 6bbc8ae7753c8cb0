#include "containers/BVector.h"
#include "containers/BVectorSorted.h"
#include "foundation/LStr255.h"

#include <gtest/gtest.h>

// Lists of length-prefixed strings search and order through each string's
// compare function: letters folded first, then the bytes as a tie-break.
TEST(LStr255Vector, SearchesAndOrdersByTheCompareFunction)
{
    BVectorSorted<LStr255> sorted(0);
    sorted.Insert(LStr255("beta"));
    sorted.Insert(LStr255("Alpha"));
    sorted.Insert(LStr255("alpha"));
    sorted.Insert(LStr255("alpha"));  // equal to a present item: replaces it

    ASSERT_EQ(sorted.GetCount(), 3);
    EXPECT_EQ(sorted[0], LStr255("Alpha"));
    EXPECT_EQ(sorted[1], LStr255("alpha"));
    EXPECT_EQ(sorted[2], LStr255("beta"));
    EXPECT_EQ(sorted.FindItem(LStr255("beta")), 2);
    EXPECT_EQ(sorted.FindItem(LStr255("BETA")), -1);

    BVector<LStr255> plain(0);
    plain.Insert(LStr255("x"));
    EXPECT_TRUE(plain.ItemExists(LStr255("x")));
    EXPECT_FALSE(plain.ItemExists(LStr255("X")));
}
