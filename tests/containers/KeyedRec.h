#pragma once
// A keyed test record: equality and order look at the key only, the tag tells
// which of two equal records stands in a list.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

struct KeyedRec
{
    int32_t key = 0;
    int32_t tag = 0;

    bool operator==(const KeyedRec& o) const { return key == o.key; }
    bool operator<(const KeyedRec& o) const { return key < o.key; }
};

// The (key, tag) pairs of a list, for exact comparison in expectations.
template <class V>
std::vector<std::pair<int32_t, int32_t>> KeysAndTags(const V& v)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const KeyedRec& r : v)
        out.emplace_back(r.key, r.tag);
    return out;
}

// True when the list is ascending by key and, among equal keys, by tag: what a
// stable sort of records tagged in their original order gives.
template <class V>
bool IsStablySorted(const V& v)
{
    const auto pairs = KeysAndTags(v);
    return std::is_sorted(pairs.begin(), pairs.end());
}
