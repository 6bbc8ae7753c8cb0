#pragma once
// A vector kept in ascending order under a comparator: searches bisect and
// inserting puts the item in its place.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "containers/BCompareFunctor.h"
#include "containers/BVector.h"

namespace vexil {
// GetLTOETRecNum's answer when no item lies on or before the key.
inline constexpr int32_t kNoRecordNumber = INT32_MIN;
} // namespace vexil

// Items equivalent under the comparator (neither less than the other) count as
// equal for every search and for the duplicates rule. InsertAt, direct
// assignment and push_back may break the order; Sort restores it.
template <class T, class C = BCompareFunctorOperatorLess<T>>
class BVectorSorted : public BVector<T>
{
public:
    // The comparator, created with sort key 0 and copied with the vector.
    C comparator;

    // An empty sorted vector without duplicates.
    BVectorSorted() = default;
    // An empty sorted vector with room for `reserve` items.
    explicit BVectorSorted(uint8_t allowDuplicates, int32_t reserve = 0) : BVector<T>(allowDuplicates, reserve) {}
    // A copy of `items` stably sorted: equivalent items are all kept, in their
    // given order, whatever the flag.
    BVectorSorted(const std::vector<T>& items, uint8_t allowDuplicates) : BVector<T>(items, allowDuplicates)
    {
        BVectorSorted::StableSort();
    }

    // Index of the first equivalent item, -1 when none (ItemExists answers
    // through this bisection too).
    int32_t FindItem(const T& x) const override
    {
        const auto p = LowerBound(x);
        return Holds(p, x) ? static_cast<int32_t>(p - this->items.begin()) : -1;
    }

    // Appends x with one comparison when the last item is less than x;
    // otherwise x goes in front of its equivalents, or without duplicates
    // replaces the first of them. Returns the index where x now stands.
    int32_t Insert(const T& x) override
    {
        auto& items = this->items;
        if (items.empty() || comparator.Compare(items.back(), x)) {
            items.push_back(x);
            return this->size() - 1;
        }
        const auto p = LowerBound(x);
        const auto at = p - items.begin();
        if (this->allowDuplicates || !Holds(p, x))
            items.insert(p, x);
        else
            items[static_cast<size_t>(at)] = x;
        return static_cast<int32_t>(at);
    }

    // Sorts by the comparator; equivalent items may end in any order.
    void Sort() override { std::sort(this->items.begin(), this->items.end(), Ordered()); }

    // Sorts by the comparator; equivalent items keep their relative order.
    void StableSort() override { std::stable_sort(this->items.begin(), this->items.end(), Ordered()); }

    // For items ordered by keyOf(item) (a date): index of the last item whose
    // key is on or before x's key; vexil::kNoRecordNumber when none.
    template <class KeyOf>
    int32_t GetLTOETRecNum(const T& x, KeyOf keyOf) const
    {
        const auto& items = this->items;
        const auto p = LowerBound(x);
        int32_t result;
        if (p == items.end())
            result = this->size() - 1;
        else if (keyOf(*p) == keyOf(x))
            result = static_cast<int32_t>(p - items.begin());
        else
            result = static_cast<int32_t>(p - items.begin()) - 1;
        return result < 0 ? vexil::kNoRecordNumber : result;
    }

private:
    // The less-than test of searches and sorts: a copy of the comparator,
    // called directly so the sorts need no virtual call per comparison.
    auto Ordered() const
    {
        return [c = comparator](const T& a, const T& b) { return c.C::Compare(a, b); };
    }

    auto LowerBound(const T& x) const { return std::lower_bound(this->items.begin(), this->items.end(), x, Ordered()); }

    // True when the lower bound p of x holds an item equivalent to x.
    bool Holds(typename std::vector<T>::const_iterator p, const T& x) const
    {
        return p != this->items.end() && !Ordered()(x, *p);
    }
};
