// Lists of strings compare ignoring case.

#include "containers/BVector.h"
#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class V>
std::vector<std::string> Texts(const V& v)
{
    std::vector<std::string> out;
    // Binding to const BCFString& lets the same helper read lists of either string type used here.
    for (const BCFString& s : v)
        out.push_back(s.ToUTF8());
    return out;
}

TEST(StringVector, InsertingAnotherCaseReplacesWithoutDuplicates)
{
    // A default-built list does not allow duplicates, so "abc" overwrites "ABC" at index 0 and the
    // new spelling is what remains.
    BVector<BCFString> v;
    v.Insert("ABC");
    EXPECT_EQ(v.Insert("abc"), 0);
    EXPECT_EQ(Texts(v), (std::vector<std::string>{"abc"}));
}

template <class S>
void CheckSortedOrderIgnoresCase()
{
    struct Case
    {
        uint8_t allowDuplicates;
        std::vector<std::string> expected;
    };
    // The last insert, "a", meets "A". Without duplicates it replaces it; with them it goes in
    // front, as the sorted list puts a new equivalent first. That extra item moves "b" from index
    // 1 to 2, which is where the search for "B" finds it.
    for (const Case& c : {Case{0, {"a", "b", "c"}}, Case{1, {"a", "A", "b", "c"}}}) {
        BVectorSorted<S> v(c.allowDuplicates);
        for (const char* text : {"b", "A", "c", "a"})
            v.Insert(S(text));
        EXPECT_EQ(Texts(v), c.expected) << int(c.allowDuplicates);
        EXPECT_EQ(v.FindItem(S("B")), c.allowDuplicates ? 2 : 1);
    }
}

TEST(StringVector, SortedOrderIgnoresCase)
{
    CheckSortedOrderIgnoresCase<BCFString>();
    CheckSortedOrderIgnoresCase<BCFStringMut>();
}

} // namespace
