#pragma once
// The multi-level sort of a list whose rows come from a vector its window sorts
// itself: a short list of keys, most significant first, capped at a maximum.
// Saved in the preferences under a prefix and inside documents in a big-endian
// stream form; documents embed the form, so it lives below the window layers.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/StreamMinSize.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <vector>

class BStream;

namespace vexil {

// The orders of a sort key; any other value sorts ascending.
inline constexpr int32_t kBrowserSortAscending = 1;
inline constexpr int32_t kBrowserSortDescending = 2;

} // namespace vexil

// One sort key: an order and a list column id (a four-character code).
struct BBrowserSortKey
{
    // 1 ascending, 2 descending; 0 in the "no key" answer of GetKeyAt.
    int32_t order = 0;
    uint32_t column = 0;

    // The order only serves containers; keys carry no meaningful ranking.
    auto operator<=>(const BBrowserSortKey&) const = default;

    // Two big-endian int32: order, then column (8 bytes).
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

template <>
struct vexil::StreamMinSize<BBrowserSortKey>
{
    static constexpr int32_t value = 8;
};

// The keys in priority order (index 0 = primary) and the maximum key count.
// No column occurs twice when the keys are changed through SetPrimaryKey.
class BBrowserSortKeys : public BVector<BBrowserSortKey>
{
public:
    // No keys; the owner sets the maximum it wants (at least 1).
    explicit BBrowserSortKeys(int32_t maximum = 1) : BVector<BBrowserSortKey>(0), mMaxKeys(maximum) {}

    int32_t GetMaxKeys() const { return mMaxKeys; }
    void SetMaxKeys(int32_t maximum) { mMaxKeys = maximum; }

    // Index of the key of that column, -1 when none.
    int32_t FindColumn(uint32_t column) const;
    // True when 0 <= i < count and key i is descending.
    bool IsDescendingAt(int32_t i) const;
    // Column of key i; 0 when i is no valid index.
    uint32_t GetColumnAt(int32_t i) const;
    // Key i; order 0 and column 0 when i is no valid index.
    BBrowserSortKey GetKeyAt(int32_t i) const;
    // Makes key the primary one: an existing key of its column is dropped, the
    // others move down one place and the last falls off beyond the maximum (a
    // maximum below 1 counts as 1). False, changing nothing, when key already is
    // the primary key in column and order.
    bool SetPrimaryKey(const BBrowserSortKey& key);
    // Removes key i; nothing when i is no valid index.
    void RemoveAt(int32_t i);

    // prefix + "MaxSortKeys" (number, the maximum; absent leaves it) and prefix +
    // "SortKeys" (2n numbers: order, column, ...; a trailing odd number is
    // ignored). The keys are always cleared first.
    void LoadFromPrefs(const BCFString& prefix);
    // Always writes prefix + "MaxSortKeys"; writes prefix + "SortKeys" only when
    // there is at least one key (an earlier value then stays).
    void SaveToPrefs(const BCFString& prefix) const;

    // int32 maximum, int32 count n, n keys. A negative count reads as none; a
    // count the bytes left cannot hold throws the stream's short-read
    // BException with the keys cleared and the maximum read.
    void StreamIn(BStream& stream);
    void StreamOut(BStream& stream) const;

private:
    int32_t mMaxKeys;
};

namespace vexil {

// Sorts items by keys with one stable sort per key, from the last key to the
// primary one, so that the primary key decides first and later keys break its
// ties; items equal under every key keep their order. columnLess(a, b, column)
// answers whether a sorts before b ascending by that column.
template <class T, class ColumnLess>
void SortByKeys(std::vector<T>& items, const BBrowserSortKeys& keys, ColumnLess columnLess)
{
    for (int32_t k = keys.GetCount() - 1; k >= 0; --k)
    {
        const uint32_t column = keys[k].column;
        if (keys[k].order == kBrowserSortDescending)
            std::stable_sort(items.begin(), items.end(),
                             [&](const T& a, const T& b) { return columnLess(b, a, column); });
        else
            std::stable_sort(items.begin(), items.end(),
                             [&](const T& a, const T& b) { return columnLess(a, b, column); });
    }
}

template <class T, class ColumnLess>
void SortByKeys(BVector<T>& vector, const BBrowserSortKeys& keys, ColumnLess columnLess)
{
    SortByKeys(vector.items, keys, columnLess);
}

} // namespace vexil
