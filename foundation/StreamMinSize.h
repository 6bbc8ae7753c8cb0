#pragma once
// The smallest number of stream bytes one item of a type can take. Readers of
// stored counts multiply by it to refuse a count the remaining bytes cannot hold
// before anything is allocated. Each streamed type declares its size once, next
// to its stream form, by specialising the template:
//     template <> struct vexil::StreamMinSize<CMyRec> { static constexpr int32_t value = 12; };

#include <cstdint>

class BCFString;

namespace vexil {

template <class T>
struct StreamMinSize;

template <> struct StreamMinSize<char> { static constexpr int32_t value = 1; };
template <> struct StreamMinSize<signed char> { static constexpr int32_t value = 1; };
template <> struct StreamMinSize<unsigned char> { static constexpr int32_t value = 1; };
template <> struct StreamMinSize<int16_t> { static constexpr int32_t value = 2; };
template <> struct StreamMinSize<uint16_t> { static constexpr int32_t value = 2; };
template <> struct StreamMinSize<int32_t> { static constexpr int32_t value = 4; };
template <> struct StreamMinSize<uint32_t> { static constexpr int32_t value = 4; };
template <> struct StreamMinSize<int64_t> { static constexpr int32_t value = 8; };
template <> struct StreamMinSize<uint64_t> { static constexpr int32_t value = 8; };
template <> struct StreamMinSize<float> { static constexpr int32_t value = 4; };
template <> struct StreamMinSize<double> { static constexpr int32_t value = 8; };
// A string is at least its int32 length.
template <> struct StreamMinSize<BCFString> { static constexpr int32_t value = 4; };

// The record size the item form writes as its byte size (count x record size)
// when a list is streamed with withSize set; a type that streams with the size
// declares it by specialising this template.
template <class T>
struct StreamRecordSize
{
    static constexpr int32_t value = StreamMinSize<T>::value;
};

template <class T>
inline constexpr int32_t kStreamMinSize = StreamMinSize<T>::value;

} // namespace vexil
