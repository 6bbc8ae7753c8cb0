#pragma once
// Comparator objects that give a sorted vector its order.

#include <cstdint>

#include "containers/BVector.h"

template <class T, class C>
class BVectorSorted;

// The base of every comparator; no fields and no operations of its own.
class BCompareFunctor
{
};

// Orders items by the element's less-than (vexil::VectorTraits<T>::Less) and
// carries a sort key for its users that the comparison never consults.
template <class T>
class BCompareFunctorOperatorLess : public BCompareFunctor
{
public:
    BCompareFunctorOperatorLess() = default;
    BCompareFunctorOperatorLess(const BCompareFunctorOperatorLess&) = default;
    BCompareFunctorOperatorLess& operator=(const BCompareFunctorOperatorLess&) = default;
    virtual ~BCompareFunctorOperatorLess() = default;

    // The key stored by SetSortKey; 0 when created, copied with the comparator.
    int32_t GetSortKey() const { return sortKey; }
    void SetSortKey(int32_t key) { sortKey = key; }

    // Sorts the given vector by its own Sort.
    void SortVector(BVector<T>& vector) const { vector.Sort(); }
    void SortVectorSorted(BVectorSorted<T, BCompareFunctorOperatorLess<T>>& vector) const { vector.Sort(); }

    // True when a is less than b; a subclass may supply another order.
    virtual bool Compare(const T& a, const T& b) const { return vexil::VectorTraits<T>::Less(a, b); }

private:
    int32_t sortKey = 0;
};
