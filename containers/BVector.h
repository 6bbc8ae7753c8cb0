#pragma once
// The list type of the whole system: a growable array kept in insertion order,
// with a flag deciding whether inserting an equal item replaces it.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vexil {

// How the lists compare their items: Equal drives every unsorted search and the
// duplicates rule, Less every sort and bisection. Defaults are == and <; an
// element type whose operators do not fit specialises this next to its own
// declaration, before any list of it is instantiated.
template <class T>
struct VectorTraits
{
    static bool Equal(const T& a, const T& b) { return a == b; }
    static bool Less(const T& a, const T& b) { return a < b; }
};

// Characters order by their signed value whatever the platform's char is.
template <>
struct VectorTraits<char>
{
    static bool Equal(char a, char b) { return a == b; }
    static bool Less(char a, char b) { return static_cast<signed char>(a) < static_cast<signed char>(b); }
};

// A NaN equals nothing (itself included); for ordering it sorts after every
// number so that sorting a list holding NaNs stays a strict weak order.
template <std::floating_point F>
struct VectorTraits<F>
{
    static bool Equal(F a, F b) { return a == b; }
    static bool Less(F a, F b) { return a < b || (!std::isnan(a) && std::isnan(b)); }
};

// Pointers compare by address; the list never owns or deletes the pointee.
template <class P>
struct VectorTraits<P*>
{
    static bool Equal(const P* a, const P* b) { return a == b; }
    static bool Less(const P* a, const P* b) { return std::less<const P*>()(a, b); }
};

// Shared pointers compare by ownership identity, never by the record's contents;
// the order is fixed for a run but carries no meaning.
template <class P>
struct VectorTraits<std::shared_ptr<P>>
{
    static bool Equal(const std::shared_ptr<P>& a, const std::shared_ptr<P>& b)
    {
        return !a.owner_before(b) && !b.owner_before(a);
    }
    static bool Less(const std::shared_ptr<P>& a, const std::shared_ptr<P>& b) { return a.owner_before(b); }
};

} // namespace vexil

template <class T>
class BVector
{
public:
    using Traits = vexil::VectorTraits<T>;

    // The open item array, index 0 first; direct changes must keep any order a
    // sorted subclass relies on.
    std::vector<T> items;
    // 0: inserting an item equal to a present one replaces it; non-zero: equal
    // items may stand side by side.
    uint8_t allowDuplicates = 0;

    // An empty vector without duplicates.
    BVector() = default;
    // An empty vector with room for `reserve` items (0 or less reserves nothing).
    explicit BVector(uint8_t allowDuplicates, int32_t reserve = 0) : allowDuplicates(allowDuplicates)
    {
        if (reserve > 0)
            items.reserve(static_cast<size_t>(reserve));
    }
    // A copy of `items` in their order; nothing is dropped whatever the flag.
    BVector(const std::vector<T>& items, uint8_t allowDuplicates) : items(items), allowDuplicates(allowDuplicates) {}

    BVector(const BVector&) = default;
    BVector(BVector&&) noexcept = default;
    BVector& operator=(const BVector&) = default;
    BVector& operator=(BVector&&) noexcept = default;
    // Destroys the items; pointees of pointer items are left alone.
    virtual ~BVector() = default;

    // True when some item equals x.
    virtual bool ItemExists(const T& x) const { return FindItem(x) != -1; }

    // Index of the first item equal to x, -1 when none.
    virtual int32_t FindItem(const T& x) const
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (Traits::Equal(items[i], x))
                return static_cast<int32_t>(i);
        return -1;
    }

    // Without duplicates an equal item is replaced where it stands; otherwise x
    // is appended. Returns the index where x now stands.
    virtual int32_t Insert(const T& x)
    {
        if (!allowDuplicates) {
            const int32_t i = FindItem(x);
            if (i != -1) {
                items[static_cast<size_t>(i)] = x;
                return i;
            }
        }
        items.push_back(x);
        return size() - 1;
    }

    // Ascending by the element order; equal items may end in any order.
    virtual void Sort() { std::sort(items.begin(), items.end(), Less); }

    // Ascending by the element order; equal items keep their relative order.
    virtual void StableSort() { std::stable_sort(items.begin(), items.end(), Less); }

    // Puts x at `index` (>= 0; beyond the end appends) after removing, without
    // duplicates, an equal item first; the index applies to the shortened list.
    // Returns the position used.
    int32_t InsertAt(int32_t index, const T& x)
    {
        if (!allowDuplicates) {
            const int32_t i = FindItem(x);
            if (i != -1)
                Remove(i);
        }
        const int32_t at = std::min(index, size());
        items.insert(items.begin() + at, x);
        return at;
    }

    // Removes the item at index (0 to count - 1, unchecked); later items move down.
    void Remove(int32_t index) { items.erase(items.begin() + index); }

    // Removes every item equal to x; the rest keep their order.
    void RemoveItem(const T& x)
    {
        std::erase_if(items, [&x](const T& item) { return Traits::Equal(item, x); });
    }

    // Removes the last item; nothing on an empty vector.
    void RemoveLastItem()
    {
        if (!items.empty())
            items.pop_back();
    }

    // Same count and item i equal to item i for every i; the flags are ignored.
    bool IsEqual(const BVector& other) const
    {
        return std::equal(items.begin(), items.end(), other.items.begin(), other.items.end(),
                          [](const T& a, const T& b) { return Traits::Equal(a, b); });
    }

    // Empties the vector and releases its storage; either flag value does the same.
    void ShrinkToFit([[maybe_unused]] uint8_t clear = 1) { std::vector<T>().swap(items); }

    // Bisection over a vector its user keeps sorted by the element order: the
    // first item neither less nor greater than x, -1 when none.
    int32_t SortedFindItem(const T& x) const
    {
        const auto p = std::lower_bound(items.begin(), items.end(), x, Less);
        if (p == items.end() || Traits::Less(x, *p))
            return -1;
        return static_cast<int32_t>(p - items.begin());
    }

    // Item count.
    int32_t GetCount() const { return static_cast<int32_t>(items.size()); }
    int32_t size() const { return GetCount(); }
    bool empty() const { return items.empty(); }
    // Unchecked item access by index.
    T& operator[](int32_t index) { return items[static_cast<size_t>(index)]; }
    const T& operator[](int32_t index) const { return items[static_cast<size_t>(index)]; }
    // Iteration in index order.
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    T* data() { return items.data(); }
    const T* data() const { return items.data(); }
    // Plain array changes that bypass the duplicates rule and any order.
    void clear() { items.clear(); }
    void push_back(const T& x) { items.push_back(x); }
    void reserve(int32_t count) { items.reserve(static_cast<size_t>(std::max(count, int32_t(0)))); }
    void resize(int32_t count) { items.resize(static_cast<size_t>(std::max(count, int32_t(0)))); }

private:
    // A closure rather than a function pointer so the sorts can inline it.
    static constexpr auto Less = [](const T& a, const T& b) { return Traits::Less(a, b); };
};
