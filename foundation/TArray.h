#pragma once
// The typed face of LArray for small trivially copyable values (the program keeps
// pointers in it: listeners, broadcasters, model objects).

#include "foundation/LArray.h"

#include <type_traits>

template <class T>
class TArray : public LArray
{
    static_assert(std::is_trivially_copyable_v<T>, "TArray holds items by their bytes");

public:
    explicit TArray(std::unique_ptr<LComparator> comparator = nullptr, bool keepSorted = false)
        : LArray(int32_t(sizeof(T)), std::move(comparator), keepSorted)
    {
    }

    using LArray::AppendItem;
    using LArray::FetchItemAt;
    using LArray::IndexOfItem;
    using LArray::InsertItemsAt;
    using LArray::RemoveItem;

    // Typed forms of the LArray operations of the same names.
    int32_t AppendItem(const T& item) { return LArray::AppendItem(&item); }
    int32_t InsertItemsAt(int32_t n, int32_t index, const T& item) { return LArray::InsertItemsAt(n, index, &item); }
    bool FetchItemAt(int32_t index, T& item) const { return LArray::FetchItemAt(index, &item); }
    int32_t IndexOfItem(const T& item) const { return LArray::IndexOfItem(&item); }
    bool RemoveItem(const T& item) { return LArray::RemoveItem(&item); }
    bool ContainsItem(const T& item) const { return IndexOfItem(item) != kIndexBad; }
};
