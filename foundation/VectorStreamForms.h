#pragma once
// The four stream forms of lists, over a vector's item array:
//   item form          int32 count, [int32 byte size], each item's own form
//   flipped form       int32 count, int32 byte size, each number big-endian
//   bulk form          int32 count, int32 byte size, the records as one raw block
//   pointer-item form  int32 count, each pointee's own form
// Readers empty the array first, read a count <= 0 as an empty list, and refuse
// a count the bytes left cannot hold (count x StreamMinSize<T>) with the
// stream's short-read BException before allocating anything.

#include "containers/BVector.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace vexil {

// How one item writes and reads itself in the item form: by default its own
// StreamOut(BStream&) const and StreamIn(BStream&); a type without those
// members specialises this.
template <class T>
struct ItemStreamer
{
    static void Out(const T& item, BStream& s) { item.StreamOut(s); }
    static void In(T& item, BStream& s) { item.StreamIn(s); }
};

// A list's count or byte size as the int32 written to the stream; a list too
// large for the field is refused (-20) rather than written with a wrapped count.
inline int32_t StreamedCount(size_t count, size_t itemSize = 1)
{
    const uint64_t n = uint64_t(count) * uint64_t(itemSize);
    if (n > uint64_t(INT32_MAX))
        BException::Throw(kWritErr);
    return int32_t(n);
}

// Reserves count + extra (extra < 0 counts as 0).
template <class T>
void ReserveWithExtra(std::vector<T>& items, int32_t count, int32_t extra)
{
    const int64_t n = int64_t(count > 0 ? count : 0) + int64_t(extra > 0 ? extra : 0);
    if (n > 0)
        items.reserve(size_t(n));
}

template <class T>
concept FlippedNumber = std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);

} // namespace vexil

// Item form. withSize adds count x StreamRecordSize<T> after the count; the
// reader skips that field without using it.
template <class T>
void StreamOutItems(const std::vector<T>& items, BStream& s, uint8_t withSize = 0)
{
    const int32_t count = vexil::StreamedCount(items.size());
    s.WriteLong(count);
    if (withSize)
        s.WriteLong(vexil::StreamedCount(items.size(), size_t(vexil::StreamRecordSize<T>::value)));
    for (const T& item : items)
        vexil::ItemStreamer<T>::Out(item, s);
}

template <class T>
void StreamInItems(std::vector<T>& items, BStream& s, uint8_t withSize = 0)
{
    items.clear();
    const int32_t count = s.ReadLong();
    if (withSize)
        s.ReadLong();
    if (count < 1)
        return;
    s.CheckCount(count, vexil::StreamMinSize<T>::value);
    items.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        items.emplace_back();
        vexil::ItemStreamer<T>::In(items.back(), s);
    }
}

// Flipped form for 1-, 2- and 4-byte integers.
template <vexil::FlippedNumber T>
void StreamOutFlipped(const std::vector<T>& items, BStream& s)
{
    s.WriteLong(vexil::StreamedCount(items.size()));
    s.WriteLong(vexil::StreamedCount(items.size(), sizeof(T)));
    for (const T value : items) {
        if constexpr (sizeof(T) == 1)
            s.WriteBytes(&value, 1);
        else if constexpr (sizeof(T) == 2)
            s.WriteUShort(uint16_t(value));
        else
            s.WriteULong(uint32_t(value));
    }
}

// extra: items to reserve beyond the count read.
template <vexil::FlippedNumber T>
void StreamInFlipped(std::vector<T>& items, BStream& s, int32_t extra = 0)
{
    items.clear();
    const int32_t count = s.ReadLong();
    s.ReadLong();
    if (count > 0)
        s.CheckCount(count, int32_t(sizeof(T)));
    vexil::ReserveWithExtra(items, count, extra);
    if (count < 1)
        return;
    items.resize(size_t(count));
    for (T& value : items) {
        if constexpr (sizeof(T) == 1)
            s.ReadBytes(&value, 1);
        else if constexpr (sizeof(T) == 2)
            value = T(s.ReadUShort());
        else
            value = T(s.ReadULong());
    }
}

// Bulk form: the records exactly as the array holds them; no conversion.
template <class T>
void StreamOutBulk(const std::vector<T>& items, BStream& s)
{
    static_assert(std::is_trivially_copyable_v<T>, "the bulk form moves raw records");
    s.WriteLong(vexil::StreamedCount(items.size()));
    const int32_t bytes = vexil::StreamedCount(items.size(), sizeof(T));
    s.WriteLong(bytes);
    if (bytes > 0)
        s.WriteBytes(items.data(), bytes);
}

// A byte size other than count x sizeof(T) is refused with the stream's
// short-read BException, as is a block longer than the bytes left.
template <class T>
void StreamInBulk(std::vector<T>& items, BStream& s, int32_t extra = 0)
{
    static_assert(std::is_trivially_copyable_v<T>, "the bulk form moves raw records");
    items.clear();
    const int32_t count = s.ReadLong();
    const int32_t bytes = s.ReadLong();
    if (count > 0) {
        if (int64_t(bytes) != int64_t(count) * int64_t(sizeof(T)))
            BException::Throw(s.ShortReadStatus());
        s.CheckCount(count, int32_t(sizeof(T)));
    }
    vexil::ReserveWithExtra(items, count, extra);
    if (count < 1)
        return;
    items.resize(size_t(count));
    s.ReadBytes(items.data(), bytes);
}

// Pointer-item form; every pointer must point to a record. The caller writes
// the duplicates flag byte before it where the file keeps one.
template <class T>
void StreamOutPointerItems(const std::vector<std::shared_ptr<T>>& items, BStream& s)
{
    s.WriteLong(vexil::StreamedCount(items.size()));
    for (const auto& item : items)
        vexil::ItemStreamer<T>::Out(*item, s);
}

// With flag, first reads the duplicates flag byte into it.
template <class T>
void StreamInSharedPointerItems(std::vector<std::shared_ptr<T>>& items, BStream& s, uint8_t* flag = nullptr)
{
    if (flag)
        s.ReadBytes(flag, 1);
    items.clear();
    const int32_t count = s.ReadLong();
    if (count < 1)
        return;
    s.CheckCount(count, vexil::StreamMinSize<T>::value);
    items.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        items.push_back(std::make_shared<T>());
        vexil::ItemStreamer<T>::In(*items.back(), s);
    }
}

// The same forms over a whole BVector (its item array; the duplicates flag is
// not part of any form).
template <class T>
void StreamOutItems(const BVector<T>& v, BStream& s, uint8_t withSize = 0) { StreamOutItems(v.items, s, withSize); }
template <class T>
void StreamInItems(BVector<T>& v, BStream& s, uint8_t withSize = 0) { StreamInItems(v.items, s, withSize); }
template <vexil::FlippedNumber T>
void StreamOutFlipped(const BVector<T>& v, BStream& s) { StreamOutFlipped(v.items, s); }
template <vexil::FlippedNumber T>
void StreamInFlipped(BVector<T>& v, BStream& s, int32_t extra = 0) { StreamInFlipped(v.items, s, extra); }
template <class T>
void StreamOutBulk(const BVector<T>& v, BStream& s) { StreamOutBulk(v.items, s); }
template <class T>
void StreamInBulk(BVector<T>& v, BStream& s, int32_t extra = 0) { StreamInBulk(v.items, s, extra); }
template <class T>
void StreamOutPointerItems(const BVector<std::shared_ptr<T>>& v, BStream& s) { StreamOutPointerItems(v.items, s); }
template <class T>
void StreamInSharedPointerItems(BVector<std::shared_ptr<T>>& v, BStream& s, uint8_t* flag = nullptr)
{
    StreamInSharedPointerItems(v.items, s, flag);
}
